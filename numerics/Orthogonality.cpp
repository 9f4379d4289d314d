#include "Orthogonality.h"

#include "Math.h"
#include "Polynomials.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kSignDeadZone = 1e-20L;

long double SinFactor(long double index, long double x) {
    return std::sin((index * x) * kPi);
}

long double CosFactor(long double index, long double x) {
    return std::cos((index * x) * kPi);
}

// Sine, cosine or square-wave product: the factor for n first, then the one for m, then the
// product. With n = m the second factor is the first: the same call gives the same bits.
long double TrigProduct(TSeries series, long double n, long double m, bool same, long double x) {
    if (series == TSeries::SquareWave) {
        const std::int32_t sN = SignOf(CosFactor(n, x));
        const std::int32_t sM = same ? sN : SignOf(CosFactor(m, x));
        return static_cast<long double>(sN * sM);
    }
    const bool sine = series == TSeries::Sine;
    const long double fN = sine ? SinFactor(n, x) : CosFactor(n, x);
    const long double fM = same ? fN : (sine ? SinFactor(m, x) : CosFactor(m, x));
    return fN * fM;
}

// T_n(x)·T_m(x) divided by the weight's root √(1 − x·x), in that order.
long double ChebyshevWeighted(long double product, long double x) {
    return product / ChebyshevWeightRoot(x);
}

} // namespace

long double TrigFactor(TSeries series, long double index, long double x) {
    switch (series) {
    case TSeries::Sine:
        return SinFactor(index, x);
    case TSeries::SquareWave:
        return static_cast<long double>(SignOf(CosFactor(index, x)));
    default:
        return CosFactor(index, x);
    }
}

long double ChebyshevWeightRoot(long double x) {
    const long double square = x * x;
    const long double rest = 1.0L - square;
    return std::sqrt(rest);
}

std::int32_t SignOf(long double x) {
    if (x > kSignDeadZone) {
        return 1;
    }
    if (x < -kSignDeadZone) {
        return -1;
    }
    return 0;
}

long double ProductSample(TSeries series, std::int32_t n, std::int32_t m, long double x) {
    const long double nIndex = static_cast<long double>(n);
    const long double mIndex = static_cast<long double>(m);
    switch (series) {
    case TSeries::Legendre: {
        const long double fN = LegendreP(n, x);
        const long double fM = LegendreP(m, x);
        return fN * fM;
    }
    case TSeries::Chebyshev: {
        const long double fN = ChebyshevT(n, x);
        const long double fM = ChebyshevT(m, x);
        return ChebyshevWeighted(fN * fM, x);
    }
    case TSeries::Sine:
    case TSeries::Cosine:
    case TSeries::SquareWave:
        break;
    }
    return TrigProduct(series, nIndex, mIndex, n == m, x);
}

namespace {

// Sine, cosine and square waves: the samples are independent, each costs one or two calls of
// the extended sine or cosine (one when n = m: the same call gives the same bits).
class TTrigProductWork final : public TBlockWork {
  public:
    static constexpr std::size_t kBlockSize = 256;
    // Progress units per point: a sine costs about as much as a dozen recurrence steps.
    static constexpr std::uint64_t kUnitsPerPoint = 16;

    TTrigProductWork(TSeries series, std::int32_t n, std::int32_t m, const TGraphArr& data)
        : m_series(series), m_n(static_cast<long double>(n)), m_m(static_cast<long double>(m)),
          m_same(n == m), m_points(data.Data()) {}

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        for (std::size_t i = first; i < last; ++i) {
            m_points[i].Y = Sample(m_points[i].X);
        }
    }

  private:
    long double Sample(long double x) const { return TrigProduct(m_series, m_n, m_m, m_same, x); }

    TSeries m_series;
    long double m_n;
    long double m_m;
    bool m_same;
    TGraphPoint* m_points;
};

// x + h + h + …, steps additions in turn, each rounded: the abscissa chain of FillAbscissae.
// Kept apart so that x stays on the register stack.
[[gnu::noinline]] long double Advance(long double x, long double h, std::size_t steps) {
    for (std::size_t i = 0; i < steps; ++i) {
        x = x + h;
    }
    return x;
}

