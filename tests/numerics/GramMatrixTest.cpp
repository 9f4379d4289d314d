#include "GramMatrix.h"
#include "GaussRules.h"
#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

using numerics_test::SameBits;
using numerics_test::SeriesName;
using numerics_test::WithinUlps;

namespace {

// The check's value for one pair, from a fresh grid, or a Gauss-type rule's on intervals + 1
// nodes: every entry must be this, bit for bit.
TQuadResult CheckValue(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                       std::int32_t n, std::int32_t m) {
    if (!IsCompositeRule(rule) && series) {
        return IntegrateGaussType(rule, *series, n, m, intervals + 1);
    }
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    if (series) {
        SampleProduct(*series, n, m, data, intervals);
    }
    return Integrate(rule, data, 0, intervals, 2.0L / intervals);
}

TEST(GramMatrix, EveryEntryIsTheChecksValueBitForBit) {
    const struct {
        std::optional<TSeries> series;
        TQuadRule rule;
        std::int32_t intervals;
        std::int32_t maxIndex;
    } cases[] = {
        {TSeries::Sine, TQuadRule::Trapezoid, 32, 8},
        {TSeries::Cosine, TQuadRule::Simpson, 100, 8}, // a step of 0.02: rounded abscissae
        {TSeries::Cosine, TQuadRule::LMMR, 1000, 3},   // enough samples for both threads
        {TSeries::Legendre, TQuadRule::SMSS, 33, 8},   // odd: the cubic panel
        {TSeries::Legendre, TQuadRule::LMMR, 64, 8},
        {TSeries::Chebyshev, TQuadRule::Trapezoid, 64, 8},
        {TSeries::Chebyshev, TQuadRule::Simpson, 35, 7}, // odd: hands over to the trapezoids
        {TSeries::Chebyshev, TQuadRule::LMMR, 1, 2},     // no interior point
        {TSeries::SquareWave, TQuadRule::SMSS, 100, 8},
        {TSeries::SquareWave, TQuadRule::Trapezoid, 4000, 2},
        {std::nullopt, TQuadRule::Simpson, 32, 2},
        {TSeries::Legendre, TQuadRule::Simpson, 32, 0},
        // Enough indices for blocks of pairs away from the diagonal, over several stretches.
        {TSeries::Legendre, TQuadRule::Simpson, 1030, 40},
        {TSeries::Sine, TQuadRule::Trapezoid, 300, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.series ? SeriesName(*c.series) : std::string("no series")) + ", rule " +
                     QuadRuleInfo(c.rule).Key + ", R = " + std::to_string(c.intervals) +
                     ", K = " + std::to_string(c.maxIndex));
        const TGramMatrix g = ComputeGramMatrix(c.series, c.rule, c.intervals, c.maxIndex);
        ASSERT_EQ(g.Values.size(), g.Order() * g.Order());
        ASSERT_EQ(g.Order(), static_cast<std::size_t>(c.maxIndex) + 1);
        // Both orders of every pair: the mirrored half must equal what the check gives for it.
        for (std::int32_t n = 0; n <= c.maxIndex; ++n) {
            for (std::int32_t m = 0; m <= c.maxIndex; ++m) {
                const TQuadResult check = CheckValue(c.series, c.rule, c.intervals, n, m);
                ASSERT_TRUE(SameBits(g.Value(n, m), check.Value)) << "N = " << n << ", M = " << m;
                ASSERT_EQ(g.RuleRun, check.Ran);
                const long double exact = c.series ? ExactIntegral(*c.series, n, m) : 0.0L;
                ASSERT_TRUE(SameBits(g.ExactValue(n, m), exact)) << "N = " << n << ", M = " << m;
            }
        }
    }
}

