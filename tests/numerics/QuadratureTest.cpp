/*
 * Checks four quadrature rules and the Integrate call that picks one of them. The rules share the
 * function type TRule, so tables of cases can drive them in loops. A rule takes samples, an
 * inclusive window of point numbers and a step H, and returns a value together with the rule that
 * did the work, which can differ from the rule called. Samples builds the input, and Reported
 * turns the rule that ran into its caption. WeightRows holds expected weights, which unit samples
 * read back one at a time; the other tests cover exactness, refused input, hand-overs, dispatch
 * and overflow.
 */
#include "Quadrature.h"
#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using numerics_test::WithinUlps;

namespace {

using TRule = TQuadResult (*)(const TGraphArr&, std::int32_t, std::int32_t, long double);

// Compared letter for letter with the captions from QuadRuleInfo, so the spelling here has to
// follow the one used there.
const char* const kTrapezoid = "Трапеций";
const char* const kSimpson = "Сипсона";
const char* const kSMSS = "SMSS-Сипсона";
const char* const kLMMR = "LMMR-Сипсона";

// The main window's caption of the rule that ran; empty when none did.
std::string Reported(const TQuadResult& result) {
    return result.Ran ? QuadRuleInfo(result.Ran->Rule).Caption : "";
}

// An empty list gives an empty array, which the guard test relies on.
TGraphArr Samples(const std::vector<long double>& ys) {
    TGraphArr data(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
        data[i].Y = ys[i];
        // X is never read: a value that would show if it were.
        data[i].X = 1e300L;
    }
    return data;
}

// The weights of one row of the rules' weight table, times H = 1.
struct TWeightRow {
    const char* name;
    TRule rule;
    const char* report;
    // Holds n + 1 entries for n intervals; the test derives n from this size.
    std::vector<long double> weights; // of f_0 … f_n
};

// For n = 1 only the two halves remain. The weights add up to n, as they must for a constant to
// integrate exactly.
std::vector<long double> TrapezoidWeights(std::size_t n) {
    std::vector<long double> w(n + 1, 1.0L);
    w.front() = w.back() = 0.5L;
    return w;
}

std::vector<long double> SimpsonWeights(std::size_t n) {
    std::vector<long double> w(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        // Valid for even n only: n = 4 gives 1/3, 4/3, 2/3, 4/3, 1/3, which adds up to 4. An odd n
        // would break the alternation before the last point, so callers pass even counts.
        w[i] = i == 0 || i == n ? 1.0L / 3 : (i % 2 == 1 ? 4.0L / 3 : 2.0L / 3);
    }
    return w;
}

// 1/3, 31/24, 7/8, 7/8, 31/24, then Simpson's 2/3, 4/3, …, 4/3, 1/3 for odd n ≥ 7.
std::vector<long double> CorrectedSimpsonWeights(std::size_t n) {
    std::vector<long double> w = {1.0L / 3, 31.0L / 24, 7.0L / 8, 7.0L / 8, 31.0L / 24};
    for (std::size_t i = 5; i <= n; ++i) {
        // The parity is the reverse of SimpsonWeights: past the five corrected weights, odd points
        // get 2/3 and even ones 4/3. For n = 7 the tail is 2/3, 4/3, 1/3; it adds 7/3 to the
        // leading 14/3, which makes 7.
        w.push_back(i == n ? 1.0L / 3 : (i % 2 == 1 ? 2.0L / 3 : 4.0L / 3));
    }
    return w;
}

// 3/8, 7/6, 23/24, 1, …, 1, 23/24, 7/6, 3/8 for n ≥ 5.
std::vector<long double> FourPointWeights(std::size_t n) {
    std::vector<long double> w(n + 1, 1.0L);
    w[0] = w[n] = 3.0L / 8;
    w[1] = w[n - 1] = 7.0L / 6;
    // From n = 5 on, the two ends do not overlap. At n = 4 both assignments would hit point 2, so
    // WeightRows spells that row out.
    w[2] = w[n - 2] = 23.0L / 24;
    return w;
}

// The counts are those for which the named rule does the work itself; with others it hands over
// and another caption would come back. Simpson therefore gets even counts, and SMSS starts at 6.
std::vector<TWeightRow> WeightRows() {
    std::vector<TWeightRow> rows;
    for (const std::size_t n : {1, 2, 3, 6, 11}) {
        rows.push_back({"trapezoid", QuadTrapezoid, kTrapezoid, TrapezoidWeights(n)});
    }
    for (const std::size_t n : {2, 4, 10}) {
        rows.push_back({"Simpson", QuadSimpson, kSimpson, SimpsonWeights(n)});
    }
    for (const std::size_t n : {6, 8, 12}) {
        rows.push_back({"SMSS, even", QuadSMSS, kSMSS, SimpsonWeights(n)});
    }
    for (const std::size_t n : {7, 9, 13}) {
        rows.push_back({"SMSS, odd", QuadSMSS, kSMSS, CorrectedSimpsonWeights(n)});
    }
    rows.push_back(
        {"LMMR, three eighths", QuadLMMR, kLMMR, {3.0L / 8, 9.0L / 8, 9.0L / 8, 3.0L / 8}});
    // The middle weight is short of 1 by 1/24 from each end: 1 − 2/24 = 11/12.
    rows.push_back(
        {"LMMR, n = 4", QuadLMMR, kLMMR, {3.0L / 8, 7.0L / 6, 11.0L / 12, 7.0L / 6, 3.0L / 8}});
    for (const std::size_t n : {5, 6, 10}) {
        rows.push_back({"LMMR", QuadLMMR, kLMMR, FourPointWeights(n)});
    }
    return rows;
}

// A rule is a weighted sum, so with H = 1, a sample of 1 at point j and 0 at the other points of
// the window, the result is weight j itself.
TEST(Quadrature, UnitSamplesGiveTheWeightTable) {
    for (const TWeightRow& row : WeightRows()) {
        const std::size_t n = row.weights.size() - 1;
        // Integrate a window of a longer array: f_0 sits at point 2.
        const std::int32_t first = 2;
        const std::int32_t last = first + static_cast<std::int32_t>(n);
        for (std::size_t j = 0; j <= n; ++j) {
            SCOPED_TRACE(std::string(row.name) + ", n = " + std::to_string(n) + ", unit sample " +
                         std::to_string(j));
            // The window covers points 2 to n + 2, with two points to spare on either side. For n
            // = 1 that is six points, the window being 2 and 3 and the large values sitting at 0
            // and 5.
            std::vector<long double> ys(n + 5, 0.0L);
            ys[first + j] = 1.0L;
            // Besides the window: must not count.
            ys[0] = ys[n + 4] = 1e6L;
            // Each weight is a quotient of small integers, rounded once or twice.
            const TQuadResult result = row.rule(Samples(ys), first, last, 1.0L);
            EXPECT_TRUE(WithinUlps(result.Value, row.weights[j], 2));
            EXPECT_EQ(Reported(result), row.report);
        }
    }
}

// Four intervals of width 1/2 span a length of 2. Four is also a count that suits each rule: even
// for Simpson, and enough for LMMR to run without handing over.
TEST(Quadrature, ConstantOneAtFivePointsGivesTwoFromEveryRule) {
    const TGraphArr ones = Samples({1, 1, 1, 1, 1});
    const char* const simpsonRan = kSimpson; // QuadSMSS hands n = 4 over
    const struct {
        TRule rule;
        const char* report;
    } rules[] = {{QuadTrapezoid, kTrapezoid},
                 {QuadSimpson, kSimpson},
                 {QuadSMSS, simpsonRan},
                 {QuadLMMR, kLMMR}};
    for (const auto& r : rules) {
        SCOPED_TRACE(r.report);
        const TQuadResult result = r.rule(ones, 0, 4, 0.5L);
        EXPECT_EQ(result.Value, 2.0L);
        EXPECT_EQ(Reported(result), r.report);
    }
}

// The Simpson-type rules are exact up to degree three, so only rounding separates the result from
// n⁴/4; for n = 4 that is 64. The counts avoid hand-overs to the trapezoid rule, which would miss
// the exact value.
TEST(Quadrature, CubicExactRulesIntegrateXCubed) {
    const struct {
        const char* name;
        TRule rule;
        std::vector<std::int32_t> counts;
    } rules[] = {{"Simpson", QuadSimpson, {2, 4, 10, 64}},
                 {"SMSS", QuadSMSS, {6, 7, 8, 9, 63}},
                 {"LMMR", QuadLMMR, {3, 4, 5, 6, 7, 64}}};
    for (const auto& r : rules) {
        for (const std::int32_t n : r.counts) {
            SCOPED_TRACE(std::string(r.name) + ", n = " + std::to_string(n));
            std::vector<long double> ys;
            for (std::int32_t i = 0; i <= n; ++i) {
                ys.push_back(static_cast<long double>(i) * i * i);
            }
            const long double exact = static_cast<long double>(n) * n * n * n / 4;
            EXPECT_TRUE(WithinUlps(r.rule(Samples(ys), 0, n, 1.0L).Value, exact, 8));
        }
    }
    // The trapezoid rule is exact for straight lines only and overestimates a convex cubic.
    EXPECT_GT(QuadTrapezoid(Samples({0, 1, 8, 27, 64}), 0, 4, 1.0L).Value, 64.0L);
}

TEST(Quadrature, GuardsReturnZeroAndNameNoRule) {
    const struct {
        const char* name;
        std::size_t points;
        std::int32_t first;
        std::int32_t last;
        // Two points are enough for the other rules, which would run on the window 0 to 1. LMMR
        // refuses an array this short, although in a longer array it hands a single interval to
        // the trapezoid rule.
        bool lmmrOnly;
    } cases[] = {
        {"empty array", 0, 0, 1, false},
        {"one point", 1, 0, 1, false},
        {"two points, for LMMR", 2, 0, 1, true},
        {"First = Last", 8, 3, 3, false},
        {"First > Last", 8, 5, 2, false},
        {"First = -1", 8, -1, 4, false},
        {"First = -1, odd count", 8, -1, 2, false},
        {"Last one past the end", 8, 0, 8, false},
        {"Last far past the end", 8, 2, 2147483647, false},
        {"First far below zero", 8, -2147483647 - 1, 6, false},
    };
    const struct {
        const char* name;
        TRule rule;
    } rules[] = {{"trapezoid", QuadTrapezoid},
                 {"Simpson", QuadSimpson},
                 {"SMSS", QuadSMSS},
                 {"LMMR", QuadLMMR}};
    for (const auto& c : cases) {
        for (const auto& r : rules) {
            if (c.lmmrOnly && r.rule != QuadLMMR) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + ", " + r.name);
            // With samples of 1 and a step of 1, a rule that did run would give a value above
            // zero, so the zero below can only come from a guard.
            const TGraphArr data = Samples(std::vector<long double>(c.points, 1.0L));
            const TQuadResult result = r.rule(data, c.first, c.last, 1.0L);
            EXPECT_EQ(result.Value, 0.0L);
            EXPECT_EQ(Reported(result), "");
        }
    }
}

