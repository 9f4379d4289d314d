#include "GramPasses.h"

#include "GaussRules.h"
#include "GaussRulesInternal.h"
#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

// The Gram matrix under a Gauss-type rule from a table of every member at the nodes: K + 1
// recurrences over the nodes instead of two per pair and node, then the weighted sums of the
// pairs from the table, O(K²·n) in all.
//
// Summation order (fixed: it depends neither on the threads nor on the tiles):
// - The rules are mirror images bit for bit (X[n − 1 − i] = −X[i], W[n − 1 − i] = W[i]) and so
//   is every member: the recurrences keep signs exactly (P_k(−x) = (−1)^k·P_k(x) bit for bit),
//   the sine of −y is −sin y and the cosine even (the C library's sinl and cosl are). So the terms
//   of nodes i and n − 1 − i are summed first: their sum is exactly twice either, or exactly 0 when
//   f_N·f_M is odd. Such pairs are 0 without a sum; the others sum over the upper half of the nodes
//   (x > 0, and the middle node 0 of an odd n once), each node's weight doubled but the middle's.
// - The term of node i is (c_i·f_N(x_i))·f_M(x_i), with c_i = 2·W_i (W_i at the middle) times
//   the integrand's own factor: 1/√(1 − x²) for the Chebyshev series, √(1 − x²) for the other
//   series under Gauss–Chebyshev, 1 otherwise (Gauss–Chebyshev's Chebyshev series reads T_k
//   from the node's exact angle, as the integrator does). N ≤ M; (M, N) is the mirror.
// - The terms run in blocks of kSumBlock consecutive nodes from the first node of the half,
//   each block summed in plain extended additions in node order, and the block sums are added
//   in node order by Neumaier's compensated sum, whose value is the entry.
// Against the integrator (every term W_i·g(x_i), all n nodes compensated) a term differs by at
// most six roundings of its size (three here, as many there), a block sum by kSumBlock − 1 more
// and the compensated sums by about two: at most 15·2^−64·Σ|terms| in all. Σ|terms| is at most
// about 2 for the weight 1 and about π for the Chebyshev weight, so every entry is within about
// 24 ulps of the larger of its magnitude and 1 of the per-pair value, and within 32 by the
// check's measure; measured, far less (under 0.2 ulps for Legendre, K = 128, R = 512).

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr std::size_t kSumBlock = 8;
// Nodes per stretch (a multiple of kSumBlock): a tile's rows stay in the first-level cache over
// a stretch while its columns pass.
constexpr std::size_t kStretch = 256;
// A tile: kTileRows members N by kTileColumns members M of one parity, both even counts (the
// kernel takes two by two).
constexpr std::size_t kTileRows = 8;
constexpr std::size_t kTileColumns = 64;
constexpr std::size_t kNodeBlock = 64;
// Progress units: a sine costs about a dozen recurrence steps; a term about one.
constexpr std::uint64_t kTrigUnits = 16;

// The table holds each value split (TSplitValue), which one extended addition joins exactly for
// every |value| ≥ 2^−1000 (lo has at most 11 bits); below that the pair is off by less than
// 2^−1074, which no entry can see at its 32 ulps (the values are at most 1 in magnitude). Joining
// costs an addition, where the 80-bit load costs about four cycles of its own.

// Neumaier's sum. The carry gathers rounding errors some 2^64 times smaller than the sum, so it
// is kept in double precision: its own rounding is then 2^−117 of the sum, and it is stored and
// read without the 80-bit store and load, which cost more than the additions.
struct TCompensated {
    long double Sum = 0;
    double Carry = 0;
    void Add(long double term) {
        const long double t = Sum + term;
        const long double error =
            std::fabs(Sum) >= std::fabs(term) ? (Sum - t) + term : (term - t) + Sum;
        Carry = static_cast<double>(Carry + error);
        Sum = t;
    }
    long double Value() const { return Sum + Carry; }
};

// Every member at the nodes of the half: row k holds f_k at columns 0 … Columns − 1, split,
// column j being node First + j. A node carries its recurrence over k in extended precision.
class TTableWork final : public TBlockWork {
  public:
    TTableWork(TSeries series, bool byAngle, std::int32_t maxIndex, const TNodesWeights& rule,
               std::size_t first, std::size_t columns, TSplitValue* table)
        : m_series(series), m_byAngle(byAngle), m_maxIndex(maxIndex), m_x(rule.X.data()),
          m_n(static_cast<std::int64_t>(rule.X.size())), m_first(first), m_columns(columns),
          m_table(table) {
        if (series == TSeries::Legendre) {
            for (std::int64_t k = 2; k <= maxIndex; ++k) {
                m_quotients.push_back(LegendreQuotients(k));
            }
        }
    }

