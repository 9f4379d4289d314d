// The Gauss-type rules against a 50-digit reference computed here with Boost.Multiprecision
// (cpp_bin_float_50): Newton on the three-term recurrence for Gauss–Legendre, the closed forms
// for Gauss–Chebyshev and Clenshaw–Curtis.
#include "GaussRules.h"
#include "NumericsTestSupport.h"

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using numerics_test::Show;
using numerics_test::Ulp;
using numerics_test::WithinUlps;

namespace {

using TBig = boost::multiprecision::cpp_bin_float_50;

// 2 ulps of 1: the bound on every node's absolute error.
constexpr long double kNodeTolerance = 2 * 0x1p-63L;
constexpr long double kWeightUlps = 8;

struct TRefNode {
    TBig X;
    TBig W;
};

// The Gauss–Legendre root near start and its weight, by Newton in 50 digits: from a start
// within 1e-18, three steps reach the full 50 digits.
TRefNode LegendreReference(std::int32_t n, long double start) {
    TBig x = start;
    TBig derivative;
    for (int iteration = 0; iteration < 3; ++iteration) {
        TBig p0 = 1;
        TBig p1 = x;
        for (std::int32_t k = 2; k <= n; ++k) {
            TBig pk = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
            p0 = p1;
            p1 = pk;
        }
        if (n == 1) {
            p0 = 1;
        }
        derivative = n * (x * p1 - p0) / (x * x - 1);
        x -= p1 / derivative;
    }
    return {x, 2 / ((1 - x * x) * derivative * derivative)};
}

::testing::AssertionResult NodeClose(long double actual, const TBig& expected) {
    const TBig error = abs(TBig(actual) - expected);
    if (error <= TBig(kNodeTolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "node " << Show(actual) << " off by "
           << static_cast<long double>(error / TBig(0x1p-63L)) << " ulps of 1";
}

::testing::AssertionResult WeightClose(long double actual, const TBig& expected, long double ulps) {
    const long double reference = static_cast<long double>(expected);
    const TBig error = abs(TBig(actual) - expected) / TBig(Ulp(reference));
    if (error <= TBig(ulps)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "weight " << Show(actual) << " off by " << static_cast<long double>(error) << " ulps";
}

void ExpectLegendreNode(const TNodesWeights& rule, std::int32_t n, std::size_t i) {
    const TRefNode ref = LegendreReference(n, rule.X[i]);
    EXPECT_TRUE(NodeClose(rule.X[i], ref.X)) << "n = " << n << ", node " << i;
    EXPECT_TRUE(WeightClose(rule.W[i], ref.W, kWeightUlps)) << "n = " << n << ", node " << i;
}

// Σ w·x^(2j), compensated, the powers correctly rounded.
long double EvenMoment(const TNodesWeights& rule, int j) {
    long double sum = 0;
    long double carry = 0;
    for (std::size_t i = 0; i < rule.X.size(); ++i) {
        const long double term = rule.W[i] * std::pow(rule.X[i], 2 * j);
        const long double t = sum + term;
        carry += std::fabs(sum) >= std::fabs(term) ? (sum - t) + term : (term - t) + sum;
        sum = t;
    }
    return sum + carry;
}

TEST(GaussRulesTest, TableKeysAndTexts) {
    std::vector<TQuadRule> gaussType;
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        if (!info.Composite) {
            gaussType.push_back(info.Rule);
        }
    }
    ASSERT_EQ(gaussType.size(), 3u);
    EXPECT_STREQ(QuadRuleInfo(TQuadRule::GaussLegendre).Name, "Гаусса–Лежандра");
    EXPECT_STREQ(QuadRuleInfo(TQuadRule::GaussChebyshev).Name, "Гаусса–Чебышёва");
    EXPECT_STREQ(QuadRuleInfo(TQuadRule::ClenshawCurtis).Name, "Кленшоу–Кёртиса");
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        EXPECT_EQ(QuadRuleOfKey(info.Key), info.Rule) << info.Key;
    }
    EXPECT_EQ(QuadRuleOfKey("gauss-legendre"), TQuadRule::GaussLegendre);
    EXPECT_EQ(QuadRuleOfKey("clenshaw-curtis"), TQuadRule::ClenshawCurtis);
    EXPECT_FALSE(QuadRuleOfKey("gauss"));
    EXPECT_THROW(ComputeGaussRule(TQuadRule::Simpson, 5), std::invalid_argument);
    EXPECT_THROW(IntegrateGaussType(TQuadRule::LMMR, TSeries::Sine, 1, 1, 5),
                 std::invalid_argument);
    EXPECT_THROW(ComputeGaussRule(TQuadRule::GaussLegendre, 0), std::invalid_argument);
    EXPECT_THROW(ComputeGaussRule(TQuadRule::GaussChebyshev, -3), std::invalid_argument);
    EXPECT_THROW(ComputeGaussRule(TQuadRule::ClenshawCurtis, 1), std::invalid_argument);
    EXPECT_THROW(IntegrateGaussType(TQuadRule::ClenshawCurtis, TSeries::Sine, 1, 1, 1),
                 std::invalid_argument);
    EXPECT_THROW(IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Sine, -1, 1, 4),
                 std::invalid_argument);
}

// Mirror images bit for bit, the middle node exactly 0, nodes strictly decreasing inside
// (−1, 1) (the ends ±1 for Clenshaw–Curtis), positive weights.
TEST(GaussRulesTest, SymmetricAndOrdered) {
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 140; ++n) {
        sizes.push_back(n);
    }
    sizes.insert(sizes.end(), {999, 1000, 5000, 5001, 40001});
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        if (info.Composite) {
            continue;
        }
        for (const std::int32_t n : sizes) {
            if (n < GaussRuleMinNodes(info.Rule)) {
                continue;
            }
            const TNodesWeights rule = ComputeGaussRule(info.Rule, n);
            ASSERT_EQ(rule.X.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(rule.W.size(), static_cast<std::size_t>(n));
            const bool ends = info.Rule == TQuadRule::ClenshawCurtis;
            EXPECT_EQ(rule.X.front(), ends ? 1.0L : rule.X.front()) << info.Key << " " << n;
            EXPECT_LT(rule.X.front(), ends ? 1.5L : 1.0L) << info.Key << " " << n;
            for (std::size_t i = 0; i < rule.X.size(); ++i) {
                const std::size_t j = rule.X.size() - 1 - i;
                ASSERT_EQ(rule.X[i], -rule.X[j]) << info.Key << " " << n;
                ASSERT_EQ(std::memcmp(&rule.W[i], &rule.W[j], 10), 0) << info.Key << " " << n;
                ASSERT_GT(rule.W[i], 0.0L) << info.Key << " " << n << " " << i;
                if (i > 0) {
                    ASSERT_LT(rule.X[i], rule.X[i - 1]) << info.Key << " " << n << " " << i;
                }
            }
            if (n % 2 == 1) {
                const long double middle = rule.X[static_cast<std::size_t>(n / 2)];
                EXPECT_EQ(middle, 0.0L) << info.Key << " " << n;
                EXPECT_FALSE(std::signbit(middle)) << info.Key << " " << n;
            }
        }
    }
}

