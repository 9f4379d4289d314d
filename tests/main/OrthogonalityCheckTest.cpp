/*
 * Drives the orthogonality check through the window and compares what it shows with values worked
 * out independently or from the plotted samples. Run picks a rule and a series, types N, M and the
 * interval count and clicks the button; the accessors then read the result fields and the plot
 * panel's data. Expected integrals are usually recomputed by calling the quadrature on those same
 * samples, so texts can be compared exactly. Two tests bypass the button to try indices and rules
 * directly. The last tests cover refused input, where what stays on screen matters as much as the
 * message.
 */
#include "MainFormTestSupport.h"

#include "Progress.h"

#include "Orthogonality.h"
#include "Quadrature.h"
#include "SysUtils.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace {

using Texts = std::vector<std::string>;

// These are item positions in cbBoxSeries, and the rule constants below are positions in
// CbBoxMethod. Reordering either list in the window means changing them too.
constexpr int kSine = 0, kCosine = 1, kLegendre = 2, kChebyshev = 3, kSquare = 4;
constexpr int kTrapezoid = 0, kSimpson = 1, kSMSS = 2, kLMMR = 3;

class OrthogonalityTest : public MainFormTest {
  protected:
    // The rule has to be set first, because RunWindowCheck ends by clicking the button and leaves
    // the rule as it finds it.
    void Run(int series, int rule, const std::string& n, const std::string& m,
             const std::string& intervals) {
        Form().CbBoxMethod->SetItemIndex(rule);
        RunWindowCheck(Form(), series, n, m, intervals);
    }
    std::string Computed() const { return Form().edConv->Text(); }
    std::string Exact() const { return Form().stxtConv->Caption(); }
    std::string Difference() const { return Form().stxtAbsErrConvL->Caption(); }
    std::string Report() const { return Form().stxtReportI->Caption(); }
    const TGraphArr& Samples() const { return PlotPanel->Data(); }
};

// Nothing is typed here: the window's initial entries must amount to the sine series, N = M = 5,
// 512 intervals and Simpson's rule.
TEST_F(OrthogonalityTest, ChecksTheDefaultSineSquare) {
    Form().butConv->click();
    EXPECT_TRUE(Recorder.Boxes.empty());
    // R intervals have R + 1 points. The count is asserted fatally since the loop and the
    // quadrature below index by it.
    ASSERT_EQ(Samples().Length(), 513u);
    for (std::size_t i = 0; i < Samples().Length(); ++i) {
        const TGraphPoint& p = Samples()[i];
        // The step 2/512 = 1/256 is a power of two, so each grid point is exact in binary and can
        // be compared without a tolerance; i = 256 gives exactly 0.
        ASSERT_EQ(p.X, -1 + static_cast<long double>(i) / 256) << i;
        ASSERT_EQ(p.Y, ProductSample(TSeries::Sine, 5, 5, p.X)) << i;
    }
    EXPECT_EQ(PlotPanel->Caption(), "График произведения полиномов Pn * Pm");
    EXPECT_EQ(PlotPanel->CurveColor(), RGB(0, 127, 0));
    EXPECT_EQ(Report(), "Сипсона");
    EXPECT_EQ(Exact(), "1");
    const long double value = QuadSimpson(Samples(), 0, 512, 2.0L / 512).Value;
    EXPECT_EQ(Computed(), FloatToStr(value));
    // The difference keeps its sign: computed minus exact.
    EXPECT_EQ(Difference(), FloatToStr(value - 1));
    // Simpson's rule is exact for sin²(5πx) = (1 − cos 10πx)/2 on this grid, so only rounding
    // is left: 512 additions, each off by at most half an ulp of a partial sum below 1024.
    EXPECT_LE(std::fabs(value - 1), 2 * 512 * LDBL_EPSILON);
}

