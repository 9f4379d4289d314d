// The orthogonality check converges to the exact value: every series with every rule at R and 2R
// intervals, against the exact integrals. A wrong weight shows as the wrong order.
#include "NumericsTestSupport.h"
#include "Orthogonality.h"
#include "Quadrature.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

using numerics_test::SeriesName;
using numerics_test::Show;

namespace {

// How one rule's error behaves on one integrand: |V − E| ≤ C·h^P, and halving h divides the
// error by a factor in [RatioLow, RatioHigh] (both 0: no claim). P = 0: the rule is exact but for
// rounding, and |V − E| ≤ 2·R·ε: about R additions, each off by half an ulp of a partial sum
// below 2R (samples at most 1, weights at most 4/3), times h = 2/R; the samples' own roundings
// add a few ε.
struct TLaw {
    long double P = 0;
    long double C = 0;
    long double RatioLow = 0;
    long double RatioHigh = 0;
};

constexpr TLaw kRounding{};

// Halving h divides the error by about 2^q: within 5 %, as the terms after the leading one are
// smaller by a factor of about (h·(N + M))² here.
TLaw Order(long double p, long double c, long double q) {
    const long double ratio = std::exp2(q);
    return {p, c, 0.95L * ratio, 1.05L * ratio};
}

// The rules in the order of TQuadRule.
using TLaws = std::array<TLaw, 4>;

// T_d^(k)(1) = Π_(j<k) (d² − j²)/(2j + 1): by Markov's inequality the largest k-th derivative on
// [−1, 1] of a polynomial of degree d bounded by 1 there.
long double MarkovBound(long double d, int k) {
    long double bound = 1;
    for (int j = 0; j < k; ++j) {
        bound *= (d * d - j * j) / (2 * j + 1);
    }
    return bound;
}

// f = P_N·P_M, even (N + M even) of degree d = N + M and bounded by 1. The leading terms of the
// Euler–Maclaurin expansions: trapezoid h²/12·[f'], Simpson (and SMSS, which has Simpson's
// weights for an even R) h⁴/180·[f'''], LMMR 19h⁴/720·[f'''], with [g] = g(1) − g(−1) at most
// twice Markov's bound; twice that again for the terms after them.
TLaws EvenPolynomial(std::int32_t n, std::int32_t m) {
    const long double d = n + m;
    const long double f1 = 2 * MarkovBound(d, 1);
    const long double f3 = 2 * MarkovBound(d, 3);
    return {Order(2, 2 * f1 / 12, 2), Order(4, 2 * f3 / 180, 4), Order(4, 2 * f3 / 180, 4),
            Order(4, 2 * 19 * f3 / 720, 4)};
}

// f = P_N·P_M with N + M odd is odd, and every rule's weights are symmetric: the exact 0 but for
// rounding.
TLaws OddPolynomial() {
    return {kRounding, kRounding, kRounding, kRounding};
}

// f = sin(Nπx)·sin(Mπx) or the cosines: cosines of frequencies (N ± M)π, periodic on [−1, 1].
// The trapezoid rule is exact for them while N + M < R, and Simpson's rule (4·T_h − T_2h)/3 while
// N + M < R/2: only rounding is left. LMMR's end corrections cancel to −h⁵·f⁗(−1)/24 on a
// periodic integrand, one order more than its h⁴, with |f⁗| ≤ ((N + M)π)⁴; twice that for the
// terms after it.
TLaws Periodic(std::int32_t n, std::int32_t m) {
    const long double w = (n + m) * std::numbers::pi_v<long double>;
    return {kRounding, kRounding, kRounding, Order(5, 2 * w * w * w * w / 24, 5)};
}

// f = T_N·T_M/√(1 − x²): near an end the integrand is about ±1/√(2s) at distance s, which the
// grid cannot follow (the end samples are 5.7 times their neighbours), so every rule loses its
// order: the error is about c·√h with c of order 1 per end (the end cell alone holds √(2h) of
// the integral); C = 4 for both ends. It tends to order 1/2 from below (a term of order h
// follows): measured ratios 1.27 … 1.36 against √2.
TLaws Singular() {
    const TLaw law{0.5L, 4, std::exp2(0.25L), std::exp2(0.5L)};
    return {law, law, law, law};
}

// f = sign(cos Nπx)·sign(cos Mπx), end samples 0: a step function with at most 2(N + M) jumps of
// height 2. Against the exact integral a rule's weights put at most 4/3·h on the wrong side of a
// jump and on the sample at it (8h/3 + 4h/3 per jump), and the ends cost at most h together:
// C = 4·2(N + M) + 1, order 1. For N = M the product is 1 inside and the zeroed ends alone make
// the error, (w_0 + w_R)·h, which halves with h; for N ≠ M where a jump falls within its
// interval changes with R, and only the bound holds.
TLaws Steps(std::int32_t n, std::int32_t m) {
    const long double c = 8.0L * (n + m) + 1;
    const TLaw law = n == m ? Order(1, c, 1) : TLaw{1, c, 0, 0};
    return {law, law, law, law};
}

struct TConvergenceCase {
    TSeries series;
    std::int32_t n;
    std::int32_t m;
    TLaws laws;
};

const char* const kRuleNames[] = {"trapezoid", "Simpson", "SMSS", "LMMR"};

TEST(Convergence, EverySeriesWithEveryRuleApproachesTheExactValue) {
    const TConvergenceCase cases[] = {
        {TSeries::Sine, 5, 5, Periodic(5, 5)},
        {TSeries::Sine, 3, 7, Periodic(3, 7)},
        {TSeries::Cosine, 3, 3, Periodic(3, 3)},
        {TSeries::Cosine, 2, 5, Periodic(2, 5)},
        {TSeries::Legendre, 4, 4, EvenPolynomial(4, 4)},
        {TSeries::Legendre, 2, 6, EvenPolynomial(2, 6)},
        {TSeries::Legendre, 2, 3, OddPolynomial()},
        {TSeries::Chebyshev, 3, 3, Singular()},
        {TSeries::Chebyshev, 1, 3, Singular()},
        {TSeries::SquareWave, 1, 1, Steps(1, 1)},
        {TSeries::SquareWave, 1, 3, Steps(1, 3)},
    };
    constexpr std::int32_t kCoarse = 512;
    for (const TConvergenceCase& c : cases) {
        const long double exact = ExactIntegral(c.series, c.n, c.m);
        for (std::size_t rule = 0; rule < c.laws.size(); ++rule) {
            SCOPED_TRACE(SeriesName(c.series) + " " + std::to_string(c.n) + ", " +
                         std::to_string(c.m) + ", " + kRuleNames[rule]);
            const TLaw& law = c.laws[rule];
            long double errors[2] = {};
            for (int level = 0; level < 2; ++level) {
                const std::int32_t intervals = kCoarse << level;
                TGraphArr data(static_cast<std::size_t>(intervals) + 1);
                SampleProduct(c.series, c.n, c.m, data, intervals);
                const long double h = 2.0L / intervals;
                const long double value =
                    Integrate(static_cast<TQuadRule>(rule), data, 0, intervals, h).Value;
                errors[level] = value - exact;
                const long double bound =
                    law.P == 0 ? 2 * intervals * LDBL_EPSILON : law.C * std::pow(h, law.P);
                EXPECT_LE(std::fabs(errors[level]), bound)
                    << "R = " << intervals << ": V = " << Show(value) << ", E = " << Show(exact);
            }
            if (law.RatioHigh > 0) {
                const long double ratio = errors[0] / errors[1];
                EXPECT_GE(ratio, law.RatioLow)
                    << "errors " << Show(errors[0]) << ", " << Show(errors[1]);
                EXPECT_LE(ratio, law.RatioHigh)
                    << "errors " << Show(errors[0]) << ", " << Show(errors[1]);
            }
        }
    }
}

} // namespace
