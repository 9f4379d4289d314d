#include "GramX87Kernels.h"

#include "Math.h"
#include "Quadrature.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// The fast pass for the sine, cosine and Legendre series under every rule (LMMR's guard at one
// interval aside). Every product there is fN·fM at every point, and the x87 unit, the only one
// with 80-bit arithmetic, starts one multiply or add per cycle; its 80-bit load takes about four
// cycles but runs beside the arithmetic. So pairs are computed in blocks: a block's factor rows
// are read a stretch of points at a time from the cache, up to three pairs of one row N run side
// by side with their sums kept in registers (one pair for LMMR, whose five carried values fill
// the register stack), and each sum still adds its terms one by one in the rule's own order. Two
// things shorten the inner loop without changing a bit:
// - Most M factors are read as two doubles, hi + lo, which one addition joins exactly: an add
//   instead of the 80-bit load, so that the loads N's factors and a third of the M factors take
//   hide behind the arithmetic.
// - For Simpson's panels and the trapezoids the N factor is scaled beforehand by the rule's power
//   of two (4 for Simpson's middle point, ½ for the trapezoids): with every factor 0 or of a
//   magnitude within 2^±900, each product and each sum stays normal and finite, where scaling by a
//   power of two commutes with rounding.
// Factors outside that range leave the whole matrix to the pair-by-pair pass. The two kernels
// GCC does not keep in registers are written out in GramX87Kernels.h.

