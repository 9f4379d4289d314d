/*
 * Writes pictures, drawings, text and tables to disk so that a failed or interrupted save leaves
 * the earlier file untouched. Each saver opens a QSaveFile, writes into its temporary file and
 * calls Commit last; an exception on the way skips Commit, and the destructor then discards the
 * temporary file. Open, Write and Commit turn Qt's error results into TSaveError. The functions at
 * the end supply name parts for files and the settings store.
 */
#include "PlotFiles.h"

#include "NumberText.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

// Rows gathered in memory between two writes, which bounds the buffer and sets how often progress
// is reported.
constexpr std::size_t kRowsPerStep = 4096;

// Opens the temporary file that becomes the target on Commit.
void Open(QSaveFile& file) {
    if (!file.open(QIODevice::WriteOnly)) {
        throw TSaveError(file.errorString().toStdString());
    }
}

void Write(QSaveFile& file, const std::string& text) {
    // A write that fails returns -1, and one that stores fewer bytes than asked counts as a
    // failure too.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        throw TSaveError(file.errorString().toStdString());
    }
}

void Commit(QSaveFile& file) {
    // QSaveFile remembers earlier write errors and then refuses to commit, so this also catches
    // failures of a writer that returned no result.
    if (!file.commit()) {
        throw TSaveError(file.errorString().toStdString());
    }
}

QColor Colour(TColor color) {
    // QColor::fromRgb ignores the alpha bits, so the color is opaque.
    return QColor::fromRgb(ColorToRgb(color));
}

// Pixel centres, so that a one-pixel line covers the pixels of the bitmap's line.
QPointF Centre(TPoint p) {
    return QPointF(p.X + 0.5, p.Y + 0.5);
}

} // namespace

void SavePng(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    Open(file);
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        throw TSaveError(file.errorString().toStdString());
    }
    Commit(file);
}

void SaveSvg(const TDisplayList& list, QSize size, const QString& path,
             const TSaveProgress& progress) {
    QSaveFile file(path);
    Open(file);
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // At the screen's 96 dots an inch, viewers show the drawing at its size in pixels.
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("Orthopoly"));
    QPainter painter(&svg);
    const std::size_t total = list.Items().size();
    std::size_t done = 0;
    // Items are drawn in list order, so later ones cover earlier ones. Kind picks the list and
    // Index the entry in it.
    for (const TDisplayList::TItem& item : list.Items()) {
        switch (item.Kind) {
        case TDisplayList::TKind::Fill: {
            const TDisplayList::TFill& fill = list.Fills()[item.Index];
            const TRect& r = fill.Rect;
            // Right and Bottom lie just outside the rectangle, so the plain difference is the
            // size: Left 10 and Right 15 cover 5 pixels.
            painter.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                             Colour(fill.Color));
            break;
        }
        case TDisplayList::TKind::Text: {
            const TDisplayList::TText& text = list.Texts()[item.Index];
            const TRect& r = text.Box;
            const QRect box(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            // The background goes first, or it would cover the text.
            painter.fillRect(box, Colour(text.Background));
            painter.setFont(MakeFont(text.Font.Name, text.Font.Height));
            painter.setPen(Colour(text.Font.Color));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text.Text));
            break;
        }
        case TDisplayList::TKind::Polyline: {
            const TDisplayList::TPolyline& line = list.Polylines()[item.Index];
            QPen pen(Colour(line.Color));
            // A cosmetic pen keeps its width of one pixel under any scaling of the painter.
            pen.setCosmetic(true);
            pen.setWidth(1);
            painter.setPen(pen);
            QPolygonF points;
            points.reserve(static_cast<qsizetype>(line.Points.size()));
            for (const TPoint& p : line.Points) {
                points.append(Centre(p));
            }
            painter.drawPolyline(points);
            break;
        }
        }
        // For 600 items the calls come at 256 and 512; there is no closing call at the total.
        // Items are not counted without a callback.
        if (progress && ++done % 256 == 0) {
            progress(done, total);
        }
    }
    // The generator completes the document when painting ends, so this must come before the commit
    // or the file would be cut short.
    painter.end();
    Commit(file);
}

void SaveText(const std::string& text, const QString& path) {
    QSaveFile file(path);
    Open(file);
    Write(file, text);
    Commit(file);
}

void SaveCsv(const TCsvTable& table, const QString& path, const TSaveProgress& progress) {
    QSaveFile file(path);
    Open(file);
    std::string text;
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        // Names are written without quoting, so they must hold no commas, quotes or line breaks.
        text += (c == 0 ? "" : ",") + table.Columns[c];
    }
    text += "\r\n";
    // One buffer serves all rows, so Row has to set each cell; one left out would repeat the value
    // of the row before.
    std::vector<long double> values(table.Columns.size());
    for (std::size_t row = 0; row < table.Rows; ++row) {
        table.Row(row, values);
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (c != 0) {
                text += ',';
            }
            text += ShortestText(values[c]);
        }
        text += "\r\n";
        // For 10000 rows this writes after 4096 and 8192.
        if ((row + 1) % kRowsPerStep == 0) {
            Write(file, text);
            text.clear();
            if (progress) {
                progress(row + 1, table.Rows);
            }
        }
    }
    // Writes the rows left since the last full step, or the header alone when the table has no
    // rows.
    Write(file, text);
    Commit(file);
}

// Returns string literals, so callers may keep the pointer. An empty series gives "none".
const char* SeriesFileName(const std::optional<TSeries>& series) {
    if (!series) {
        return "none";
    }
    switch (*series) {
    case TSeries::Sine:
        return "sin";
    case TSeries::Cosine:
        return "cos";
    case TSeries::Legendre:
        return "legendre";
    case TSeries::Chebyshev:
        return "chebyshev";
    case TSeries::SquareWave:
        return "square";
    }
    return "none";
}

const char* RuleFileName(TQuadRule rule) {
    switch (rule) {
    case TQuadRule::Trapezoid:
        return "trapezoid";
    case TQuadRule::Simpson:
        return "simpson";
    case TQuadRule::SMSS:
        return "smss";
    case TQuadRule::LMMR:
        return "lmmr";
    }
    // Reached by a value outside the enumeration, which gets the same name as LMMR.
    return "lmmr";
}

QSettings StudySettings() {
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // place.
    return QSettings(QStringLiteral("Orthopoly"), QStringLiteral("Orthopoly"));
}