TEST(GaussRulesTest, GaussLegendreMatchesReferenceUpTo128) {
    for (std::int32_t n = 1; n <= 128; ++n) {
        const TNodesWeights rule = GaussLegendreRule(n);
        for (std::size_t i = 0; i < static_cast<std::size_t>((n + 1) / 2); ++i) {
            ExpectLegendreNode(rule, n, i);
        }
    }
}

// Large n: the nodes near the end (where the recurrence does the work; the expansion takes over
// at about the eighth), and a few inside.
TEST(GaussRulesTest, GaussLegendreMatchesReferenceSampled) {
    struct TCase {
        std::int32_t n;
        std::vector<std::size_t> nodes;
    };
    const std::vector<TCase> cases = {
        {129, {0, 1, 5, 10, 20, 40, 64}},
        {1000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 20, 50, 173, 250, 400, 498, 499}},
        {1001, {0, 7, 8, 9, 10, 333, 499, 500}},
        {10000, {0, 1, 6, 7, 8, 2500, 4999}},
        {100000, {0, 6, 7, 49999}},
    };
    for (const TCase& c : cases) {
        const TNodesWeights rule = GaussLegendreRule(c.n);
        for (const std::size_t i : c.nodes) {
            ExpectLegendreNode(rule, c.n, i);
        }
    }
}