TEST_F(OrthogonalityTest, ShowsTheRuleThatDidTheWork) {
    // Simpson's rule needs an even number of intervals, so 33 falls back to the trapezoid rule and
    // the report says so. SMSS keeps its name for both 512 and 513, and a selection of -1 is
    // treated as LMMR. The exact value is 2/(2·2 + 1) = 0.4 in every row.
    const struct {
        int rule;
        const char* intervals;
        const char* report;
    } cases[] = {
        {kSimpson, "33", "Трапеций"},   {kSMSS, "512", "SMSS-Сипсона"},
        {kSMSS, "513", "SMSS-Сипсона"}, {kTrapezoid, "64", "Трапеций"},
        {kLMMR, "64", "LMMR-Сипсона"},  {-1, "64", "LMMR-Сипсона"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intervals);
        Run(kLegendre, c.rule, "2", "2", c.intervals);
        EXPECT_EQ(Report(), c.report);
        EXPECT_EQ(Exact(), "0.4");
    }
}

TEST_F(OrthogonalityTest, ShowsTheExactValueOfEachSystem) {
    const long double pi = 3.141592653589793238462643383279502884L;
    // For equal indices Legendre gives 2/(2N + 1), hence 2/11 for N = 5. Chebyshev gives π for
    // index 0 and π/2 otherwise. Index 0 is also special for sine and cosine, whose functions
    // become the constants 0 and 1.
    const struct {
        const char* name;
        int series;
        const char* n;
        const char* exactText;
        long double exact;
    } cases[] = {
        {"sine 0/0 (sin 0 is 0)", kSine, "0", "0", 0},
        {"sine 2/2", kSine, "2", "1", 1},
        {"cosine 0/0 (cos 0 is 1)", kCosine, "0", "2", 2},
        {"cosine 3/3", kCosine, "3", "1", 1},
        {"Legendre 0/0", kLegendre, "0", "2", 2},
        {"Legendre 5/5", kLegendre, "5", "0.181818181818182", 2.0L / 11},
        {"Chebyshev 0/0", kChebyshev, "0", "3.14159265358979", pi},
        {"Chebyshev 3/3", kChebyshev, "3", "1.5707963267949", pi / 2},
        {"square waves 1/1", kSquare, "1", "2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.series, kSimpson, c.n, c.n, "512");
        // The text has at most 15 significant digits with trailing zeros dropped, which is why π/2
        // ends in 949 and not 9490.
        EXPECT_EQ(Exact(), c.exactText);
        const long double value = QuadSimpson(Samples(), 0, 512, 2.0L / 512).Value;
        EXPECT_EQ(Computed(), FloatToStr(value));
        // The subtraction uses the full-precision exact value; subtracting the rounded text would
        // change the displayed digits.
        EXPECT_EQ(Difference(), FloatToStr(value - c.exact));
    }
}

TEST_F(OrthogonalityTest, ChebyshevEndPointsAreScaledNeighbours) {
    Run(kChebyshev, kSimpson, "3", "3", "512");
    const TGraphArr& s = Samples();
    // The weight 1/√(1 − x²) is infinite at ±1, so the end samples cannot be evaluated and are
    // derived from the points next to them.
    EXPECT_EQ(s[0].Y, 5.7L * s[1].Y);
    EXPECT_EQ(s[512].Y, 5.7L * s[511].Y);
}

TEST_F(OrthogonalityTest, SquareWavesWithTheTrapezoidRule) {
    Run(kSquare, kTrapezoid, "0", "0", "512");
    // The product is 1 inside and 0 at both ends. The trapezoid sum is thus 511 samples of 1 times
    // 1/256, or 1.99609375.
    EXPECT_EQ(Samples()[0].Y, 0);
    EXPECT_EQ(Samples()[1].Y, 1);
    EXPECT_EQ(Samples()[512].Y, 0);
    EXPECT_EQ(Computed(), "1.99609375"); // 2 − 2/512
    EXPECT_EQ(Exact(), "2");
    EXPECT_EQ(Difference(), "-0.00390625");
}

TEST_F(OrthogonalityTest, DifferentIndicesExpectZero) {
    Run(kLegendre, kSimpson, "2", "3", "512");
    EXPECT_EQ(Exact(), "0");
    // With an exact value of 0 the difference is the computed value itself, so both texts must
    // agree.
    EXPECT_EQ(Difference(), Computed());
}

TEST_F(OrthogonalityTest, SquareWavesOfDifferentIndicesNeedNotBeOrthogonal) {
    // Divide both indices by their greatest common divisor: if both are then odd, the integral is
    // ±2 over their product, so 6, 2 gives the same -2/3 as 3, 1. If one is even, it is 0, and
    // index 0 against 3 also gives 0.
    const struct {
        const char* n;
        const char* m;
        const char* exactText;
        long double exact;
    } cases[] = {
        {"1", "3", "-0.666666666666667", -2.0L / 3},
        {"3", "5", "-0.133333333333333", -2.0L / 15},
        {"1", "5", "0.4", 2.0L / 5},
        {"6", "2", "-0.666666666666667", -2.0L / 3},
        {"9", "3", "-0.666666666666667", -2.0L / 3},
        {"2", "3", "0", 0},
        {"0", "3", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n) + ", " + c.m);
        Run(kSquare, kSimpson, c.n, c.m, "4096");
        EXPECT_EQ(Exact(), c.exactText);
        const long double value = QuadSimpson(Samples(), 0, 4096, 2.0L / 4096).Value;
        EXPECT_EQ(Computed(), FloatToStr(value));
        EXPECT_EQ(Difference(), FloatToStr(value - c.exact));
        // The jumps cost Simpson's rule its order, yet the value is near the true integral.
        EXPECT_LT(std::fabs(value - c.exact), 1e-2L);
    }
}

