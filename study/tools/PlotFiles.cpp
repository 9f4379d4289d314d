/*
 * Saves a shown plot as PNG, SVG or CSV; WritePlotFile picks the way by the target's format. PNG
 * takes the pixels of the host widget. SVG paints the panel and its controls afresh, with the
 * canvas replayed from its display list by DrawRecord, and then corrects the font names in the
 * finished text. Both are built whole in memory before SaveBytes gets them, so a failure while
 * drawing does not reach the file. CSV goes through PlotTable, which returns columns and a
 * function that fills one row at a time.
 */
#include "PlotFiles.h"

#include "Controls.h"
#include "Curvix.h"
#include "Dialogs.h"
#include "DisplayList.h"
#include "Language.h"
#include "MainForm.h"
#include "Polynomials.h"
#include "StudyTables.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>

namespace {

QColor Color(TColor color) {
    return QColor::fromRgb(ColorToRgb(color));
}

// Pixel centres, so that a one-pixel line covers the pixels of the bitmap's line.
QPointF Centre(TPoint p) {
    return QPointF(p.X + 0.5, p.Y + 0.5);
}

// Right and Bottom are taken as exclusive: Left 2 and Right 5 give a width of 3, the pixels 2 to
// 4.
QRect Rect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Liang and Barsky's clipping: the part of the segment from a to b inside the box, as the
// parameters t0 ≤ t1 along it; false when no part is inside.
bool ClipSegment(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // One entry for each side: left, right, top, bottom. The sign of p tells whether the segment
    // heads inward (negative) or outward across that side, q is the distance of a inside it, and q
    // / p is where the crossing lies. With a box from 0 to 10 both ways, a = (-5, 5) and b = (15,
    // 5), the left side gives -5 / -20 = 0.25 and the right side 15 / 20 = 0.75, so the middle
    // half is kept.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is wholly on one side of it, and a division by zero
        // must be avoided.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // An inward crossing can only raise t0, an outward one only lower t1; once they would pass
        // each other, the segment misses the box. The strict comparisons let a mere touch count as
        // inside.
        if (p[i] < 0) {
            if (t > t1) {
                return false;
            }
            t0 = std::max(t0, t);
        } else {
            if (t < t0) {
                return false;
            }
            t1 = std::min(t1, t);
        }
    }
    return true;
}

// The drawing has no clip of its own (SVG Tiny, as Qt writes it, has none): the parts of a
// polyline inside the image, each as a polyline of its own.
void DrawClippedPolyline(QPainter& painter, std::span<const TPoint> points, const QRectF& box) {
    // The points of the piece being gathered. A line that leaves the image and comes back gives
    // two pieces, not one joined across the gap.
    QPolygonF run;
    const auto flush = [&painter, &run] {
        if (run.size() >= 2) {
            painter.drawPolyline(run);
        }
        run.clear();
    };
    // Starting at 1 makes a list of no points or one point draw nothing.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = Centre(points[i - 1]);
        const QPointF b = Centre(points[i]);
        double t0 = 0;
        double t1 = 1;
        if (!ClipSegment(a, b, box, t0, t1)) {
            flush();
            continue;
        }
        // A new piece starts when none is open or when the segment comes in from outside.
        // Comparing exactly with 0 and 1 works because ClipSegment leaves these values untouched
        // at an end it does not cut. Otherwise a is already the last point of the open piece.
        if (run.isEmpty() || t0 != 0) {
            flush();
            run.append(t0 == 0 ? a : a + (b - a) * t0);
        }
        run.append(t1 == 1 ? b : a + (b - a) * t1);
        // The segment leaves the image here, so the next one must not join on.
        if (t1 != 1) {
            flush();
        }
    }
    flush();
}

// The canvas's record in the image's pixel coordinates.
void DrawRecord(QPainter& painter, const TDisplayList& list, QSize size,
                const TSaveProgress& progress) {
    const QRect image(QPoint(0, 0), size);
    const std::size_t total = list.Items().size();
    std::size_t done = 0;
    // Items keeps the order of drawing, and each item points into the list of its own kind. The
    // order must be kept, since later items paint over earlier ones.
    for (const TDisplayList::TItem& item : list.Items()) {
        switch (item.Kind) {
        case TDisplayList::TKind::Fill: {
            const TDisplayList::TFill& fill = list.Fills()[item.Index];
            const QRect rect = Rect(fill.Rect) & image;
            if (!rect.isEmpty()) {
                painter.fillRect(rect, Color(fill.Color));
            }
            break;
        }
        case TDisplayList::TKind::Text: {
            const TDisplayList::TText& text = list.Texts()[item.Index];
            const QRect box = Rect(text.Box);
            if (!box.intersects(image)) {
                break;
            }
            painter.fillRect(box & image, Color(text.Background));
            painter.setFont(MakeFont(text.Font.Name, text.Font.Height));
            painter.setPen(Color(text.Font.Color));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text.Text));
            break;
        }
        case TDisplayList::TKind::Polyline: {
            const TDisplayList::TPolyline& line = list.Polylines()[item.Index];
            QPen pen(Color(line.Color));
            // A cosmetic pen keeps its width whatever the painter's transformation.
            pen.setCosmetic(true);
            pen.setWidth(1);
            painter.setPen(pen);
            DrawClippedPolyline(painter, line.Points, QRectF(image));
            break;
        }
        }
        // Reports after every 256 items: 1000 items give reports at 256, 512 and 768, and none for
        // the rest. Without a progress function nothing is counted.
        if (progress && ++done % 256 == 0) {
            progress(done, total);
        }
    }
}

