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
    return static_cast<std::int32_t>(std::clamp(value + delta, lo, hi));
}

} // namespace

void TCurvix::RedrawFrame() {
    ClearImage();
    if (FScaleX > 0 && FScaleY > 0) {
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
    TCanvas& canvas = FImage->Canvas();
    const TColor saved = canvas.Pen.Color;
    canvas.Pen.Color = LineColor;
    const std::int32_t row = YToPixel(Y);
    canvas.MoveTo(0, row);
    canvas.LineTo(FImage->Width(), row);
    if (!Text.empty()) {
        std::int32_t column = XToPixel(FAxisPosX);
        canvas.Pen.Color = canvas.Font.Color;
        canvas.MoveTo(Offset(column, -3), row);
        canvas.LineTo(Offset(column, 3), row);
        const int textWidth = canvas.TextWidth(Text);
        if (static_cast<long long>(column) + textWidth + 8 > FImage->Width()) {
            column = Offset(column, -(textWidth + 8LL));
        } else {
            column = Offset(column, 8);
        }
        DrawLabel(column, YToPixel(Y), clBlack, Text);
    }
    canvas.Pen.Color = saved;
}

void TCurvix::DrawVertLine(TColor LineColor, const std::string& Text, long double X) {
    TCanvas& canvas = FImage->Canvas();
    const TColor saved = canvas.Pen.Color;
    canvas.Pen.Color = LineColor;
    const std::int32_t column = XToPixel(X);
    canvas.MoveTo(column, 0);
    canvas.LineTo(column, FImage->Height());
    canvas.Pen.Color = saved;
    if (!Text.empty()) {
        std::int32_t row = YToPixel(FAxisPosY);
        canvas.Pen.Color = canvas.Font.Color;
        canvas.MoveTo(column, Offset(row, -3));
        canvas.LineTo(column, Offset(row, 3));
        const int textHeight = canvas.TextHeight(Text);
        if (static_cast<long long>(row) + textHeight + 4 > FImage->Height()) {
            row = Offset(row, -(textHeight + 4LL));
        } else {
            row = Offset(row, 4);
        }
        DrawLabel(XToPixel(X), row, clBlack, Text);
    }
    canvas.Pen.Color = saved;
}

// Grid values are stepped outward from the axis by repeated subtraction and addition, so the grid
// always passes through the axis. When the step is below the resolution of extended numbers at
// the axis the value stops changing; the loops end there instead of running forever.
void TCurvix::DrawGridLines(const GridAxis& axis) {
    if (!(axis.Range > 0)) {
        ShowMessage(axis.ZeroRangeMessage);
        return;
    }
    const long double step = axis.Range / axis.Count;
    for (long double v = axis.Position - step; axis.Min < v;) {
        (this->*axis.Line)(FGridColor, Format(axis.Format, v), v);
        const long double next = v - step;
        if (next == v) {
            break;
        }
        v = next;
    }
    for (long double v = axis.Position + step; axis.Max > v;) {
        (this->*axis.Line)(FGridColor, Format(axis.Format, v), v);
        const long double next = v + step;
        if (next == v) {
            break;
        }
        v = next;
    }
    (this->*axis.Line)(FAxisColor, "", axis.Position);
}

void TCurvix::DrawGridX() {
    DrawGridLines({FRangeX, FGridCountX, FAxisPosX, FMinX, FMaxX, FFormatX, &TCurvix::DrawVertLine,
                   "TCurvix : Функция с нулевым диапазоном по X"});
}

void TCurvix::DrawGridY() {
    DrawGridLines({FRangeY, FGridCountY, FAxisPosY, FMinY, FMaxY, FFormatY, &TCurvix::DrawHorzLine,
                   "TCurvix : Функция с нулевым диапазоном по Y"});
}