// Every series under every rule, on grids that take each hand-over and guard (LMMR refuses one
// interval; SMSS hands over below six and takes its cubic panel at odd counts), and on grids long
// enough to be summed in several stretches; 18 indices span several blocks of pairs.
TEST(GramMatrix, EverySeriesAndRuleOnShortAndLongGrids) {
    constexpr std::int32_t maxIndex = 17;
    const std::int32_t grids[] = {1, 2, 3, 5, 6, 7, 1030, 1031};
    for (const TSeriesInfo& series : SeriesTable()) {
        for (const TQuadRuleInfo& rule : QuadRuleTable()) {
            for (const std::int32_t intervals : grids) {
                SCOPED_TRACE(SeriesName(series.Series) + ", rule " + rule.Key +
                             ", R = " + std::to_string(intervals));
                const TGramMatrix g =
                    ComputeGramMatrix(series.Series, rule.Rule, intervals, maxIndex);
                // Gauss-type entries come from a table in an order of their own: within 32 ulps.
                const bool gauss = !IsCompositeRule(rule.Rule);
                for (std::int32_t n = 0; n <= maxIndex; ++n) {
                    for (std::int32_t m = n; m <= maxIndex; ++m) {
                        const TQuadResult check =
                            CheckValue(series.Series, rule.Rule, intervals, n, m);
                        if (gauss) {
                            ASSERT_TRUE(WithinUlps(g.Value(n, m), check.Value, 32))
                                << "N = " << n << ", M = " << m;
                            ASSERT_TRUE(SameBits(g.Value(m, n), g.Value(n, m)))
                                << "N = " << m << ", M = " << n;
                        } else {
                            ASSERT_TRUE(SameBits(g.Value(n, m), check.Value))
                                << "N = " << n << ", M = " << m;
                            ASSERT_TRUE(SameBits(g.Value(m, n), check.Value))
                                << "N = " << m << ", M = " << n;
                        }
                        ASSERT_EQ(g.RuleRun, check.Ran);
                    }
                }
            }
        }
    }
}

// The Gauss-type matrix against the integrator pair by pair, for every series and rule: node
// counts even and odd (the middle node), Clenshaw–Curtis's two ends alone (left out for the
// Chebyshev series: no term at all), enough nodes for two stretches of the table and enough
// indices for several bands and tiles of each parity.
TEST(GramMatrix, GaussTypeEntriesAreWithin32UlpsOfTheIntegrator) {
    constexpr std::int32_t maxIndex = 37;
    const std::int32_t grids[] = {1, 2, 40, 41, 600};
    for (const TSeriesInfo& series : SeriesTable()) {
        for (const TQuadRuleInfo& rule : QuadRuleTable()) {
            if (rule.Composite) {
                continue;
            }
            for (const std::int32_t intervals : grids) {
                SCOPED_TRACE(SeriesName(series.Series) + ", rule " + rule.Key +
                             ", R = " + std::to_string(intervals));
                const TGramMatrix g =
                    ComputeGramMatrix(series.Series, rule.Rule, intervals, maxIndex);
                for (std::int32_t n = 0; n <= maxIndex; ++n) {
                    for (std::int32_t m = n; m <= maxIndex; ++m) {
                        const TQuadResult check =
                            IntegrateGaussType(rule.Rule, series.Series, n, m, intervals + 1);
                        ASSERT_TRUE(WithinUlps(g.Value(n, m), check.Value, 32))
                            << "N = " << n << ", M = " << m;
                        ASSERT_TRUE(SameBits(g.Value(m, n), g.Value(n, m)));
                        ASSERT_EQ(g.RuleRun, check.Ran);
                    }
                }
            }
        }
    }
}

TEST(GramMatrix, SquareWavesAreNotOrthogonalWhereTheReducedIndicesAreOdd) {
    const TGramMatrix g = ComputeGramMatrix(TSeries::SquareWave, TQuadRule::Trapezoid, 65536, 9);
    const struct {
        std::int32_t n, m;
        long double exact; // 2/(n'·m'), negative when (n' + m')/2 is even
    } cases[] = {
        {1, 3, -2.0L / 3}, {3, 1, -2.0L / 3}, {1, 5, 2.0L / 5},   {3, 5, -2.0L / 15},
        {2, 6, -2.0L / 3}, {3, 9, -2.0L / 3}, {0, 4, 0},          {1, 2, 0},
        {2, 4, 0},         {4, 4, 2},         {7, 9, -2.0L / 63}, {0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.n) + ", M = " + std::to_string(c.m));
        EXPECT_EQ(g.ExactValue(c.n, c.m), c.exact);
        // Each of the at most 18 sign changes costs the trapezoids at most h = 2^-15.
        EXPECT_NEAR(static_cast<double>(g.Value(c.n, c.m)), static_cast<double>(c.exact), 1e-3);
    }
}

