// The window's two commands: the polynomial family plot and the orthogonality check.
#include "MainForm.h"

#include "Dialogs.h"
#include "FamilySampler.h"
#include "Language.h"
#include "Memory.h"
#include "Orthogonality.h"
#include "Polynomials.h"
#include "ProductCheck.h"
#include "Progress.h"
#include "Quadrature.h"
#include "SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr TColor kMemberColor = clBlue;
constexpr TColor kLastMemberColor = RGB(127, 0, 0);
constexpr TColor kProductColor = RGB(0, 127, 0);
const char* const kResolutionMessage =
    QT_TRANSLATE_NOOP("TForm1", "Необходимо: Мкс. индекс по  X >= 32");
const char* const kIndexMessage = QT_TRANSLATE_NOOP("TForm1", "Необходимо: (N >= 0) и (M >= 0)");

std::string Tr(const char* text) {
    return QCoreApplication::translate("TForm1", text).toStdString();
}

// What the plot panel shows: set as each curve is drawn, cleared with the panel.
TShownPlot Shown;

// A cancelled command's picture stays on the panel but is not drawn again the same way: its
// storage goes with the next picture instead of being kept for reuse.
void ReleaseCancelledPicture(TCurvix& panel) {
    if (panel.Image() != nullptr) {
        panel.Image()->ReleaseDrawingStorage();
    }
    ReturnFreeMemory();
}

} // namespace

// Every phase reports progress, from the first touch of the arrays to the last segment drawn,
// so that the window stays responsive and Cancel is heard at any size. Cancelled: what is drawn
// stays, the samples go.
void DrawFamily(TCurvix& panel, TGraphArr& data, TFamily family, std::int32_t Intervals,
                std::int32_t MaxIndex, const ProgressFn& step, TShownPlot& shown) {
    const char* const titleFormat =
        family == TFamily::Legendre
            ? QT_TRANSLATE_NOOP("TForm1", "Полином Лежандра с индексом : %1")
            : QT_TRANSLATE_NOOP("TForm1", "Полином Чебышева с индексом : %1");
    const auto title = [titleFormat](std::int32_t index) {
        return QCoreApplication::translate("TForm1", titleFormat).arg(index).toStdString();
    };
    panel.Reset();
    shown = {};
    // Room for the picture's points at once (each member's points and the pen it starts from),
    // where that leaves the samples most of the memory there is.
    if (panel.Image() != nullptr && MaxIndex > 0 && Intervals > 0) {
        const std::uint64_t points = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(MaxIndex) * (static_cast<std::uint64_t>(Intervals) + 2),
            TDisplayList::kMaxStoragePoints);
        const std::optional<std::uint64_t> available = AvailableMemory(SystemMemory());
        if (!available || points * sizeof(TPoint) <= *available / 4) {
            panel.Image()->ReserveDrawing(static_cast<std::size_t>(points));
        }
    }
    const std::size_t workBytes = MaxIndex > 0 ? FamilySampler::BytesPerPoint() : 0;
    // Not zero-filled: the sampler writes every abscissa, and member 1 every ordinate.
    data.SetLengthForOverwrite(GridPoints(Intervals, sizeof(TGraphPoint) + workBytes));
    if (MaxIndex > 0) {
        try {
            FamilySampler sampler(family, data, Intervals, step);
            sampler.SetLastMember(MaxIndex);
            for (std::int32_t k = 1; k <= MaxIndex; ++k) {
                // From member 2 on, on the scales member 1 fitted, the rows are mapped where
                // the samples are formed, when that is on both cores: on the calling thread
                // alone the drawing maps them as fast without the hand-over.
                const TCurvix::TRangeFn mapper = k > 1 && !sampler.CallingThreadOnly()
                                                     ? panel.PixelMapper(data)
                                                     : TCurvix::TRangeFn{};
                sampler.SampleMember(k, step, mapper);
                if (k == 1) {
                    // A lone member is the last one too: it names itself, in blue.
                    if (MaxIndex == 1) {
                        panel.SetTitle(title(1));
                    }
                    panel.Plot(data, kMemberColor, step);
                } else if (k == MaxIndex) {
                    panel.SetTitle(title(MaxIndex));
                    panel.DrawCurve(data, kLastMemberColor, step, TAbscissae::AsBefore);
                } else {
                    panel.DrawCurve(data, kMemberColor, step, TAbscissae::AsBefore);
                }
                shown.Kind = TShownPlot::TKind::Family;
                shown.Intervals = Intervals;
                shown.Family = family;
                shown.Members = k;
                if (step) {
                    step(static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(MaxIndex));
                }
            }
        } catch (const EAbort&) {
            data.SetLength(0);
            ReleaseCancelledPicture(panel);
            throw;
        }
    }
    data.SetLength(0);
}