// Qt names only the font asked for; a viewer without it would take any font it likes (often a
// serif one, or one of another size). CSS lets a list end in a generic family.
QByteArray WithGenericFontFamily(const QByteArray& svg) {
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9 _-]*$"));
    static const QStringList generic{"serif", "sans-serif", "monospace", "cursive", "fantasy"};
    const QString text = QString::fromUtf8(svg);
    QString result;
    result.reserve(text.size() + text.size() / 16);
    qsizetype from = 0;
    // Copies the text between matches unchanged and rewrites only the attributes; from is the end
    // of the last match.
    for (QRegularExpressionMatchIterator it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        QString name = match.captured(1).trimmed();
        // A list that already ends in a generic family keeps its names as they are.
        const QString last = name.section(QLatin1Char(','), -1).trimmed();
        if (!generic.contains(last)) {
            // A name with characters outside the plain set, or starting with a digit, needs quotes
            // in CSS. They are single ones because double quotes enclose the attribute, and single
            // quotes within the name are dropped so as not to end it early. DejaVu Sans becomes
            // "DejaVu Sans, sans-serif".
            if (!plainName.match(name).hasMatch()) {
                name = "'" + name.remove(QLatin1Char('\'')) + "'";
            }
            name += QLatin1String(", sans-serif");
        }
        result += QStringLiteral("font-family=\"%1\"").arg(name);
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result.toUtf8();
}

} // namespace

void SavePng(const QImage& picture, const QString& path) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(picture)) {
        throw TSaveError(
            Translate("TSaveFile",
                      QT_TRANSLATE_NOOP("TSaveFile", "Не удалось построить рисунок PNG"))
                .toStdString());
    }
    SaveBytes(path, buffer.data());
}

QByteArray PanelSvg(QWidget& panel, const TImage& image, const TSaveProgress& progress) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(panel.size());
        svg.setViewBox(QRect(QPoint(0, 0), panel.size()));
        // At the screen's 96 dots an inch, viewers show the drawing at its size in pixels.
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Orthopoly"));
        // Declared after svg, so that when progress throws, the painter is destroyed while its
        // device still exists.
        QPainter painter(&svg);
        // The panel, then its controls from the bottom of the stack up, as the screen shows them.
        panel.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (QObject* object : panel.children()) {
            auto* control = qobject_cast<QWidget*>(object);
            // Asks about visibility relative to the panel, so a control counts even when the panel
            // itself is not on the screen.
            if (control == nullptr || !control->isVisibleTo(&panel)) {
                continue;
            }
            // The canvas is replayed from its record, so that its lines stay vectors. The record
            // counts from the image's own corner, hence the shift, which restore takes back before
            // the next control.
            if (control == &image) {
                painter.save();
                painter.translate(image.pos());
                DrawRecord(painter, image.Drawing(), image.size(), progress);
                painter.restore();
            } else {
                control->render(&painter, control->pos(), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
        // The generator writes the document out when painting ends; the buffer is complete only
        // after this.
        painter.end();
    }
    return WithGenericFontFamily(buffer.data());
}

void SavePanelSvg(QWidget& panel, const TImage& image, const QString& path,
                  const TSaveProgress& progress) {
    SaveBytes(path, PanelSvg(panel, image, progress));
}

void SaveText(const std::string& text, const QString& path) {
    SaveBytes(path, text);
}

TCsvTable PlotTable(const TShownPlot& shown, const TGraphArr& data) {
    TCsvTable table;
    table.Columns.push_back("x");
    table.Rows = data.Length();
    if (shown.Kind == TShownPlot::TKind::Product) {
        table.Columns.push_back("f" + std::to_string(shown.N) + "*f" + std::to_string(shown.M));
        // The function keeps its own data object, so it does not depend on the argument after the
        // return. The caller must supply as many cells as there are columns.
        table.Row = [data](std::size_t row, std::vector<TCsvCell>& cells) {
            cells[0] = data[row].X;
            cells[1] = data[row].Y;
        };
        return table;
    }
    // Replaces the whole list, the "x" added above included.
    table.Columns = FamilyColumns(shown.Family, shown.Members);
    // Only X is taken from the data; FamilyRow computes the values anew. The values vector is a
    // work buffer kept between rows, hence mutable, and is sized from Columns, which must be set
    // before.
    table.Row = [data, family = shown.Family,
                 values = std::vector<long double>(table.Columns.size())](
                    std::size_t row, std::vector<TCsvCell>& cells) mutable {
        FamilyRow(family, data[row].X, values);
        std::copy(values.begin(), values.end(), cells.begin());
    };
    return table;
}

// WritePlotFile does not make this test itself, so it belongs before the call.
bool TooLargeForSvg(const TCurvix& plot) {
    return plot.Image()->Drawing().Full();
}

void ShowTooLargeForSvg() {
    MessageDlg(QCoreApplication::translate("TStudyGroup",
                                           "Рисунок слишком велик для SVG: в нём больше %1 "
                                           "точек.\r\nСохраните его как рисунок PNG.")
                   .arg(static_cast<qulonglong>(TDisplayList::kMaxPoints))
                   .toStdString(),
               mtInformation, mbOK);
}

void WritePlotFile(const TSaveTarget& file, QWidget& host, TCurvix& plot, const TShownPlot& shown,
                   const TSaveProgress& progress) {
    // The suffix identifies the format; one that is neither SVG nor CSV is written as PNG, without
    // progress reports.
    if (file.Format.Suffix == kSvgFormat.Suffix) {
        SavePanelSvg(host, *plot.Image(), file.Path, progress);
    } else if (file.Format.Suffix == kCsvFormat.Suffix) {
        SaveCsv(PlotTable(shown, plot.Data()), file.Path, progress);
    } else {
        SavePng(host.grab().toImage(), file.Path);
    }
}