TEST(GramMatrix, RefusesBeforeAllocating) {
    // 513 rows of 2^31 extended samples: terabytes.
    EXPECT_THROW(ComputeGramMatrix(TSeries::Sine, TQuadRule::LMMR, 2000000000, 512), EOutOfMemory);
    EXPECT_THROW(ComputeGramMatrix(TSeries::Sine, TQuadRule::LMMR,
                                   std::numeric_limits<std::int32_t>::max(), 0),
                 EOutOfMemory);
    EXPECT_EQ(GramMatrixBytes(std::numeric_limits<std::int32_t>::max(),
                              std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::uint64_t>::max()); // saturated, not wrapped
    EXPECT_THROW(ComputeGramMatrix(TSeries::Sine, TQuadRule::LMMR, 0, 3), std::invalid_argument);
    EXPECT_THROW(ComputeGramMatrix(TSeries::Sine, TQuadRule::LMMR, 32, -1), std::invalid_argument);
}

// Gauss–Legendre on more nodes than the highest index is exact for every product of Legendre
// polynomials: the diagonal 2/(2n + 1) and 0 off it, within 32 ulps of the larger of E and 1.
TEST(GramMatrix, GaussLegendreGivesTheLegendreDiagonal) {
    constexpr std::int32_t maxIndex = 24;
    for (const std::int32_t intervals : {maxIndex, 64}) {
        SCOPED_TRACE(intervals);
        const TGramMatrix g =
            ComputeGramMatrix(TSeries::Legendre, TQuadRule::GaussLegendre, intervals, maxIndex);
        EXPECT_EQ(g.Rule, TQuadRule::GaussLegendre);
        EXPECT_EQ(g.RuleRun, TRuleRan{TQuadRule::GaussLegendre});
        for (std::int32_t n = 0; n <= maxIndex; ++n) {
            for (std::int32_t m = 0; m <= maxIndex; ++m) {
                if (n == m) {
                    const long double exact = 2.0L / (2 * n + 1);
                    EXPECT_EQ(g.ExactValue(n, n), exact);
                    EXPECT_LE(std::fabs(g.Value(n, n) - exact),
                              32 * LDBL_EPSILON * std::max(exact, 1.0L))
                        << n;
                } else {
                    EXPECT_LE(std::fabs(g.Value(n, m)), 32 * LDBL_EPSILON) << n << ", " << m;
                }
            }
        }
    }
    // One node too few for the top corner (degree 2K = 2n): no longer exact there.
    const TGramMatrix few =
        ComputeGramMatrix(TSeries::Legendre, TQuadRule::GaussLegendre, maxIndex - 1, maxIndex);
    EXPECT_GT(std::fabs(few.Value(maxIndex, maxIndex) - few.ExactValue(maxIndex, maxIndex)), 1e-6L);
}

TEST(GramMatrix, CancelStopsItAndTheNextRunIsWhole) {
    // About fifty million products: several reports, pair by pair (Chebyshev) and in blocks
    // of pairs (Legendre).
    for (const TSeries series : {TSeries::Chebyshev, TSeries::Legendre}) {
        numerics_test::CancelOnThirdReport cancel;
        EXPECT_THROW(ComputeGramMatrix(series, TQuadRule::LMMR, 20000, 70, cancel.Callback()),
                     EAbort);
        EXPECT_EQ(cancel.Reports, 3);
    }
    {
        // A Gauss-type rule reports pair by pair.
        numerics_test::CancelOnThirdReport cancel;
        EXPECT_THROW(
            ComputeGramMatrix(TSeries::Sine, TQuadRule::GaussLegendre, 100, 10, cancel.Callback()),
            EAbort);
        EXPECT_EQ(cancel.Reports, 3);
    }

    const TGramMatrix g = ComputeGramMatrix(TSeries::Chebyshev, TQuadRule::SMSS, 999, 4);
    for (std::int32_t n = 0; n <= 4; ++n) {
        for (std::int32_t m = 0; m <= 4; ++m) {
            EXPECT_TRUE(SameBits(g.Value(n, m),
                                 CheckValue(TSeries::Chebyshev, TQuadRule::SMSS, 999, n, m).Value));
        }
    }
}

} // namespace
