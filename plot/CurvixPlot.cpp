#include "Curvix.h"

#include "Dialogs.h"
#include "Math.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr long double ClampLimit = 1e4000L;
// Points scanned between progress reports.
constexpr std::size_t ScanStretch = std::size_t{1} << 18;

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

} // namespace

void TCurvix::Plot(TGraphArr& Points, TColor CurveColor, const ProgressFn& progress) {
    if (FImage == nullptr) {
        return;
    }
    if (Points.Empty()) {
        ShowMessage("TCurvix : Массив функции не задан");
        return;
    }
    if (!(FScaleX > 0) || !(FScaleY > 0)) {
        FitRanges(Points, progress);
    }
    if (FScaleX > 0 && FScaleY > 0) {
        DrawCurve(Points, CurveColor, progress);
    } else {
        ShowMessage("TCurvix : По одной из осей нулевой масштаб");
    }
}

void TCurvix::DrawCurve(const TGraphArr& Points, TColor CurveColor, const ProgressFn& progress,
                        TAbscissae abscissae) {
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
        DrawPoints(canvas, Points, progress, abscissae);
        // (A palette change costs more than drawing a short curve.)
        if (FColorBox != nullptr && FColorBox->Color() != CurveColor) {
            FColorBox->SetColor(CurveColor);
        }
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        ShowMessage("TCurvix : не могу прорисовать график");
    }
}

// The points are mapped a stretch at a time into pixels, leaving out those on the pixel before
// them (without a branch: where most points change pixel it would be mispredicted often), and
// each stretch is drawn as one polyline. A point that cannot be mapped ends the curve after the
// segments before it are drawn. The columns of a curve drawn whole are kept, so that the next
// member of a family, which has the same abscissae, maps only its rows.
void TCurvix::DrawPoints(TCanvas& canvas, const TGraphArr& Points, const ProgressFn& progress,
                         TAbscissae abscissae) {
    constexpr std::size_t stretch = 4096;
    constexpr std::size_t stride = sizeof(TGraphPoint) / sizeof(long double);
    // (A member, not a local array: TPoint's initialisers would clear it at every curve.)
    FPixels.resize(stretch);
    TPoint* const pixels = FPixels.data();
    std::int64_t rows[stretch];
    std::int64_t columns[stretch];
    const TGraphPoint* const point = Points.Data();
    const std::size_t count = Points.Length();
    const bool reuse = abscissae == TAbscissae::AsBefore && FColumns.Data == point &&
                       FColumns.Length == count && FColumns.Min == FMinX &&
                       FColumns.Scale == FScaleX && FColumns.Columns.size() == count;
    if (!reuse) {
        FColumns = TColumnCache();
        if (count <= TColumnCache::MaxPoints) {
            FColumns.Columns.resize(count);
        }
    }
    std::int32_t* const cached = FColumns.Columns.empty() ? nullptr : FColumns.Columns.data();
    const TAxisScale axisX = AxisX();
    const TAxisScale axisY = AxisY();
    const std::int32_t firstColumn = reuse ? cached[0] : axisX.PixelOf(axisX.Rounded(point[0].X));
    if (cached != nullptr) {
        cached[0] = firstColumn;
    }
    canvas.MoveTo(firstColumn, axisY.PixelOf(axisY.Rounded(point[0].Y)));
    TPoint pen = canvas.PenPos();
    for (std::size_t first = 1; first < count; first += stretch) {
        const std::size_t length = std::min(count - first, stretch);
        std::size_t valid =
            RoundScaled(&point[first].Y, stride, length, axisY.Min, axisY.Scale, rows);
        std::size_t mapped = 0;
        auto add = [&](std::int32_t x, std::int64_t row) {
            const TPoint to{x, axisY.PixelOf(row)};
            pixels[mapped] = to;
            mapped += static_cast<std::size_t>((to.X != pen.X) | (to.Y != pen.Y));
            pen = to;
        };
        if (reuse) {
            for (std::size_t i = 0; i < valid; ++i) {
                add(cached[first + i], rows[i]);
            }
        } else {
            valid = RoundScaled(&point[first].X, stride, valid, axisX.Min, axisX.Scale, columns);
            for (std::size_t i = 0; i < valid; ++i) {
                const std::int32_t x = axisX.PixelOf(columns[i]);
                if (cached != nullptr) {
                    cached[first + i] = x;
                }
                add(x, rows[i]);
            }
        }
        // The canvas draws on its own thread while the next stretch is mapped.
        canvas.PolyLineTo(pixels, mapped);
        if (valid < length) {
            FColumns = TColumnCache();
            throw EInvalidOp();
        }
        if (progress) {
            progress(first + length, count);
        }
    }
    if (cached != nullptr && !reuse) {
        FColumns.Data = point;
        FColumns.Length = count;
        FColumns.Min = FMinX;
        FColumns.Scale = FScaleX;
    }
}

void TCurvix::ShowFitError(const std::string& reason) {
    MessageDlg(FTitle + ":\r\n" + reason + "\r\nПостроение графика отменено...", mtError, mbOK);
}

void TCurvix::FitRanges(TGraphArr& Points, const ProgressFn& progress) {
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
        if (progress && (i + 1) % ScanStretch == 0) {
            progress(i + 1, count);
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
    TAxisScale axis = AxisX();
    const TAxisFit fit = axis.FitExtent(FDataMinX, FDataMaxX);
    StoreAxisX(axis);
    if (fit == TAxisFit::Refused) {
        MessageDlg("TCurvix : Функция с инверсным\r\nили очень малым диапазоном по X.", mtError,
                   mbOK);
        return;
    }
    FAxisPosX = FOriginX;
}

void TCurvix::ScaleY() {
    TAxisScale axis = AxisY();
    const TAxisFit fit = axis.FitWithZero(FDataMinY, FDataMaxY);
    StoreAxisY(axis);
    if (fit == TAxisFit::NearZero) {
        FFormatY = "%2.1e";
    }
    if (fit == TAxisFit::Refused) {
        ShowMessage("Curvix : Не могу вычислить масштаб для оси Y");
        return;
    }
    FAxisPosY = FOriginY;
}
