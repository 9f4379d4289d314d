/*
 * Turns canvas calls into pixels of a 32-bit image, and into display list entries when a recorder
 * is set. Copy-pen polylines go to a line queue with its own thread; every other drawing path
 * first settles that queue, then records, writes the pixels and calls OnChange. This order keeps
 * pixels and recorded items in the sequence of the calls, and keeps the two threads from touching
 * the bitmap or the list at once. The pen position is shared by lines and text, and moves even
 * when nothing is painted.
 */
#include "Graphics.h"

#include "DisplayList.h"
#include "LineQueue.h"
#include "StepLine.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr TColor kSystemColorFlag = 0x80000000;

// Without an application there is no palette: the classic defaults.
QRgb SystemColorToRgb(TColor color) {
    const bool haveApp = QCoreApplication::instance() != nullptr;
    const QPalette palette = haveApp ? QGuiApplication::palette() : QPalette();
    switch (color) {
    case clWindow:
        return haveApp ? palette.color(QPalette::Base).rgb() : qRgb(255, 255, 255);
    case clBtnFace:
        return haveApp ? palette.color(QPalette::Button).rgb() : qRgb(240, 240, 240);
    case clWindowText:
        return haveApp ? palette.color(QPalette::Text).rgb() : qRgb(0, 0, 0);
    // A system color without a case of its own paints black.
    default:
        return qRgb(0, 0, 0);
    }
}

// Clamps instead of wrapping: 2147483647 + 10 stays 2147483647, where a plain int sum would
// overflow.
int SaturateInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QRgb ColorToRgb(TColor color) {
    if (color & kSystemColorFlag) {
        return SystemColorToRgb(color);
    }
    // TColor has red in the lowest byte while QRgb has blue there, so the bytes are swapped:
    // 0x0000FF (red) becomes 0xFFFF0000, with qRgb adding the opaque alpha.
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QStringList FontFamilies(const std::string& name) {
    // Liberation Sans keeps the metrics of the classic window fonts closest; DejaVu Sans is the
    // last resort. Both have Cyrillic glyphs.
    return {QString::fromStdString(name), QStringLiteral("Liberation Sans"),
            QStringLiteral("DejaVu Sans")};
}

QFont MakeFont(const std::string& name, int height) {
    QFont font;
    font.setFamilies(FontFamilies(name));
    font.setStyleHint(QFont::SansSerif);
    const int pixels = height < 0 ? -height : height;
    // Qt accepts only positive pixel sizes; a height of 0 keeps the default font's size.
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    return font;
}

TCanvas::TCanvas(QImage& bitmap) : m_bitmap(bitmap) {}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) {
    m_penPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = m_penPos;
    const TPoint to{x, y};
    // Moved before the early returns, so that a clear pen or an empty bitmap still advances the
    // position for the next line.
    m_penPos = to;
    if (Pen.Style == psClear || m_bitmap.width() <= 0 || m_bitmap.height() <= 0) {
        return;
    }
    if (from.X == to.X && from.Y == to.Y) {
        return; // the start is the end point
    }
    // Queued polylines were drawn earlier: left pending, they would later be painted over this
    // line, and the drawing thread could still be adding to the list used below.
    Settle();
    if (Recording != nullptr && Pen.Mode == pmCopy) {
        Recording->AddLine(from, to, Pen.Color);
    }
    // A line wholly off the bitmap is still recorded, but gives no change notice.
    if (Rasterise(from, to) && OnChange) {
        OnChange();
    }
}

void TCanvas::PolyLineTo(const TPoint* points, std::size_t count) {
    if (count == 0) {
        return;
    }
    const TPoint pen = m_penPos;
    m_penPos = points[count - 1];
    if (Pen.Style == psClear || m_bitmap.width() <= 0 || m_bitmap.height() <= 0) {
        return;
    }
    if (Pen.Mode == pmCopy) {
        if (!m_lines) {
            m_lines = std::make_unique<TLineQueue>(m_bitmap);
        }
        // Recorded on the drawing thread, in order with everything else recorded: all else is
        // recorded here after settling.
        m_lines->Add(pen, points, count, ColorToRgb(Pen.Color), Recording, Pen.Color);
        // The notice comes before the pixels are sure to be in the bitmap; a handler that reads
        // them must call Settle first.
        if (OnChange) {
            OnChange();
        }
        return;
    }
    Settle();
    bool changed = false;
    TPoint from = pen;
    for (std::size_t i = 0; i < count; ++i) {
        const TPoint to = points[i];
        if (to.X != from.X || to.Y != from.Y) {
            // Rasterise stands first in the condition: the other way round, short-circuiting would
            // skip every line after the first visible one.
            changed = Rasterise(from, to) || changed;
        }
        from = to;
    }
    if (changed && OnChange) {
        OnChange();
    }
}