TEST(GaussRulesTest, ChebyshevAndClenshawCurtisMatchReference) {
    const TBig pi = boost::math::constants::pi<TBig>();
    for (std::int32_t n = 1; n <= 128; ++n) {
        const TNodesWeights rule = GaussChebyshevRule(n);
        for (std::int32_t k = 1; k <= n; ++k) {
            const TBig x = cos((2 * k - 1) * pi / (2 * n));
            ASSERT_TRUE(NodeClose(rule.X[static_cast<std::size_t>(k - 1)], x)) << n << " " << k;
        }
        EXPECT_TRUE(WeightClose(rule.W[0], pi / n, 1)) << n;
    }
    for (const std::int32_t n : {2, 3, 4, 5, 6, 9, 16, 17, 64, 65, 128, 129, 400}) {
        const TNodesWeights rule = ClenshawCurtisRule(n);
        const std::int32_t N = n - 1;
        for (std::int32_t k = 0; k <= N / 2; ++k) {
            const TBig theta = k * pi / N;
            TBig sum = 0;
            for (std::int32_t j = 1; 2 * j <= N; ++j) {
                const int b = 2 * j == N ? 1 : 2;
                sum += b * cos(2 * j * theta) / (4 * j * j - 1);
            }
            const TBig w = (k == 0 ? 1 : 2) * (1 - sum) / N;
            const std::size_t i = static_cast<std::size_t>(k);
            ASSERT_TRUE(NodeClose(rule.X[i], cos(theta))) << n << " " << k;
            ASSERT_TRUE(WeightClose(rule.W[i], w, kWeightUlps)) << n << " " << k;
        }
    }
}

// Beyond kClenshawCurtisExactMax the transform's weights, relative to the sum in 50 digits
// (cos(2jθ) by rotation, which loses nothing that matters at 50 digits): near the ends, where
// the weights are O(1/n²) and a plain transform of the sum loses n ulps, as in the middle.
TEST(GaussRulesTest, ClenshawCurtisTransformMatchesReferenceSampled) {
    const TBig pi = boost::math::constants::pi<TBig>();
    for (const std::int32_t n : {kClenshawCurtisExactMax + 4, 10000, 100000}) {
        const std::int32_t N = n - 1;
        const TNodesWeights rule = ClenshawCurtisRule(n);
        for (const std::int32_t k : {0, 1, 2, 3, 17, N / 4, N / 2 - 1, N / 2}) {
            const TBig step = 2 * k * pi / N;
            const TBig c = cos(step);
            const TBig s = sin(step);
            TBig cj = 1;
            TBig sj = 0;
            TBig sum = 0;
            for (std::int32_t j = 1; 2 * j <= N; ++j) {
                const TBig next = cj * c - sj * s;
                sj = sj * c + cj * s;
                cj = next;
                const int b = 2 * j == N ? 1 : 2;
                sum += b * cj / (TBig(4) * j * j - 1);
            }
            const TBig w = (k == 0 ? 1 : 2) * (1 - sum) / N;
            EXPECT_TRUE(WeightClose(rule.W[static_cast<std::size_t>(k)], w, kWeightUlps))
                << "n = " << n << ", k = " << k;
        }
    }
}

// Σ w·x^(2j) = 2/(2j + 1) wherever the rule is exact.
TEST(GaussRulesTest, IntegratesEvenPowersExactly) {
    for (const std::int32_t n : {1, 2, 3, 4, 7, 10, 33, 64, 100, 128, 129, 200, 1000}) {
        const TNodesWeights gauss = GaussLegendreRule(n);
        for (int j = 0; 2 * j <= 2 * n - 1 && j <= 150; ++j) {
            EXPECT_TRUE(WithinUlps(EvenMoment(gauss, j), 2.0L / (2 * j + 1), 4))
                << "Gauss–Legendre n = " << n << ", x^" << 2 * j;
        }
        if (n < 2) {
            continue;
        }
        const TNodesWeights cc = ClenshawCurtisRule(n);
        for (int j = 0; 2 * j <= n - 1 && j <= 150; ++j) {
            EXPECT_TRUE(WithinUlps(EvenMoment(cc, j), 2.0L / (2 * j + 1), 4))
                << "Clenshaw–Curtis n = " << n << ", x^" << 2 * j;
        }
    }
}