namespace {

// The fast pass's pairs N ≤ M, in rectangles of kTileRows rows N by kTileColumns columns M.
constexpr std::int32_t kTileRows = 8;
constexpr std::int32_t kTileColumns = 24;
// Panels (or intervals) per stretch: a rectangle's stretches, up to 16 KB a row, stay in the
// second-level cache while its rows N pass over them.
constexpr std::size_t kStretchPanels = 512;

// Terms from point i on while i < end, for one to three pairs of one row N: a holds N's factors
// scaled by the rule's power of two where the rule scales them; the first pair reads its M
// factors as they are from wide when Wide is set, every other M factor is read split from b[k].
// The x87 unit takes one arithmetic operation per cycle, and its 80-bit load, about one per four
// cycles, runs beside them where joining a split value takes an operation: so N's factor comes by
// the 80-bit load, and with three pairs (six carried values, N's factor and the product in hand
// fill the eight registers) one of the three M factors as well.
template <TFastSum Sum, int Pairs, bool Wide>
void SumPairs(const long double* a, const long double* wide, const TSplitValue* const* b,
              std::size_t i, std::size_t end, TPairSum* pairs) {
    static_assert(Pairs >= 1 && Pairs <= 3);
    static_assert(!Wide || Pairs == 3);
    const auto m1 = [&](std::size_t j) { return Wide ? wide[j] : Joined(b[0][j]); };
    const TSplitValue* b2 = b[Pairs >= 2 ? 1 : 0];
    const TSplitValue* b3 = b[Pairs >= 3 ? 2 : 0];
    long double s1 = pairs[0].Sum;
    long double y1 = pairs[0].Last;
    long double s2 = Pairs >= 2 ? pairs[1].Sum : 0.0L;
    long double y2 = Pairs >= 2 ? pairs[1].Last : 0.0L;
    long double s3 = Pairs >= 3 ? pairs[2].Sum : 0.0L;
    long double y3 = Pairs >= 3 ? pairs[2].Last : 0.0L;
    if constexpr (Sum == TFastSum::SimpsonPanels) {
        for (; i < end; i += 2) {
            // (mid + y) is formed as soon as mid is, in y's register.
            const long double aMid = a[i + 1];
            const long double t1 = aMid * m1(i + 1) + y1;
            long double t2 = 0.0L;
            long double t3 = 0.0L;
            if constexpr (Pairs >= 2) {
                t2 = aMid * Joined(b2[i + 1]) + y2;
            }
            if constexpr (Pairs >= 3) {
                t3 = aMid * Joined(b3[i + 1]) + y3;
            }
            const long double aEnd = a[i + 2];
            y1 = aEnd * m1(i + 2);
            s1 = s1 + (t1 + y1);
            if constexpr (Pairs >= 2) {
                y2 = aEnd * Joined(b2[i + 2]);
                s2 = s2 + (t2 + y2);
            }
            if constexpr (Pairs >= 3) {
                y3 = aEnd * Joined(b3[i + 2]);
                s3 = s3 + (t3 + y3);
            }
        }
    } else {
        for (; i < end; ++i) {
            const long double aNext = a[i + 1];
            const long double next1 = aNext * m1(i + 1);
            s1 = s1 + (y1 + next1);
            y1 = next1;
            if constexpr (Pairs >= 2) {
                const long double next2 = aNext * Joined(b2[i + 1]);
                s2 = s2 + (y2 + next2);
                y2 = next2;
            }
            if constexpr (Pairs >= 3) {
                const long double next3 = aNext * Joined(b3[i + 1]);
                s3 = s3 + (y3 + next3);
                y3 = next3;
            }
        }
    }
    pairs[0] = {s1, y1};
    if constexpr (Pairs >= 2) {
        pairs[1] = {s2, y2};
    }
    if constexpr (Pairs >= 3) {
        pairs[2] = {s3, y3};
    }
}

// Up to three pairs of one row N: with three, the first pair's M factors come from wide.
template <int Pairs>
void SumPairs(bool panels, const long double* a, const long double* wide,
              const TSplitValue* const* b, std::size_t i, std::size_t end, TPairSum* pairs,
              std::integral_constant<int, Pairs>) {
    constexpr bool kWide = Pairs == 3;
#if defined(GRAM_HAS_X87_KERNELS)
    if constexpr (kWide) {
        if (panels) {
            SumThreeSimpsonPanels(a, wide, b, i, end, pairs);
        } else {
            SumThreeTrapezoids(a, wide, b, i, end, pairs);
        }
        return;
    }
#endif
    if (panels) {
        SumPairs<TFastSum::SimpsonPanels, Pairs, kWide>(a, wide, b, i, end, pairs);
    } else {
        SumPairs<TFastSum::Trapezoid, Pairs, kWide>(a, wide, b, i, end, pairs);
    }
}

// x·2^step for a factor within the fast pass's range, where that is exact: the step is added to
// the biased exponent in the sign-and-exponent word, a zero left as it is. The 80-bit store
// that x·4 would take costs more than the products it serves.
void ScaleByPowerOfTwo(long double& x, int step) {
    std::uint16_t top = 0;
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof top);
    if ((top & 0x7fff) != 0) {
        top = static_cast<std::uint16_t>(top + step);
        std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &top, sizeof top);
    }
}

// LMMR's two sums over its interior intervals, s1 over the inner and s2 over the outer points of
// each, with the last three products carried: W0..W2 are the products at i, i + 1 and i + 2.
struct TLmmrSums {
    long double S1;
    long double S2;
    long double W0;
    long double W1;
    long double W2;
};

// Intervals i to end − 1 for one pair: a holds N's factors, b the M factors split. The five
// carried values fill the register stack, so pairs run one at a time.
void SumLmmr(const long double* a, const TSplitValue* b, std::size_t i, std::size_t end,
             TLmmrSums& pair) {
    long double s1 = pair.S1;
    long double s2 = pair.S2;
    long double w0 = pair.W0;
    long double w1 = pair.W1;
    long double w2 = pair.W2;
    for (; i < end; ++i) {
        const long double w3 = a[i + 3] * (static_cast<long double>(b[i + 3].Hi) + b[i + 3].Lo);
        s1 = (s1 + w1) + w2;
        s2 = (s2 + w0) + w3;
        w0 = w1;
        w1 = w2;
        w2 = w3;
    }
    pair = {s1, s2, w0, w1, w2};
}

