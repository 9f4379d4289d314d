#include "Polynomials.h"
#include "NumericsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using numerics_test::SameBits;
using numerics_test::Ulp;
using numerics_test::WithinUlps;

namespace {

struct TPolyValue {
    std::int32_t n;
    long double x;
    long double expected;
};

// The closed forms, evaluated in rational arithmetic at dyadic points, where every value is a
// short binary fraction: Legendre (3x²−1)/2, (5x³−3x)/2, (35x⁴−30x²+3)/8, (63x⁵−70x³+15x)/8.
const TPolyValue kLegendreValues[] = {
    {2, 0.5L, -0.125L},
    {2, 0.25L, -0.40625L},
    {2, -0.75L, 0.34375L},
    {2, 0.875L, 0.6484375L},
    {2, 0.0625L, -0.494140625L},
    {3, 0.5L, -0.4375L},
    {3, 0.25L, -0.3359375L},
    {3, -0.75L, 0.0703125L},
    {3, 0.875L, 0.3623046875L},
    {3, 0.0625L, -0.0931396484375L},
    {4, 0.5L, -0.2890625L},
    {4, 0.25L, 0.15771484375L},
    {4, -0.75L, -0.35009765625L},
    {4, 0.875L, 0.068450927734375L},
    {4, 0.0625L, 0.3604183197021484375L},
    {5, 0.5L, 0.08984375L},
    {5, 0.25L, 0.3397216796875L},
    {5, -0.75L, 0.4163818359375L},
    {5, 0.875L, -0.182033538818359375L},
    {5, 0.0625L, 0.11505877971649169921875L},
};

// Chebyshev 2x²−1, 4x³−3x, 8x⁴−8x²+1, 16x⁵−20x³+5x, the same way.
const TPolyValue kChebyshevValues[] = {
    {2, 0.5L, -0.5L},
    {2, 0.25L, -0.875L},
    {2, -0.75L, 0.125L},
    {2, 0.875L, 0.53125L},
    {2, 0.0625L, -0.9921875L},
    {3, 0.5L, -1.0L},
    {3, 0.25L, -0.6875L},
    {3, -0.75L, 0.5625L},
    {3, 0.875L, 0.0546875L},
    {3, 0.0625L, -0.1865234375L},
    {4, 0.5L, -0.5L},
    {4, 0.25L, 0.53125L},
    {4, -0.75L, -0.96875L},
    {4, 0.875L, -0.435546875L},
    {4, 0.0625L, 0.9688720703125L},
    {5, 0.5L, 0.5L},
    {5, 0.25L, 0.953125L},
    {5, -0.75L, 0.890625L},
    {5, 0.875L, -0.81689453125L},
    {5, 0.0625L, 0.3076324462890625L},
};

std::string Case(std::int32_t n, long double x) {
    return "n = " + std::to_string(n) + ", x = " + numerics_test::Show(x);
}

TEST(LegendreP, MatchesTheClosedFormsAtDyadicPoints) {
    EXPECT_EQ(LegendreP(2, 0.5L), -0.125L);
    for (const TPolyValue& c : kLegendreValues) {
        SCOPED_TRACE(Case(c.n, c.x));
        // Pass 2 divides exactly (3/2 and 1/2); from pass 3 on the quotients are rounded.
        EXPECT_TRUE(WithinUlps(LegendreP(c.n, c.x), c.expected, c.n == 2 ? 0 : 4));
    }
}

TEST(ChebyshevT, MatchesTheClosedFormsExactlyAtDyadicPoints) {
    EXPECT_EQ(ChebyshevT(2, 0.5L), -0.5L);
    EXPECT_EQ(ChebyshevT(3, 0.5L), -1.0L);
    for (const TPolyValue& c : kChebyshevValues) {
        SCOPED_TRACE(Case(c.n, c.x));
        EXPECT_TRUE(SameBits(ChebyshevT(c.n, c.x), c.expected));
    }
}

TEST(Polynomials, DegreeZeroIsOneAndDegreeOneIsX) {
    for (const long double x : {-1.0L, -0.3L, 0.0L, 0.7L, 1.0L, 1e300L}) {
        SCOPED_TRACE(numerics_test::Show(x));
        EXPECT_TRUE(SameBits(LegendreP(0, x), 1.0L));
        EXPECT_TRUE(SameBits(LegendreP(1, x), x));
        EXPECT_TRUE(SameBits(ChebyshevT(0, x), 1.0L));
        EXPECT_TRUE(SameBits(ChebyshevT(1, x), x));
    }
}

TEST(LegendreP, IsOneAtOneAndAlternatesAtMinusOne) {
    for (const std::int32_t n : {2, 3, 10, 101, 1000, 10000}) {
        SCOPED_TRACE(n);
        // The rounded quotients of a pass differ by 1 within about half an ulp, so the value
        // drifts by up to that much per pass.
        const long double allowed = n;
        EXPECT_TRUE(WithinUlps(LegendreP(n, 1.0L), 1.0L, allowed));
        EXPECT_TRUE(WithinUlps(LegendreP(n, -1.0L), n % 2 == 0 ? 1.0L : -1.0L, allowed));
    }
}

TEST(Polynomials, ParityHoldsBitForBit) {
    // Rounding to nearest is symmetric in the sign, so P_n(−x) = (−1)^n·P_n(x) exactly.
    for (const std::int32_t n : {2, 3, 4, 7, 50, 51}) {
        for (const long double x : {0.1L, 0.37L, 0.8125L, 0.999L}) {
            SCOPED_TRACE(Case(n, x));
            const long double sign = n % 2 == 0 ? 1.0L : -1.0L;
            EXPECT_TRUE(SameBits(LegendreP(n, -x), sign * LegendreP(n, x)));
            EXPECT_TRUE(SameBits(ChebyshevT(n, -x), sign * ChebyshevT(n, x)));
        }
    }
}

TEST(ChebyshevT, IsTheCosineOfTheMultipleAngleExactlyAtSimpleAngles) {
    // x = cos(mπ/6) for m = 0, 2, 3, 4, 6 is exact, and so is cos(nmπ/6) for every n: the
    // multiples of π/6 that occur have cosines 1, 1/2, 0, −1/2 or −1.
    const long double cosOfSixth[12] = {1.0L,  0.0L, 0.5L,  0.0L, -0.5L, 0.0L,
                                        -1.0L, 0.0L, -0.5L, 0.0L, 0.5L,  0.0L};
    for (const std::int32_t m : {0, 2, 3, 4, 6}) {
        const long double x = cosOfSixth[m];
        for (const std::int32_t n : {0, 1, 2, 5, 6, 7, 100, 12345, 100001}) {
            SCOPED_TRACE(Case(n, x));
            const long double expected = cosOfSixth[(static_cast<std::int64_t>(n) * m) % 12];
            EXPECT_EQ(ChebyshevT(n, x), expected);
        }
    }
}

TEST(ChebyshevT, IsTheCosineOfTheMultipleAngleWithinUlps) {
    for (const long double x : {0.3L, 0.9L, -0.6L, 0.99L}) {
        const long double theta = std::acos(x);
        for (std::int32_t n = 0; n <= 200; ++n) {
            SCOPED_TRACE(Case(n, x));
            // The oracle rounds acos(x) once and multiplies the error by n·θ ≤ πn ulps; the
            // recurrence adds about n more.
            const long double allowed = 4.0L * n + 8.0L;
            EXPECT_TRUE(WithinUlps(ChebyshevT(n, x), std::cos(n * theta), allowed));
        }
    }
}

TEST(FillAbscissae, PowerOfTwoGridsAreExactAndEndAtOne) {
    for (const std::int32_t intervals : {32, 512}) {
        SCOPED_TRACE(intervals);
        TGraphArr grid(static_cast<std::size_t>(intervals) + 1);
        FillAbscissae(grid, intervals);
        for (std::int32_t i = 0; i <= intervals; ++i) {
            // i/intervals is a short binary fraction here.
            const long double exact = -1.0L + 2.0L * i / intervals;
            ASSERT_TRUE(SameBits(grid[static_cast<std::size_t>(i)].X, exact)) << "point " << i;
        }
        EXPECT_EQ(grid[static_cast<std::size_t>(intervals)].X, 1.0L);
    }
}

TEST(FillAbscissae, StepsThatAreNotExactAccumulateTheirRounding) {
    TGraphArr grid(101);
    FillAbscissae(grid, 100);
    EXPECT_EQ(grid[0].X, -1.0L);
    bool everyStepIsH = true;
    for (std::size_t i = 1; i < grid.Length(); ++i) {
        ASSERT_LT(grid[i - 1].X, grid[i].X) << "point " << i;
        everyStepIsH = everyStepIsH && grid[i].X - grid[i - 1].X == 2.0L / 100;
    }
    EXPECT_FALSE(everyStepIsH);
    // Repeated addition misses 1 at the end, but only by the rounding of 100 sums.
    EXPECT_NE(grid[100].X, 1.0L);
    EXPECT_LE(std::fabs(grid[100].X - 1.0L), 100 * Ulp(1.0L));
    // The sums in exact rational arithmetic, each rounded to 64 significant bits (nearest, ties
    // to even), h = 2/100 rounded the same way. −1 + i·h would give 0 and 1 at points 50 and 100.
    const struct {
        std::size_t i;
        long double x;
    } stored[] = {
        {1, -0xfae147ae147ae148p-64L},   {2, -0xf5c28f5c28f5c290p-64L},
        {50, -0xd000000000000000p-125L},                                 // −13·2^−65
        {99, 0xfae147ae147ae13bp-64L},   {100, 0xfffffffffffffff3p-64L}, // 1 − 13·2^−64
    };
    for (const auto& p : stored) {
        EXPECT_TRUE(SameBits(grid[p.i].X, p.x)) << "point " << p.i;
    }
}

} // namespace
