#include "ExpansionCoefficients.h"

#include "Fftw.h"
#include "GaussRules.h"
#include "GaussRulesInternal.h"
#include "Math.h"
#include "OwnIntegrand.h"
#include "Polynomials.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr TBasisInfo kBasisTable[] = {
    {.Basis = TBasis::Chebyshev, .Key = "chebyshev", .Text = "Чебышёва T_k"},
    {.Basis = TBasis::Legendre, .Key = "legendre", .Text = "Лежандра P_k"},
};

// The work's steps one after another on one scale, so that a bar moves forward through all of
// them: step `index` of `count` maps its own (done, total) into a share of the whole.
ProgressFn StepProgress(const ProgressFn& progress, std::uint64_t index, std::uint64_t count) {
    if (!progress) {
        return {};
    }
    constexpr std::uint64_t kScale = 1000;
    return [&progress, index, count](std::uint64_t done, std::uint64_t total) {
        const std::uint64_t share = total == 0 ? kScale : std::min(done, total) * kScale / total;
        progress(index * kScale + share, count * kScale);
    };
}

std::vector<long double> ChebyshevCoefficients(const TExpression& f, std::int32_t n,
                                               const ProgressFn& progress,
                                               const TMemorySource& memory) {
    const auto size = static_cast<std::size_t>(n);
    // The values, the transform's two arrays and the result; the nodes' cache checks its own.
    CheckAllocation(size, 4 * sizeof(long double), memory);
    std::vector<long double> values;
    {
        const std::shared_ptr<const TNodesWeights> nodes =
            GaussNodes(TQuadRule::GaussChebyshev, n, StepProgress(progress, 0, 3), memory);
        values = ExpressionValues(f, nodes->X, StepProgress(progress, 1, 3));
    }
    const TFftwArray in(size);
    const TFftwArray out(size);
    // Y_k = 2·Σ_j X_j·cos(π(j + ½)k/n): with X_j = f(cos((j + ½)π/n)), the nodes' own order,
    // a_k = Y_k/n, and a_0 half of that.
    const TFftwPlan plan(size, in.Data(), out.Data(), FFTW_REDFT10);
    std::copy(values.begin(), values.end(), in.Data());
    std::vector<long double>().swap(values);
    const ProgressFn transform = StepProgress(progress, 2, 3);
    if (transform) {
        transform(0, 1); // the transform itself cannot be interrupted
    }
    ClearMathFlags();
    plan.Execute();
    std::vector<long double> a(size);
    const long double nL = static_cast<long double>(n);
    a[0] = out.Data()[0] / (2.0L * nL);
    for (std::size_t k = 1; k < size; ++k) {
        a[k] = out.Data()[k] / nL;
    }
    CheckMathFlags();
    if (transform) {
        transform(1, 1);
    }
    return a;
}

// Σ_i w_i·f(x_i)·P_k(x_i) for every k < n, over the node pairs ±x (P_k(−x) = (−1)^k·P_k(x) bit
// for bit, the recurrence being odd in x): even k take w·(f(x) + f(−x)), odd k w·(f(x) − f(−x)),
// half the recurrences of a plain sum. The pairs are cut into a fixed number of chunks, each
// summed into a row of its own, and the rows are added in order afterwards: the result does not
// depend on how the block runner shares the chunks between the threads.
class TLegendreSums final : public TBlockWork {
  public:
    TLegendreSums(const TNodesWeights& nodes, const std::vector<long double>& values, std::size_t n)
        : m_n(n), m_pairs(n / 2 + n % 2), m_quotients(n) {
        m_even.resize(m_pairs);
        m_odd.resize(m_pairs);
        m_x.resize(m_pairs);
        for (std::size_t i = 0; i < m_pairs; ++i) {
            const std::size_t mirror = n - 1 - i;
            m_x[i] = nodes.X[i];
            if (mirror == i) { // the middle node, x = 0, alone
                m_even[i] = nodes.W[i] * values[i];
                m_odd[i] = 0;
            } else {
                m_even[i] = nodes.W[i] * (values[i] + values[mirror]);
                m_odd[i] = nodes.W[i] * (values[i] - values[mirror]);
            }
        }
        for (std::size_t k = 2; k < n; ++k) {
            m_quotients[k] = LegendreQuotients(static_cast<std::int64_t>(k));
        }
        m_chunkPairs = std::max<std::size_t>(4, (m_pairs + kChunks - 1) / kChunks);
        m_chunkCount = (m_pairs + m_chunkPairs - 1) / m_chunkPairs;
        m_rows.assign(m_chunkCount * n, 0.0L);
    }