TEST_F(OrthogonalityTest, NoSeriesSelected) {
    // Text that matches no list item leaves the combo box without a selection, which the next line
    // confirms before the button is clicked.
    Form().cbBoxSeries->SetText("Ряд Хаара");
    ASSERT_EQ(Form().cbBoxSeries->ItemIndex(), -1);
    Form().butConv->click();
    EXPECT_EQ(Computed(), "0");
    // With no series and equal indices, here the initial 5 and 5, there is no exact value to show,
    // so the difference stays empty too. Once M is 4 the indices differ and the expected value is
    // 0.
    EXPECT_EQ(Exact(), "");
    EXPECT_EQ(Difference(), "");
    EXPECT_EQ(PlotPanel->Caption(), "");
    EXPECT_EQ(Samples()[100].Y, 0);
    Form().edIndM->SetText("4");
    Form().butConv->click();
    EXPECT_EQ(Exact(), "0");
    EXPECT_EQ(Difference(), "0");
}

TEST_F(OrthogonalityTest, AnyOtherIndexMeansNoSeriesAndTheLMMRRule) {
    const struct {
        int series;
        int rule;
    } cases[] = {{-1, -1}, {5, 4}, {99, 99}, {-7, -7}};
    // The indices go straight to SeriesOfIndex and RuleOfIndex, past the combo boxes, so values
    // beyond either end of the lists can be tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.series) + ", " + std::to_string(c.rule));
        TCommandProgress progress(Form1);
        const std::optional<TQuadResult> result =
            ComputeProductIntegral({.Series = SeriesOfIndex(c.series),
                                    .N = 2,
                                    .M = 3,
                                    .Intervals = 64,
                                    .Rule = RuleOfIndex(c.rule)},
                                   progress);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Value, 0);
        ASSERT_TRUE(result->Ran);
        EXPECT_EQ(RuleCaption(result->Ran->Rule), "LMMR-Сипсона");
        ASSERT_EQ(Samples().Length(), 65u);
        for (std::size_t i = 0; i < Samples().Length(); ++i) {
            // Steps of 1/32 are exact: the grid is there, the samples are 0.
            ASSERT_EQ(Samples()[i].X, -1 + static_cast<long double>(i) / 32) << i;
            ASSERT_EQ(Samples()[i].Y, 0) << i;
        }
    }
}

