// The Gram matrix's driver: the memory check, the factor rows sampled once, and the pass that
// forms the pairs from them (GramFastPass.cpp, GramPairPass.cpp), or the Gauss-type rules' table
// (GramGauss.cpp).
#include "GramMatrix.h"

#include "GaussRules.h"
#include "GramPasses.h"
#include "LargeBlock.h"
#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::uint64_t kThreads = 2;
// Progress units: a sine costs about as much as a dozen recurrence steps; a product sample and its
// share of the quadrature sum about two (kPairUnitsPerPoint).
constexpr std::uint64_t kTrigUnits = 16;
constexpr std::size_t kSampleBlock = 256;

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return a != 0 && b > max / a ? max : a * b;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return b > max - a ? max : a + b;
}

// An array of many megabytes, left unfilled (see AllocateLargeBlock); EOutOfMemory when the
// system refuses it.
template <typename T> class TLargeArray {
  public:
    explicit TLargeArray(std::size_t length) {
        if (length == 0) {
            return;
        }
        try {
            m_data.reset(static_cast<T*>(AllocateLargeBlock(length * sizeof(T))));
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
    }
    T* Data() const { return m_data.get(); }

  private:
    struct TFree {
        void operator()(T* data) const { FreeLargeBlock(data); }
    };
    std::unique_ptr<T[], TFree> m_data;
};

// f_k at every grid point for k = 0 … K, row k at Rows + k·Points, and for the Chebyshev series
// the weight's root √(1 − x·x) at the interior points. A point carries its recurrence over k.
class TFactorWork final : public TBlockWork {
  public:
    // splitRows, when given, receives every factor split for the fast pass, and Misfit() tells
    // whether one of them lies outside its range.
    TFactorWork(TSeries series, std::int32_t maxIndex, const TGraphArr& grid, long double* rows,
                long double* roots, TSplitValue* splitRows)
        : m_series(series), m_maxIndex(maxIndex), m_grid(grid.Data()), m_points(grid.Length()),
          m_rows(rows), m_roots(roots), m_splitRows(splitRows) {
        if (series == TSeries::Legendre) {
            for (std::int64_t k = 2; k <= maxIndex; ++k) {
                m_quotients.push_back(LegendreQuotients(k));
            }
        }
    }

    bool Misfit() const { return m_misfit.load(); }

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
            if (m_splitRows != nullptr) {
                TSplitValue* split = m_splitRows + static_cast<std::size_t>(k) * m_points;
                bool fits = true;
                for (std::size_t i = first; i < last; ++i) {
                    fits = fits && FitsFastPass(row[i]);
                    split[i] = Split(row[i]);
                }
                if (!fits) {
                    m_misfit.store(true);
                }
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
    TSplitValue* m_splitRows;
    std::atomic<bool> m_misfit{false};
    std::vector<TLegendreQuotients> m_quotients;
};

} // namespace

std::uint64_t GramMatrixBytes(std::int32_t intervals, std::int32_t maxIndex) {
    const std::uint64_t points = static_cast<std::uint64_t>(std::max(intervals, 0)) + 1;
    const std::uint64_t order = static_cast<std::uint64_t>(std::max(maxIndex, 0)) + 1;
    // The factor rows, and as many again for their split copies.
    std::uint64_t bytes = SaturatingMul(SaturatingMul(order, points), 2 * sizeof(long double));
    bytes = SaturatingAdd(bytes, SaturatingMul(points, sizeof(long double)));
    bytes = SaturatingAdd(bytes, SaturatingMul(kThreads * points, sizeof(TGraphPoint)));
    bytes = SaturatingAdd(bytes, SaturatingMul(2 * order * order, sizeof(long double)));
    return bytes;
}

TGramMatrix GramMatrixFrame(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                            std::int32_t maxIndex) {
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
    return matrix;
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
    if (!IsCompositeRule(rule)) {
        return GaussTypeGramMatrix(series, rule, intervals, maxIndex, progress);
    }
    const std::uint64_t bytes = GramMatrixBytes(intervals, maxIndex);
    if (bytes > std::numeric_limits<std::size_t>::max()) {
        throw EOutOfMemory();
    }
    CheckAllocation(static_cast<std::size_t>(bytes), 1);

    const std::size_t points = static_cast<std::size_t>(intervals) + 1;
    const std::size_t order = static_cast<std::size_t>(maxIndex) + 1;
    TGramMatrix matrix = GramMatrixFrame(series, rule, intervals, maxIndex);

    // Without a series every product stays 0 and no sample is needed. The factor rows are
    // written in full before they are read: left unfilled, their pages are first touched there.
    const TGraphArr products[kThreads] = {TGraphArr(points), TGraphArr(points)};
    const TLargeArray<long double> rows(series ? order * points : 0);
    std::vector<long double> roots(series == TSeries::Chebyshev ? points : 0);
    FillAbscissae(products[0], intervals);

    // The fast pass takes the series whose products are fN·fM at every point.
    const bool plainProducts =
        series == TSeries::Sine || series == TSeries::Cosine || series == TSeries::Legendre;
    const std::optional<TFastRule> fastRule =
        plainProducts ? FastRuleOf(rule, intervals) : std::nullopt;
    const TLargeArray<TSplitValue> splitRows(fastRule ? order * points : 0);

    std::uint64_t done = 0;
    std::uint64_t total = 0;
    const ProgressFn phase = [&](std::uint64_t phaseDone, std::uint64_t) {
        if (progress) {
            progress(done + phaseDone, total);
        }
    };
    std::optional<TFactorWork> factors;
    TBlockPlan factorPlan;
    if (series) {
        factors.emplace(*series, maxIndex, products[0], rows.Data(), roots.data(),
                        splitRows.Data());
        factorPlan = factors->Plan();
    }
    std::unique_ptr<TGramPass> tiles;
    std::unique_ptr<TGramPass> pairs;
    TBlockPlan tilePlan;
    TBlockPlan pairPlan;
    if (fastRule) {
        tiles = MakeFastPass(*fastRule, intervals, maxIndex, rows.Data(), splitRows.Data(), matrix);
        tilePlan = tiles->Plan();
    } else {
        pairs = MakePairPass(series, rule, intervals, maxIndex, rows.Data(), roots.data(), products,
                             matrix);
        pairPlan = pairs->Plan();
    }
    total = factorPlan.Points * factorPlan.UnitsPerPoint +
            tilePlan.Points * tilePlan.UnitsPerPoint + pairPlan.Points * pairPlan.UnitsPerPoint;
    if (factors) {
        RunBlocks(*factors, factorPlan, phase);
        done = factorPlan.Points * factorPlan.UnitsPerPoint;
    }
    if (tiles && !factors->Misfit()) {
        RunBlocks(*tiles, tilePlan, phase);
        if (!tiles->Faulted()) {
            matrix.RuleRun = TRuleRan{fastRule->Ran};
            return matrix;
        }
        done += tilePlan.Points * tilePlan.UnitsPerPoint;
    }
    if (!pairs) {
        // Factors out of the fast pass's range, or a fault in it (not possible in range): the
        // pair-by-pair pass, which reports a fault as the check does.
        pairs = MakePairPass(series, rule, intervals, maxIndex, rows.Data(), roots.data(), products,
                             matrix);
        pairPlan = pairs->Plan();
        total = done + pairPlan.Points * pairPlan.UnitsPerPoint;
    }
    RunBlocks(*pairs, pairPlan, phase);
    return matrix;
}
