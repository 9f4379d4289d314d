// A typed integrand under every rule: exact rules exact, composite rules the same sums as the
// check's on the same grid, products of members the check's own values bit for bit, the
// reference within a few ulps, and faults naming the first point.
#include "OwnIntegrand.h"

#include "GaussRules.h"
#include "NumericsTestSupport.h"
#include "Polynomials.h"
#include "ProductCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using numerics_test::SameBits;
using numerics_test::WithinUlps;

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// Builds the integrand from its text, so these tests go through the parser as well; without a
// second argument the weight is 1.
TIntegrand Integrand(const char* text, TWeight weight = TWeight::One) {
    return {TExpression::Parse(text), weight};
}

// An n-point Gauss rule is exact up to degree 2n − 1, and Clenshaw–Curtis on n points at least up
// to n − 1, so 9 points suffice for x^8. What remains is rounding, hence the small tolerance in
// ulps. The third argument of IntegrateIntegrandGauss is a number of nodes, unlike the interval
// count that IntegrateIntegrand takes.
TEST(OwnIntegrandTest, ExactRulesGiveTheIntegralToAFewUlps) {
    const struct {
        const char* Name;
        const char* Text;
        TWeight Weight;
        TQuadRule Rule;
        std::int32_t Nodes;
        long double Exact;
        long double Ulps;
    } cases[] = {
        // 13 nodes: the Taylor remainder of e^x beyond degree 25 is below 1e-26.
        {"e^x, Gauss–Legendre", "exp(x)", TWeight::One, TQuadRule::GaussLegendre, 13,
         2.0L * sinhl(1.0L), 8},
        // √(1 − x²)·√(1 − x²) = 1 − x² on Gauss–Chebyshev's nodes, degree 2.
        {"√(1 − x²), Gauss–Chebyshev", "sqrt(1-x^2)", TWeight::One, TQuadRule::GaussChebyshev, 8,
         kPi / 2.0L, 8},
        {"x² with the Chebyshev weight, Gauss–Chebyshev", "x^2", TWeight::Chebyshev,
         TQuadRule::GaussChebyshev, 5, kPi / 2.0L, 8},
        {"x^8, Clenshaw–Curtis on 9 points", "x^8", TWeight::One, TQuadRule::ClenshawCurtis, 9,
         2.0L / 9.0L, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TQuadResult result =
            IntegrateIntegrandGauss(c.Rule, Integrand(c.Text, c.Weight), c.Nodes);
        EXPECT_TRUE(WithinUlps(result.Value, c.Exact, c.Ulps));
        // The result must also report that the requested rule ran, with the ends included.
        EXPECT_EQ(result.Ran, (TRuleRan{.Rule = c.Rule, .WithoutEnds = false}));
    }
}

// The samples written out: the grid by repeated addition, f by the same library calls.
TGraphArr SamplesByHand(std::int32_t intervals, bool chebyshev) {
    TGraphArr samples;
    samples.SetLength(static_cast<std::size_t>(intervals) + 1);
    const long double h = 2.0L / static_cast<long double>(intervals);
    // The abscissa is accumulated, not computed as −1 + i·h, because the two round differently for
    // steps such as 2/100 and the comparison is bit for bit.
    long double x = -1.0L;
    for (std::size_t i = 0; i < samples.Length(); ++i) {
        samples[i].X = x;
        // Keep the calls and their order in step with the text "exp(x)*cos(3*x)" that the test
        // parses; another grouping could change the last bit.
        const long double f = expl(x) * cosl(3.0L * x);
        samples[i].Y = chebyshev ? f / sqrtl(1.0L - x * x) : f;
        x = x + h;
    }
    // Runs after the loop because each end needs its finished neighbour. It also replaces what the
    // division left at the ends, where 1 − x² is zero or, with an accumulated x, may be slightly
    // off zero.
    if (chebyshev) {
        const std::size_t last = samples.Length() - 1;
        samples[0].Y = 5.7L * samples[1].Y;
        samples[last].Y = 5.7L * samples[last - 1].Y;
    }
    return samples;
}

TEST(OwnIntegrandTest, CompositeRulesAddTheRulesOwnSumOverTheGrid) {
    for (const TWeight weight : {TWeight::One, TWeight::Chebyshev}) {
        // Simpson's rule in its usual form needs an even number of intervals, so 33 covers the odd
        // case. Whatever Integrate does with it, the value and the Ran record have to agree.
        for (const std::int32_t intervals : {33, 100, 1000}) {
            const TGraphArr byHand = SamplesByHand(intervals, weight == TWeight::Chebyshev);
            const TIntegrand f = Integrand("exp(x)*cos(3*x)", weight);
            for (const TQuadRule rule :
                 {TQuadRule::Trapezoid, TQuadRule::Simpson, TQuadRule::SMSS, TQuadRule::LMMR}) {
                SCOPED_TRACE(std::string(WeightInfo(weight).Key) +
                             ", R = " + std::to_string(intervals) + ", " + QuadRuleInfo(rule).Key);
                const TQuadResult result = IntegrateIntegrand(f, rule, intervals);
                // The step is the same quotient 2/intervals that SamplesByHand adds up, so both
                // sides scale their sums by an identical number.
                const TQuadResult expected =
                    Integrate(rule, byHand, 0, intervals, 2.0L / intervals);
                EXPECT_TRUE(SameBits(result.Value, expected.Value));
                EXPECT_EQ(result.Ran, expected.Ran);
            }
        }
    }
}

// P(N, x)*P(M, x) is the Legendre check's product, T(N, x)*T(M, x) with the Chebyshev weight
// the Chebyshev check's; the short sweeps (index ≤ 129) and the chunked ones both.
TEST(OwnIntegrandTest, ProductsOfMembersGiveTheChecksValuesBitForBit) {
    const struct {
        TSeries Series;
        const char* Letter;
        TWeight Weight;
    } families[] = {{TSeries::Legendre, "P", TWeight::One},
                    {TSeries::Chebyshev, "T", TWeight::Chebyshev}};
    // Different indices, equal ones, an index of 0, and a pair above 129 for the chunked sweep.
    const std::pair<std::int32_t, std::int32_t> pairs[] = {{3, 5}, {4, 4}, {0, 7}, {150, 149}};
    for (const auto& family : families) {
        for (const auto& [n, m] : pairs) {
            // For n = 3, m = 5 and the Legendre family this gives "P(3, x)*P(5, x)".
            const std::string text = std::string(family.Letter) + "(" + std::to_string(n) +
                                     ", x)*" + family.Letter + "(" + std::to_string(m) + ", x)";
            const TIntegrand f = Integrand(text.c_str(), family.Weight);
            for (const std::int32_t intervals : {64, 100}) {
                // Sampled once for each grid and shared by the composite rules below; the
                // Gauss-type rules do not use it.
                const TGraphArr samples =
                    SampleCheckProduct(family.Series, intervals, n, m, ProgressFn());
                // Walks the whole rule table, so a rule added there is compared here without a
                // change to the test.
                for (const TQuadRuleInfo& row : QuadRuleTable()) {
                    SCOPED_TRACE(text + ", R = " + std::to_string(intervals) + ", " + row.Key);
                    if (row.Rule == TQuadRule::GaussChebyshev &&
                        family.Series == TSeries::Chebyshev) {
                        continue; // the check takes T_N there from the node's exact angle
                    }
                    // Gauss-type rules take nodes, not intervals: R = 64 means 65 nodes, matching
                    // what IntegrateIntegrand uses for the same R.
                    const TQuadResult expected =
                        row.Composite
                            ? IntegrateCheckProduct(row.Rule, samples, intervals)
                            : IntegrateGaussType(row.Rule, family.Series, n, m, intervals + 1);
                    const TQuadResult result = IntegrateIntegrand(f, row.Rule, intervals);
                    EXPECT_TRUE(SameBits(result.Value, expected.Value));
                    EXPECT_EQ(result.Ran, expected.Ran);
                }
            }
        }
    }
}

// The expected values are closed forms: 2·sinh 1 for e^x, 2·ln 2 − 2 for log(1 + x), (2/5)·atan 5
// for 1/(1 + 25x²), and π for the constant 1 under the Chebyshev weight.
TEST(OwnIntegrandTest, TheReferenceIsWithinAFewUlpsWhereTheIntegralIsKnown) {
    const struct {
        const char* Text;
        TWeight Weight;
        long double Exact;
        long double Tolerance;
    } cases[] = {
        {"exp(x)", TWeight::One, 2.0L * sinhl(1.0L), 1e-17L},
        {"x^2", TWeight::Chebyshev, kPi / 2.0L, 1e-17L},
        {"1", TWeight::Chebyshev, kPi, 1e-17L},
        // End-point singularities of the derivative and of f itself.
        {"sqrt(1-x^2)", TWeight::One, kPi / 2.0L, 1e-17L},
        {"log(1+x)", TWeight::One, 2.0L * logl(2.0L) - 2.0L, 1e-17L},
        {"1/(1+25*x^2)", TWeight::One, 0.4L * atanl(5.0L), 1e-17L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TReference reference = IntegrandReference(Integrand(c.Text, c.Weight));
        // The difference is taken in extended precision and only then narrowed to double, so the
        // cast does not hide an error of the size being tested.
        EXPECT_NEAR(static_cast<double>(reference.Value - c.Exact), 0.0,
                    static_cast<double>(c.Tolerance));
        // The error estimate is only required to be nonnegative and below 1e-9; it is not compared
        // with the actual error.
        EXPECT_GE(reference.Error, 0.0L);
        EXPECT_LT(reference.Error, 1e-9L);
    }
}

// The order is that of the rule's own points. Composite rules go from −1 up: with 1024 intervals
// the step is 1/512, so 0.96875 is point 1008, hit exactly, and the denominator is a true zero.
// Two intervals give three Gauss nodes, the middle one at 0. For Clenshaw–Curtis sqrt(-x) fails at
// several nodes, and x = 1 is named because it comes first.
TEST(OwnIntegrandTest, AFaultNamesTheFirstFaultingPointInOrder) {
    const struct {
        const char* Name;
        const char* Text;
        TQuadRule Rule;
        std::int32_t Intervals;
        const char* Message;
    } cases[] = {
        {"first grid point", "log(x)", TQuadRule::Simpson, 64,
         "log от отрицательного числа при x = -1"},
        // 1/64 steps: 0.5 is a grid point, 0.75 a later one.
        {"inside the grid", "1/(x-0.5)+1/(x-0.75)", TQuadRule::Trapezoid, 64,
         "деление на ноль при x = 0.5"},
        {"a late point on the helper's share", "1/(x-0.96875)", TQuadRule::LMMR, 1024,
         "деление на ноль при x = 0.96875"},
        {"the middle Gauss node", "1/x", TQuadRule::GaussLegendre, 2, "деление на ноль при x = 0"},
        {"Gauss-type nodes run from 1 down", "sqrt(-x)", TQuadRule::ClenshawCurtis, 4,
         "sqrt от отрицательного числа при x = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            IntegrateIntegrand(Integrand(c.Text), c.Rule, c.Intervals);
            // Reached only if nothing was thrown; an exception of another type leaves the handler
            // below unused and fails the test by itself.
            ADD_FAILURE() << "no fault";
        } catch (const EExpressionError& error) {
            // The whole message is compared, so a change to its wording or to how x is printed has
            // to be repeated in the table.
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(OwnIntegrandTest, TheReferenceNamesAFault) {
    try {
        IntegrandReference(Integrand("sqrt(x)"));
        ADD_FAILURE() << "no fault";
    } catch (const EExpressionError& error) {
        // Only the start of the message is matched, up to the minus sign: sqrt(x) fails at
        // negative x, but which point is met first depends on the nodes the reference uses.
        EXPECT_NE(std::string(error.what()).find("sqrt от отрицательного числа при x = -"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
