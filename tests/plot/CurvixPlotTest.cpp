#include "CurvixTestSupport.h"

#include "SysUtils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const long double kNaN = std::numeric_limits<long double>::quiet_NaN();
const long double kInf = std::numeric_limits<long double>::infinity();

TGraphArr Line() {
    return Sampled(512, -1, 1, [](long double x) { return x; });
}

// Fits the panel to a line of its own and draws it.
void PlotLine(TCurvix& panel) {
    TGraphArr line = Line();
    panel.Plot(line, clBlue);
}

TEST_F(CurvixTest, PlotFitsBothWindowsAndDrawsFrameAndCurve) {
    TGraphArr data = Sampled(512, -1, 1, [](long double x) { return x * x - 0.5L; });
    Panel->Plot(data, clBlue);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(Panel->AxisX().Min, -1);
    EXPECT_EQ(Panel->AxisX().Max, 1);
    EXPECT_EQ(Peer().AxisPosX(), 0);
    EXPECT_EQ(Panel->AxisY().Min, -0.5L);
    EXPECT_EQ(Panel->AxisY().Max, 0.5L);
    EXPECT_EQ(Peer().AxisPosY(), 0);
    EXPECT_EQ(Panel->AxisX().Scale, 250);
    EXPECT_EQ(Panel->AxisY().Scale, 531);
    EXPECT_TRUE(Panel->Data().SharesWith(data));
    // The curve's end points and the color box.
    EXPECT_EQ(Pixel(0, 0), Rgb(clBlue));
    EXPECT_EQ(Pixel(250, 531), Rgb(clBlue));
    EXPECT_EQ(Panel->CurveColor(), clBlue);
}