    std::size_t Chunks() const { return m_chunkCount; }
    std::uint64_t StepsPerChunk() const { return m_chunkPairs * m_n; }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::size_t chunk = first; chunk < last; ++chunk) {
            long double* row = &m_rows[chunk * m_n];
            std::fill(row, row + m_n, 0.0L);
            const std::size_t begin = chunk * m_chunkPairs;
            const std::size_t end = std::min(m_pairs, begin + m_chunkPairs);
            std::size_t i = begin;
            for (; i + 1 < end; i += 2) {
                AddTwo(row, i, i + 1);
            }
            if (i < end) {
                AddTwo(row, i, i); // the same pair twice, its second half weighted 0
            }
            poll.Advance(StepsPerChunk());
        }
    }

    // a_k = (2k + 1)/2 · Σ, the chunks' rows added in order.
    std::vector<long double> Coefficients() const {
        std::vector<long double> a(m_n);
        for (std::size_t k = 0; k < m_n; ++k) {
            gauss_rules::TCompensatedSum sum;
            for (std::size_t chunk = 0; chunk < m_chunkCount; ++chunk) {
                sum.Add(m_rows[chunk * m_n + k]);
            }
            a[k] = static_cast<long double>(2 * k + 1) * sum.Value() / 2.0L;
        }
        return a;
    }

  private:
    static constexpr std::size_t kChunks = 32;

    // Two pairs' recurrences side by side: two independent chains keep the x87 busy while
    // either waits for its last product. For i == j the second pair's terms count zero times.
    void AddTwo(long double* row, std::size_t i, std::size_t j) const {
        const long double x = m_x[i];
        const long double y = m_x[j];
        const long double scale = i == j ? 0.0L : 1.0L;
        const long double ex = m_even[i];
        const long double ox = m_odd[i];
        const long double ey = m_even[j] * scale;
        const long double oy = m_odd[j] * scale;
        long double px2 = 1.0L; // P_(k−2)
        long double px1 = x;    // P_(k−1)
        long double py2 = 1.0L;
        long double py1 = y;
        row[0] += ex + ey;
        if (m_n > 1) {
            row[1] += ox * px1 + oy * py1;
        }
        std::size_t k = 2;
        for (; k + 1 < m_n; k += 2) {
            const TLegendreQuotients& qe = m_quotients[k];
            const long double pxe = LegendreNext(x, qe.Q1, qe.Q2, px1, px2);
            const long double pye = LegendreNext(y, qe.Q1, qe.Q2, py1, py2);
            row[k] += ex * pxe + ey * pye;
            const TLegendreQuotients& qo = m_quotients[k + 1];
            const long double pxo = LegendreNext(x, qo.Q1, qo.Q2, pxe, px1);
            const long double pyo = LegendreNext(y, qo.Q1, qo.Q2, pye, py1);
            row[k + 1] += ox * pxo + oy * pyo;
            px2 = pxe;
            px1 = pxo;
            py2 = pye;
            py1 = pyo;
        }
        if (k < m_n) {
            const TLegendreQuotients& qe = m_quotients[k];
            const long double pxe = LegendreNext(x, qe.Q1, qe.Q2, px1, px2);
            const long double pye = LegendreNext(y, qe.Q1, qe.Q2, py1, py2);
            row[k] += ex * pxe + ey * pye;
        }
    }

    std::size_t m_n;
    std::size_t m_pairs;
    std::vector<TLegendreQuotients> m_quotients;
    std::vector<long double> m_x;
    std::vector<long double> m_even;
    std::vector<long double> m_odd;
    std::size_t m_chunkPairs = 1;
    std::size_t m_chunkCount = 0;
    // Written by the block runner's two threads, each chunk's row by the one that runs it.
    std::vector<long double> m_rows;
};

std::vector<long double> LegendreCoefficients(const TExpression& f, std::int32_t n,
                                              const ProgressFn& progress,
                                              const TMemorySource& memory) {
    const auto size = static_cast<std::size_t>(n);
    // The values, the pairs' three arrays, the quotients, 32 rows and the result.
    CheckAllocation(size, 40 * sizeof(long double), memory);
    const std::shared_ptr<const TNodesWeights> nodes =
        GaussNodes(TQuadRule::GaussLegendre, n, StepProgress(progress, 0, 3), memory);
    const std::vector<long double> values =
        ExpressionValues(f, nodes->X, StepProgress(progress, 1, 3));
    ClearMathFlags();
    TLegendreSums sums(*nodes, values, size);
    CheckMathFlags();
    RunBlocks(
        sums,
        TBlockPlan{.Points = sums.Chunks(), .BlockSize = 1, .UnitsPerPoint = sums.StepsPerChunk()},
        StepProgress(progress, 2, 3));
    ClearMathFlags();
    std::vector<long double> a = sums.Coefficients();
    CheckMathFlags();
    return a;
}

} // namespace

std::span<const TBasisInfo> BasisTable() {
    return kBasisTable;
}