// The check's integral, exact for the series the rule belongs to once n > (N + M)/2.
TEST(GaussRulesTest, OwnSeriesProductsAreExact) {
    for (std::int32_t N = 0; N <= 64; ++N) {
        for (std::int32_t M = 0; M <= 64; ++M) {
            const std::int32_t n = (N + M) / 2 + 1;
            const TQuadResult legendre =
                IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Legendre, N, M, n);
            ASSERT_TRUE(WithinUlps(legendre.Value, ExactIntegral(TSeries::Legendre, N, M), 32))
                << "Legendre " << N << "·" << M << ", n = " << n;
            const TQuadResult chebyshev =
                IntegrateGaussType(TQuadRule::GaussChebyshev, TSeries::Chebyshev, N, M, n);
            ASSERT_TRUE(WithinUlps(chebyshev.Value, ExactIntegral(TSeries::Chebyshev, N, M), 32))
                << "Chebyshev " << N << "·" << M << ", n = " << n;
        }
    }
    EXPECT_EQ(IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Legendre, 3, 3, 4).Ran,
              TRuleRan{TQuadRule::GaussLegendre});
    EXPECT_EQ(IntegrateGaussType(TQuadRule::GaussChebyshev, TSeries::Chebyshev, 3, 3, 4).Ran,
              TRuleRan{TQuadRule::GaussChebyshev});
}

// What each rule sums for a series that is not its own, and the Chebyshev ends left out.
TEST(GaussRulesTest, WeightsOfOtherSeries) {
    // Gauss–Chebyshev sums P_2²·√(1 − x²) against 1/√(1 − x²): it tends to ∫ P_2² dx = 2/5.
    const TQuadResult legendre =
        IntegrateGaussType(TQuadRule::GaussChebyshev, TSeries::Legendre, 2, 2, 2000);
    EXPECT_NEAR(static_cast<double>(legendre.Value), 0.4, 1e-6);
    EXPECT_EQ(legendre.Ran, TRuleRan{TQuadRule::GaussChebyshev});
    // Clenshaw–Curtis on the Chebyshev series skips ±1, where 1/√(1 − x²) is infinite.
    const TQuadResult chebyshev =
        IntegrateGaussType(TQuadRule::ClenshawCurtis, TSeries::Chebyshev, 1, 1, 65);
    EXPECT_EQ(chebyshev.Ran, (TRuleRan{.Rule = TQuadRule::ClenshawCurtis, .WithoutEnds = true}));
    EXPECT_TRUE(std::isfinite(chebyshev.Value));
    EXPECT_NEAR(static_cast<double>(chebyshev.Value), 1.5707963, 0.2);
    EXPECT_EQ(IntegrateGaussType(TQuadRule::ClenshawCurtis, TSeries::Cosine, 1, 1, 65).Ran,
              TRuleRan{TQuadRule::ClenshawCurtis});
    // Gauss–Legendre of the Chebyshev series has no node at ±1.
    const TQuadResult weighted =
        IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Chebyshev, 2, 2, 400);
    EXPECT_NEAR(static_cast<double>(weighted.Value), 1.5707963, 0.05);
}

// Geometric convergence for a smooth product: sine 5·5 (exact value 1).
TEST(GaussRulesTest, ConvergesGeometricallyForSmoothProducts) {
    long double previous = 1;
    for (std::int32_t n = 20; n <= 40; n += 4) {
        const long double error = std::fabs(
            IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Sine, 5, 5, n).Value - 1.0L);
        EXPECT_TRUE(error < previous / 10 || error < 1e-18L) << n << ": " << Show(error);
        previous = error;
    }
    EXPECT_LT(previous, 1e-18L);
}

TEST(GaussRulesTest, CacheKeepsRecentRules) {
    const auto first = GaussNodes(TQuadRule::GaussLegendre, 77);
    EXPECT_EQ(GaussNodes(TQuadRule::GaussLegendre, 77), first);
    const auto other = GaussNodes(TQuadRule::ClenshawCurtis, 77);
    EXPECT_NE(other, first);
    EXPECT_EQ(GaussNodes(TQuadRule::GaussLegendre, 77), first);
    // Ten other entries push it out; it comes back equal, as a new object.
    for (std::int32_t n = 2; n < 12; ++n) {
        GaussNodes(TQuadRule::GaussChebyshev, n);
    }
    const auto again = GaussNodes(TQuadRule::GaussLegendre, 77);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->X, first->X);
    EXPECT_EQ(again->W, first->W);
}

} // namespace
