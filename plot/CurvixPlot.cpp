#include "Curvix.h"

#include "Dialogs.h"
#include "Math.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

constexpr long double ClampLimit = 1e4000L;
constexpr long double SmallestSpread = 1e-100L;
constexpr long double SubstituteHalfHeight = 1e-99L;
constexpr long double Margin = 1.1L;

// Where the axis stands in the window lo … hi: at 0 inside it, else at the end nearer to 0.
void PlaceAxis(long double lo, long double hi, long double& origin) {
    if (hi > 0 && lo < 0) {
        origin = 0;
    } else {
        if (lo >= 0 && hi > 0) {
            origin = lo;
        }
        if (lo < 0 && hi <= 0) {
            origin = hi;
        }
    }
}

// The comparisons of the scan must not let a NaN or an infinity through silently.
void RequireFinite(long double value) {
    if (!std::isfinite(value)) {
        throw EInvalidOp();
    }
}

// Clamps a value beyond ±limit in place; true when it did.
bool Clamp(long double& value) {
    if (std::fabs(value) > ClampLimit) {
        value = value > 0 ? ClampLimit : -ClampLimit;
        return true;
    }
    return false;
}

// Maps the values along a curve to rounded scaled values, as the pixel mapping does, without
// rounding most of them. The scaled value (v − min) · scale never decreases as v grows (each
// rounded operation is monotone and the scale is positive), so once two values lo ≤ hi are known
// whose scaled values lie strictly within half a pixel of a pixel, every value between them maps
// to that pixel. The points of a dense curve mostly stay in that bracket, and are only compared.
// NaN and infinities never lie in it: they reach the rounding, which refuses them.
class TPixelRun {
  public:
    TPixelRun(long double min, long double scale) : m_min(min), m_scale(scale) {}

    long long Map(long double value) {
        if (value >= m_lo && value <= m_hi) {
            return m_last;
        }
        m_last = RoundToInt64(Scaled(value));
        Bracket();
        return m_last;
    }

  private:
    long double Scaled(long double value) const { return (value - m_min) * m_scale; }

    // The bracket of the pixel m_last, a millionth of a pixel inside its edges so that rounding
    // in the inverse mapping cannot push it out; it is checked through the forward mapping, and
    // left empty where that check fails (far off the image, or values dwarfed by the window's
    // start).
    void Bracket() {
        m_lo = std::numeric_limits<long double>::infinity();
        m_hi = -m_lo;
        constexpr long long limit = 1LL << 40; // p ± 0.5 exact, the margin well above an ulp
        if (m_last <= -limit || m_last >= limit) {
            return;
        }
        constexpr long double margin = 1e-6L;
        const long double below = static_cast<long double>(m_last) - 0.5L;
        const long double above = static_cast<long double>(m_last) + 0.5L;
        const long double lo = m_min + (below + margin) / m_scale;
        const long double hi = m_min + (above - margin) / m_scale;
        if (Scaled(lo) > below && Scaled(hi) < above && lo <= hi) {
            m_lo = lo;
            m_hi = hi;
        }
    }

    long double m_min, m_scale;
    long double m_lo = std::numeric_limits<long double>::infinity();
    long double m_hi = -std::numeric_limits<long double>::infinity();
    long long m_last = 0;
};

} // namespace

void TCurvix::Plot(const TGraphArr& Points, TColor CurveColor) {
    if (FImage == nullptr) {
        return;
    }
    if (Points.Empty()) {
        ShowMessage("TCurvix : Массив функции не задан");
        return;
    }
    if (!(FScaleX > 0) || !(FScaleY > 0)) {
        FitRanges(Points);
    }
    if (FScaleX > 0 && FScaleY > 0) {
        DrawCurve(Points, CurveColor);
    } else {
        ShowMessage("TCurvix : По одной из осей нулевой масштаб");
    }
}

void TCurvix::DrawCurve(const TGraphArr& Points, TColor CurveColor) {
    HideCursor();
    if (Points.Empty()) {
        ShowMessage("TCurvix : Массив функции не задан");
        return;
    }
    FData = Points;
    if (!(FScaleX > 0) || !(FScaleY > 0)) {
        ShowMessage("TCurvix : Неправильные масштабы по осям");
        return;
    }
    if (Points.Length() < 2) {
        ShowMessage("TCurvix : Чило точек функции меньше двух");
        return;
    }
    try {
        if (FImage == nullptr) {
            throw Exception("no image");
        }
        TCanvas& canvas = FImage->Canvas();
        canvas.Pen.Color = CurveColor;
        const TGraphPoint* point = Points.Data();
        const std::size_t count = Points.Length();
        TPixelRun columns(FMinX, FScaleX);
        TPixelRun rows(FMinY, FScaleY);
        const std::int32_t firstColumn = ColumnOf(columns.Map(point[0].X));
        long long scaledRow = rows.Map(point[0].Y);
        std::int32_t row = RowOf(scaledRow);
        canvas.MoveTo(firstColumn, row);
        TPoint pen = canvas.PenPos();
        for (std::size_t i = 1; i < count; ++i) {
            const std::int32_t column = ColumnOf(columns.Map(point[i].X));
            const long long nextScaledRow = rows.Map(point[i].Y);
            if (nextScaledRow != scaledRow) {
                scaledRow = nextScaledRow;
                row = RowOf(scaledRow);
            }
            // A segment that starts and ends at the pen position sets no pixel.
            if (column == pen.X && row == pen.Y) {
                continue;
            }
            canvas.LineTo(column, row);
            pen = TPoint{column, row};
        }
        if (FColorBox != nullptr) {
            FColorBox->SetColor(CurveColor);
        }
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        ShowMessage("TCurvix : не могу прорисовать график");
    }
}