void DrawProduct(TCurvix& panel, TGraphArr& samples, const ProgressFn& step) {
    panel.SetTitle(Tr(QT_TRANSLATE_NOOP("TForm1", "График произведения полиномов Pn * Pm")));
    panel.Plot(samples, kProductColor, step);
}

TShownPlot ShownProduct(const TCheckInputs& inputs) {
    TShownPlot shown;
    shown.Kind = TShownPlot::TKind::Product;
    shown.Intervals = inputs.Intervals;
    shown.Series = inputs.Series;
    shown.N = inputs.N;
    shown.M = inputs.M;
    shown.Rule = inputs.Rule;
    return shown;
}

// The series of the window's series list; none for −1 (no item picked) or any other index.
std::optional<TSeries> SeriesOfIndex(std::int32_t index) {
    switch (index) {
    case 0:
        return TSeries::Sine;
    case 1:
        return TSeries::Cosine;
    case 2:
        return TSeries::Legendre;
    case 3:
        return TSeries::Chebyshev;
    case 4:
        return TSeries::SquareWave;
    default:
        return std::nullopt;
    }
}

// The rule of the window's rule list; LMMR for −1 (no item picked) or any other index.
TQuadRule RuleOfIndex(std::int32_t index) {
    switch (index) {
    case 0:
        return TQuadRule::Trapezoid;
    case 1:
        return TQuadRule::Simpson;
    case 2:
        return TQuadRule::SMSS;
    default:
        return TQuadRule::LMMR;
    }
}

std::int32_t IndexOfSeries(const std::optional<TSeries>& series) {
    for (std::int32_t i = 0; SeriesOfIndex(i); ++i) {
        if (SeriesOfIndex(i) == series) {
            return i;
        }
    }
    return -1;
}

std::int32_t IndexOfRule(TQuadRule rule) {
    if (!IsCompositeRule(rule)) {
        return -1; // the Gauss-type rules are the study windows' own
    }
    std::int32_t i = 0;
    while (RuleOfIndex(i) != rule) { // every composite rule has an item, LMMR the last
        ++i;
    }
    return i;
}

std::string RuleCaption(TQuadRule rule) {
    // Through the loaded catalogues rather than the application's translators: the command line
    // prints the caption with no application.
    const auto caption = [](const char* text) { return Translate("TForm1", text).toStdString(); };
    switch (rule) {
    case TQuadRule::Trapezoid:
        return caption(QT_TRANSLATE_NOOP("TForm1", "Трапеций"));
    case TQuadRule::Simpson:
        return caption(QT_TRANSLATE_NOOP("TForm1", "Сипсона"));
    case TQuadRule::SMSS:
        return caption(QT_TRANSLATE_NOOP("TForm1", "SMSS-Сипсона"));
    case TQuadRule::LMMR:
        return caption(QT_TRANSLATE_NOOP("TForm1", "LMMR-Сипсона"));
    case TQuadRule::GaussLegendre:
    case TQuadRule::GaussChebyshev:
    case TQuadRule::ClenshawCurtis:
        break;
    }
    return QuadRuleInfo(rule).Caption;
}

const TShownPlot& ShownPlot() {
    return Shown;
}