// Legendre and Chebyshev products. A block of points sweeps k = 2 … max(n, m) once, every
// point carrying its own P_(k−1) and P_(k−2), and keeps P_min(n, m) on the way, so that n = m
// costs one evaluation and n ≠ m the longer one. The passes go in chunks: per chunk the
// Legendre quotients are formed once for the whole block, and two points at a time run through
// the chunk in registers, their independent chains overlapping. Every pass is the evaluators'
// pass on the same operands, so the samples are theirs bit for bit.
class TPolynomialProductWork final : public TBlockWork {
  public:
    static constexpr std::size_t kMaxBlock = 64;
    static constexpr std::size_t kMinBlock = 16;
    static constexpr std::int64_t kChunk = 128;

    TPolynomialProductWork(TFamily family, std::int32_t n, std::int32_t m, const TGraphArr& data)
        : m_family(family), m_n(n), m_m(m), m_low(std::min(n, m)), m_high(std::max(n, m)),
          m_points(data.Data()), m_count(data.Length()) {}

    // A short sweep writes the abscissae itself, point by point where it samples, so that both
    // threads touch their own memory first and no abscissa is loaded back. The abscissae are
    // FillAbscissae's: X_(i+1) = X_i + h from X_0 = −1; this runs that chain once, keeping every
    // kCheckpoint-th value, from which a block carries it on to its own points.
    bool WritesAbscissae() const { return Short(); }
    void FormCheckpoints(std::int32_t intervals, const ProgressFn& progress) {
        constexpr std::size_t stretch = std::size_t{1} << 18; // a multiple of kCheckpoint
        const long double h = 2.0L / static_cast<long double>(intervals);
        m_h = h;
        m_checkpoints.resize((m_count + kCheckpoint - 1) / kCheckpoint);
        long double* const checkpoint = m_checkpoints.data();
        long double x = -1.0L;
        for (std::size_t first = 0; first < m_count; first += stretch) {
            const std::size_t last = std::min(m_count, first + stretch);
            for (std::size_t c = first; c < last; c += kCheckpoint) {
                checkpoint[c / kCheckpoint] = x;
                x = Advance(x, h, std::min(last - c, kCheckpoint));
            }
            if (progress && m_count > stretch) {
                progress(last, m_count);
            }
        }
    }

    TBlockPlan Plan() const {
        // Eight blocks or more where the grid allows, for an even share of both threads; a short
        // sweep runs point by point in registers, in longer blocks.
        const std::size_t most = Short() ? kMaxShortBlock : kMaxBlock;
        const std::size_t block = std::clamp((m_count + 7) / 8, kMinBlock, most);
        const std::uint64_t passes = m_high > 1 ? static_cast<std::uint64_t>(m_high) - 1 : 1;
        return TBlockPlan{m_count, block, passes};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        if (Short()) {
            const bool same = m_low == m_high;
            if (m_family == TFamily::Legendre) {
                same ? RunShort<TFamily::Legendre, true>(first, last)
                     : RunShort<TFamily::Legendre, false>(first, last);
            } else {
                same ? RunShort<TFamily::Chebyshev, true>(first, last)
                     : RunShort<TFamily::Chebyshev, false>(first, last);
            }
            poll.Advance((last - first) *
                         (m_high > 1 ? static_cast<std::uint64_t>(m_high) - 1 : 1));
            return;
        }
        if (m_family == TFamily::Chebyshev) {
            // The end points are set afterwards from their neighbours.
            first = std::max<std::size_t>(first, 1);
            last = std::min(last, m_count - 1);
        }
        for (std::size_t group = first; group < last; group += kMaxBlock) {
            RunGroup(group, std::min(last - group, kMaxBlock), poll);
        }
    }

  private:
    static constexpr std::size_t kMaxShortBlock = 4096;
    static constexpr std::size_t kCheckpoint = 256;

    // Sweeps of at most one chunk of passes: each point's recurrence stays in registers from its
    // abscissa to its sample, with no 80-bit store between, which at a few passes would cost
    // more than the passes themselves.
    bool Short() const { return m_high - 1 <= kChunk; }