class TTileWork final : public TGramPass {
  public:
    TTileWork(const TFastRule& rule, std::int32_t intervals, std::int32_t maxIndex,
              const long double* rows, const TSplitValue* splitRows, TGramMatrix& matrix)
        : m_rule(rule), m_intervals(intervals), m_maxIndex(maxIndex),
          m_points(static_cast<std::size_t>(intervals) + 1), m_rows(rows), m_splitRows(splitRows),
          m_matrix(matrix) {
        for (std::int32_t n0 = 0; n0 <= maxIndex; n0 += kTileRows) {
            for (std::int32_t m0 = n0 / kTileColumns * kTileColumns; m0 <= maxIndex;
                 m0 += kTileColumns) {
                m_tiles.emplace_back(n0, m0);
            }
        }
    }

    TBlockPlan Plan() const override {
        const std::uint64_t pairs = static_cast<std::uint64_t>(kTileRows) * kTileColumns;
        return TBlockPlan{m_tiles.size(), 1, pairs * m_points * kPairUnitsPerPoint / 4};
    }

    // A fault (none is possible within the range the pass accepts) is kept for the caller,
    // which then runs the pair-by-pair pass.
    bool Faulted() const override { return m_faulted.load(); }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        for (std::size_t tile = first; tile < last; ++tile) {
            RunTile(m_tiles[tile].first, m_tiles[tile].second);
        }
        if (std::fetestexcept(kMathFaultFlags) != 0) {
            std::feclearexcept(kMathFaultFlags);
            m_faulted.store(true);
        }
    }

  private:
    const long double* Row(std::int32_t k) const {
        return m_rows + static_cast<std::size_t>(k) * m_points;
    }
    const TSplitValue* SplitRow(std::int32_t k) const {
        return m_splitRows + static_cast<std::size_t>(k) * m_points;
    }

    void RunTile(std::int32_t n0, std::int32_t m0) {
        const std::int32_t nEnd = std::min(n0 + kTileRows, m_maxIndex + 1);
        const std::int32_t mEnd = std::min(m0 + kTileColumns, m_maxIndex + 1);
        if (m_rule.Sum == TFastSum::Lmmr) {
            RunLmmrTile(n0, nEnd, m0, mEnd);
            return;
        }
        const bool panels = m_rule.Sum == TFastSum::SimpsonPanels;
        // The sum's terms start at point `from`; Simpson's panels run while from ≤ R − 2.
        const std::size_t from = m_rule.CubicStart ? 3 : 0;
        const std::size_t steps = panels ? (m_points - 1 - from) / 2 : m_points - 1;
        const std::size_t stepPoints = panels ? 2 : 1;
        const int exponentStep = panels ? 2 : -1; // × 4 or × ½

        TPairSum sums[kTileRows][kTileColumns];
        for (std::int32_t n = n0; n < nEnd; ++n) {
            for (std::int32_t m = std::max(m0, n); m < mEnd; ++m) {
                sums[n - n0][m - m0] = StartSum(n, m);
            }
        }
        thread_local std::vector<long double> scaled;
        const std::size_t stretchPoints = kStretchPanels * stepPoints;
        scaled.resize(stretchPoints + 2);
        for (std::size_t step = 0; step < steps; step += kStretchPanels) {
            const std::size_t stepEnd = std::min(steps, step + kStretchPanels);
            const std::size_t i0 = from + step * stepPoints;
            const std::size_t i1 = from + stepEnd * stepPoints;
            for (std::int32_t n = n0; n < nEnd; ++n) {
                // N's factors from i0 to i1, scaled where the sum reads a scaled product.
                const long double* row = Row(n);
                std::memcpy(scaled.data(), row + i0, (i1 - i0 + 1) * sizeof(long double));
                const std::size_t firstScaled = panels ? 1 : 0; // i0 − from is even
                for (std::size_t j = firstScaled; j <= i1 - i0; j += stepPoints) {
                    ScaleByPowerOfTwo(scaled[j], exponentStep);
                }
                // Every row from point i0 on, so that the sums run over points 0 … i1 − i0.
                const long double* a = scaled.data();
                const std::size_t length = i1 - i0;
                std::int32_t m = std::max(m0, n);
                TPairSum* rowSums = sums[n - n0];
                for (; m + 2 < mEnd; m += 3) {
                    const TSplitValue* b[] = {SplitRow(m) + i0, SplitRow(m + 1) + i0,
                                              SplitRow(m + 2) + i0};
                    SumPairs(panels, a, Row(m) + i0, b, 0, length, rowSums + (m - m0),
                             std::integral_constant<int, 3>());
                }
                if (m + 1 < mEnd) {
                    const TSplitValue* b[] = {SplitRow(m) + i0, SplitRow(m + 1) + i0};
                    SumPairs(panels, a, Row(m) + i0, b, 0, length, rowSums + (m - m0),
                             std::integral_constant<int, 2>());
                } else if (m < mEnd) {
                    const TSplitValue* b[] = {SplitRow(m) + i0};
                    SumPairs(panels, a, Row(m) + i0, b, 0, length, rowSums + (m - m0),
                             std::integral_constant<int, 1>());
                }
            }
        }
        const std::size_t order = m_matrix.Order();
        for (std::int32_t n = n0; n < nEnd; ++n) {
            for (std::int32_t m = std::max(m0, n); m < mEnd; ++m) {
                const long double value = Finish(sums[n - n0][m - m0].Sum);
                m_matrix.Values[static_cast<std::size_t>(n) * order + static_cast<std::size_t>(m)] =
                    value;
                m_matrix.Values[static_cast<std::size_t>(m) * order + static_cast<std::size_t>(n)] =
                    value;
            }
        }
    }

    // LMMR: the bulk sums over intervals 0 … R − 3 in stretches, N's factors read as they are;
    // then the end formulas and the result in the rule's order.
    void RunLmmrTile(std::int32_t n0, std::int32_t nEnd, std::int32_t m0, std::int32_t mEnd) {
        const std::size_t steps = m_points - 3; // intervals i = 0 … R − 3
        TLmmrSums sums[kTileRows][kTileColumns];
        for (std::int32_t n = n0; n < nEnd; ++n) {
            const long double* fN = Row(n);
            for (std::int32_t m = std::max(m0, n); m < mEnd; ++m) {
                const long double* fM = Row(m);
                sums[n - n0][m - m0] = {0.0L, 0.0L, fN[0] * fM[0], fN[1] * fM[1], fN[2] * fM[2]};
            }
        }
        for (std::size_t step = 0; step < steps; step += kStretchPanels) {
            const std::size_t stepEnd = std::min(steps, step + kStretchPanels);
            for (std::int32_t n = n0; n < nEnd; ++n) {
                for (std::int32_t m = std::max(m0, n); m < mEnd; ++m) {
                    SumLmmr(Row(n), SplitRow(m), step, stepEnd, sums[n - n0][m - m0]);
                }
            }
        }
        const long double h = 2.0L / m_intervals;
        const std::size_t last = m_points - 1;
        const std::size_t order = m_matrix.Order();
        for (std::int32_t n = n0; n < nEnd; ++n) {
            const long double* fN = Row(n);
            for (std::int32_t m = std::max(m0, n); m < mEnd; ++m) {
                const long double* fM = Row(m);
                const TLmmrSums& sum = sums[n - n0][m - m0];
                const long double y0 = fN[0] * fM[0];
                const long double y1 = fN[1] * fM[1];
                const long double y2 = fN[2] * fM[2];
                const long double a = ((5.0L * y0 + 8.0L * y1) - y2) / 12.0L;
                const long double s = (13.0L * sum.S1 - sum.S2) / 24.0L;
                const long double yR2 = fN[last - 2] * fM[last - 2];
                const long double yR1 = fN[last - 1] * fM[last - 1];
                const long double yR = fN[last] * fM[last];
                const long double b = ((8.0L * yR1 - yR2) + 5.0L * yR) / 12.0L;
                const long double value = ((a + s) + b) * h;
                m_matrix.Values[static_cast<std::size_t>(n) * order + static_cast<std::size_t>(m)] =
                    value;
                m_matrix.Values[static_cast<std::size_t>(m) * order + static_cast<std::size_t>(n)] =
                    value;
            }
        }
    }

    // The sum before the first term of the bulk, and the product it starts from.
    TPairSum StartSum(std::int32_t n, std::int32_t m) const {
        const long double* fN = Row(n);
        const long double* fM = Row(m);
        if (m_rule.Sum == TFastSum::Trapezoid) {
            // The terms (y_i + y_(i+1))/2 as y_i/2 + y_(i+1)/2: the products halved.
            return {0.0L, (fN[0] * 0.5L) * fM[0]};
        }
        if (!m_rule.CubicStart) {
            return {0.0L, fN[0] * fM[0]};
        }
        const long double f0 = fN[0] * fM[0];
        const long double f1 = fN[1] * fM[1];
        const long double f2 = fN[2] * fM[2];
        const long double f3 = fN[3] * fM[3];
        const long double f4 = fN[4] * fM[4];
        long double s = (4.0L * f1 + f0) + f2;
        const long double correction = (13.0L * (f2 + f3) - (f1 + f4)) / 8.0L;
        s = s + correction;
        return {s, f3};
    }

    long double Finish(long double s) const {
        const long double h = 2.0L / m_intervals;
        switch (m_rule.Finish) {
        case TFastFinish::TimesH:
            return s * h;
        case TFastFinish::ThirdTimesH:
            return (s / 3.0L) * h;
        case TFastFinish::TimesHThird:
            break;
        }
        return (s * h) / 3.0L;
    }

    TFastRule m_rule;
    std::int32_t m_intervals;
    std::int32_t m_maxIndex;
    std::size_t m_points;
    const long double* m_rows;
    const TSplitValue* m_splitRows;
    TGramMatrix& m_matrix;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_tiles;
    std::atomic<bool> m_faulted{false};
};

} // namespace