TEST(Quadrature, HandOversNameTheRuleThatRan) {
    // The window starts at point 1, so a hand-over has to pass First along. For n = 3 the
    // trapezoid rule gives (3/2 + 2 + 5 + 4/2) / 4 = 2.625, while the window from point 0 would
    // give 2.
    const TGraphArr data = Samples({1, 3, 2, 5, 4, 7, 6, 9, 8, 11});
    const struct {
        const char* name;
        TRule rule;
        std::int32_t n;
        TRule ran;
        const char* report;
    } cases[] = {
        {"Simpson, n = 3", QuadSimpson, 3, QuadTrapezoid, kTrapezoid},
        {"Simpson, n = 4", QuadSimpson, 4, QuadSimpson, kSimpson},
        {"SMSS, n = 1", QuadSMSS, 1, QuadTrapezoid, kTrapezoid},
        {"SMSS, n = 2", QuadSMSS, 2, QuadSimpson, kSimpson},
        {"SMSS, n = 3", QuadSMSS, 3, QuadTrapezoid, kTrapezoid},
        {"SMSS, n = 4", QuadSMSS, 4, QuadSimpson, kSimpson},
        {"SMSS, n = 5", QuadSMSS, 5, QuadTrapezoid, kTrapezoid},
        {"SMSS, n = 6", QuadSMSS, 6, QuadSMSS, kSMSS},
        {"SMSS, n = 7", QuadSMSS, 7, QuadSMSS, kSMSS},
        {"LMMR, n = 1", QuadLMMR, 1, QuadTrapezoid, kTrapezoid},
        {"LMMR, n = 2", QuadLMMR, 2, QuadSimpson, kSimpson},
        {"LMMR, n = 3", QuadLMMR, 3, QuadLMMR, kLMMR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TQuadResult result = c.rule(data, 1, 1 + c.n, 0.25L);
        EXPECT_EQ(Reported(result), c.report);
        // A hand-over must return bit for bit what a direct call of the other rule returns. Where
        // the rule ran itself, the comparison would be with itself.
        if (c.ran != c.rule) {
            EXPECT_EQ(result.Value, c.ran(data, 1, 1 + c.n, 0.25L).Value);
        }
    }
    // SMSS with an even count has Simpson's weights, and Simpson's order of operations is
    // (S/3)·H against SMSS's (S·H)/3; with H = 1/4 both are exact here.
    EXPECT_EQ(QuadSMSS(data, 0, 8, 0.25L).Value, QuadSimpson(data, 0, 8, 0.25L).Value);
}

TEST(Quadrature, IntegrateRunsTheChosenRule) {
    // The rules that run here give clearly different values: 190.5 for the trapezoid rule, about
    // 183.42 for SMSS and 183.875 for LMMR.
    const TGraphArr data = Samples({1, 2, 4, 8, 16, 32, 64, 128});
    const struct {
        TQuadRule rule;
        TRule function;
        const char* report;
    } cases[] = {{TQuadRule::Trapezoid, QuadTrapezoid, kTrapezoid},
                 {TQuadRule::Simpson, QuadSimpson, kTrapezoid},
                 {TQuadRule::SMSS, QuadSMSS, kSMSS},
                 {TQuadRule::LMMR, QuadLMMR, kLMMR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Seven intervals: Simpson hands over, SMSS applies its correction.
        const TQuadResult result = Integrate(c.rule, data, 0, 7, 1.0L);
        EXPECT_EQ(Reported(result), c.report);
        EXPECT_EQ(result.Value, c.function(data, 0, 7, 1.0L).Value);
    }
}

TEST(Quadrature, OverflowRaisesItsError) {
    // The largest finite value: the input itself is finite, and the overflow arises inside the
    // rule, either on adding samples or on multiplying a sum of ones by the step.
    const long double big = std::numeric_limits<long double>::max();
    const struct {
        const char* name;
        TRule rule;
        std::int32_t n;
        long double sample;
        long double step;
    } cases[] = {
        {"trapezoid, in the sum", QuadTrapezoid, 6, big, 1.0L},
        {"Simpson, in the sum", QuadSimpson, 6, big, 1.0L},
        {"SMSS odd, in the correction", QuadSMSS, 7, big, 1.0L},
        {"SMSS even, in the sum", QuadSMSS, 6, big, 1.0L},
        {"LMMR, in the sums", QuadLMMR, 6, big, 1.0L},
        {"trapezoid, times the step", QuadTrapezoid, 6, 1.0L, big},
        {"Simpson, times the step", QuadSimpson, 6, 1.0L, big},
        {"SMSS, times the step", QuadSMSS, 7, 1.0L, big},
        {"LMMR, times the step", QuadLMMR, 6, 1.0L, big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight points cover the longest window used here, 0 to 7.
        const TGraphArr data = Samples(std::vector<long double>(8, c.sample));
        EXPECT_THROW(c.rule(data, 0, c.n, c.step), EOverflow);
    }
}

} // namespace