    // Same: N = M, so that the low member is the high one.
    template <TFamily Family, bool Same> void RunShort(std::size_t first, std::size_t last) const {
        long double q1[kChunk];
        long double q2[kChunk];
        const std::size_t passes = m_high > 1 ? static_cast<std::size_t>(m_high) - 1 : 0;
        if constexpr (Family == TFamily::Legendre) {
            for (std::size_t c = 0; c < passes; ++c) {
                const TLegendreQuotients q = LegendreQuotients(static_cast<std::int64_t>(c) + 2);
                q1[c] = q.Q1;
                q2[c] = q.Q2;
            }
        }
        // The pass after which P_(k−1) holds P_low, for low ≥ 2.
        const std::size_t lowPass = m_low >= 2 ? static_cast<std::size_t>(m_low) - 2 : passes;
        const auto step = [&](long double x, long double twoX, std::size_t c, long double p1,
                              long double p2) {
            if constexpr (Family == TFamily::Legendre) {
                return LegendreNext(x, q1[c], q2[c], p1, p2);
            } else {
                return ChebyshevNext(twoX, p1, p2);
            }
        };
        const auto store = [&](std::size_t i, long double x, long double top, long double low) {
            const long double high = m_high == 0 ? 1.0L : top;
            const long double other = Same ? high : low;
            const long double fN = m_n >= m_m ? high : other;
            const long double fM = m_n >= m_m ? other : high;
            const long double product = fN * fM;
            m_points[i].X = x;
            m_points[i].Y = Family == TFamily::Legendre ? product : ChebyshevWeighted(product, x);
        };

        // The abscissa chain carried from its checkpoint to the first point.
        const long double h = m_h;
        long double x = m_checkpoints[first / kCheckpoint];
        x = Advance(x, h, first % kCheckpoint);
        std::size_t i = first;
        // The Chebyshev end points are set afterwards from their neighbours: only their abscissa.
        if (Family == TFamily::Chebyshev && i == 0 && i < last) {
            m_points[0].X = x;
            x = x + h;
            ++i;
        }
        const std::size_t end = Family == TFamily::Chebyshev && last == m_count ? last - 1 : last;
        for (; i + 1 < end; i += 2) {
            const long double xA = x;
            const long double xB = xA + h;
            x = xB + h;
            const long double twoXA = Family == TFamily::Chebyshev ? 2.0L * xA : 0.0L;
            const long double twoXB = Family == TFamily::Chebyshev ? 2.0L * xB : 0.0L;
            long double a1 = xA;
            long double a2 = 1.0L;
            long double b1 = xB;
            long double b2 = 1.0L;
            long double lowA = m_low == 0 ? 1.0L : xA;
            long double lowB = m_low == 0 ? 1.0L : xB;
            for (std::size_t c = 0; c < passes; ++c) {
                const long double ra = step(xA, twoXA, c, a1, a2);
                const long double rb = step(xB, twoXB, c, b1, b2);
                a2 = a1;
                a1 = ra;
                b2 = b1;
                b1 = rb;
                if (!Same && c == lowPass) {
                    lowA = a1;
                    lowB = b1;
                }
            }
            store(i, xA, a1, lowA);
            store(i + 1, xB, b1, lowB);
        }
        if (i < end) {
            const long double twoX = Family == TFamily::Chebyshev ? 2.0L * x : 0.0L;
            long double p1 = x;
            long double p2 = 1.0L;
            long double low = m_low == 0 ? 1.0L : x;
            for (std::size_t c = 0; c < passes; ++c) {
                const long double r = step(x, twoX, c, p1, p2);
                p2 = p1;
                p1 = r;
                if (!Same && c == lowPass) {
                    low = p1;
                }
            }
            store(i, x, p1, low);
            x = x + h;
            ++i;
        }
        if (i < last) {
            m_points[i].X = x; // the last Chebyshev point
        }
    }