std::optional<TFastRule> FastRuleOf(TQuadRule rule, std::int32_t intervals) {
    const bool odd = intervals % 2 != 0;
    const TFastRule trapezoid{TFastSum::Trapezoid, TFastFinish::TimesH, false,
                              TQuadRule::Trapezoid};
    const TFastRule simpson = odd ? trapezoid
                                  : TFastRule{TFastSum::SimpsonPanels, TFastFinish::ThirdTimesH,
                                              false, TQuadRule::Simpson};
    switch (rule) {
    case TQuadRule::Trapezoid:
        return trapezoid;
    case TQuadRule::Simpson:
        return simpson;
    case TQuadRule::SMSS:
        if (intervals < 6) {
            return simpson;
        }
        return TFastRule{TFastSum::SimpsonPanels, TFastFinish::TimesHThird, odd, TQuadRule::SMSS};
    case TQuadRule::LMMR:
        if (intervals == 2) {
            return simpson;
        }
        if (intervals >= 3) {
            return TFastRule{TFastSum::Lmmr, TFastFinish::TimesH, false, TQuadRule::LMMR};
        }
        break; // one interval: LMMR's guard
    case TQuadRule::GaussLegendre:
    case TQuadRule::GaussChebyshev:
    case TQuadRule::ClenshawCurtis:
        break; // nodes of their own: no samples
    }
    return std::nullopt;
}

std::unique_ptr<TGramPass> MakeFastPass(const TFastRule& rule, std::int32_t intervals,
                                        std::int32_t maxIndex, const long double* rows,
                                        const TSplitValue* splitRows, TGramMatrix& matrix) {
    return std::make_unique<TTileWork>(rule, intervals, maxIndex, rows, splitRows, matrix);
}