void PlotLegendreFamily(std::int32_t Intervals, std::int32_t MaxIndex, TCommandProgress& Progress) {
    DrawFamily(*PlotPanel, PolyData, TFamily::Legendre, Intervals, MaxIndex, Progress.Callback(),
               Shown);
}

void PlotChebyshevFamily(std::int32_t Intervals, std::int32_t MaxIndex,
                         TCommandProgress& Progress) {
    DrawFamily(*PlotPanel, PolyData, TFamily::Chebyshev, Intervals, MaxIndex, Progress.Callback(),
               Shown);
}

void TForm1::Button1Click() {
    PlotPanel->Reset();
    Shown = {};
    std::int32_t maxIndex = 0;
    std::int32_t intervals = 0;
    if (!ReadIntEdit(edMaxIndP, maxIndex)) {
        return;
    }
    if (!ReadIntEdit(edMaxIndX, intervals)) {
        return;
    }
    if (intervals < kCompositeMinIntervals) {
        ShowMessage(Tr(kResolutionMessage));
        return;
    }
    TCommandProgress progress(this);
    switch (CbBoxSelPoly->ItemIndex()) {
    case 0:
        PlotChebyshevFamily(intervals, maxIndex, progress);
        break;
    case 1:
        PlotLegendreFamily(intervals, maxIndex, progress);
        break;
    default:
        break;
    }
}

std::optional<TQuadResult> ComputeProductIntegral(const TCheckInputs& Inputs,
                                                  TCommandProgress& Progress) {
    PlotPanel->Reset();
    Shown = {};
    if (Inputs.N < 0 || Inputs.M < 0) {
        return std::nullopt;
    }
    const ProgressFn step = Progress.Callback();
    TGraphArr samples;
    try {
        samples = SampleCheckProduct(Inputs.Series, Inputs.Intervals, Inputs.N, Inputs.M, step);
        DrawProduct(*PlotPanel, samples, step);
    } catch (const EAbort&) {
        samples = TGraphArr();
        ReleaseCancelledPicture(*PlotPanel);
        throw;
    }
    Shown = ShownProduct(Inputs);
    return IntegrateCheckProduct(Inputs.Rule, samples, Inputs.Intervals);
}

void TForm1::butConvClick() {
    std::int32_t n = 0;
    std::int32_t m = 0;
    std::int32_t intervals = 0;
    if (!ReadIntEdit(edIndN, n) || !ReadIntEdit(edIndM, m) || !ReadIntEdit(edMaxIndX, intervals)) {
        return;
    }
    if (const std::optional<TCheckRefusal> refusal = CheckRefusal(n, m, intervals)) {
        if (*refusal == TCheckRefusal::Indices) {
            edConv->SetText("");
            stxtConv->SetCaption("");
            stxtAbsErrConvL->SetCaption("");
        }
        ShowMessage(Tr(*refusal == TCheckRefusal::Resolution ? kResolutionMessage : kIndexMessage));
        return;
    }
    const TCheckInputs inputs{.Series = SeriesOfIndex(cbBoxSeries->ItemIndex()),
                              .N = n,
                              .M = m,
                              .Intervals = intervals,
                              .Rule = RuleOfIndex(CbBoxMethod->ItemIndex())};
    TCommandProgress progress(this);
    const TQuadResult result = ComputeProductIntegral(inputs, progress).value_or(TQuadResult{});
    const long double value = result.Value;
    // A rule that refused leaves the name of the last one that ran.
    if (result.Ran) {
        stxtReportI->SetCaption(RuleCaption(result.Ran->Rule));
    }
    edConv->SetText(FloatToStr(value));
    const TCheckFields fields = CheckFields(inputs, value, CheckExactValue(inputs));
    stxtConv->SetCaption(fields.Exact);
    stxtAbsErrConvL->SetCaption(fields.Difference);
    if (fields.Exact.empty()) {
        PlotPanel->SetTitle(""); // no series: nothing to compare with
    }
}
