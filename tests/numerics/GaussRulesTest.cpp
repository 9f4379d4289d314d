// The Gauss-type rules against a 50-digit reference computed here with Boost.Multiprecision
// (cpp_bin_float_50): Newton on the three-term recurrence for Gauss–Legendre, the closed forms
// for Gauss–Chebyshev and Clenshaw–Curtis.
#include "GaussRules.h"
#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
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

// Large n: the nodes near the end (where the Taylor series at x = 1 does the work; the expansion
// takes over at about the eighth), and a few inside.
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
        {1000000, {0, 7}},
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

// A machine that has about this many bytes free (in whole kB, rounded up or down) and says
// nothing else.
class TFreeMemory final : public TMemorySource {
  public:
    TFreeMemory(std::uint64_t bytes, bool up) : m_kB(up ? (bytes + 1023) / 1024 : bytes / 1024) {}
    std::optional<std::string> ReadText(const std::string& path) const override {
        if (path != "/proc/meminfo") {
            return std::nullopt;
        }
        return "MemAvailable: " + std::to_string(m_kB) + " kB\n";
    }
    std::optional<std::uint64_t> SoftLimit(int) const override { return std::nullopt; }

  private:
    std::uint64_t m_kB;
};

// Every builder asks its progress callback all along its work, done never going back and never
// beyond the total, and stops at once when the callback throws: before the first node, or in
// the middle (the Gauss–Legendre sizes take a few milliseconds or more, on both threads).
TEST(GaussRulesTest, BuildersAskProgressAndStopWhenItThrows) {
    const struct {
        TQuadRule rule;
        std::int32_t n;
    } cases[] = {{TQuadRule::GaussLegendre, 30000},
                 {TQuadRule::GaussLegendre, 300001},
                 {TQuadRule::GaussChebyshev, 300000},
                 {TQuadRule::ClenshawCurtis, 4000},
                 {TQuadRule::ClenshawCurtis, 300001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(QuadRuleInfo(c.rule).Key) + " " + std::to_string(c.n));
        int calls = 0;
        std::uint64_t last = 0;
        bool ordered = true;
        const TNodesWeights whole =
            ComputeGaussRule(c.rule, c.n, [&](std::uint64_t done, std::uint64_t total) {
                ordered = ordered && done >= last && done <= total;
                last = done;
                ++calls;
            });
        EXPECT_TRUE(ordered);
        EXPECT_GE(calls, 3);
        // Asked again and told to stop at the first call, then at the middle one.
        for (const int stopAt : {1, calls / 2}) {
            int asked = 0;
            EXPECT_THROW(ComputeGaussRule(c.rule, c.n,
                                          [&](std::uint64_t, std::uint64_t) {
                                              if (++asked == stopAt) {
                                                  throw EAbort();
                                              }
                                          }),
                         EAbort);
            EXPECT_EQ(asked, stopAt);
        }
        // A stop leaves nothing behind: the same rule again, bit for bit.
        const TNodesWeights again = ComputeGaussRule(c.rule, c.n);
        EXPECT_EQ(again.X, whole.X);
        EXPECT_EQ(again.W, whole.W);
    }
}

// The check's sum over many nodes asks as often, and so does a sum whose samples are long
// recurrences; a stop during the build leaves the cache able to compute the rule again.
TEST(GaussRulesTest, IntegralAsksProgressAndStops) {
    int calls = 0;
    IntegrateGaussType(TQuadRule::GaussChebyshev, TSeries::Legendre, 3000, 3000, 5000,
                       [&](std::uint64_t, std::uint64_t) { ++calls; });
    EXPECT_GE(calls, 10);
    int asked = 0;
    EXPECT_THROW(IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Sine, 1, 1, 200003,
                                    [&](std::uint64_t, std::uint64_t) {
                                        if (++asked == 2) {
                                            throw EAbort();
                                        }
                                    }),
                 EAbort);
    EXPECT_EQ(asked, 2);
    EXPECT_NEAR(
        static_cast<double>(
            IntegrateGaussType(TQuadRule::GaussLegendre, TSeries::Sine, 1, 1, 200003).Value),
        1.0, 1e-15);
}

