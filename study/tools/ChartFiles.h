// The study charts as files: a PNG picture, or an SVG or PDF drawing of vectors (for papers:
// LaTeX takes the PDF as it is). The chart is laid out again at the size asked for, whatever its
// size on the screen; every file goes through TSaveFile, so a failure leaves no partial file.
#pragma once

#include "FileSaver.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <vector>

class QCustomPlot;

// The formats a chart saves in, PNG first.
extern const TFileFormat kPdfFormat;
std::vector<TFileFormat> ChartFormats();

// The suffix of a chart file (png, svg or pdf, in lower case); empty for any other file.
QString ChartSuffix(const QString& path);

// The chart drawn at the size in the format of the suffix (png, svg or pdf).
QByteArray ChartBytes(QCustomPlot& chart, QSize size, const QString& suffix);
// Saves the chart at the size in the format of the path's suffix; throws TSaveError.
void SaveChart(QCustomPlot& chart, QSize size, const QString& path);