    void RunGroup(std::size_t first, std::size_t count, TBlockPoll& poll) const {
        long double x[kMaxBlock];
        long double p1[kMaxBlock]; // P_(k−1), then P_k
        long double p2[kMaxBlock]; // P_(k−2), then P_(k−1)
        long double low[kMaxBlock];
        for (std::size_t j = 0; j < count; ++j) {
            x[j] = m_points[first + j].X;
            p1[j] = x[j];
            p2[j] = 1.0L;
            low[j] = m_low == 0 ? 1.0L : x[j];
        }
        for (std::int64_t k = 2; k <= m_high;) {
            std::int64_t end = std::min(k + kChunk - 1, static_cast<std::int64_t>(m_high));
            if (k <= m_low) {
                end = std::min(end, static_cast<std::int64_t>(m_low));
            }
            const std::size_t passes = static_cast<std::size_t>(end - k + 1);
            if (m_family == TFamily::Legendre) {
                LegendrePasses(k, passes, x, p1, p2, count);
            } else {
                ChebyshevPasses(passes, x, p1, p2, count);
            }
            if (end == m_low) {
                std::copy_n(p1, count, low);
            }
            poll.Advance(count * passes);
            k = end + 1;
        }
        for (std::size_t j = 0; j < count; ++j) {
            const long double high = m_high == 0 ? 1.0L : p1[j];
            const long double fN = m_n >= m_m ? high : low[j];
            const long double fM = m_n >= m_m ? low[j] : high;
            const long double product = fN * fM;
            m_points[first + j].Y =
                m_family == TFamily::Legendre ? product : ChebyshevWeighted(product, x[j]);
        }
    }

    static void LegendrePasses(std::int64_t k0, std::size_t passes, const long double* x,
                               long double* p1, long double* p2, std::size_t count) {
        long double q1[kChunk];
        long double q2[kChunk];
        for (std::size_t c = 0; c < passes; ++c) {
            const TLegendreQuotients q = LegendreQuotients(k0 + static_cast<std::int64_t>(c));
            q1[c] = q.Q1;
            q2[c] = q.Q2;
        }
        Passes(passes, x, p1, p2, count,
               [&](long double xj, std::size_t c, long double a1, long double a2) {
                   return LegendreNext(xj, q1[c], q2[c], a1, a2);
               });
    }

    static void ChebyshevPasses(std::size_t passes, const long double* x, long double* p1,
                                long double* p2, std::size_t count) {
        long double twoX[kMaxBlock];
        for (std::size_t j = 0; j < count; ++j) {
            twoX[j] = 2.0L * x[j];
        }
        Passes(passes, twoX, p1, p2, count,
               [](long double twoXj, std::size_t, long double a1, long double a2) {
                   return ChebyshevNext(twoXj, a1, a2);
               });
    }

    // Runs passes of a recurrence step(arg_j, pass, P_(k−1), P_(k−2)) over every point, two
    // points at a time so that their independent chains overlap in registers.
    template <typename Step>
    static void Passes(std::size_t passes, const long double* arg, long double* p1, long double* p2,
                       std::size_t count, const Step& step) {
        std::size_t j = 0;
        for (; j + 1 < count; j += 2) {
            const long double argA = arg[j];
            const long double argB = arg[j + 1];
            long double a1 = p1[j];
            long double a2 = p2[j];
            long double b1 = p1[j + 1];
            long double b2 = p2[j + 1];
            for (std::size_t c = 0; c < passes; ++c) {
                const long double ra = step(argA, c, a1, a2);
                const long double rb = step(argB, c, b1, b2);
                a2 = a1;
                a1 = ra;
                b2 = b1;
                b1 = rb;
            }
            p1[j] = a1;
            p2[j] = a2;
            p1[j + 1] = b1;
            p2[j + 1] = b2;
        }
        if (j < count) {
            long double a1 = p1[j];
            long double a2 = p2[j];
            for (std::size_t c = 0; c < passes; ++c) {
                const long double ra = step(arg[j], c, a1, a2);
                a2 = a1;
                a1 = ra;
            }
            p1[j] = a1;
            p2[j] = a2;
        }
    }

    TFamily m_family;
    std::int32_t m_n;
    std::int32_t m_m;
    std::int32_t m_low;
    std::int32_t m_high;
    TGraphPoint* m_points;
    std::size_t m_count;
    long double m_h = 0;
    std::vector<long double> m_checkpoints;
};

} // namespace