// The window lists the four composite rules only: the Gauss-type rules of the study windows have
// no item, and asking for one's item ends (with none) instead of searching on.
TEST(MainWindowRules, FourItemsForTheFourCompositeRules) {
    // RuleOfIndex and IndexOfRule must be inverses over 0 to 3, and the rule table must begin with
    // these four in the list's order.
    for (std::int32_t i = 0; i < 4; ++i) {
        const TQuadRule rule = RuleOfIndex(i);
        EXPECT_TRUE(IsCompositeRule(rule)) << i;
        EXPECT_EQ(rule, QuadRuleTable()[static_cast<std::size_t>(i)].Rule) << i;
        EXPECT_EQ(IndexOfRule(rule), i);
    }
    for (const TQuadRule rule :
         {TQuadRule::GaussLegendre, TQuadRule::GaussChebyshev, TQuadRule::ClenshawCurtis}) {
        EXPECT_EQ(IndexOfRule(rule), -1) << QuadRuleInfo(rule).Key;
        // No samples to integrate: refused, never taken for another rule.
        EXPECT_THROW(Integrate(rule, TGraphArr(65), 0, 64, 1.0L / 32), std::invalid_argument);
    }
    // Index 4 falls back to LMMR instead of moving on to a Gauss-type rule.
    EXPECT_EQ(RuleOfIndex(4), TQuadRule::LMMR);
    // The captions the check shows are the window's own spelling, as the rule table records it.
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        EXPECT_EQ(RuleCaption(info.Rule), info.Caption) << info.Key;
    }
    EXPECT_EQ(RuleCaption(TQuadRule::Simpson), "Сипсона");
}

TEST_F(OrthogonalityTest, RefusalsKeepWhatTheyShould) {
    Run(kLegendre, kSimpson, "5", "5", "512");
    // QImage shares its pixels until one copy is modified, so this snapshot keeps the old picture
    // if the panel is painted again.
    const QImage plotted = Bitmap();
    const Texts shown = {Computed(), Exact(), Difference(), Report()};

    // 31 is one below the minimum. This refusal leaves everything from the previous check in
    // place, numbers as well as plot.
    Run(kLegendre, kTrapezoid, "5", "5", "31");
    EXPECT_EQ(Recorder.Texts(), Texts{"Необходимо: Мкс. индекс по  X >= 32"});
    EXPECT_EQ((Texts{Computed(), Exact(), Difference(), Report()}), shown);
    EXPECT_EQ(Bitmap(), plotted);

    Recorder.Clear();
    // A negative index clears the three numbers, but the plot and the rule caption remain. The
    // caption still names Simpson's rule although the trapezoid rule is now selected.
    Run(kLegendre, kTrapezoid, "-1", "5", "512");
    EXPECT_EQ(Recorder.Texts(), Texts{"Необходимо: (N >= 0) и (M >= 0)"});
    EXPECT_EQ((Texts{Computed(), Exact(), Difference(), Report()}), (Texts{"", "", "", "Сипсона"}));
    EXPECT_EQ(Bitmap(), plotted);

    Recorder.Clear();
    // Both M and R are unreadable, yet there is one message and only M turns pink: reading stops
    // at the first failure, before R is looked at.
    Run(kLegendre, kTrapezoid, "5", "x", "y");
    EXPECT_EQ(Recorder.Texts(), Texts{"НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ"});
    EXPECT_EQ(Form().edIndM->Color(), RGB(240, 127, 127));
    EXPECT_EQ(Form().edMaxIndX->Color(), clWindow);
}

TEST_F(OrthogonalityTest, RefusesMorePointsThanCanExist) {
    // INT32_MAX intervals would need 2147483648 points, one more than a signed 32-bit integer can
    // hold.
    Run(kSine, kSimpson, "5", "5", "2147483647");
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::DefaultError);
    EXPECT_EQ(Recorder.Boxes[0].Text, "Недостаточно памяти.");
    // This is the field's initial text in a new window, so the failed check wrote no result.
    EXPECT_EQ(Computed(), "edConv");
    EXPECT_EQ(Report(), "");
}

} // namespace
