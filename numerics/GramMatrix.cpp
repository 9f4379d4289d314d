#include "GramMatrix.h"

#include "GaussRules.h"
#include "GramPasses.h"
#include "LargeBlock.h"
#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <type_traits>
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
// Factors outside that range leave the whole matrix to the pair-by-pair pass.
struct TSplitValue {
    double Hi;
    double Lo;
};

// hi + lo is x for 0 and for 2^-900 ≤ |x| ≤ 2^900: hi is x rounded to 53 bits, lo the rest, at
// most 11 bits, both normal doubles; a zero keeps its sign in both halves.
TSplitValue Split(long double x) {
    const double hi = static_cast<double>(x);
    const double lo = x == 0 ? hi : static_cast<double>(x - static_cast<long double>(hi));
    return {hi, lo};
}

bool FitsFastPass(long double x) {
    constexpr long double kLow = 0x1p-900L;
    constexpr long double kHigh = 0x1p900L;
    const long double size = x < 0 ? -x : x;
    return x == 0 || (size >= kLow && size <= kHigh);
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

// How the fast pass integrates: which sum runs, from which point, and how its value is finished.
enum class TFastSum { Trapezoid, SimpsonPanels, Lmmr };
enum class TFastFinish { TimesH, ThirdTimesH, TimesHThird };
struct TFastRule {
    TFastSum Sum = TFastSum::Trapezoid;
    TFastFinish Finish = TFastFinish::TimesH;
    bool CubicStart = false; // SMSS with an odd count: Simpson, then the cubic on the third
    const char* Name = nullptr;
};

// The rule that runs for rule and intervals when it is one the fast pass does; none otherwise
// (LMMR's guard at one interval).
std::optional<TFastRule> FastRuleOf(TQuadRule rule, std::int32_t intervals) {
    const bool odd = intervals % 2 != 0;
    const TFastRule trapezoid{TFastSum::Trapezoid, TFastFinish::TimesH, false,
                              QuadRuleName(TQuadRule::Trapezoid)};
    const TFastRule simpson = odd ? trapezoid
                                  : TFastRule{TFastSum::SimpsonPanels, TFastFinish::ThirdTimesH,
                                              false, QuadRuleName(TQuadRule::Simpson)};
    switch (rule) {
    case TQuadRule::Trapezoid:
        return trapezoid;
    case TQuadRule::Simpson:
        return simpson;
    case TQuadRule::SMSS:
        if (intervals < 6) {
            return simpson;
        }
        return TFastRule{TFastSum::SimpsonPanels, TFastFinish::TimesHThird, odd,
                         QuadRuleName(TQuadRule::SMSS)};
    case TQuadRule::LMMR:
        if (intervals == 2) {
            return simpson;
        }
        if (intervals >= 3) {
            return TFastRule{TFastSum::Lmmr, TFastFinish::TimesH, false,
                             QuadRuleName(TQuadRule::LMMR)};
        }
        break; // one interval: LMMR's guard
    case TQuadRule::GaussLegendre:
    case TQuadRule::GaussChebyshev:
    case TQuadRule::ClenshawCurtis:
        break; // nodes of their own: no samples
    }
    return std::nullopt;
}

// The fast pass's pairs N ≤ M, in rectangles of kTileRows rows N by kTileColumns columns M.
constexpr std::int32_t kTileRows = 8;
constexpr std::int32_t kTileColumns = 24;
// Panels (or intervals) per stretch: a rectangle's stretches, up to 16 KB a row, stay in the
// second-level cache while its rows N pass over them.
constexpr std::size_t kStretchPanels = 512;

struct TPairSum {
    long double Sum;  // the rule's running sum
    long double Last; // the product at the point where the next term starts
};

// An M factor joined from its split halves: exact.
inline long double Joined(const TSplitValue& v) {
    return static_cast<long double>(v.Hi) + v.Lo;
}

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

#if defined(__x86_64__)
// The written-out kernels below address rows and carried values by these byte offsets.
static_assert(sizeof(long double) == 16 && sizeof(TSplitValue) == 16);
static_assert(offsetof(TSplitValue, Lo) == 8);
static_assert(sizeof(TPairSum) == 32 && offsetof(TPairSum, Last) == 16);

// The three pairs' carried values, TPairSum[3] at %[s], onto the x87 stack and back: y1 s1 y2 s2
// y3 s3 from the top.
#define GRAM_LOAD_THREE_PAIRS                                                                      \
    "fldt 64(%[s])\n\t" /* s3 */                                                                   \
    "fldt 80(%[s])\n\t" /* y3 */                                                                   \
    "fldt 32(%[s])\n\t" /* s2 */                                                                   \
    "fldt 48(%[s])\n\t" /* y2 */                                                                   \
    "fldt 0(%[s])\n\t"  /* s1 */                                                                   \
    "fldt 16(%[s])\n\t" /* y1 */
#define GRAM_STORE_THREE_PAIRS                                                                     \
    "fstpt 16(%[s])\n\t"                                                                           \
    "fstpt 0(%[s])\n\t"                                                                            \
    "fstpt 48(%[s])\n\t"                                                                           \
    "fstpt 32(%[s])\n\t"                                                                           \
    "fstpt 80(%[s])\n\t"                                                                           \
    "fstpt 64(%[s])\n\t"
// The kernels' operands: the byte offset into the rows, the four rows from point i, the stretch's
// length in bytes and the carried values; every x87 register is theirs.
#define GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs)                             \
    : [o] "+r"(offset)                                                                             \
    : [a] "r"((a) + (i)), [w] "r"((wide) + (i)), [b2] "r"((b)[1] + (i)), [b3] "r"((b)[2] + (i)),   \
      [bytes] "r"(bytes), [s] "r"(pairs)                                                           \
    : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"

// SumPairs<SimpsonPanels, 3, true> written out: GCC, one x87 register short there, moves two
// carried values through memory on every panel (an 80-bit store and load each). Between panels
// the stack holds y1 s1 y2 s2 y3 s3 from the top; each (mid + y) is formed in y's register, each
// end product added into it, that sum added into s and the end product kept as the next y: the
// terms and their order are the portable loop's (sums and products commute bit for bit).
void SumThreeSimpsonPanels(const long double* a, const long double* wide,
                           const TSplitValue* const* b, std::size_t i, std::size_t end,
                           TPairSum* pairs) {
    if (i >= end) {
        return;
    }
    const std::size_t bytes = (end - i) * 16; // 16 bytes a point in every row
    std::size_t offset = 0;
    asm volatile(GRAM_LOAD_THREE_PAIRS // the carried values
                 "1:\n\t"
                 // The middle point: N's factor, then t_k = y_k + N·M_k in y_k's place.
                 "fldt 16(%[a],%[o])\n\t"
                 "fldt 16(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "faddp %%st, %%st(2)\n\t"
                 "fldl 16(%[b2],%[o])\n\t"
                 "faddl 24(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "faddp %%st, %%st(4)\n\t"
                 "fldl 16(%[b3],%[o])\n\t"
                 "faddl 24(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "faddp %%st, %%st(5)\n\t"
                 // The end point: e_k = N·M_k; t_k + e_k into s_k; e_k stays as y_k.
                 "fldt 32(%[a],%[o])\n\t"
                 "fldt 32(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(2)\n\t"
                 "fxch %%st(2)\n\t"
                 "faddp %%st, %%st(3)\n\t"
                 "fldl 32(%[b2],%[o])\n\t"
                 "faddl 40(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(4)\n\t"
                 "fxch %%st(4)\n\t"
                 "faddp %%st, %%st(5)\n\t"
                 "fldl 32(%[b3],%[o])\n\t"
                 "faddl 40(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "fadd %%st, %%st(5)\n\t"
                 "fxch %%st(5)\n\t"
                 "faddp %%st, %%st(6)\n\t"
                 "addq $32, %[o]\n\t"
                 "cmpq %[bytes], %[o]\n\t"
                 "jb 1b\n\t" GRAM_STORE_THREE_PAIRS // the carried values back
                     GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs));
}

