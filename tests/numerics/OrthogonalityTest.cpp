/*
 * Checks the sign function, the closed-form integrals and the sampled products of the series
 * against values worked out another way. Square-wave integrals are recomputed as integer sums over
 * the pieces where the product is constant and divided once, so even the rounding has to agree.
 * Sampled arrays go through HoldsProduct, which takes the abscissae from a separately filled grid
 * and the ordinates from ProductSample, one point at a time. ProductSample is itself tied to known
 * values in its own test, so a failure there should be looked at before the array comparisons.
 */
#include "Orthogonality.h"
#include "NumericsTestSupport.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using numerics_test::SameBits;
using numerics_test::SeriesName;

namespace {

// The nextafter rows use the extended values adjacent to ±1e-20, so they pin the edge exactly:
// ±1e-20L itself gives 0 and the very next value outward already gives ±1.
TEST(SignOf, HasADeadZoneUpToAndIncludingTenToTheMinusTwenty) {
    const struct {
        long double x;
        std::int32_t sign;
    } cases[] = {
        {1e-20L, 0},
        {-1e-20L, 0},
        {0.0L, 0},
        {-0.0L, 0},
        {1.5e-20L, 1},
        {-1.5e-20L, -1},
        {std::nextafter(1e-20L, 1.0L), 1},
        {std::nextafter(-1e-20L, -1.0L), -1},
        {-1.0L, -1},
        {1.0L, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(numerics_test::Show(c.x));
        EXPECT_EQ(SignOf(c.x), c.sign);
    }
}

// The comparison is bit for bit, so a norm such as 2/(2n + 1) has to come out with the same
// rounding as the quotient written here; n = 5 gives 2/11.
TEST(ExactIntegral, GivesTheNormOfEverySystem) {
    constexpr long double pi = std::numbers::pi_v<long double>;
    const struct {
        TSeries series;
        std::int32_t n;
        long double exact;
    } cases[] = {
        // sin(0·πx) vanishes and cos(0·πx) is 1: their squares integrate to 0 and 2.
        {TSeries::Sine, 0, 0.0L},
        {TSeries::Sine, 1, 1.0L},
        {TSeries::Sine, 2147483647, 1.0L},
        {TSeries::Cosine, 0, 2.0L},
        {TSeries::Cosine, 5, 1.0L},
        {TSeries::Legendre, 0, 2.0L},
        {TSeries::Legendre, 5, 2.0L / 11},
        // 2N + 1 = 4294967295 does not fit 32 bits.
        {TSeries::Legendre, 2147483647, 2.0L / 4294967295.0L},
        {TSeries::Chebyshev, 0, pi},
        {TSeries::Chebyshev, 3, pi / 2},
        {TSeries::SquareWave, 0, 2.0L},
        {TSeries::SquareWave, 9, 2.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SeriesName(c.series) + ", n = " + std::to_string(c.n));
        EXPECT_TRUE(SameBits(ExactIntegral(c.series, c.n, c.n), c.exact));
    }
}

// ∫ sign(cos nπx)·sign(cos mπx) dx over [−1, 1], summed piece by piece in integers: the product
// is constant between the breaks x = (2j + 1)/(2k) of both factors. Returns the numerator over
// the denominator 2·max(n, 1)·max(m, 1).
std::pair<std::int64_t, std::int64_t> SquareWaveProductByPieces(std::int64_t n, std::int64_t m) {
    // Taking max(k, 1) keeps d nonzero for index 0. Since d/(2k) is a whole number for either
    // index, every break is an integer in units of 1/d. For n = 1, m = 3, d is 6 and the breaks
    // are ±3 from n and ±1, ±3, ±5 from m.
    const std::int64_t d = 2 * std::max<std::int64_t>(n, 1) * std::max<std::int64_t>(m, 1);
    std::vector<std::int64_t> breaks = {-d, d}; // in units of 1/d
    for (const std::int64_t k : {n, m}) {
        // Runs over the 2k odd numbers from −2k + 1 to 2k − 1, so the breaks lie strictly inside
        // (−1, 1). Index 0 adds none, because cos 0 is 1 everywhere.
        for (std::int64_t odd = -2 * k + 1; k > 0 && odd < 2 * k; odd += 2) {
            breaks.push_back(odd * (d / (2 * k)));
        }
    }
    // Breaks shared by both factors stay in as duplicates; they make pieces of zero width, which
    // add nothing to the sum.
    std::sort(breaks.begin(), breaks.end());
    // The sign of cos(kπ·mid) for a midpoint mid = twice/(2d): k·mid modulo 2 in units of 1/(2d).
    const auto sign = [d](std::int64_t k, std::int64_t twice) {
        // The remainder is shifted and reduced again because % keeps the sign of a negative
        // dividend. With t in [0, 4d) standing for an angle in [0, 2π), the cosine is positive
        // below π/2 (t < d) and above 3π/2 (t > 3d). A piece of nonzero width has no zero of
        // either cosine at its midpoint, so t equal to d or 3d matters only where the width is 0.
        const std::int64_t t = ((k * twice) % (4 * d) + 4 * d) % (4 * d);
        return t < d || t > 3 * d ? 1 : -1;
    };
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        // Twice the midpoint is kept instead of the midpoint, so that an odd sum is not halved.
        // For n = 1, m = 3 the pieces add 1 − 2 − 2 + 2 + 0 − 2 − 2 + 1 in some order, which is
        // −4, and −4/6 is −2/3.
        const std::int64_t twice = breaks[i] + breaks[i + 1];
        sum += (breaks[i + 1] - breaks[i]) * sign(n, twice) * sign(m, twice);
    }
    return {sum, d};
}

TEST(ExactIntegral, SquareWavesOfDifferentIndicesMatchThePiecewiseSum) {
    for (std::int32_t n = 0; n <= 16; ++n) {
        for (std::int32_t m = 0; m <= 16; ++m) {
            // Equal indices give the norm, which has its own test above.
            if (n == m) {
                continue;
            }
            SCOPED_TRACE(std::to_string(n) + ", " + std::to_string(m));
            const auto [sum, d] = SquareWaveProductByPieces(n, m);
            // Both integers are exact in extended: one rounding, as the formula's.
            const long double expected =
                static_cast<long double>(sum) / static_cast<long double>(d);
            EXPECT_TRUE(SameBits(SquareWaveCrossIntegral(n, m), expected));
            EXPECT_TRUE(SameBits(ExactIntegral(TSeries::SquareWave, n, m), expected));
        }
    }
    // The largest indices: n·m close to 2^62 stays exact.
    EXPECT_TRUE(
        SameBits(SquareWaveCrossIntegral(2147483647, 2147483645), -2.0L / 4611686009837453315.0L));
}

// Indices 1 and 3 make the product even in x, so the zero does not follow from symmetry about 0.
// SameBits also demands +0, not −0.
TEST(ExactIntegral, OtherSystemsAreOrthogonal) {
    for (const TSeries series :
         {TSeries::Sine, TSeries::Cosine, TSeries::Legendre, TSeries::Chebyshev}) {
        SCOPED_TRACE(SeriesName(series));
        EXPECT_TRUE(SameBits(ExactIntegral(series, 1, 3), 0.0L));
    }
}

// Four ulps are allowed because the expected values come from a different order of operations.
// WithinUlps measures them at magnitude 1 here, as no expected value exceeds 1.
TEST(ProductSample, FollowsTheSeriesFormulas) {
    // Independent values: sin(2·0.25·π)·sin(3·0.25·π) = 1·(√2/2), cos²(0.25·π) = 1/2,
    // P_2(0.5)·P_3(0.5), T_2(0.5)·T_3(0.5)/√(3/4), and the square waves' signs.
    EXPECT_TRUE(numerics_test::WithinUlps(ProductSample(TSeries::Sine, 2, 3, 0.25L),
                                          std::sqrt(2.0L) / 2, 4));
    EXPECT_TRUE(numerics_test::WithinUlps(ProductSample(TSeries::Cosine, 1, 1, 0.25L), 0.5L, 4));
    EXPECT_TRUE(numerics_test::WithinUlps(ProductSample(TSeries::Legendre, 2, 3, 0.5L),
                                          -0.125L * -0.4375L, 4));
    EXPECT_TRUE(numerics_test::WithinUlps(ProductSample(TSeries::Chebyshev, 2, 3, 0.5L),
                                          0.5L / std::sqrt(0.75L), 4));
    // cos(0.4π) > 0 > cos(0.8π).
    EXPECT_EQ(ProductSample(TSeries::SquareWave, 1, 2, 0.4L), -1.0L);
    EXPECT_EQ(ProductSample(TSeries::SquareWave, 2, 2, 0.4L), 1.0L);
    EXPECT_EQ(ProductSample(TSeries::Sine, 0, 0, 0.3L), 0.0L);
}

// Every point: X from the grid, Y as ProductSample gives it; the end points as the series says.
::testing::AssertionResult HoldsProduct(const TGraphArr& data, const TGraphArr& grid,
                                        TSeries series, std::int32_t n, std::int32_t m) {
    // Needs at least one point: Length() − 1 would wrap around on an empty array.
    const std::size_t last = data.Length() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        if (!SameBits(data[i].X, grid[i].X)) {
            return ::testing::AssertionFailure() << "X of point " << i;
        }
        long double expected = 0;
        const bool end = i == 0 || i == last;
        // The Chebyshev weight 1/√(1 − x²) is infinite at ±1, so an end takes 5.7 times its
        // neighbour's ordinate. The neighbour is read from the data under test, and its own pass
        // of the loop checks it when it is an inner point. With a single interval the two ends
        // refer to each other, which a pair of zeros satisfies.
        if (end && series == TSeries::Chebyshev) {
            expected = 5.7L * data[i == 0 ? 1 : last - 1].Y;
        } else if (end && series == TSeries::SquareWave) {
            expected = 0;
        } else {
            expected = ProductSample(series, n, m, grid[i].X);
        }
        if (!SameBits(data[i].Y, expected)) {
            return ::testing::AssertionFailure()
                   << "Y of point " << i << ": " << SameBits(data[i].Y, expected).message();
        }
    }
    return ::testing::AssertionSuccess();
}

