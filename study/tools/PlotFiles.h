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
class TCurvix;
class TImage;
struct TShownPlot;
class TGraphArr;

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

// The samples the panel shows as a table: the product's, or a family's sampled again, member
// after member along each row with the evaluators' own steps, so that every value is the one
// drawn.
TCsvTable PlotTable(const TShownPlot& shown, const TGraphArr& data);

// Whether the panel's drawing has more lines than a vector file takes, and the box that says so.
bool TooLargeForSvg(const TCurvix& plot);
void ShowTooLargeForSvg();

// The plot panel on its host into the file, as its format says: PNG as the host shows it, SVG as
// its drawing, CSV as the samples shown. Throws TSaveError; progress may throw EAbort.
void WritePlotFile(const TSaveTarget& file, QWidget& host, TCurvix& plot, const TShownPlot& shown,
                   const TSaveProgress& progress = {});
