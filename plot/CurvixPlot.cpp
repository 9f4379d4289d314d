#include "Curvix.h"

#include "Dialogs.h"
#include "Math.h"
#include "SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace {

constexpr long double kClampLimit = 1e4000L;
// Points scanned between progress reports.
constexpr std::size_t kScanStretch = std::size_t{1} << 18;

// The comparisons of the scan must not let a NaN or an infinity through silently.
void RequireFinite(long double value) {
    if (!std::isfinite(value)) {
        throw EInvalidOp();
    }
}

// Clamps a value beyond ±limit in place; true when it did.
bool Clamp(long double& value) {
    if (std::fabs(value) > kClampLimit) {
        value = value > 0 ? kClampLimit : -kClampLimit;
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
        ShowMessage(CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Массив функции не задан")));
        return;
    }
    if (!(FAxisX.Scale > 0) || !(FAxisY.Scale > 0)) {
        FitRanges(Points, progress);
    }
    if (FAxisX.Scale > 0 && FAxisY.Scale > 0) {
        DrawCurve(Points, CurveColor, progress);
    } else {
        ShowMessage(
            CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : По одной из осей нулевой масштаб")));
    }
}

void TCurvix::DrawCurve(const TGraphArr& Points, TColor CurveColor, const ProgressFn& progress,
                        TAbscissae abscissae) {
    HideCursor();
    if (Points.Empty()) {
        ShowMessage(CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Массив функции не задан")));
        return;
    }
    FData = Points;
    if (!(FAxisX.Scale > 0) || !(FAxisY.Scale > 0)) {
        ShowMessage(
            CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Неправильные масштабы по осям")));
        return;
    }
    if (Points.Length() < 2) {
        ShowMessage(
            CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : Чило точек функции меньше двух")));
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
        ShowMessage(
            CurvixText(QT_TRANSLATE_NOOP("TCurvix", "TCurvix : не могу прорисовать график")));
    }
}

namespace {

// The pixels of `count` points from their columns and rounded rows into output, each point on
// the pixel of the one before it (pen, for the first) left out: how many were kept.
std::size_t KeepPixels(const std::int32_t* columns, const std::int64_t* rows, std::size_t count,
                       const TAxisScale& axisY, TPoint pen, TPoint* output) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TPoint to{columns[i], axisY.PixelOf(rows[i])};
        output[kept] = to;
        kept += static_cast<std::size_t>((to.X != pen.X) | (to.Y != pen.Y));
        pen = to;
    }
    return kept;
}

// The pixels of `count` points from their columns and their rows as RoundScaled32 rounded them
// into output[i].Y, in place, every point kept: false, with output's rows spoilt, when a row
// is INT32_MIN or beyond ±2^30, which KeepPixels maps by the general rule instead. What a
// repeated pixel draws is nothing, and what it records is nothing, so keeping one changes
// neither. `repeats` counts the points on the pixel of the one before them (pen, for the first).
bool PixelsOfSmallRows(const std::int32_t* columns, std::size_t count, const TAxisScale& axisY,
                       TPoint pen, TPoint* output, std::size_t& repeats) {
    // PixelOf without its clamps, which rows this small never reach.
    const long long base = axisY.Order == TPixelOrder::Ascending ? 0 : axisY.Pixels - 1LL;
    const long long sign = axisY.Order == TPixelOrder::Ascending ? 1 : -1;
    constexpr long long limit = 1LL << 30;
    bool beyond = false;
    std::size_t same = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const long long row = output[i].Y;
        beyond |= static_cast<unsigned long long>(row + limit) >
                  2 * static_cast<unsigned long long>(limit);
        const long long pixel = base + sign * row;
        beyond |= pixel != static_cast<std::int32_t>(pixel);
        const TPoint to{columns[i], static_cast<std::int32_t>(pixel)};
        output[i] = to;
        same += static_cast<std::size_t>((to.X == pen.X) & (to.Y == pen.Y));
        pen = to;
    }
    repeats = same;
    return !beyond;
}

// A stretch of a curve mapped to pixels, block by block on both cores: each block rounds its
// points and drops those on the pixel of the point before it into its own part of the output.
// Rounding only looks at its points, and whether a point is dropped only at the point before
// it, so the blocks' outputs put together in order draw what one pass would.
class TStretchMapping final : public TBlockWork {
  public:
    struct TBlock {
        std::size_t First = 0;
        std::size_t Valid = 0;  // points mapped before the first that cannot be
        std::size_t Mapped = 0; // pixels at output[First, First + Mapped)
    };

    const TGraphPoint* Points = nullptr; // the stretch
    std::int32_t* Columns = nullptr;     // the stretch's columns: read, or written when mapped
    bool MapColumns = false;
    TAxisScale AxisX;
    TAxisScale AxisY;
    TPoint Pen; // the pixel before the stretch
    TPoint* Output = nullptr;
    std::int64_t* Rows = nullptr;    // scratch, one per point
    std::int64_t* Rounded = nullptr; // scratch, one per point
    std::array<TBlock, 64> Blocks;
    std::atomic<std::size_t> BlockCount{0};

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        // The runner must not take rounding's flags for faults: a point that cannot be mapped
        // ends the curve here, not there.
        std::fexcept_t flags;
        std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
        Map(first, last);
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    }

    // Maps the points [first, last) of the stretch.
    void Map(std::size_t first, std::size_t last) {
        constexpr std::size_t stride = sizeof(TGraphPoint) / sizeof(long double);
        const std::size_t length = last - first;
        // (A block's pen as below.)
        if (!MapColumns && length > 0) {
            TPoint fresh = Pen;
            if (first > 0) {
                fresh.X = Columns[first] ^ 1;
            }
            if (MapSmallRows(first, length, fresh)) {
                return;
            }
        }
        std::size_t valid =
            RoundScaled(&Points[first].Y, stride, length, AxisY.Min, AxisY.Scale, Rows + first);
        if (MapColumns) {
            valid = RoundScaled(&Points[first].X, stride, valid, AxisX.Min, AxisX.Scale,
                                Rounded + first);
            for (std::size_t i = first; i < first + valid; ++i) {
                Columns[i] = AxisX.PixelOf(Rounded[i]);
            }
        }
        // A block after the first keeps its first point: if that repeats the point before it,
        // the canvas and the recording pass over it as they pass over any repeated point.
        TPoint pen = Pen;
        if (first > 0 && valid > 0) {
            pen.X = Columns[first] ^ 1; // a pen the first point cannot repeat
        }
        const std::size_t mapped =
            KeepPixels(Columns + first, Rows + first, valid, AxisY, pen, Output + first);
        Blocks[BlockCount.fetch_add(1)] = {first, valid, mapped};
    }

    // The rows of a member whose columns are known, rounded straight into the output, for rows
    // of the usual size: a pass less, and no int64 scratch. Points on the pixel before them are
    // left out only when there are many (a dense curve), where the canvas gains by it. False,
    // with nothing mapped and no flag left raised, when a row needs the general rule.
    bool MapSmallRows(std::size_t first, std::size_t length, TPoint pen) {
        constexpr std::size_t stride = sizeof(TGraphPoint) / sizeof(long double);
        static_assert(sizeof(TPoint) == 2 * sizeof(std::int32_t));
        TPoint* const output = Output + first;
        const bool invalidBefore = std::fetestexcept(FE_INVALID) != 0;
        RoundScaled32(&Points[first].Y, stride, length, AxisY.Min, AxisY.Scale, &output->Y, 2);
        std::size_t repeats = 0;
        if (!PixelsOfSmallRows(Columns + first, length, AxisY, pen, output, repeats)) {
            if (!invalidBefore) {
                std::feclearexcept(FE_INVALID);
            }
            return false;
        }
        std::size_t mapped = length;
        if (repeats > length / 8) {
            mapped = 0;
            for (std::size_t i = 0; i < length; ++i) {
                const TPoint to = output[i];
                output[mapped] = to;
                mapped += static_cast<std::size_t>((to.X != pen.X) | (to.Y != pen.Y));
                pen = to;
            }
        }
        Blocks[BlockCount.fetch_add(1)] = {first, length, mapped};
        return true;
    }
};

} // namespace

// The points are mapped a stretch at a time into pixels, leaving out those on the pixel before
// them (without a branch: where most points change pixel it would be mispredicted often), and
// each stretch is drawn as one polyline, while the next is mapped. Long stretches are mapped on
// both cores. A point that cannot be mapped ends the curve after the segments before it are
// drawn. The columns of a curve drawn whole are kept, so that the next member of a family,
// which has the same abscissae, maps only its rows.
void TCurvix::DrawPoints(TCanvas& canvas, const TGraphArr& Points, const ProgressFn& progress,
                         TAbscissae abscissae) {
    const TGraphPoint* const point = Points.Data();
    const std::size_t count = Points.Length();
    // Stretches of 32768 points are mapped in two blocks, one on each core; shorter curves go
    // in short stretches on this thread, so that the canvas starts drawing soon.
    constexpr std::size_t kParallelStretch = 32768;
    const std::size_t stretch = count > 2 * kParallelStretch ? kParallelStretch : 4096;
    const bool reuse = abscissae == TAbscissae::AsBefore && FColumns.Data == point &&
                       FColumns.Length == count && FColumns.Min == FAxisX.Min &&
                       FColumns.Scale == FAxisX.Scale && FColumns.Columns.size() == count;
    if (reuse && DrawMapped(canvas, Points, progress)) {
        return;
    }
    // What was mapped ahead, if anything, is not this curve's.
    if (FMapped) {
        FMapped->Blocks.clear();
    }
    if (!reuse) {
        FColumns = TColumnCache();
        if (count <= TColumnCache::kMaxPoints) {
            FColumns.Columns.resize(count);
        }
    }
    // Scratch kept between curves (TPoint's initialisers would clear a fresh array each time).
    FPixels.resize(stretch);
    FScratch.resize(2 * stretch);
    TStretchMapping mapping;
    mapping.AxisX = FAxisX;
    mapping.AxisY = FAxisY;
    mapping.MapColumns = !reuse;
    mapping.Output = FPixels.data();
    mapping.Rows = FScratch.data();
    mapping.Rounded = FScratch.data() + stretch;
    std::int32_t* const cached = FColumns.Columns.empty() ? nullptr : FColumns.Columns.data();
    // Without a cache, the columns of a stretch go to scratch.
    FColumnScratch.resize(cached != nullptr ? 0 : stretch);
    const TAxisScale& axisX = mapping.AxisX;
    const TAxisScale& axisY = mapping.AxisY;
    const std::int32_t firstColumn = reuse ? cached[0] : axisX.PixelOf(axisX.Rounded(point[0].X));
    if (cached != nullptr) {
        cached[0] = firstColumn;
    }
    canvas.MoveTo(firstColumn, axisY.PixelOf(axisY.Rounded(point[0].Y)));
    for (std::size_t first = 1; first < count; first += stretch) {
        const std::size_t length = std::min(count - first, stretch);
        mapping.Points = point + first;
        mapping.Columns = cached != nullptr ? cached + first : FColumnScratch.data();
        mapping.Pen = canvas.PenPos();
        mapping.BlockCount = 0;
        if (length < kParallelStretch) {
            mapping.Map(0, length);
        } else {
            TBlockPlan plan;
            plan.Points = length;
            plan.BlockSize = (length + 1) / 2;
            RunBlocks(mapping, plan);
        }
        auto* const blocks = mapping.Blocks.data();
        std::sort(blocks, blocks + mapping.BlockCount.load(),
                  [](const auto& a, const auto& b) { return a.First < b.First; });
        const std::size_t blockCount = mapping.BlockCount.load();
        // Points mapped from the stretch's start before the first that cannot be.
        std::size_t valid = 0;
        for (std::size_t b = 0; b < blockCount; ++b) {
            // The canvas draws on its own thread while the next stretch is mapped.
            canvas.PolyLineTo(FPixels.data() + blocks[b].First, blocks[b].Mapped);
            valid = blocks[b].First + blocks[b].Valid;
            if (valid < (b + 1 < blockCount ? blocks[b + 1].First : length)) {
                break;
            }
        }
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
        FColumns.Min = FAxisX.Min;
        FColumns.Scale = FAxisX.Scale;
    }
}

TCurvix::TRangeFn TCurvix::PixelMapper(const TGraphArr& Points) {
    const std::size_t count = Points.Length();
    if (FImage == nullptr || count < 2 || FColumns.Data != Points.Data() ||
        FColumns.Length != count || FColumns.Columns.size() != count ||
        FColumns.Min != FAxisX.Min || FColumns.Scale != FAxisX.Scale || !(FAxisY.Scale > 0)) {
        FMapped.reset();
        return {};
    }
    if (!FMapped || FMapped->Data != Points.Data() || FMapped->Length != count ||
        FMapped->AxisX.Min != FAxisX.Min || FMapped->AxisX.Scale != FAxisX.Scale) {
        FMapped = std::make_shared<TMappedPixels>();
        FMapped->Data = Points.Data();
        FMapped->Length = count;
        FMapped->AxisX = FAxisX;
        FMapped->Columns = FColumns.Columns;
        FMapped->Pixels.resize(count);
    }
    FMapped->AxisY = FAxisY;
    FMapped->Blocks.clear();
    return [mapped = FMapped](std::size_t first, std::size_t last) {
        // A longer range goes in pieces (the sampler's blocks are no longer).
        constexpr std::size_t piece = 2048;
        thread_local std::int64_t rows[piece];
        constexpr std::size_t stride = sizeof(TGraphPoint) / sizeof(long double);
        const std::int32_t* const columns = mapped->Columns.data();
        const TAxisScale& axisY = mapped->AxisY;
        // Whoever calls this must not take rounding's flags for faults of its own.
        std::fexcept_t flags;
        std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
        for (std::size_t from = first; from < last; from += piece) {
            const std::size_t length = std::min(last - from, piece);
            const std::size_t valid =
                RoundScaled(&mapped->Data[from].Y, stride, length, axisY.Min, axisY.Scale, rows);
            // A block keeps its first point whatever the pen: the curve's first point is where
            // it starts, and the canvas passes over any other that repeats the pixel before it.
            const std::size_t kept =
                KeepPixels(columns + from, rows, valid, axisY, TPoint{columns[from] ^ 1, 0},
                           mapped->Pixels.data() + from);
            const std::lock_guard<std::mutex> lock(mapped->Mutex);
            mapped->Blocks.push_back({from, length, valid, kept});
        }
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    };
}

bool TCurvix::DrawMapped(TCanvas& canvas, const TGraphArr& Points, const ProgressFn& progress) {
    if (!FMapped || FMapped->Data != Points.Data() || FMapped->Length != Points.Length() ||
        FMapped->AxisY.Min != FAxisY.Min || FMapped->AxisY.Scale != FAxisY.Scale) {
        return false;
    }
    TMappedPixels& mapped = *FMapped;
    std::vector<TPixelBlock> blocks = std::move(mapped.Blocks);
    // Used once: the next curve is mapped afresh.
    mapped.Blocks.clear();
    std::sort(blocks.begin(), blocks.end(),
              [](const TPixelBlock& a, const TPixelBlock& b) { return a.First < b.First; });
    // Every point mapped once, or the blocks are not the whole curve.
    const std::size_t count = Points.Length();
    std::size_t next = 0;
    for (const TPixelBlock& block : blocks) {
        if (block.First != next) {
            return false;
        }
        next = block.First + block.Length;
    }
    if (next != count) {
        return false;
    }
    const TPoint* const pixels = mapped.Pixels.data();
    // As DrawPoints: the first point cannot be mapped, or the segments up to the first that
    // cannot are drawn.
    if (blocks.front().Valid == 0) {
        throw EInvalidOp();
    }
    canvas.MoveTo(pixels[0].X, pixels[0].Y);
    constexpr std::size_t progressStretch = 4096;
    std::size_t reported = 0;
    for (const TPixelBlock& block : blocks) {
        // The first point is the pen's position already.
        const std::size_t skip = block.First == 0 ? 1 : 0;
        canvas.PolyLineTo(pixels + block.First + skip, block.Mapped - skip);
        if (block.Valid < block.Length) {
            FColumns = TColumnCache();
            throw EInvalidOp();
        }
        const std::size_t done = block.First + block.Length;
        if (progress && (done - reported >= progressStretch || done == count)) {
            reported = done;
            progress(done, count);
        }
    }
    return true;
}

void TCurvix::ShowFitError(const char* reason) {
    MessageDlg(QCoreApplication::translate("TCurvix", "%1:\r\n%2\r\nПостроение графика отменено...")
                   .arg(QString::fromStdString(FTitle), QString::fromStdString(CurvixText(reason)))
                   .toStdString(),
               mtError, mbOK);
}

void TCurvix::FitRanges(TGraphArr& Points, const ProgressFn& progress) {
    FAxisX.Scale = 0;
    FAxisY.Scale = 0;
    if (FImage == nullptr) {
        return;
    }
    if (Points.Empty()) {
        ShowFitError(QT_TRANSLATE_NOOP("TCurvix", "Массив точек графика не задан"));
        return;
    }
    if (Points.Length() < 2) {
        ShowFitError(QT_TRANSLATE_NOOP("TCurvix", "Чило точек графика меньше двух"));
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
        if (progress && (i + 1) % kScanStretch == 0) {
            progress(i + 1, count);
        }
    }
    if (Points[0].X >= Points[count - 1].X) {
        ShowFitError(QT_TRANSLATE_NOOP("TCurvix", "График с инверсным диапазоном по X"));
        return;
    }
    ScaleAxes();
    RedrawFrame();
    if (clampedX) {
        MessageDlg(QCoreApplication::translate(
                       "TCurvix", "%1:\r\nВыполено ограничение диапозона по Х\r\nВсе значения вне "
                                  "диапозона показаны\r\nв граничных точках.")
                       .arg(QString::fromStdString(FTitle))
                       .toStdString(),
                   mtInformation, mbOK);
    }
    if (clampedY) {
        MessageDlg(QCoreApplication::translate(
                       "TCurvix", "%1:\r\nВыполено ограничение диапозона по Y\r\nВсе "
                                  "значения вне диапозона показаны\r\nограничены до %2")
                       .arg(QString::fromStdString(FTitle),
                            QString::fromStdString(FloatToStr(kClampLimit)))
                       .toStdString(),
                   mtInformation, mbOK);
    }
}

void TCurvix::ScaleAxes() {
    ScaleX();
    ScaleY();
}

void TCurvix::ScaleX() {
    const TAxisFit fit = FAxisX.FitExtent(FDataMinX, FDataMaxX);
    if (fit == TAxisFit::Refused) {
        MessageDlg(
            CurvixText(QT_TRANSLATE_NOOP(
                "TCurvix", "TCurvix : Функция с инверсным\r\nили очень малым диапазоном по X.")),
            mtError, mbOK);
        return;
    }
    FAxisPosX = FAxisX.Origin;
}

void TCurvix::ScaleY() {
    const TAxisFit fit = FAxisY.FitWithZero(FDataMinY, FDataMaxY);
    if (fit == TAxisFit::NearZero) {
        FFormatY = "%2.1e";
    }
    if (fit == TAxisFit::Refused) {
        ShowMessage(CurvixText(
            QT_TRANSLATE_NOOP("TCurvix", "Curvix : Не могу вычислить масштаб для оси Y")));
        return;
    }
    FAxisPosY = FAxisY.Origin;
}
