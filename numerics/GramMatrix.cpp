#include "GramMatrix.h"

#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <utility>

namespace {

constexpr std::uint64_t kThreads = 2;
// Progress units: a sine costs about as much as a dozen recurrence steps; a product sample and its
// share of the quadrature sum about two.
constexpr std::uint64_t kTrigUnits = 16;
constexpr std::uint64_t kPairUnitsPerPoint = 2;
constexpr std::size_t kSampleBlock = 256;
// Pairs per block: enough work per block that claiming it costs little.
constexpr std::size_t kPairPointsPerBlock = 16384;

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return a != 0 && b > max / a ? max : a * b;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return b > max - a ? max : a + b;
}

// f_k at every grid point for k = 0 … K, row k at Rows + k·Points, and for the Chebyshev series
// the weight's root √(1 − x·x) at the interior points. A point carries its recurrence over k.
class TFactorWork final : public TBlockWork {
  public:
    TFactorWork(TSeries series, std::int32_t maxIndex, const TGraphArr& grid, long double* rows,
                long double* roots)
        : m_series(series), m_maxIndex(maxIndex), m_grid(grid.Data()), m_points(grid.Length()),
          m_rows(rows), m_roots(roots) {
        if (series == TSeries::Legendre) {
            for (std::int64_t k = 2; k <= maxIndex; ++k) {
                m_quotients.push_back(LegendreQuotients(k));
            }
        }
    }

    TBlockPlan Plan() const {
        const bool trig = m_series != TSeries::Legendre && m_series != TSeries::Chebyshev;
        const std::uint64_t units =
            (static_cast<std::uint64_t>(m_maxIndex) + 1) * (trig ? kTrigUnits : 1);
        return TBlockPlan{m_points, kSampleBlock, units};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::int32_t k = 0; k <= m_maxIndex; ++k) {
            long double* row = Row(k);
            for (std::size_t i = first; i < last; ++i) {
                row[i] = Sample(k, i);
            }
            poll.Advance(last - first);
        }
        if (m_series == TSeries::Chebyshev) {
            for (std::size_t i = std::max<std::size_t>(first, 1); i < std::min(last, m_points - 1);
                 ++i) {
                m_roots[i] = ChebyshevWeightRoot(m_grid[i].X);
            }
        }
    }

  private:
    long double* Row(std::int32_t k) const {
        return m_rows + static_cast<std::size_t>(k) * m_points;
    }

    // The check's factor of index k at point i; the rows below k are done.
    long double Sample(std::int32_t k, std::size_t i) const {
        const long double x = m_grid[i].X;
        if (m_series != TSeries::Legendre && m_series != TSeries::Chebyshev) {
            return TrigFactor(m_series, static_cast<long double>(k), x);
        }
        if (k == 0) {
            return 1.0L;
        }
        if (k == 1) {
            return x;
        }
        const long double p1 = Row(k - 1)[i];
        const long double p2 = Row(k - 2)[i];
        if (m_series == TSeries::Chebyshev) {
            return ChebyshevNext(2.0L * x, p1, p2);
        }
        const TLegendreQuotients& q = m_quotients[static_cast<std::size_t>(k - 2)];
        return LegendreNext(x, q.Q1, q.Q2, p1, p2);
    }

    TSeries m_series;
    std::int32_t m_maxIndex;
    const TGraphPoint* m_grid;
    std::size_t m_points;
    long double* m_rows;
    long double* m_roots;
    std::vector<TLegendreQuotients> m_quotients;
};

// The flag of a math error, so that a fault that the quadrature reported as an exception is seen
// by the block runner like any other and reported for the first faulting pair.
int FlagOf(const EMathError& error) {
    if (typeid(error) == typeid(EOverflow)) {
        return FE_OVERFLOW;
    }
    if (typeid(error) == typeid(EZeroDivide)) {
        return FE_DIVBYZERO;
    }
    return FE_INVALID;
}

// One point per pair N ≤ M: the product samples from the two rows, then the rule. Each thread
// forms its products in an array of its own.
class TPairWork final : public TBlockWork {
  public:
    TPairWork(const std::optional<TSeries>& series, TQuadRule rule, std::int32_t intervals,
              std::int32_t maxIndex, const long double* rows, const long double* roots,
              const TGraphArr* products, TGramMatrix& matrix)
        : m_series(series), m_rule(rule), m_intervals(intervals),
          m_points(static_cast<std::size_t>(intervals) + 1), m_rows(rows), m_roots(roots),
          m_products(products), m_matrix(matrix), m_caller(std::this_thread::get_id()) {
        for (std::int32_t n = 0; n <= maxIndex; ++n) {
            for (std::int32_t m = n; m <= maxIndex; ++m) {
                m_pairs.emplace_back(n, m);
            }
        }
    }

