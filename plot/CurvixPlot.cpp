#include "Curvix.h"

#include "Dialogs.h"
#include "Math.h"
#include "SysUtils.h"

#include <cmath>

namespace {

constexpr long double ClampLimit = 1e4000L;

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

void TCurvix::Plot(TGraphArr& Points, TColor CurveColor) {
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
        TPixelRun columns(AxisX());
        TPixelRun rows(AxisY());
        const std::int32_t firstColumn = columns.Map(point[0].X);
        canvas.MoveTo(firstColumn, rows.Map(point[0].Y));
        TPoint pen = canvas.PenPos();
        for (std::size_t i = 1; i < count; ++i) {
            const std::int32_t column = columns.Map(point[i].X);
            const std::int32_t row = rows.Map(point[i].Y);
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

void TCurvix::FitRanges(TGraphArr& Points) {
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