void SampleProduct(TSeries series, std::int32_t n, std::int32_t m, const TGraphArr& data,
                   std::int32_t intervals, const ProgressFn& progress) {
    if (intervals < 1 || data.Length() != static_cast<std::size_t>(intervals) + 1 || n < 0 ||
        m < 0) {
        throw std::invalid_argument(
            "SampleProduct: needs intervals + 1 points, intervals >= 1 and n, m >= 0");
    }
    TGraphPoint* const points = data.Data();
    const std::size_t last = data.Length() - 1;
    switch (series) {
    case TSeries::Legendre:
    case TSeries::Chebyshev: {
        TPolynomialProductWork work(
            series == TSeries::Legendre ? TFamily::Legendre : TFamily::Chebyshev, n, m, data);
        if (work.WritesAbscissae()) {
            work.FormCheckpoints(intervals, progress);
        } else {
            FillAbscissae(data, intervals, progress);
        }
        RunBlocks(work, work.Plan(), progress);
        break;
    }
    case TSeries::Sine:
    case TSeries::Cosine:
    case TSeries::SquareWave: {
        FillAbscissae(data, intervals, progress);
        TTrigProductWork work(series, n, m, data);
        RunBlocks(work,
                  TBlockPlan{data.Length(), TTrigProductWork::kBlockSize,
                             TTrigProductWork::kUnitsPerPoint},
                  progress);
        break;
    }
    }
    if (series == TSeries::Chebyshev) {
        ClearMathFlags();
        points[0].Y = kChebyshevEndFactor * points[1].Y;
        points[last].Y = kChebyshevEndFactor * points[last - 1].Y;
        CheckMathFlags();
    } else if (series == TSeries::SquareWave) {
        points[0].Y = 0;
        points[last].Y = 0;
    }
}

long double ExactIntegral(TSeries series, std::int32_t n, std::int32_t m) {
    if (n != m) {
        return series == TSeries::SquareWave ? SquareWaveCrossIntegral(n, m) : 0.0L;
    }
    switch (series) {
    case TSeries::Sine:
        return n >= 1 ? 1.0L : 0.0L;
    case TSeries::Cosine:
        return n >= 1 ? 1.0L : 2.0L;
    case TSeries::Legendre:
        // 2n + 1 needs 33 bits for n = 2^31 − 1: formed in extended, where it is exact.
        return 2.0L / (2.0L * static_cast<long double>(n) + 1.0L);
    case TSeries::Chebyshev:
        return n == 0 ? kPi : kPi / 2.0L;
    case TSeries::SquareWave:
        break;
    }
    return 2.0L;
}

long double SquareWaveCrossIntegral(std::int32_t n, std::int32_t m) {
    const std::int64_t g = std::gcd(static_cast<std::int64_t>(n), static_cast<std::int64_t>(m));
    if (g == 0) {
        return 0.0L; // n = m = 0 is not a cross term; nothing to divide by
    }
    const std::int64_t a = n / g;
    const std::int64_t b = m / g;
    if (a % 2 == 0 || b % 2 == 0) {
        return 0.0L;
    }
    // Both below 2^31: the product is below 2^62, exact in 64 bits and in extended.
    const long double value = 2.0L / static_cast<long double>(a * b);
    return (a + b) / 2 % 2 == 0 ? -value : value;
}

namespace {

constexpr TSeriesInfo kSeriesTable[] = {
    // The texts are the main window's list items without their leading blanks.
    {.Series = TSeries::Sine, .Key = "sin", .Text = "SIN -  ряда Фурье"},
    {.Series = TSeries::Cosine, .Key = "cos", .Text = "COS -  ряда Фурье"},
    {.Series = TSeries::Legendre, .Key = "legendre", .Text = "Полиномов Лежандра"},
    {.Series = TSeries::Chebyshev, .Key = "chebyshev", .Text = "Полиномов Чебышева"},
    {.Series = TSeries::SquareWave, .Key = "square", .Text = "Ряда Родемахера"},
};

} // namespace

std::span<const TSeriesInfo> SeriesTable() {
    return kSeriesTable;
}

const TSeriesInfo& SeriesInfo(TSeries series) {
    for (const TSeriesInfo& row : kSeriesTable) {
        if (row.Series == series) {
            return row;
        }
    }
    return kSeriesTable[0];
}

std::optional<TSeries> SeriesOfKey(std::string_view key) {
    for (const TSeriesInfo& row : kSeriesTable) {
        if (key == row.Key) {
            return row.Series;
        }
    }
    return std::nullopt;
}