void TCanvas::Settle() {
    if (m_lines) {
        m_lines->Settle();
    }
}

// The general line: clipped exactly when an end lies outside, either pen mode.
bool TCanvas::Rasterise(TPoint from, TPoint to) {
    steplines::TLineRun run;
    if (!steplines::VisibleRun(from, to, m_bitmap.width(), m_bitmap.height(), run)) {
        return false;
    }
    const std::ptrdiff_t stride = m_bitmap.bytesPerLine() / 4;
    auto* const bits = reinterpret_cast<std::uint32_t*>(m_bitmap.bits());
    // An index in pixels, not bytes: with a stride of 100, a run starting at X 3, Y 2 begins at
    // 203. From there a column step adds 1 and a row step adds the stride.
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(run.Y) * stride + run.X;
    const std::uint32_t pen = ColorToRgb(Pen.Color) & 0xFFFFFFu;
    if (Pen.Mode == pmCopy) {
        const std::uint32_t value = 0xFF000000u | pen;
        steplines::Walk(run, start, 1, stride,
                        [bits, value](std::ptrdiff_t at) { bits[at] = value; });
    } else {
        // NOT(pen XOR pixel) is pixel XOR (NOT pen) in the 24 color bits: a fixed set of bits
        // flips, so drawing the same line twice restores the bitmap exactly.
        const std::uint32_t mask = ~pen & 0xFFFFFFu;
        steplines::Walk(run, start, 1, stride,
                        [bits, mask](std::ptrdiff_t at) { bits[at] ^= mask; });
    }
    return true;
}

void TCanvas::FillRect(const TRect& rect) {
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, m_bitmap.width());
    const int bottom = std::min(rect.Bottom, m_bitmap.height());
    if (left >= right || top >= bottom) {
        return;
    }
    Settle();
    if (Recording != nullptr) {
        // A fill of the whole bitmap covers everything drawn before it.
        if (left == 0 && top == 0 && right == m_bitmap.width() && bottom == m_bitmap.height()) {
            // Comes after settling, so that no queued polyline lands in the emptied list, and
            // before AddFill, so that this fill becomes its first item.
            Recording->Clear();
        }
        Recording->AddFill(TRect{left, top, right, bottom}, Brush.Color);
    }
    const std::uint32_t value = ColorToRgb(Brush.Color) | 0xFF000000u;
    for (int row = top; row < bottom; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_bitmap.scanLine(row));
        std::fill(line + left, line + right, value);
    }
    if (OnChange) {
        OnChange();
    }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const QFont font = MakeFont(Font.Name, Font.Height);
    const QFontMetrics metrics(font);
    const QString qtext = QString::fromStdString(text);
    const int textWidth = metrics.horizontalAdvance(qtext);
    const int textHeight = metrics.height();
    // Set before the early return, so that text off the bitmap still moves the pen; empty text
    // leaves it at (x, y).
    m_penPos = {SaturateInt(static_cast<long long>(x) + textWidth), y};

    // Nothing to paint when the text is empty or lies wholly off the bitmap (this also keeps far
    // coordinates out of Qt's rectangle arithmetic).
    const long long right = static_cast<long long>(x) + textWidth;
    const long long bottom = static_cast<long long>(y) + textHeight;
    if (qtext.isEmpty() || m_bitmap.isNull() || right <= 0 || bottom <= 0 ||
        x >= m_bitmap.width() || y >= m_bitmap.height()) {
        return;
    }
    Settle();
    if (Recording != nullptr) {
        // Unlike a fill, the text's box is recorded uncut, even where it reaches past the bitmap.
        Recording->AddText(TRect{x, y, SaturateInt(right), SaturateInt(bottom)}, text, Font,
                           Brush.Color);
    }
    {
        // The painter lives in a scope of its own, so that it has finished with the bitmap before
        // OnChange runs.
        QPainter painter(&m_bitmap);
        painter.fillRect(QRect(x, y, textWidth, textHeight), QColor(ColorToRgb(Brush.Color)));
        painter.setFont(font);
        painter.setPen(QColor(ColorToRgb(Font.Color)));
        // Qt places text by its baseline, hence the ascent added to the top edge y.
        painter.drawText(x, y + metrics.ascent(), qtext);
    }
    if (OnChange) {
        OnChange();
    }
}

// Measures with the same font and advance as TextOut, so the result is how far TextOut moves the
// pen.
int TCanvas::TextWidth(const std::string& text) const {
    return QFontMetrics(MakeFont(Font.Name, Font.Height))
        .horizontalAdvance(QString::fromStdString(text));
}

// The height depends on the font alone, so empty text has the full line height too.
int TCanvas::TextHeight(const std::string&) const {
    return QFontMetrics(MakeFont(Font.Name, Font.Height)).height();
}