void TCurvix::ShowFitError(const std::string& reason) {
    MessageDlg(FTitle + ":\r\n" + reason + "\r\nПостроение графика отменено...", mtError, mbOK);
}

void TCurvix::FitRanges(const TGraphArr& Points) {
    FScaleX = 0;
    FScaleY = 0;
    if (FImage == nullptr) {
        return;
    }
    if (Points.Empty()) {
        ShowFitError("Массив точек графика не задан");
        return;
    }
    if (Points.Length() < 2) {
        ShowFitError("Чило точек графика меньше двух");
        return;
    }
    bool clampedX = false;
    bool clampedY = false;
    const std::size_t count = Points.Length();
    for (std::size_t i = 0; i < count; ++i) {
        TGraphPoint& point = Points[i];
        RequireFinite(point.X);
        clampedX = Clamp(point.X) || clampedX;
        RequireFinite(point.Y);
        clampedY = Clamp(point.Y) || clampedY;
        if (i == 0) {
            FDataMinX = point.X;
            FDataMaxX = point.X;
            FDataMinY = point.Y;
            FDataMaxY = point.Y;
            continue;
        }
        if (point.X < FDataMinX) {
            FDataMinX = point.X;
        }
        if (point.X > FDataMaxX) {
            FDataMaxX = point.X;
        }
        if (point.Y < FDataMinY) {
            FDataMinY = point.Y;
        }
        if (point.Y > FDataMaxY) {
            FDataMaxY = point.Y;
        }
    }
    if (Points[0].X >= Points[count - 1].X) {
        ShowFitError("График с инверсным диапазоном по X");
        return;
    }
    ScaleAxes();
    RedrawFrame();
    if (clampedX) {
        MessageDlg(FTitle + ":\r\nВыполено ограничение диапозона по Х\r\n"
                            "Все значения вне диапозона показаны\r\nв граничных точках.",
                   mtInformation, mbOK);
    }
    if (clampedY) {
        MessageDlg(FTitle +
                       ":\r\nВыполено ограничение диапозона по Y\r\n"
                       "Все значения вне диапозона показаны\r\nограничены до " +
                       FloatToStr(ClampLimit),
                   mtInformation, mbOK);
    }
}

void TCurvix::ScaleAxes() {
    ScaleX();
    ScaleY();
}

void TCurvix::ScaleX() {
    FRangeX = 0;
    if (FDataMaxX > FDataMinX && std::fabs(FDataMaxX - FDataMinX) > SmallestSpread) {
        FMinX = FDataMinX;
        FMaxX = FDataMaxX;
        FRangeX = std::fabs(FMaxX - FMinX);
        PlaceAxis(FMinX, FMaxX, FOriginX);
        FAxisPosX = FOriginX;
        const int width = FImage != nullptr ? FImage->Width() : 0;
        FScaleX = static_cast<long double>(width - 1) / FRangeX;
        return;
    }
    FScaleX = 0;
    MessageDlg("TCurvix : Функция с инверсным\r\nили очень малым диапазоном по X.", mtError, mbOK);
}

void TCurvix::ScaleY() {
    const long double spread = std::fabs(FDataMaxY - FDataMinY);
    if (spread >= SmallestSpread) {
        FMinY = FDataMinY;
        FMaxY = FDataMaxY;
        FRangeY = std::fabs(FMaxY - FMinY);
        PlaceAxis(FMinY, FMaxY, FOriginY);
    } else if (std::fabs(FDataMaxY) < SmallestSpread && std::fabs(FDataMinY) < SmallestSpread) {
        FDataMaxY = SubstituteHalfHeight;
        FDataMinY = -SubstituteHalfHeight;
        FMinY = FDataMinY;
        FMaxY = FDataMaxY;
        FRangeY = std::fabs(FMaxY - FMinY);
        FOriginY = 0;
        FFormatY = "%2.1e";
    } else {
        if (FDataMaxY > 0) {
            FMinY = 0;
            FMaxY = Margin * FDataMaxY;
            FRangeY = std::fabs(FMaxY);
        } else {
            FMinY = Margin * FDataMinY;
            FMaxY = 0;
            FRangeY = std::fabs(FMinY);
        }
        FOriginY = 0;
    }
    if (FRangeY > 0) {
        const int height = FImage != nullptr ? FImage->Height() : 0;
        FScaleY = static_cast<long double>(height - 1) / FRangeY;
        FAxisPosY = FOriginY;
    } else {
        FScaleY = 0;
        ShowMessage("Curvix : Не могу вычислить масштаб для оси Y");
    }
}