// The memory figure covers each builder's measured peak, and a rule that does not fit the free
// memory is refused before any work.
TEST(GaussRulesTest, RefusesWhatMemoryCannotHold) {
    const std::int32_t n = 1000003;
    EXPECT_GE(GaussRuleBytes(TQuadRule::GaussLegendre, n), 48ull * n);
    EXPECT_GE(GaussRuleBytes(TQuadRule::GaussChebyshev, n), 48ull * n);
    EXPECT_GE(GaussRuleBytes(TQuadRule::ClenshawCurtis, n), 97ull * n);
    EXPECT_GE(GaussRuleBytes(TQuadRule::GaussLegendre, std::numeric_limits<std::int32_t>::max()),
              48ull * std::numeric_limits<std::int32_t>::max());
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        if (info.Composite) {
            continue;
        }
        SCOPED_TRACE(info.Key);
        int calls = 0;
        const TFreeMemory short_(GaussRuleBytes(info.Rule, n) - 1, false);
        EXPECT_THROW(GaussNodes(
                         info.Rule, n, [&](std::uint64_t, std::uint64_t) { ++calls; }, short_),
                     EOutOfMemory);
        EXPECT_EQ(calls, 0);
    }
}

// Two callers of one rule share one computation; a computation going on holds its memory figure
// against any other; a large rule is freed with its last holder, small ones stay kept.
TEST(GaussRulesTest, CacheSharesReservesAndReleases) {
    const std::int32_t n = 600007; // over the kept budget
    ASSERT_GT(2 * sizeof(long double) * static_cast<std::uint64_t>(n), kGaussNodesKeptBytes);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    std::shared_ptr<const TNodesWeights> fromA;
    std::thread a([&] {
        fromA = GaussNodes(TQuadRule::GaussLegendre, n, [&](std::uint64_t, std::uint64_t) {
            if (first) {
                first = false;
                started.set_value();
                released.wait();
            }
        });
    });
    // Whatever fails below, the threads are let go and joined.
    struct TJoin {
        std::promise<void>& Release;
        std::thread& A;
        ~TJoin() {
            try {
                Release.set_value();
            } catch (const std::future_error&) {
            }
            if (A.joinable()) {
                A.join();
            }
        }
    } join{release, a};
    started.get_future().wait();
    // Another rule fits the free memory only with the first one's figure left out.
    const std::uint64_t both = GaussRuleBytes(TQuadRule::GaussLegendre, n) +
                               GaussRuleBytes(TQuadRule::GaussChebyshev, 999);
    EXPECT_THROW(GaussNodes(TQuadRule::GaussChebyshev, 999, {}, TFreeMemory(both - 1, false)),
                 EOutOfMemory);
    std::shared_ptr<const TNodesWeights> fits;
    EXPECT_NO_THROW(fits = GaussNodes(TQuadRule::GaussChebyshev, 999, {}, TFreeMemory(both, true)));
    EXPECT_NE(fits, nullptr);
    // The same rule: no memory of its own needed, it waits (asking its progress) and shares.
    std::atomic<int> waiting{0};
    std::shared_ptr<const TNodesWeights> fromB;
    std::thread b([&] {
        try {
            fromB = GaussNodes(
                TQuadRule::GaussLegendre, n, [&](std::uint64_t, std::uint64_t) { ++waiting; },
                TFreeMemory(0, false));
        } catch (const EOutOfMemory&) {
            waiting = -1; // it did not wait but computed, and found no memory
        }
    });
    while (waiting == 0) {
        std::this_thread::yield();
    }
    release.set_value();
    b.join();
    EXPECT_GT(waiting, 0);
    a.join();
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(GaussNodes(TQuadRule::GaussLegendre, n), fromA); // while held
    const std::weak_ptr<const TNodesWeights> large = fromA;
    fromA.reset();
    fromB.reset();
    EXPECT_TRUE(large.expired());
    std::weak_ptr<const TNodesWeights> small = GaussNodes(TQuadRule::GaussLegendre, 77);
    EXPECT_FALSE(small.expired());
    EXPECT_LE(GaussNodesKeptBytes(), kGaussNodesKeptBytes);
    EXPECT_GT(GaussNodesKeptBytes(), 0u);
}

} // namespace
