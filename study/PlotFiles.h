// Pictures of what the windows show, as files: a PNG of any picture, and the plot panel as an SVG
// drawing. Every file goes through TSaveFile: a cancelled or failed save leaves no partial file
// and does not touch an existing one. Also the one header the windows include for saving.
#pragma once

#include "CsvFile.h"
#include "FileSaver.h"
#include "SaveFile.h"

#include <QString>

#include <string>

class QByteArray;
class QImage;
class QWidget;
class TImage;

void SavePng(const QImage& picture, const QString& path);

// The plot panel as the PNG shows it (the panel, its title row with the color box, the frame
// and the image), all of it as vectors: the controls as Qt paints them, the image as its canvas
// recorded it (fills, texts and lines in their order, in pixels, clipped to the image). Texts
// name their font with a generic fallback, so that viewers without it take a sans-serif font.
// progress may throw EAbort.
void SavePanelSvg(QWidget& panel, const TImage& image, const QString& path,
                  const TSaveProgress& progress = {});
// The drawing as SavePanelSvg writes it.
QByteArray PanelSvg(QWidget& panel, const TImage& image, const TSaveProgress& progress = {});

// A whole text, as it stands.
void SaveText(const std::string& text, const QString& path);
