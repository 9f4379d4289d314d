// Curve drawing and the whole family-plot command, offscreen, each against the plain algorithm
// in the same run. Run: build/default/bench/orthopoly_gui_bench
#include "Curvix.h"
#include "Dialogs.h"
#include "DisplayList.h"
#include "FamilySampler.h"
#include "MainForm.h"
#include "Polynomials.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Every box is answered at once: the benchmarks must not block.
class SilentPresenter : public IMessagePresenter {
  public:
    void Present(const TMessageBox&) override {}
};

TGraphArr SmoothCurve(std::size_t points) {
    TGraphArr data(points);
    const long double h = 2.0L / static_cast<long double>(points - 1);
    long double x = -1;
    for (std::size_t i = 0; i < points; ++i) {
        data[i] = TGraphPoint{x, std::sin(3 * x)};
        x = x + h;
    }
    return data;
}

struct Panel {
    Panel() : host(nullptr) {
        host.SetBounds(0, 0, 521, 576);
        curvix = TCurvix::Create(&host);
    }
    ~Panel() { curvix->Dispose(); }
    TPanel host;
    TCurvix* curvix;
};

// Every segment mapped and drawn, as the curve drawing was first written.
void DrawEverySegment(TCurvix& panel, const TGraphArr& data) {
    TCanvas& canvas = panel.Image()->Canvas();
    canvas.MoveTo(panel.XToPixel(data[0].X), panel.YToPixel(data[0].Y));
    for (std::size_t i = 1; i < data.Length(); ++i) {
        canvas.LineTo(panel.XToPixel(data[i].X), panel.YToPixel(data[i].Y));
    }
}

void BM_Curve_EverySegment(benchmark::State& state) {
    Panel panel;
    TGraphArr data = SmoothCurve(static_cast<std::size_t>(state.range(0)));
    panel.curvix->Plot(data, clBlue);
    for (auto _ : state) {
        DrawEverySegment(*panel.curvix, data);
    }
}
BENCHMARK(BM_Curve_EverySegment)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Curve_DrawCurve(benchmark::State& state) {
    Panel panel;
    TGraphArr data = SmoothCurve(static_cast<std::size_t>(state.range(0)));
    panel.curvix->Plot(data, clBlue);
    for (auto _ : state) {
        panel.curvix->DrawCurve(data, clBlue);
    }
}
BENCHMARK(BM_Curve_DrawCurve)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The canvas alone: 2000 polylines of 513 points that change pixel at every point, as the
// members of a wide family do, then the wait until they are in the bitmap. Argument 1: recorded.
void BM_Canvas_NoisyPolylines(benchmark::State& state) {
    QImage image(440, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(image);
    TDisplayList recording;
    if (state.range(0) != 0) {
        canvas.Recording = &recording;
    }
    std::vector<TPoint> member(513);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < member.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        member[i] = {static_cast<int>(i * 439 / 512), 200 + static_cast<int>(seed >> 26)};
    }
    for (auto _ : state) {
        canvas.FillRect({0, 0, image.width(), image.height()});
        for (int k = 0; k < 2000; ++k) {
            canvas.Pen.Color = k == 1999 ? RGB(127, 0, 0) : clBlue;
            canvas.MoveTo(member[0].X, member[0].Y + k % 7);
            canvas.PolyLineTo(member.data() + 1, member.size() - 1);
        }
        canvas.Settle();
    }
}
BENCHMARK(BM_Canvas_NoisyPolylines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The family plot as first written: every member evaluated from scratch at every point.
void PlotLegendreFromScratch(std::int32_t intervals, std::int32_t maxIndex) {
    PlotPanel->Reset();
    PolyData.SetLength(static_cast<std::size_t>(intervals) + 1);
    const long double h = 2.0L / intervals;
    for (std::int32_t k = 1; k <= maxIndex; ++k) {
        long double x = -1;
        for (std::int32_t i = 0; i <= intervals; ++i) {
            PolyData[static_cast<std::size_t>(i)] = TGraphPoint{x, LegendreP(k, x)};
            x = x + h;
        }
        if (k == 1) {
            PlotPanel->Plot(PolyData, clBlue);
        } else if (k == maxIndex) {
            PlotPanel->SetTitle("Полином Лежандра с индексом : " + std::to_string(maxIndex));
            PlotPanel->DrawCurve(PolyData, RGB(127, 0, 0));
        } else {
            PlotPanel->DrawCurve(PolyData, clBlue);
        }
    }
    PolyData.SetLength(0);
}

void BM_FamilyCommand_FromScratch(benchmark::State& state) {
    for (auto _ : state) {
        PlotLegendreFromScratch(static_cast<std::int32_t>(state.range(0)),
                                static_cast<std::int32_t>(state.range(1)));
    }
}
BENCHMARK(BM_FamilyCommand_FromScratch)
    ->Args({512, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The whole Legendre family command as the window runs it: sampling, range scan and drawing.
void BM_FamilyCommand(benchmark::State& state) {
    Form1->CbBoxSelPoly->SetItemIndex(1);
    Form1->edMaxIndX->SetText(std::to_string(state.range(0)));
    Form1->edMaxIndP->SetText(std::to_string(state.range(1)));
    for (auto _ : state) {
        Form1->Button1->click();
    }
}

// The same members sampled into an array of the same size, nothing drawn: what the command
// costs beyond its drawing.
void BM_FamilySampling(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto maxIndex = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        TGraphArr data(static_cast<std::size_t>(intervals) + 1);
        FamilySampler sampler(TFamily::Legendre, data, intervals);
        sampler.SetLastMember(maxIndex);
        for (std::int32_t k = 1; k <= maxIndex; ++k) {
            sampler.SampleMember(k);
        }
        benchmark::DoNotOptimize(data.Data());
    }
}

// The sizes: a small grid with many members, a larger one, and two dense grids.
void FamilySizes(benchmark::internal::Benchmark* bench) {
    bench->Args({512, 2000})->Args({2000, 20000})->Args({100000, 100})->Args({1000000, 100});
    bench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FamilyCommand)->Apply(FamilySizes);
BENCHMARK(BM_FamilySampling)->Apply(FamilySizes);

// The orthogonality check as the window runs it: sampling, drawing and integration.
void BM_OrthogonalityCommand(benchmark::State& state) {
    Form1->cbBoxSeries->SetItemIndex(static_cast<int>(state.range(2)));
    Form1->CbBoxMethod->SetItemIndex(1);
    Form1->edMaxIndX->SetText(std::to_string(state.range(0)));
    Form1->edIndN->SetText(std::to_string(state.range(1)));
    Form1->edIndM->SetText(std::to_string(state.range(1)));
    for (auto _ : state) {
        Form1->butConv->click();
    }
}
// Legendre at R = 10^6, N = M = 1000; sine at R = 10^7 (peak memory: run alone under time -v).
BENCHMARK(BM_OrthogonalityCommand)
    ->Args({1000000, 1000, 2})
    ->Args({10000000, 5, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    SilentPresenter presenter;
    SetMessagePresenter(&presenter);
    Form1 = new TForm1();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form1;
    return 0;
}