    TBlockPlan Plan() const {
        return TBlockPlan{m_columns, kNodeBlock,
                          (static_cast<std::uint64_t>(m_maxIndex) + 1) * (Trig() ? kTrigUnits : 1)};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        // P_(k−2) and P_(k−1) of each node of the block.
        long double previous[kNodeBlock];
        long double current[kNodeBlock];
        for (std::int32_t k = 0; k <= m_maxIndex; ++k) {
            TSplitValue* row = m_table + static_cast<std::size_t>(k) * m_columns;
            for (std::size_t j = first; j < last; ++j) {
                long double value;
                if (Trig()) {
                    value = TrigValue(k, j);
                } else {
                    value = Step(k, m_x[m_first + j], previous[j - first], current[j - first]);
                    previous[j - first] = current[j - first];
                    current[j - first] = value;
                }
                row[j] = Split(value);
            }
            poll.Advance(last - first);
        }
    }

  private:
    bool Trig() const {
        return m_byAngle || (m_series != TSeries::Legendre && m_series != TSeries::Chebyshev);
    }

    // f_k at column j for the sine, cosine and square waves, and from the exact angle.
    long double TrigValue(std::int32_t k, std::size_t j) const {
        const std::size_t node = m_first + j;
        if (m_byAngle) {
            // θ = (2i + 1)π/(2n) for node i: T_k = cos(k·(2i + 1)π/(2n)), the multiple reduced
            // modulo 4n exactly. Both factors are below 2^34: the product is taken in 128 bits.
            const auto period = static_cast<std::uint64_t>(4 * m_n);
            const std::uint64_t odd = (2 * static_cast<std::uint64_t>(node) + 1) % period;
            __extension__ using TWide = unsigned __int128;
            const auto angle = static_cast<std::int64_t>(
                static_cast<TWide>(static_cast<std::uint64_t>(k)) * odd % period);
            return gauss_rules::CosPiFraction(angle, 2 * m_n);
        }
        return TrigFactor(m_series, static_cast<long double>(k), m_x[node]);
    }

    // The polynomial of index k at x from the two before it, by the evaluators' pass.
    long double Step(std::int32_t k, long double x, long double p2, long double p1) const {
        if (k == 0) {
            return 1.0L;
        }
        if (k == 1) {
            return x;
        }
        if (m_series == TSeries::Chebyshev) {
            return ChebyshevNext(2.0L * x, p1, p2);
        }
        const TLegendreQuotients& q = m_quotients[static_cast<std::size_t>(k - 2)];
        return LegendreNext(x, q.Q1, q.Q2, p1, p2);
    }

    TSeries m_series;
    bool m_byAngle;
    std::int32_t m_maxIndex;
    const long double* m_x;
    std::int64_t m_n;
    std::size_t m_first;
    std::size_t m_columns;
    TSplitValue* m_table;
    std::vector<TLegendreQuotients> m_quotients;
};

// Two by two pairs over columns [from, to) of a stretch, from a multiple of kSumBlock: a0 and a1
// are the weighted rows of N and N', b0 and b1 the rows of M and M'. The four running sums, the
// two weighted values and the joined M value fill the register stack.
void SumTwoByTwo(const long double* a0, const long double* a1, const TSplitValue* b0,
                 const TSplitValue* b1, std::size_t from, std::size_t to, TCompensated* s00,
                 TCompensated* s01, TCompensated* s10, TCompensated* s11) {
    for (std::size_t i = from; i < to; i += kSumBlock) {
        const std::size_t end = std::min(to, i + kSumBlock);
        long double t00 = 0;
        long double t01 = 0;
        long double t10 = 0;
        long double t11 = 0;
        for (std::size_t j = i; j < end; ++j) {
            const long double x0 = a0[j];
            const long double x1 = a1[j];
            const long double y0 = Joined(b0[j]);
            t00 += x0 * y0;
            t10 += x1 * y0;
            const long double y1 = Joined(b1[j]);
            t01 += x0 * y1;
            t11 += x1 * y1;
        }
        s00->Add(t00);
        s01->Add(t01);
        s10->Add(t10);
        s11->Add(t11);
    }
}

