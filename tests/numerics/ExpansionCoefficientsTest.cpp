#include "ExpansionCoefficients.h"

#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <boost/math/special_functions/bessel.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using numerics_test::Show;

constexpr long double kPi = std::numbers::pi_v<long double>;
// About four bits of the 64-bit mantissa lost to the transform's or the sums' rounding: 16 units
// of 2⁻⁶³ absolute for coefficients of functions near 1.
constexpr long double kAbsolute = 16 * 0x1p-63L;

// A Legendre coefficient is its sum times (2k + 1)/2 (1/‖P_k‖²), and so is the sum's rounding,
// about an ulp of each term: beyond k = 7 the allowance grows with that factor.
long double Allowed(TBasis basis, int k) {
    const long double factor = basis == TBasis::Legendre ? (2 * k + 1) / 2.0L : 1.0L;
    return std::fmax(kAbsolute, 4 * factor * 0x1p-63L);
}

long double BesselI(long double order, long double x) {
    return boost::math::cyl_bessel_i(order, x);
}

struct TClosedForm {
    const char* name;
    TBasis basis;
    std::function<TExpression()> f;
    std::int32_t n;
    std::function<long double(int)> exact; // a_k
};

TExpression Typed(const char* text) {
    return TExpression::Parse(text);
}

// Every coefficient within kAbsolute of its closed form (Boost.Math's Bessel functions are
// within a few ulps in extended precision).
TEST(ExpansionCoefficientsTest, ClosedForms) {
    const TClosedForm cases[] = {
        // e^x = I₀(1) + 2·Σ I_k(1)·T_k(x) (Abramowitz and Stegun 9.6.34).
        {"exp Chebyshev", TBasis::Chebyshev, [] { return Typed("exp(x)"); }, 32,
         [](int k) { return (k == 0 ? 1.0L : 2.0L) * BesselI(k, 1.0L); }},
        // e^x = Σ (2k + 1)·i_k(1)·P_k(x), i_k(1) = √(π/2)·I_(k+½)(1) (A&S 10.2.36 with 10.2.2).
        {"exp Legendre", TBasis::Legendre, [] { return Typed("exp(x)"); }, 32,
         [](int k) { return (2 * k + 1) * std::sqrt(kPi / 2) * BesselI(k + 0.5L, 1.0L); }},
        {"exp Legendre, odd n", TBasis::Legendre, [] { return Typed("exp(x)"); }, 31,
         [](int k) { return (2 * k + 1) * std::sqrt(kPi / 2) * BesselI(k + 0.5L, 1.0L); }},
        // sin(z·cos θ) = 2·Σ (−1)^m·J_(2m+1)(z)·cos((2m + 1)θ) (Jacobi–Anger), z = 3π.
        {"sin(3πx) Chebyshev", TBasis::Chebyshev, [] { return Typed("sin(3*pi*x)"); }, 64,
         [](int k) {
             return k % 2 == 0
                        ? 0.0L
                        : 2 * ((k / 2) % 2 == 0 ? 1 : -1) * boost::math::cyl_bessel_j(k, 3 * kPi);
         }},
        {"T5", TBasis::Chebyshev, [] { return SeriesMemberExpression(TSeries::Chebyshev, 5); }, 16,
         [](int k) { return k == 5 ? 1.0L : 0.0L; }},
        {"P7", TBasis::Legendre, [] { return SeriesMemberExpression(TSeries::Legendre, 7); }, 16,
         [](int k) { return k == 7 ? 1.0L : 0.0L; }},
        {"P7, odd n", TBasis::Legendre, [] { return SeriesMemberExpression(TSeries::Legendre, 7); },
         17, [](int k) { return k == 7 ? 1.0L : 0.0L; }},
        // One node pair and nothing else.
        {"x, two Legendre terms", TBasis::Legendre, [] { return Typed("x"); }, 2,
         [](int k) { return k == 1 ? 1.0L : 0.0L; }},
        // One coefficient: f at the one node, x = 0.
        {"one Chebyshev term", TBasis::Chebyshev, [] { return Typed("exp(x)"); }, 1,
         [](int) { return 1.0L; }},
        {"one Legendre term", TBasis::Legendre, [] { return Typed("exp(x)"); }, 1,
         [](int) { return 1.0L; }},
    };
    for (const TClosedForm& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<long double> a = ExpansionCoefficients(c.basis, c.f(), c.n);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(c.n));
        for (int k = 0; k < c.n; ++k) {
            const long double exact = c.exact(k);
            EXPECT_LE(std::fabs(a[static_cast<std::size_t>(k)] - exact), Allowed(c.basis, k))
                << "k = " << k << ": " << Show(a[static_cast<std::size_t>(k)]) << " against "
                << Show(exact);
        }
    }
}