// The rows mix odd and even interval counts, indices 0, 1 and 2 where a recurrence has little or
// nothing to do, and both orders of a large and a small index.
TEST(SampleProduct, EqualsThePointByPointAlgorithmBitForBit) {
    const struct {
        TSeries series;
        std::int32_t intervals;
        std::int32_t n;
        std::int32_t m;
    } cases[] = {
        {TSeries::Sine, 32, 0, 0},
        {TSeries::Sine, 33, 5, 5},
        {TSeries::Sine, 512, 3, 7},
        {TSeries::Cosine, 100, 0, 0},
        {TSeries::Cosine, 101, 4, 1},
        {TSeries::Legendre, 32, 0, 0},
        {TSeries::Legendre, 33, 0, 1},
        {TSeries::Legendre, 100, 1, 1},
        {TSeries::Legendre, 100, 2, 0},
        {TSeries::Legendre, 101, 2, 2},
        {TSeries::Legendre, 512, 17, 30},
        {TSeries::Legendre, 513, 30, 17},
        {TSeries::Legendre, 5000, 50, 50},
        {TSeries::Legendre, 777, 300, 2},
        {TSeries::Chebyshev, 32, 0, 0},
        {TSeries::Chebyshev, 33, 1, 0},
        {TSeries::Chebyshev, 100, 2, 2},
        {TSeries::Chebyshev, 101, 2, 1},
        {TSeries::Chebyshev, 1, 3, 3},
        {TSeries::Chebyshev, 2, 3, 3},
        {TSeries::Chebyshev, 5000, 40, 9},
        {TSeries::SquareWave, 32, 0, 0},
        {TSeries::SquareWave, 100, 3, 3},
        {TSeries::SquareWave, 3001, 6, 11},
        // The longest sweep kept in registers point by point, and the shortest one that is not.
        {TSeries::Legendre, 700, 129, 3},
        {TSeries::Chebyshev, 701, 130, 129},
        {TSeries::Legendre, 701, 2, 130},
        {TSeries::Chebyshev, 700, 129, 129},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SeriesName(c.series) + ", R = " + std::to_string(c.intervals) +
                     ", N = " + std::to_string(c.n) + ", M = " + std::to_string(c.m));
        const std::size_t points = static_cast<std::size_t>(c.intervals) + 1;
        TGraphArr grid(points);
        FillAbscissae(grid, c.intervals);
        TGraphArr data(points);
        SampleProduct(c.series, c.n, c.m, data, c.intervals);
        EXPECT_TRUE(HoldsProduct(data, grid, c.series, c.n, c.m));
    }
}