// The pairs of one band of kTileRows members of a parity class, in tiles of kTileColumns.
class TGaussPairWork final : public TBlockWork {
  public:
    TGaussPairWork(const TSplitValue* table, const long double* factors, std::size_t columns,
                   const std::vector<std::int32_t>& members, TGramMatrix& matrix)
        : m_table(table), m_factors(factors), m_columns(columns), m_members(members),
          m_matrix(matrix) {}

    // The band from position p0 of the class.
    TBlockPlan Band(std::size_t p0) {
        m_p0 = p0;
        const std::size_t q0 = p0 / kTileColumns * kTileColumns;
        m_q0 = q0;
        const std::size_t tiles = (m_members.size() - q0 + kTileColumns - 1) / kTileColumns;
        return TBlockPlan{tiles, 1,
                          static_cast<std::uint64_t>(kTileRows * kTileColumns) * m_columns};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::size_t tile = first; tile < last; ++tile) {
            RunTile(m_q0 + tile * kTileColumns, poll);
        }
    }

  private:
    // The row of the member at position p, or of the last member for a position beyond.
    const TSplitValue* Row(std::size_t p) const {
        const std::size_t at = std::min(p, m_members.size() - 1);
        return m_table + static_cast<std::size_t>(m_members[at]) * m_columns;
    }

    void RunTile(std::size_t q0, TBlockPoll& poll) {
        const std::size_t count = m_members.size();
        const std::size_t pEnd = std::min(m_p0 + kTileRows, count);
        const std::size_t qEnd = std::min(q0 + kTileColumns, count);
        TCompensated sums[kTileRows][kTileColumns] = {};
        long double weighted[kTileRows][kStretch];
        for (std::size_t from = 0; from < m_columns; from += kStretch) {
            const std::size_t to = std::min(m_columns, from + kStretch);
            const std::size_t length = to - from;
            for (std::size_t r = 0; r < kTileRows; ++r) {
                const TSplitValue* row = Row(m_p0 + r) + from;
                for (std::size_t j = 0; j < length; ++j) {
                    weighted[r][j] = m_factors[from + j] * Joined(row[j]);
                }
            }
            // Column pairs outside, rows inside: a column's stretch comes from memory once and
            // serves every row of the tile from the first-level cache. N ≤ M: from the column
            // pair holding the diagonal.
            for (std::size_t c = 0; q0 + c < qEnd; c += 2) {
                const TSplitValue* b0 = Row(q0 + c) + from;
                const TSplitValue* b1 = Row(q0 + c + 1) + from;
                for (std::size_t r = 0; r < pEnd - m_p0 && m_p0 + r <= q0 + c; r += 2) {
                    SumTwoByTwo(weighted[r], weighted[r + 1], b0, b1, 0, length, &sums[r][c],
                                &sums[r][c + 1], &sums[r + 1][c], &sums[r + 1][c + 1]);
                }
            }
            poll.Advance(kTileRows * kTileColumns * length);
        }
        const std::size_t order = m_matrix.Order();
        for (std::size_t p = m_p0; p < pEnd; ++p) {
            for (std::size_t q = std::max(p, q0); q < qEnd; ++q) {
                const auto n = static_cast<std::size_t>(m_members[p]);
                const auto m = static_cast<std::size_t>(m_members[q]);
                const long double value = sums[p - m_p0][q - q0].Value();
                m_matrix.Values[n * order + m] = value;
                m_matrix.Values[m * order + n] = value;
            }
        }
    }

    const TSplitValue* m_table;
    const long double* m_factors;
    std::size_t m_columns;
    const std::vector<std::int32_t>& m_members;
    TGramMatrix& m_matrix;
    std::size_t m_p0 = 0;
    std::size_t m_q0 = 0;
};

} // namespace