// Many terms: the rounding of the long transform and of the O(n²) sums stays near the floor,
// and the coefficients beyond the function's own stay at it.
TEST(ExpansionCoefficientsTest, LongExpansionsKeepTheLeadingCoefficients) {
    const struct {
        TBasis basis;
        std::int32_t n;
        long double times; // Allowed(k) times this: the transform's rounding grows like log n
    } cases[] = {{TBasis::Chebyshev, 100000, 4}, {TBasis::Legendre, 3001, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(BasisInfo(c.basis).Key) + " " + std::to_string(c.n));
        const std::vector<long double> a =
            ExpansionCoefficients(c.basis, TExpression::Parse("exp(x)"), c.n);
        for (int k = 0; k < c.n; ++k) {
            long double exact = 0;
            if (k < 30) {
                exact = c.basis == TBasis::Chebyshev
                            ? (k == 0 ? 1.0L : 2.0L) * BesselI(k, 1.0L)
                            : (2 * k + 1) * std::sqrt(kPi / 2) * BesselI(k + 0.5L, 1.0L);
            }
            ASSERT_LE(std::fabs(a[static_cast<std::size_t>(k)] - exact),
                      c.times * Allowed(c.basis, k))
                << "k = " << k << ": " << Show(a[static_cast<std::size_t>(k)]);
        }
    }
}

TEST(ExpansionCoefficientsTest, RefusesWhatItCannotCompute) {
    const TExpression f = TExpression::Parse("exp(x)");
    EXPECT_THROW(ExpansionCoefficients(TBasis::Chebyshev, f, 0), std::invalid_argument);
    EXPECT_THROW(ExpansionCoefficients(TBasis::Legendre, f, -1), std::invalid_argument);
    EXPECT_THROW(ExpansionCoefficients(TBasis::Legendre, f, kMaxLegendreCoefficients + 1),
                 std::invalid_argument);
    // A machine with a megabyte free: ten million coefficients do not fit.
    class TSmallMachine final : public TMemorySource {
      public:
        std::optional<std::string> ReadText(const std::string& path) const override {
            return path == "/proc/meminfo" ? std::optional<std::string>("MemAvailable: 1024 kB\n")
                                           : std::nullopt;
        }
        std::optional<std::uint64_t> SoftLimit(int) const override { return std::nullopt; }
    } small;
    EXPECT_THROW(ExpansionCoefficients(TBasis::Chebyshev, f, 10000000, {}, small), EOutOfMemory);
    EXPECT_THROW(ExpansionCoefficients(TBasis::Legendre, f, 10000, {}, small), EOutOfMemory);
    // 1/x at the middle node x = 0 of an odd count: the fault names its operation and x.
    for (const TBasis basis : {TBasis::Chebyshev, TBasis::Legendre}) {
        SCOPED_TRACE(BasisInfo(basis).Key);
        try {
            ExpansionCoefficients(basis, TExpression::Parse("1/x"), 101);
            ADD_FAILURE() << "no fault";
        } catch (const EExpressionError& error) {
            EXPECT_NE(std::string(error.what()).find("x = 0"), std::string::npos) << error.what();
        }
    }
}

TEST(ExpansionCoefficientsTest, StopsWhenProgressThrows) {
    for (const TBasis basis : {TBasis::Chebyshev, TBasis::Legendre}) {
        SCOPED_TRACE(BasisInfo(basis).Key);
        numerics_test::CancelOnThirdReport cancel;
        const std::int32_t n = basis == TBasis::Chebyshev ? 300000 : 5000;
        EXPECT_THROW(
            ExpansionCoefficients(basis, TExpression::Parse("sin(x)"), n, cancel.Callback()),
            EAbort);
    }
}

// The plateau as Aurentz and Trefethen's rule finds it.
TEST(ExpansionCoefficientsTest, ChopPoint) {
    const auto geometric = [](std::size_t n, long double ratio, long double floor) {
        std::vector<long double> a(n);
        long double value = 1;
        for (std::size_t k = 0; k < n; ++k) {
            a[k] = std::fmax(value, floor) * (k % 2 == 0 ? 1 : -1);
            value *= ratio;
        }
        return a;
    };
    const struct {
        const char* name;
        std::vector<long double> a;
        bool resolved;
        std::size_t low, high; // the terms kept
    } cases[] = {
        {"too few to tell", geometric(16, 0.1L, 0), false, 16, 16},
        {"all zero", std::vector<long double>(40, 0.0L), true, 1, 1},
        // 10^-k reaches 2⁻⁶³ ≈ 1.1e-19 at k = 19, then stays at 1e-22 from k = 22 on.
        {"geometric to a floor", geometric(100, 0.1L, 1e-22L), true, 19, 22},
        {"exact zeros after the decay", geometric(60, 0.01L, 0), true, 9, 11},
        {"still falling at the end", geometric(60, 0.7L, 0), false, 60, 60},
        {"algebraic",
         [] {
             std::vector<long double> a(200);
             for (std::size_t k = 0; k < a.size(); ++k) {
                 a[k] = 1.0L / static_cast<long double>((k + 1) * (k + 1));
             }
             return a;
         }(),
         false, 200, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TChop chop = ChopPoint(c.a);
        EXPECT_EQ(chop.Resolved, c.resolved);
        EXPECT_GE(chop.Terms, c.low);
        EXPECT_LE(chop.Terms, c.high);
    }
    // e^x: the last kept coefficient is the first below the tolerance or next to it.
    const std::vector<long double> a =
        ExpansionCoefficients(TBasis::Chebyshev, TExpression::Parse("exp(x)"), 64);
    const TChop chop = ChopPoint(a);
    EXPECT_TRUE(chop.Resolved);
    EXPECT_NEAR(static_cast<double>(chop.Terms), 18.0, 2.0);
}

} // namespace