const TBasisInfo& BasisInfo(TBasis basis) {
    return basis == TBasis::Chebyshev ? kBasisTable[0] : kBasisTable[1];
}

std::optional<TBasis> BasisOfKey(std::string_view key) {
    for (const TBasisInfo& row : kBasisTable) {
        if (key == row.Key) {
            return row.Basis;
        }
    }
    return std::nullopt;
}

std::int32_t MaxCoefficients(TBasis basis) {
    return basis == TBasis::Legendre ? kMaxLegendreCoefficients
                                     : std::numeric_limits<std::int32_t>::max();
}

TExpression SeriesMemberExpression(TSeries series, std::int32_t N) {
    if (N < 0) {
        throw std::invalid_argument("SeriesMemberExpression: needs N >= 0");
    }
    const char* name = "P";
    switch (series) {
    case TSeries::Sine:
        name = "S";
        break;
    case TSeries::Cosine:
        name = "C";
        break;
    case TSeries::Legendre:
        name = "P";
        break;
    case TSeries::Chebyshev:
        name = "T";
        break;
    case TSeries::SquareWave:
        name = "R";
        break;
    }
    return TExpression::Parse(std::string(name) + "(" + std::to_string(N) + ", x)");
}

std::vector<long double> ExpansionCoefficients(TBasis basis, const TExpression& f, std::int32_t n,
                                               const ProgressFn& progress,
                                               const TMemorySource& memory) {
    if (n < 1 || n > MaxCoefficients(basis)) {
        throw std::invalid_argument("ExpansionCoefficients: n out of range");
    }
    return basis == TBasis::Chebyshev ? ChebyshevCoefficients(f, n, progress, memory)
                                      : LegendreCoefficients(f, n, progress, memory);
}

TChop ChopPoint(std::span<const long double> coefficients, long double tolerance) {
    // Aurentz and Trefethen's standardChop, its steps and constants as published (indices here
    // from 0: their j is j + 1).
    const std::size_t n = coefficients.size();
    TChop chop{.Resolved = false, .Terms = n};
    if (n < 17) {
        return chop;
    }
    // Step 1: the envelope, the largest |a| from each k on, relative to its first value.
    std::vector<long double> envelope(n);
    envelope[n - 1] = std::fabs(coefficients[n - 1]);
    for (std::size_t j = n - 1; j-- > 0;) {
        envelope[j] = std::max(std::fabs(coefficients[j]), envelope[j + 1]);
    }
    if (envelope[0] == 0) {
        return {.Resolved = true, .Terms = 1};
    }
    const long double top = envelope[0];
    for (long double& e : envelope) {
        e /= top;
    }
    // Step 2: the first point followed by a plateau: from j to j2 = round(1.25j + 5) the
    // envelope falls by less than the factor r, which is 3 at the tolerance and grows above it.
    const long double logTolerance = std::log(tolerance);
    std::size_t plateauPoint = 0;
    std::size_t j2 = 0;
    bool found = false;
    for (std::size_t j = 2; j <= n; ++j) {
        j2 = static_cast<std::size_t>(std::lround(1.25 * static_cast<double>(j) + 5.0));
        if (j2 > n) {
            return chop; // no plateau: not resolved
        }
        const long double e1 = envelope[j - 1];
        const long double e2 = envelope[j2 - 1];
        if (e1 == 0 || e2 / e1 > 3.0L * (1.0L - std::log(e1) / logTolerance)) {
            plateauPoint = j - 1;
            found = true;
            break;
        }
    }
    if (!found) {
        return chop;
    }
    chop.Resolved = true;
    if (envelope[plateauPoint - 1] == 0) {
        chop.Terms = plateauPoint;
        return chop;
    }
    // Step 3: the cut where the envelope, tilted by a line that favours the left end, is least.
    const long double floor = std::pow(tolerance, 7.0L / 6.0L);
    const auto j3 = static_cast<std::size_t>(std::count_if(
        envelope.begin(), envelope.end(), [floor](long double e) { return e >= floor; }));
    if (j3 < j2) {
        j2 = j3 + 1;
        envelope[j2 - 1] = floor;
    }
    const long double slope =
        j2 > 1 ? (-1.0L / 3.0L) * std::log10(tolerance) / static_cast<long double>(j2 - 1) : 0.0L;
    std::size_t d = 1;
    long double least = std::numeric_limits<long double>::infinity();
    for (std::size_t j = 1; j <= j2; ++j) {
        const long double e = envelope[j - 1];
        const long double value =
            (e > 0 ? std::log10(e) : -std::numeric_limits<long double>::infinity()) +
            static_cast<long double>(j - 1) * slope;
        if (value < least) {
            least = value;
            d = j;
        }
    }
    chop.Terms = std::max<std::size_t>(d - 1, 1);
    return chop;
}