// SumPairs<Trapezoid, 3, true> written out with the same stack (GCC's code for it, shuffling the
// stack, is no faster than with every M factor split): at each point the product e_k = N·M_k is
// added into y_k's register, that sum added into s_k and e_k kept as the next y_k.
void SumThreeTrapezoids(const long double* a, const long double* wide, const TSplitValue* const* b,
                        std::size_t i, std::size_t end, TPairSum* pairs) {
    if (i >= end) {
        return;
    }
    const std::size_t bytes = (end - i) * 16;
    std::size_t offset = 0;
    asm volatile(GRAM_LOAD_THREE_PAIRS // the carried values
                 "1:\n\t"
                 "fldt 16(%[a],%[o])\n\t"
                 "fldt 16(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(2)\n\t"
                 "fxch %%st(2)\n\t"
                 "faddp %%st, %%st(3)\n\t"
                 "fldl 16(%[b2],%[o])\n\t"
                 "faddl 24(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(4)\n\t"
                 "fxch %%st(4)\n\t"
                 "faddp %%st, %%st(5)\n\t"
                 "fldl 16(%[b3],%[o])\n\t"
                 "faddl 24(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "fadd %%st, %%st(5)\n\t"
                 "fxch %%st(5)\n\t"
                 "faddp %%st, %%st(6)\n\t"
                 "addq $16, %[o]\n\t"
                 "cmpq %[bytes], %[o]\n\t"
                 "jb 1b\n\t" GRAM_STORE_THREE_PAIRS // the carried values back
                     GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs));
}
#undef GRAM_LOAD_THREE_PAIRS
#undef GRAM_STORE_THREE_PAIRS
#undef GRAM_THREE_PAIRS_OPERANDS
#endif