    TBlockPlan Plan() const {
        const std::size_t block = std::clamp<std::size_t>(kPairPointsPerBlock / m_points, 1, 64);
        return TBlockPlan{m_pairs.size(), block, m_points * kPairUnitsPerPoint};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        const TGraphArr& product = m_products[std::this_thread::get_id() == m_caller ? 0 : 1];
        const long double h = 2.0L / m_intervals;
        for (std::size_t pair = first; pair < last; ++pair) {
            const auto [n, m] = m_pairs[pair];
            if (m_series) {
                FormProduct(*m_series, n, m, product.Data());
                // The rule starts from clear flags: a fault in the products must stop here.
                if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
                    return;
                }
            }
            poll.Advance(m_points);
            try {
                const TQuadResult result = Integrate(m_rule, product, 0, m_intervals, h);
                const std::size_t order = m_matrix.Order();
                m_matrix.Values[static_cast<std::size_t>(n) * order + static_cast<std::size_t>(m)] =
                    result.Value;
                m_matrix.Values[static_cast<std::size_t>(m) * order + static_cast<std::size_t>(n)] =
                    result.Value;
                if (pair == 0) {
                    m_matrix.RuleRun = result.Rule;
                }
            } catch (const EMathError& error) {
                std::feraiseexcept(FlagOf(error));
                return;
            }
        }
    }

  private:
    void FormProduct(TSeries series, std::int32_t n, std::int32_t m, TGraphPoint* product) const {
        const long double* fN = m_rows + static_cast<std::size_t>(n) * m_points;
        const long double* fM = m_rows + static_cast<std::size_t>(m) * m_points;
        const std::size_t last = m_points - 1;
        switch (series) {
        case TSeries::Sine:
        case TSeries::Cosine:
        case TSeries::Legendre:
            for (std::size_t i = 0; i <= last; ++i) {
                product[i].Y = fN[i] * fM[i];
            }
            break;
        case TSeries::Chebyshev:
            if (last < 2) { // no interior point: the check's fresh zeros
                product[0].Y = 0;
                product[last].Y = 0;
                break;
            }
            for (std::size_t i = 1; i < last; ++i) {
                product[i].Y = (fN[i] * fM[i]) / m_roots[i];
            }
            product[0].Y = kChebyshevEndFactor * product[1].Y;
            product[last].Y = kChebyshevEndFactor * product[last - 1].Y;
            break;
        case TSeries::SquareWave:
            // The check multiplies the signs as integers: 0 times −1 is +0, not −0.
            for (std::size_t i = 1; i < last; ++i) {
                product[i].Y = static_cast<long double>(static_cast<std::int32_t>(fN[i]) *
                                                        static_cast<std::int32_t>(fM[i]));
            }
            product[0].Y = 0;
            product[last].Y = 0;
            break;
        }
    }

    std::optional<TSeries> m_series;
    TQuadRule m_rule;
    std::int32_t m_intervals;
    std::size_t m_points;
    const long double* m_rows;
    const long double* m_roots;
    const TGraphArr* m_products;
    TGramMatrix& m_matrix;
    std::thread::id m_caller;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_pairs;
};

} // namespace

std::uint64_t GramMatrixBytes(std::int32_t intervals, std::int32_t maxIndex) {
    const std::uint64_t points = static_cast<std::uint64_t>(std::max(intervals, 0)) + 1;
    const std::uint64_t order = static_cast<std::uint64_t>(std::max(maxIndex, 0)) + 1;
    std::uint64_t bytes = SaturatingMul(SaturatingMul(order, points), sizeof(long double));
    bytes = SaturatingAdd(bytes, SaturatingMul(points, sizeof(long double)));
    bytes = SaturatingAdd(bytes, SaturatingMul(kThreads * points, sizeof(TGraphPoint)));
    bytes = SaturatingAdd(bytes, SaturatingMul(2 * order * order, sizeof(long double)));
    return bytes;
}

TGramMatrix ComputeGramMatrix(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                              std::int32_t maxIndex, const ProgressFn& progress) {
    if (intervals < 1 || maxIndex < 0) {
        throw std::invalid_argument("ComputeGramMatrix: needs intervals >= 1 and maxIndex >= 0");
    }
    if (intervals == std::numeric_limits<std::int32_t>::max()) {
        throw EOutOfMemory(); // intervals + 1 points: beyond the grid's 32-bit index, as in the
                              // check
    }
    const std::uint64_t bytes = GramMatrixBytes(intervals, maxIndex);
    if (bytes > std::numeric_limits<std::size_t>::max()) {
        throw EOutOfMemory();
    }
    CheckAllocation(static_cast<std::size_t>(bytes), 1);

    const std::size_t points = static_cast<std::size_t>(intervals) + 1;
    const std::size_t order = static_cast<std::size_t>(maxIndex) + 1;
    TGramMatrix matrix;
    matrix.Series = series;
    matrix.Rule = rule;
    matrix.Intervals = intervals;
    matrix.MaxIndex = maxIndex;
    matrix.Values.assign(order * order, 0.0L);
    matrix.Exact.assign(order * order, 0.0L);
    for (std::int32_t n = 0; n <= maxIndex; ++n) {
        for (std::int32_t m = 0; m <= maxIndex; ++m) {
            matrix.Exact[static_cast<std::size_t>(n) * order + static_cast<std::size_t>(m)] =
                series ? ExactIntegral(*series, n, m) : 0.0L;
        }
    }

    // Without a series every product stays 0 and no sample is needed.
    const TGraphArr products[kThreads] = {TGraphArr(points), TGraphArr(points)};
    std::vector<long double> rows(series ? order * points : 0);
    std::vector<long double> roots(series == TSeries::Chebyshev ? points : 0);
    FillAbscissae(products[0], intervals);

    std::uint64_t done = 0;
    std::uint64_t total = 0;
    const ProgressFn phase = [&](std::uint64_t phaseDone, std::uint64_t) {
        if (progress) {
            progress(done + phaseDone, total);
        }
    };
    std::optional<TFactorWork> factors;
    if (series) {
        factors.emplace(*series, maxIndex, products[0], rows.data(), roots.data());
    }
    TPairWork pairs(series, rule, intervals, maxIndex, rows.data(), roots.data(), products, matrix);
    const TBlockPlan pairPlan = pairs.Plan();
    total = pairPlan.Points * pairPlan.UnitsPerPoint;
    if (factors) {
        const TBlockPlan factorPlan = factors->Plan();
        const std::uint64_t factorUnits = factorPlan.Points * factorPlan.UnitsPerPoint;
        total += factorUnits;
        RunBlocks(*factors, factorPlan, phase);
        done = factorUnits;
    }
    RunBlocks(pairs, pairPlan, phase);
    return matrix;
}