TEST_F(CurvixTest, FitsWindowsAndAxesToOneSignedAndFlatData) {
    struct {
        const char* name;
        TGraphArr data;
        long double minX, maxX, axisX, minY, maxY, axisY;
    } cases[] = {
        {"X 2 … 7, Y 2 … 7", Points({{2, 2}, {7, 7}}), 2, 7, 2, 2, 7, 2},
        {"X −7 … −2, Y −7 … −2", Points({{-7, -7}, {-2, -2}}), -7, -2, -2, -7, -2, -2},
        {"all Y 5", Points({{0, 5}, {1, 5}, {2, 5}}), 0, 2, 0, 0, 5.5L, 0},
        {"all Y −5", Points({{0, -5}, {1, -5}}), 0, 1, 0, -5.5L, 0, 0},
        {"all Y 0", Points({{-1, 0}, {1, 0}}), -1, 1, 0, -1e-99L, 1e-99L, 0},
        {"Y spread exactly 1e-100", Points({{-1, 0}, {1, 1e-100L}}), -1, 1, 0, 0, 1e-100L, 0},
        {"X not monotonic", Points({{0, -1}, {5, 1}, {1, 0}}), 0, 5, 0, -1, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(521, 576);
        Panel->Plot(c.data, clBlue);
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_EQ(Panel->AxisX().Min, c.minX);
        EXPECT_EQ(Panel->AxisX().Max, c.maxX);
        EXPECT_EQ(Peer().AxisPosX(), c.axisX);
        EXPECT_EQ(Panel->AxisY().Min, c.minY);
        EXPECT_EQ(Panel->AxisY().Max, c.maxY);
        EXPECT_EQ(Peer().AxisPosY(), c.axisY);
        EXPECT_EQ(Panel->AxisY().Range, c.maxY - c.minY);
    }
}

TEST_F(CurvixTest, FlatDataKeepsItsExtremes) {
    TGraphArr flat = Points({{0, 5}, {1, 5}});
    Panel->Plot(flat, clBlue);
    EXPECT_EQ(Peer().DataMinY(), 5);
    EXPECT_EQ(Peer().DataMaxY(), 5);
    EXPECT_EQ(Panel->AxisY().Range, 5.5L);
}

TEST_F(CurvixTest, ZeroDataSwitchesTheYFormatForGood) {
    TGraphArr zero = Points({{-1, 0}, {1, 0}});
    Panel->Plot(zero, clBlue);
    EXPECT_EQ(Peer().DataMinY(), -1e-99L);
    EXPECT_EQ(Peer().DataMaxY(), 1e-99L);
    EXPECT_EQ(Peer().FormatY(), "%2.1e");
    // The first Y grid line above the axis carries a label in scientific notation.
    const int row = Panel->YToPixel(2e-100L);
    const int column = Panel->XToPixel(0) + 8;
    EXPECT_TRUE(TextAt(column + 2, row + 2, "2E-100"));
    Panel->Reset();
    TGraphArr line = Line();
    Panel->Plot(line, clBlue);
    EXPECT_EQ(Peer().FormatY(), "%2.1e");
}

TEST_F(CurvixTest, RefusesAnXSpreadOfAtMost1em100) {
    TGraphArr narrow = Points({{0, 0}, {1e-100L, 1}});
    Panel->Plot(narrow, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              (Texts{"TCurvix : Функция с инверсным\r\nили очень малым диапазоном по X.",
                     "TCurvix : По одной из осей нулевой масштаб"}));
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    EXPECT_EQ(Recorder.Boxes[1].Kind, TBoxKind::Plain);
    EXPECT_EQ(Panel->AxisX().Scale, 0);
    EXPECT_GT(Panel->AxisY().Scale, 0); // the Y scale is still fitted
}

TEST_F(CurvixTest, ClampsHugeValuesInTheCallersArrayAndSaysSo) {
    Panel->SetTitle("T");
    TGraphArr data = Points({{-1, 0}, {2e4000L, 1}, {0, -3e4000L}, {1e4000L, -1e4000L}});
    data[3].X = 3e4000L; // last X beyond the first after clamping
    Panel->Plot(data, clBlue);
    EXPECT_EQ(data[1].X, 1e4000L);
    EXPECT_EQ(data[2].Y, -1e4000L);
    EXPECT_EQ(data[3].Y, -1e4000L);
    ASSERT_EQ(Recorder.Boxes.size(), 2u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Information);
    EXPECT_EQ(Recorder.Boxes[0].Text, "T:\r\nВыполено ограничение диапозона по Х\r\n"
                                      "Все значения вне диапозона показаны\r\nв граничных точках.");
    EXPECT_EQ(Recorder.Boxes[1].Kind, TBoxKind::Information);
    EXPECT_EQ(Recorder.Boxes[1].Text,
              "T:\r\nВыполено ограничение диапозона по Y\r\n"
              "Все значения вне диапозона показаны\r\nограничены до 1E4000");
}

TEST_F(CurvixTest, LeavesValuesOfExactly1e4000Alone) {
    TGraphArr limits = Points({{-1e4000L, -1e4000L}, {1e4000L, 1e4000L}});
    Panel->Plot(limits, clBlue);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(CurvixTest, RefusesAnInverseRangeButKeepsTheImageAndTheClamps) {
    PlotLine(*Panel);
    const QImage before = Bitmap();
    Recorder.Clear();
    TGraphArr inverse = Points({{1, 5e4000L}, {1, 0}});
    Peer().FitRanges(inverse);
    EXPECT_EQ(Recorder.Texts(),
              Texts{":\r\nГрафик с инверсным диапазоном по X\r\nПостроение графика отменено..."});
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    EXPECT_EQ(Panel->AxisX().Scale, 0);
    EXPECT_EQ(Panel->AxisY().Scale, 0);
    EXPECT_EQ(inverse[0].Y, 1e4000L);
    EXPECT_EQ(Bitmap(), before);
}

TEST_F(CurvixTest, ReportsArraysTooShortToPlot) {
    TGraphArr one = Points({{0, 1}});
    Panel->Plot(one, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              (Texts{":\r\nЧило точек графика меньше двух\r\nПостроение графика отменено...",
                     "TCurvix : По одной из осей нулевой масштаб"}));
    Recorder.Clear();
    TGraphArr absent;
    Panel->Plot(absent, clBlue);
    EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : Массив функции не задан"});

    PlotLine(*Panel);
    Recorder.Clear();
    Panel->DrawCurve(one, RGB(255, 0, 0));
    EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : Чило точек функции меньше двух"});
    EXPECT_TRUE(Panel->Data().SharesWith(one));
    Recorder.Clear();
    Panel->DrawCurve(TGraphArr(), clBlue);
    EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : Массив функции не задан"});
    EXPECT_TRUE(Panel->Data().SharesWith(one));
}

TEST_F(CurvixTest, DrawCurveOnAnUnfittedPanelOnlyTakesTheData) {
    const TGraphArr line = Line();
    const QImage before = Bitmap();
    Panel->DrawCurve(line, RGB(127, 0, 0));
    EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : Неправильные масштабы по осям"});
    EXPECT_TRUE(Panel->Data().SharesWith(line));
    EXPECT_EQ(Bitmap(), before);
    EXPECT_NE(Panel->CurveColor(), RGB(127, 0, 0));
}

TEST_F(CurvixTest, AFailingPointEndsTheCurveButKeepsWhatWasDrawn) {
    PlotLine(*Panel);
    Recorder.Clear();
    const TColor red = RGB(127, 0, 0);
    Panel->DrawCurve(Points({{-1, 1}, {0, 1}, {1e30L, 1}, {1, -1}}), red);
    EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : не могу прорисовать график"});
    EXPECT_EQ(Pixel(100, 0), Rgb(red)); // the first segment stands
    EXPECT_EQ(Panel->CurveColor(), clBlue);
}

TEST_F(CurvixTest, RefusesNaNAndInfinityInDataToFit) {
    TGraphArr cases[] = {Points({{-1, 0}, {0, kNaN}, {1, 0}}),
                         Points({{-1, 0}, {kInf, 0}, {1, 0}})};
    for (TGraphArr& data : cases) {
        Build(521, 576);
        EXPECT_THROW(Panel->Plot(data, clBlue), EInvalidOp);
    }
}

TEST_F(CurvixTest, AnXStepBelowTheResolutionDoesNotHang) {
    const long double lo = 1e30L;
    TGraphArr data = Points({{lo, 0}, {std::nextafter(lo, 2 * lo), 1}});
    Panel->Plot(data, clBlue);
    EXPECT_GT(Panel->AxisX().Scale, 0);
}

} // namespace

namespace {

// Every segment mapped through XToPixel/YToPixel and drawn: what the skipping must equal.
void DrawEverySegment(TCurvix& panel, const TGraphArr& data, TColor color) {
    TCanvas& canvas = panel.Image()->Canvas();
    canvas.Pen.Color = color;
    canvas.MoveTo(panel.XToPixel(data[0].X), panel.YToPixel(data[0].Y));
    for (std::size_t i = 1; i < data.Length(); ++i) {
        canvas.LineTo(panel.XToPixel(data[i].X), panel.YToPixel(data[i].Y));
    }
}

// The recorded polylines as (color, x, y, x, y, …) rows, comparable at once.
std::vector<std::vector<long long>> Polylines(const TDisplayList& list) {
    std::vector<std::vector<long long>> rows;
    for (const TDisplayList::TPolyline& line : list.Polylines()) {
        std::vector<long long> row{line.Color};
        for (const TPoint& p : line.Points) {
            row.push_back(p.X);
            row.push_back(p.Y);
        }
        rows.push_back(row);
    }
    return rows;
}

// A new pixel at every point, far above and below the window too: no point is skipped and
// segments leave the image.
long double Noise(long double x) {
    const long double t = std::sin(x * 7919) * 43758.5453L;
    return 3 * (t - std::floor(t)) - 1.5L;
}

// Steps of 4 columns and 1 row on scales of one pixel a unit: each segment's middle pixel is
// an exact half between two rows.
TGraphArr ShallowTies() {
    TGraphArr data(131);
    for (std::size_t i = 0; i < data.Length(); ++i) {
        const long double y = i == 0 ? 0 : i == 130 ? 531 : 100 + static_cast<long double>(i % 2);
        data[i] = TGraphPoint{4 * static_cast<long double>(i), y};
    }
    return data;
}

TEST_F(CurvixTest, DrawsTheSamePixelsAsDrawingEverySegment) {
    struct {
        const char* name;
        TGraphArr data;
    } curves[] = {
        {"dense smooth curve",
         Sampled(200000, -1, 1, [](long double x) { return std::sin(7 * x); })},
        // Window 0 … 500 on 501 columns: scale 1, so quarter steps hit exact pixel halves.
        {"exact halves", Sampled(2000, 0, 500, [](long double x) { return 500 - x; })},
        {"zigzag",
         Sampled(5000, -1, 1, [](long double x) { return std::fmod(x * 1000, 2.0L) - 1; })},
        {"window far from zero",
         Sampled(3000, 1e15L, 1e15L + 1, [](long double x) { return x - 1e15L; })},
        {"new pixel at every point", Sampled(400, -1, 1, Noise)},
        {"shallow half-pixel ties", ShallowTies()},
        {"shallow and steep steps",
         Sampled(100, -1, 1, [](long double x) { return x / 4 + Noise(x) / 100; })},
        {"noise denser than the columns", Sampled(50000, -1, 1, Noise)},
    };
    for (auto& c : curves) {
        SCOPED_TRACE(c.name);
        Build(521, 576);
        Panel->Plot(c.data, clBlue);
        ASSERT_TRUE(Recorder.Boxes.empty());
        const QImage drawn = Bitmap();
        const auto recorded = Polylines(Panel->Image()->Drawing());
        Peer().RedrawFrame();
        DrawEverySegment(*Panel, c.data, clBlue);
        EXPECT_EQ(drawn, Bitmap());
        EXPECT_EQ(recorded, Polylines(Panel->Image()->Drawing()));
    }
}

// A copy in storage of its own: the values as they were drawn.
TGraphArr Duplicate(const TGraphArr& data) {
    TGraphArr copy(data.Length());
    std::copy_n(data.Data(), data.Length(), copy.Data());
    return copy;
}

// Members of a family share their abscissae: drawn with their columns taken from the member
// before, they must leave what drawing every segment of every member leaves. Colors change at
// every member, so that the order shows, or run (as a family's members do), so that lines of
// one color gathered before they are written show too. A member on other abscissae must not
// take those columns.
TEST_F(CurvixTest, FamilyMembersOnSharedAbscissaeDrawAsEverySegment) {
    const TColor blue = clBlue;
    const TColor red = RGB(127, 0, 0);
    const TColor green = RGB(0, 127, 0);
    const std::vector<std::vector<TColor>> orders = {
        {blue, red, green, blue, red, green},
        {blue, blue, blue, blue, blue, red},
        {blue, blue, red, red, blue, blue},
    };
    for (const auto& colors : orders) {
        Build(521, 576);
        TGraphArr family = Sampled(1500, -1, 1, Noise);
        TGraphArr other = Sampled(1500, -0.5L, 2, Noise);
        std::vector<std::pair<TGraphArr, TColor>> drawn;
        Panel->Plot(family, colors[0]);
        drawn.emplace_back(Duplicate(family), colors[0]);
        for (std::size_t k = 1; k < colors.size(); ++k) {
            for (std::size_t i = 0; i < family.Length(); ++i) {
                // Spikes far off the image now and then.
                const long double x = family[i].X;
                family[i].Y = i % 97 == 0
                                  ? 1e6L * static_cast<long double>(k)
                                  : Noise(x * static_cast<long double>(k + 1)) * (k % 2 ? 1 : -1);
            }
            const TGraphArr& member = k == 3 ? other : family;
            Panel->DrawCurve(member, colors[k], {}, TAbscissae::AsBefore);
            drawn.emplace_back(Duplicate(member), colors[k]);
        }
        const QImage image = Bitmap();
        const auto recorded = Polylines(Panel->Image()->Drawing());
        Peer().RedrawFrame();
        for (const auto& [data, color] : drawn) {
            DrawEverySegment(*Panel, data, color);
        }
        EXPECT_EQ(image, Bitmap());
        EXPECT_EQ(recorded, Polylines(Panel->Image()->Drawing()));
    }
}

// A member's rows are rounded as 32-bit integers where they fit well inside; rows beyond ±2^30,
// beyond 32 bits, or exactly at the 32-bit floor go by the general rule. Each such member must
// draw and record what drawing every segment does, and leave no invalid-operation flag behind.
TEST_F(CurvixTest, MembersWithRowsBeyondThirtyBitsDrawAsEverySegment) {
    const struct {
        const char* name;
        long double spike; // in rows: the window spans 3 units on 576 rows
    } cases[] = {
        {"between 2^30 and 2^31 rows", 0x1.8p30L},
        {"beyond 32 bits", 1e12L},
        {"at the 32-bit floor", -0x1p31L},
        {"far below", -1e15L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(521, 576);
        TGraphArr family = Sampled(700, -1, 1, Noise);
        Panel->Plot(family, clBlue);
        std::vector<TGraphArr> drawn;
        drawn.push_back(Duplicate(family));
        const long double scale = Panel->AxisY().Scale;
        for (std::size_t i = 0; i < family.Length(); ++i) {
            // In rows from the window's bottom: Min + rows / scale.
            family[i].Y =
                i % 53 == 7 ? Panel->AxisY().Min + c.spike / scale : Noise(3 * family[i].X);
        }
        std::feclearexcept(FE_INVALID);
        Panel->DrawCurve(family, clBlue, {}, TAbscissae::AsBefore);
        EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
        drawn.push_back(Duplicate(family));
        const QImage image = Bitmap();
        const auto recorded = Polylines(Panel->Image()->Drawing());
        Peer().RedrawFrame();
        for (const TGraphArr& data : drawn) {
            DrawEverySegment(*Panel, data, clBlue);
        }
        EXPECT_EQ(image, Bitmap());
        EXPECT_EQ(recorded, Polylines(Panel->Image()->Drawing()));
    }
}

// A family's members mapped ahead, block by block in any order on any thread (as the sampler's
// commits call the mapper), must draw what drawing every segment draws; a member whose blocks do
// not cover it, or that is drawn on other scales, is mapped afresh; and a member with a point
// that cannot be mapped ends there, as without the mapper.
TEST_F(CurvixTest, MembersMappedAheadDrawAsEverySegment) {
    const TColor blue = clBlue;
    const TColor red = RGB(127, 0, 0);
    constexpr std::size_t intervals = 5000;
    constexpr std::size_t points = intervals + 1;
    // Blocks as the sampler commits them: out of order, of uneven lengths, one on another thread.
    const std::vector<std::pair<std::size_t, std::size_t>> blocks = {
        {4096, points}, {0, 1}, {1024, 4096}, {1, 1024}};
    for (const std::size_t bad : {std::size_t{0}, std::size_t{1}, std::size_t{1500}, points}) {
        SCOPED_TRACE(bad);
        Build(521, 576);
        TGraphArr family = Sampled(intervals, -1, 1, [](long double x) { return x; });
        ASSERT_EQ(family.Length(), points);
        std::vector<std::pair<TGraphArr, TColor>> drawn;
        Panel->Plot(family, blue);
        drawn.emplace_back(Duplicate(family), blue);
        Recorder.Clear();
        bool ended = false;
        for (std::size_t k = 1; k <= 4 && !ended; ++k) {
            // Waves that cross each other, with spikes far off the image now and then.
            for (std::size_t i = 0; i < points; ++i) {
                const long double x = family[i].X;
                family[i].Y = i % 97 == 0 ? 1e6L * static_cast<long double>(k)
                                          : std::sin(static_cast<long double>(3 * k + 2) * x);
            }
            const TColor color = k % 2 == 0 ? red : blue;
            if (k == 3 && bad < points) {
                family[bad].Y = 1e30L; // beyond 64 bits once scaled
            }
            const TCurvix::TRangeFn map = Panel->PixelMapper(family);
            ASSERT_TRUE(map);
            // Member 2 leaves its last block unmapped: the drawing maps it all itself.
            const std::size_t mappedBlocks = k == 2 ? blocks.size() - 1 : blocks.size();
            std::thread other([&] { map(blocks[0].first, blocks[0].second); });
            for (std::size_t b = 1; b < mappedBlocks; ++b) {
                map(blocks[b].first, blocks[b].second);
            }
            other.join();
            Panel->DrawCurve(family, color, {}, TAbscissae::AsBefore);
            if (k == 3 && bad < points) {
                EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : не могу прорисовать график"});
                TGraphArr before(bad);
                std::copy_n(family.Data(), bad, before.Data());
                drawn.emplace_back(std::move(before), color);
                ended = true;
            } else {
                EXPECT_TRUE(Recorder.Boxes.empty());
                drawn.emplace_back(Duplicate(family), color);
            }
        }
        const QImage image = Bitmap();
        Peer().RedrawFrame();
        for (const auto& [data, color] : drawn) {
            if (data.Length() >= 2) {
                DrawEverySegment(*Panel, data, color);
            }
        }
        EXPECT_EQ(image, Bitmap());
    }
}

// Long curves are mapped in stretches, each in two blocks on two cores: wherever the first
// point that cannot be mapped falls (a stretch's start, a block's start or the point before it,
// inside a block), the curve must end there with what one pass draws.
TEST_F(CurvixTest, ALongCurveEndsAtItsFirstUnmappablePointWhereverItFalls) {
    const TColor red = RGB(127, 0, 0);
    auto wave = [](long double x) { return std::sin(7 * x); };
    for (const std::size_t bad : {32769U, 49152U, 49153U, 49154U, 100001U}) {
        SCOPED_TRACE(bad);
        Build(521, 576);
        TGraphArr data = Sampled(200000, -1, 1, wave);
        Panel->Plot(data, clBlue);
        Peer().RedrawFrame();
        Recorder.Clear();
        data[bad].Y = 1e30L; // beyond 64 bits once scaled
        Panel->DrawCurve(data, red);
        EXPECT_EQ(Recorder.Texts(), Texts{"TCurvix : не могу прорисовать график"});
        const QImage drawn = Bitmap();
        Peer().RedrawFrame();
        TGraphArr before(bad);
        std::copy_n(data.Data(), bad, before.Data());
        DrawEverySegment(*Panel, before, red);
        EXPECT_EQ(drawn, Bitmap());
    }
}

} // namespace