// Up to three pairs of one row N: with three, the first pair's M factors come from wide.
template <int Pairs>
void SumPairs(bool panels, const long double* a, const long double* wide,
              const TSplitValue* const* b, std::size_t i, std::size_t end, TPairSum* pairs,
              std::integral_constant<int, Pairs>) {
    constexpr bool kWide = Pairs == 3;
#if defined(__x86_64__)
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

class TTileWork final : public TBlockWork {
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

    TBlockPlan Plan() const {
        const std::uint64_t pairs = static_cast<std::uint64_t>(kTileRows) * kTileColumns;
        return TBlockPlan{m_tiles.size(), 1, pairs * m_points * kPairUnitsPerPoint / 4};
    }

    // A fault (none is possible within the range the pass accepts) is kept for the caller,
    // which then runs the pair-by-pair pass.
    bool Faulted() const { return m_faulted.load(); }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        for (std::size_t tile = first; tile < last; ++tile) {
            RunTile(m_tiles[tile].first, m_tiles[tile].second);
        }
        if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
            std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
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
                const long double* a = scaled.data() - i0;
                std::int32_t m = std::max(m0, n);
                TPairSum* rowSums = sums[n - n0] - m0;
                for (; m + 2 < mEnd; m += 3) {
                    const TSplitValue* b[] = {SplitRow(m), SplitRow(m + 1), SplitRow(m + 2)};
                    SumPairs(panels, a, Row(m), b, i0, i1, rowSums + m,
                             std::integral_constant<int, 3>());
                }
                if (m + 1 < mEnd) {
                    const TSplitValue* b[] = {SplitRow(m), SplitRow(m + 1)};
                    SumPairs(panels, a, Row(m), b, i0, i1, rowSums + m,
                             std::integral_constant<int, 2>());
                } else if (m < mEnd) {
                    const TSplitValue* b[] = {SplitRow(m)};
                    SumPairs(panels, a, Row(m), b, i0, i1, rowSums + m,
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

TGramMatrix ComputeGramMatrix(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                              std::int32_t maxIndex, const ProgressFn& progress) {
    if (intervals < 1 || maxIndex < 0) {
        throw std::invalid_argument("ComputeGramMatrix: needs intervals >= 1 and maxIndex >= 0");
    }
    if (intervals == std::numeric_limits<std::int32_t>::max()) {
        throw EOutOfMemory(); // intervals + 1 points: beyond the grid's 32-bit index, as in the
                              // check
    }
    if (const std::optional<TGaussRule> gauss = GaussRuleOf(rule)) {
        return GaussTypeGramMatrix(series, *gauss, intervals, maxIndex, progress);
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
    std::optional<TTileWork> tiles;
    std::optional<TPairWork> pairs;
    TBlockPlan tilePlan;
    TBlockPlan pairPlan;
    if (fastRule) {
        tiles.emplace(*fastRule, intervals, maxIndex, rows.Data(), splitRows.Data(), matrix);
        tilePlan = tiles->Plan();
    } else {
        pairs.emplace(series, rule, intervals, maxIndex, rows.Data(), roots.data(), products,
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
            matrix.RuleRun = fastRule->Name;
            return matrix;
        }
        done += tilePlan.Points * tilePlan.UnitsPerPoint;
    }
    if (!pairs) {
        // Factors out of the fast pass's range, or a fault in it (not possible in range): the
        // pair-by-pair pass, which reports a fault as the check does.
        pairs.emplace(series, rule, intervals, maxIndex, rows.Data(), roots.data(), products,
                      matrix);
        pairPlan = pairs->Plan();
        total = done + pairPlan.Points * pairPlan.UnitsPerPoint;
    }
    RunBlocks(*pairs, pairPlan, phase);
    return matrix;
}
