// Writing what the plot panel shows to files: the picture as PNG or SVG, the samples as CSV.
// Every file goes through QSaveFile: a cancelled or failed save leaves no partial file and does
// not touch an existing one.
#pragma once

#include "DisplayList.h"
#include "Orthogonality.h"
#include "Quadrature.h"

#include <QSettings>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QImage;

// A file could not be written; the message says why.
class TSaveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Called now and then with the work done and the total; may throw EAbort to cancel the save.
using TSaveProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

void SavePng(const QImage& picture, const QString& path);

// The list's fills, texts and lines, in its order, in the pixel coordinates of a picture of the
// given size, so that the SVG lies exactly over a PNG of the same picture.
void SaveSvg(const TDisplayList& list, QSize size, const QString& path,
             const TSaveProgress& progress = {});

// A whole text, as it stands.
void SaveText(const std::string& text, const QString& path);

// A CSV table: a header row of the column names, then Rows() rows, each filled by Row(i, values)
// with one value per column.
struct TCsvTable {
    std::vector<std::string> Columns;
    std::size_t Rows = 0;
    std::function<void(std::size_t row, std::vector<long double>& values)> Row;
};

// RFC 4180: comma-separated, CR LF line ends, a header row; numbers as the shortest text that
// reads back as the same extended value, with a full stop as the decimal separator.
void SaveCsv(const TCsvTable& table, const QString& path, const TSaveProgress& progress = {});

// Asks where to save: the folder and file name proposed, the filters, and the filter picked (in
// and out). An empty result cancels. The study tools use the standard save dialog; tests answer
// themselves.
using TAskSaveFileName =
    std::function<QString(const QString& proposed, const QString& filters, QString& filter)>;

// Plain Latin names for file names, which travel well between systems.
const char* SeriesFileName(const std::optional<TSeries>& series);
const char* RuleFileName(TQuadRule rule);

// Where the study tools keep what the user chose last (folder and format of a save).
QSettings StudySettings();