TGramMatrix GaussTypeGramMatrix(std::optional<TSeries> series, TQuadRule rule,
                                std::int32_t intervals, std::int32_t maxIndex,
                                const ProgressFn& progress) {
    const std::int32_t nodes = intervals + 1;
    if (nodes < GaussRuleMinNodes(rule)) {
        throw std::invalid_argument("GaussTypeGramMatrix: too few nodes for the rule");
    }
    const std::size_t order = static_cast<std::size_t>(maxIndex) + 1;
    const std::size_t half = (static_cast<std::size_t>(nodes) + 1) / 2;
    // The nodes and weights, the table over half of them and the two matrices.
    CheckAllocation(static_cast<std::size_t>(nodes), 2 * sizeof(long double));
    if (series) {
        if (order > std::numeric_limits<std::size_t>::max() / half) {
            throw EOutOfMemory();
        }
        CheckAllocation(order * half, sizeof(TSplitValue));
    }
    CheckAllocation(order * order, 2 * sizeof(long double));

    TGramMatrix matrix = GramMatrixFrame(series, rule, intervals, maxIndex);
    matrix.RuleRun = TRuleRan{rule};
    if (!series) {
        return matrix;
    }
    // Held for the whole matrix; its build asks the progress too, so that a cancel stops it.
    const std::shared_ptr<const TNodesWeights> rulePtr =
        GaussNodes(rule, nodes, [&](std::uint64_t, std::uint64_t) {
            if (progress) {
                progress(0, 1);
            }
        });
    // The rule that ran, as the integrator names it (the same for every pair).
    matrix.RuleRun = IntegrateGaussType(rule, *series, 0, 0, nodes).Ran;

    const TNodesWeights& nw = *rulePtr;
    const bool chebyshevSeries = series == TSeries::Chebyshev;
    const bool skipEnds = rule == TQuadRule::ClenshawCurtis && chebyshevSeries;
    const bool byAngle = rule == TQuadRule::GaussChebyshev && chebyshevSeries;
    const std::size_t first = skipEnds ? 1 : 0;
    const std::size_t columns = half > first ? half - first : 0;
    const bool odd = nodes % 2 != 0;

    // c_j for the nodes of the half.
    std::vector<long double> factors(columns);
    ClearMathFlags();
    for (std::size_t j = 0; j < columns; ++j) {
        const std::size_t i = first + j;
        const long double w = odd && i + 1 == half ? nw.W[i] : 2.0L * nw.W[i];
        if (byAngle || rule != TQuadRule::GaussChebyshev) {
            factors[j] = chebyshevSeries && !byAngle ? w / ChebyshevWeightRoot(nw.X[i]) : w;
        } else {
            factors[j] = w * ChebyshevWeightRoot(nw.X[i]);
        }
    }
    CheckMathFlags();

    // The members by parity: odd-by-even products are odd and sum to 0.
    std::vector<std::int32_t> classes[2];
    for (std::int32_t k = 0; k <= maxIndex; ++k) {
        const bool polynomial = *series == TSeries::Legendre || *series == TSeries::Chebyshev;
        const bool oddMember = polynomial ? k % 2 != 0 : *series == TSeries::Sine;
        classes[oddMember ? 1 : 0].push_back(k);
    }

    // Written in full before it is read: no zeros first.
    const std::unique_ptr<TSplitValue[]> table(new TSplitValue[order * columns]);
    TTableWork tableWork(*series, byAngle, maxIndex, nw, first, columns, table.get());
    const TBlockPlan tablePlan = tableWork.Plan();
    std::uint64_t total = tablePlan.Points * tablePlan.UnitsPerPoint;
    for (const std::vector<std::int32_t>& members : classes) {
        TGaussPairWork pairs(table.get(), factors.data(), columns, members, matrix);
        for (std::size_t p0 = 0; p0 < members.size(); p0 += kTileRows) {
            const TBlockPlan plan = pairs.Band(p0);
            total += plan.Points * plan.UnitsPerPoint;
        }
    }
    std::uint64_t done = 0;
    const ProgressFn phase = [&](std::uint64_t phaseDone, std::uint64_t) {
        if (progress) {
            progress(done + phaseDone, total);
        }
    };
    RunBlocks(tableWork, tablePlan, phase);
    done += tablePlan.Points * tablePlan.UnitsPerPoint;
    if (progress) {
        progress(done, total);
    }
    // A band of rows at a time, reported after each (a short matrix still reports a few times).
    for (const std::vector<std::int32_t>& members : classes) {
        TGaussPairWork pairs(table.get(), factors.data(), columns, members, matrix);
        for (std::size_t p0 = 0; p0 < members.size(); p0 += kTileRows) {
            const TBlockPlan plan = pairs.Band(p0);
            RunBlocks(pairs, plan, phase);
            done += plan.Points * plan.UnitsPerPoint;
            if (progress) {
                progress(done, total);
            }
        }
    }
    return matrix;
}
