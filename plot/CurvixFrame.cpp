/*
 * Clears the image and draws the grid: vertical lines for X values first, then horizontal ones for
 * Y values. DrawGridLines takes the values from the axis scale, formats them and passes each to
 * DrawGridLine, which handles both orientations and hands the text to DrawLabel. The axis
 * positions must be set by the fit beforehand, because ticks and labels are placed where a line
 * meets the other axis.
 */
#include "Curvix.h"

#include "Dialogs.h"
#include "SysUtils.h"

#include <algorithm>
#include <limits>

namespace {

// Pixel arithmetic near the 32-bit limits must not wrap around.
std::int32_t Offset(std::int32_t value, long long delta) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    // The sum is formed in 64 bits and then clamped: 2147483647 + 3 stays 2147483647 rather than
    // turning negative.
    return static_cast<std::int32_t>(std::clamp(value + delta, lo, hi));
}

} // namespace

void TCurvix::RedrawFrame() {
    ClearImage();
    // Both scales are needed even for one set of lines, since each labelled line maps the other
    // axis's position too.
    if (FAxisX.Scale > 0 && FAxisY.Scale > 0) {
        DrawGrid();
    }
}

void TCurvix::DrawGrid() {
    DrawGridX();
    DrawGridY();
}

void TCurvix::DrawLabel(std::int32_t Column, std::int32_t Row, TColor TextColor,
                        const std::string& Text) {
    if (Text.empty() || FImage == nullptr) {
        return;
    }
    TCanvas& canvas = FImage->Canvas();
    // A label that would cross the right or bottom edge is left out whole. A 30 pixel text on a
    // 400 pixel image fits up to column 368. The sum is 64-bit because Column may be saturated at
    // the 32-bit limit.
    if (static_cast<long long>(Column) + canvas.TextWidth(Text) + 2 > FImage->Width()) {
        return;
    }
    if (static_cast<long long>(Row) + canvas.TextHeight(Text) + 2 > FImage->Height()) {
        return;
    }
    const TColor saved = canvas.Font.Color;
    canvas.Font.Color = TextColor;
    canvas.TextOut(Offset(Column, 2), Offset(Row, 2), Text);
    canvas.Font.Color = saved;
}

void TCurvix::DrawHorzLine(TColor LineColor, const std::string& Text, long double Y) {
    DrawGridLine(TOrientation::Horizontal, LineColor, Text, Y);
}

void TCurvix::DrawVertLine(TColor LineColor, const std::string& Text, long double X) {
    DrawGridLine(TOrientation::Vertical, LineColor, Text, X);
}

// Written in pixels across the line's direction (p) and along it (q): a horizontal line stands
// at row p, a vertical one at column p. The line crosses the whole image; its tick and label
// stand where it meets the other axis. A label goes to the far side of that axis when it would
// not fit; its gap from the axis is 8 pixels sideways but 4 up or down.
void TCurvix::DrawGridLine(TOrientation orientation, TColor LineColor, const std::string& Text,
                           long double Value) {
    const bool horizontal = orientation == TOrientation::Horizontal;
    // Swaps the coordinates for a horizontal line, so the rest of the method is written once for
    // both directions.
    const auto at = [horizontal](std::int32_t p, std::int32_t q) {
        return horizontal ? TPoint{q, p} : TPoint{p, q};
    };
    TCanvas& canvas = FImage->Canvas();
    const int length = horizontal ? FImage->Width() : FImage->Height();
    const TColor saved = canvas.Pen.Color;
    canvas.Pen.Color = LineColor;
    const std::int32_t p = horizontal ? YToPixel(Value) : XToPixel(Value);
    const TPoint start = at(p, 0);
    const TPoint end = at(p, length);
    canvas.MoveTo(start.X, start.Y);
    canvas.LineTo(end.X, end.Y);
    if (!Text.empty()) {
        // Where the other axis line crosses this one: a column for a horizontal line, a row for a
        // vertical one.
        std::int32_t q = horizontal ? XToPixel(FAxisPosX) : YToPixel(FAxisPosY);
        canvas.Pen.Color = canvas.Font.Color;
        const TPoint tickStart = at(p, Offset(q, -3));
        const TPoint tickEnd = at(p, Offset(q, 3));
        canvas.MoveTo(tickStart.X, tickStart.Y);
        canvas.LineTo(tickEnd.X, tickEnd.Y);
        const int gap = horizontal ? 8 : 4;
        const int size = horizontal ? canvas.TextWidth(Text) : canvas.TextHeight(Text);
        // On a 400 pixel wide image with a 40 pixel text, q = 100 puts the label at 108, while q =
        // 380 would need 428, so the label goes to 380 − 48 = 332.
        if (static_cast<long long>(q) + size + gap > length) {
            q = Offset(q, -(static_cast<long long>(size) + gap));
        } else {
            q = Offset(q, gap);
        }
        const TPoint label = at(p, q);
        DrawLabel(label.X, label.Y, clBlack, Text);
    }
    // The tick changed the pen color as well, so the color found on entry is put back here.
    canvas.Pen.Color = saved;
}

void TCurvix::DrawGridLines(TOrientation orientation) {
    const bool horizontal = orientation == TOrientation::Horizontal;
    const TAxisScale& axis = horizontal ? FAxisY : FAxisX;
    // Negated so that a NaN range is refused along with zero and negative ones.
    if (!(axis.Range > 0)) {
        ShowMessage(CurvixText(
            horizontal
                ? QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Функция с нулевым диапазоном по Y")
                : QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Функция с нулевым диапазоном по X")));
        return;
    }
    const long double position = horizontal ? FAxisPosY : FAxisPosX;
    const std::string& format = horizontal ? FFormatY : FFormatX;
    const std::uint16_t count = horizontal ? FGridCountY : FGridCountX;
    const auto line = [this, horizontal](TColor color, const std::string& text, long double v) {
        if (horizontal) {
            DrawHorzLine(color, text, v);
        } else {
            DrawVertLine(color, text, v);
        }
    };
    for (const long double v : axis.GridValues(position, count)) {
        line(FGridColor, Format(format, v), v);
    }
    // Drawn after the grid lines of its own direction, so it covers one at the same pixel; the
    // empty text means no tick and no label.
    line(FAxisColor, "", position);
}

void TCurvix::DrawGridX() {
    DrawGridLines(TOrientation::Vertical);
}

void TCurvix::DrawGridY() {
    DrawGridLines(TOrientation::Horizontal);
}