TEST(SampleProduct, SquareWavesOfIndexZeroAreOneInsideAndZeroAtTheEnds) {
    TGraphArr data(33);
    SampleProduct(TSeries::SquareWave, 0, 0, data, 32);
    EXPECT_EQ(data[0].Y, 0.0L);
    EXPECT_EQ(data[32].Y, 0.0L);
    for (std::size_t i = 1; i < 32; ++i) {
        EXPECT_EQ(data[i].Y, 1.0L) << "point " << i;
    }
}

TEST(SampleProduct, RefusesWhatTheCheckNeverPasses) {
    TGraphArr data(33);
    EXPECT_THROW(SampleProduct(TSeries::Sine, 1, 1, data, 31), std::invalid_argument);
    EXPECT_THROW(SampleProduct(TSeries::Legendre, -1, 1, data, 32), std::invalid_argument);
    EXPECT_THROW(SampleProduct(TSeries::Legendre, 1, -1, data, 32), std::invalid_argument);
    // One point does match 0 intervals, so here the length is right and the interval count itself
    // must be refused.
    TGraphArr one(1);
    EXPECT_THROW(SampleProduct(TSeries::Sine, 1, 1, one, 0), std::invalid_argument);
}

TEST(SampleProduct, CancelStopsItAndTheNextRunIsWhole) {
    // About twenty million recurrence steps: several progress reports.
    TGraphArr big(2001);
    // The callback captures a pointer to this object, so the object has to outlive the call that
    // uses it.
    numerics_test::CancelOnThirdReport cancel;
    const ProgressFn cancelOnThird = cancel.Callback();
    EXPECT_THROW(SampleProduct(TSeries::Legendre, 10000, 9000, big, 2000, cancelOnThird), EAbort);
    // Exactly three reports: none may arrive after the one that threw.
    EXPECT_EQ(cancel.Reports, 3);

    // A different series on fresh arrays, with no callback, has to come out whole, so nothing of
    // the cancelled run may carry over into it.
    TGraphArr grid(2001);
    FillAbscissae(grid, 2000);
    TGraphArr data(2001);
    SampleProduct(TSeries::Chebyshev, 40, 41, data, 2000);
    EXPECT_TRUE(HoldsProduct(data, grid, TSeries::Chebyshev, 40, 41));
}

} // namespace
