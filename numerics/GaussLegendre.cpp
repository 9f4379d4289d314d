#include "GaussRules.h"

#include "GaussRulesInternal.h"
#include "PairArithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// How the Gauss–Legendre nodes are found, and why.
//
// Newton on the three-term recurrence costs O(n) per evaluation and O(n²) in all, so it serves
// only where n is small or where few nodes need it. Elsewhere P_n(cos θ) comes from Stieltjes's
// expansion
//   P_n(cos θ) = C_n Σ_m h_(n,m) cos α_(n,m) / (2 sin θ)^(m + ½),
//   α_(n,m) = (n + m + ½)θ − (m + ½)π/2,  h_(n,m) = Π_(j ≤ m) (j − ½)²/(j (n + j + ½)),
// whose remainder is at most twice the first omitted term. It costs O(1) per node and, summed
// until the terms fall below 2⁻⁷², it is exact to 80 bits wherever its terms get that small,
// which for n > 128 is every node but the first few near ±1 (n·θ below about 25). That was
// chosen over a Glaser–Liu–Rokhlin Taylor sweep, whose error grows along its n steps, and over
// Bessel-type boundary expansions, whose coefficients for 64-bit mantissas are unwieldy. Those
// few boundary nodes (a number that does not grow with n) and every node of a small n take
// Newton on the recurrence in the form P_k = P_(k−1) + D_k that keeps 1 − x accurate near 1,
// in θ; then one more pass in double-extended arithmetic (pairs of long doubles) gives P_n and
// its derivative at a representable point to far beyond 64 bits, and one Newton correction with
// its first-order effect on the weight gives the node and weight. The recurrence in plain
// extended precision would lose about √n ulps on the way; the pair arithmetic does not.
//
// Only the nodes with x > 0 are computed; the others are their mirror images. Near x = 1 the
// angle θ, and near x = 0 its complement φ = π/2 − θ, is the unknown, so that no digits are lost
// forming x or 1 − x². From kThreadsFrom nodes on, the work is one job of the block runner (its
// helper and the calling thread): the expansion's nodes in chunks, then the boundary nodes, which
// the caller takes from the back of the helper's share when its own is done.
//
// Thresholds: the recurrence alone up to kRecurrenceOnlyMax = 128 nodes; the expansion's terms
// down to kSeriesTolerance = 2⁻⁷², at most kSeriesMaxTerms; two threads from kThreadsFrom = 4096.
//
// References: T. J. Stieltjes (1890) for the expansion, with G. Szegő, "Orthogonal Polynomials"
// (§8.21) for its remainder; F. G. Tricomi's estimate for the starting values; N. Hale and
// A. Townsend, SIAM J. Sci. Comput. 35 (2013) A652–A674, and I. Bogaert, SIAM J. Sci. Comput. 36
// (2014) A1008–A1026, for the asymptotic methods; A. Glaser, X. Liu and V. Rokhlin, SIAM J. Sci.
// Comput. 29 (2007) 1420–1438, for the sweep that was not chosen.

namespace {

using namespace gauss_rules;
using namespace pair_arithmetic;

// Progress units of the runner (about a nanosecond each) per step of the recurrences at a point.
constexpr std::uint64_t kPlainStepUnits = 4;
constexpr std::uint64_t kPairStepUnits = 100;

// Reports a recurrence's steps to the block it runs in, every few thousand steps, so that a
// cancel (or the runner's stop) is seen within a fraction of a millisecond even when a single
// node costs O(n); without a block, nothing.
class TStepPoll {
  public:
    TStepPoll() = default;
    explicit TStepPoll(TBlockPoll* poll) : m_poll(poll) {}

    // After step k, each step worth units.
    void Step(std::int64_t k, std::uint64_t units) {
        m_pending += units;
        if (m_poll != nullptr && (k & (kEvery - 1)) == 0) {
            Flush();
        }
    }
    // What has been reported, everything pending included.
    std::uint64_t Reported() {
        if (m_poll != nullptr) {
            Flush();
        }
        return m_reported;
    }

  private:
    static constexpr std::int64_t kEvery = 4096;
    void Flush() {
        const std::uint64_t units = m_pending;
        m_pending = 0;
        m_reported += units;
        m_poll->Advance(units);
    }

    TBlockPoll* m_poll = nullptr;
    std::uint64_t m_pending = 0;
    std::uint64_t m_reported = 0;
};

bool IsMiddle(std::int32_t n, std::int64_t k) {
    return 2 * k - 1 == static_cast<std::int64_t>(n);
}

// ---- The recurrence near x = 1: P_0 = 1, P_1 = 1 − u, D_1 = −u and, for k = 2 … n,
// k·D_k = (k − 1)·D_(k−1) − (2k − 1)·u·P_(k−1), P_k = P_(k−1) + D_k. ----

// Plain extended precision for a batch of points (one division per k, shared): P_n, D_n.
void RecurrenceBatch(std::int32_t n, std::span<const long double> u, std::span<long double> p,
                     std::span<long double> d, TStepPoll& poll) {
    const std::size_t count = u.size();
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = 1.0L - u[i];
        d[i] = -u[i];
    }
    for (std::int64_t k = 2; k <= n; ++k) {
        const long double r = 1.0L / static_cast<long double>(k);
        const long double a = 1.0L - r;
        const long double b = 2.0L - r;
        for (std::size_t i = 0; i < count; ++i) {
            d[i] = a * d[i] - b * (u[i] * p[i]);
            p[i] += d[i];
        }
        poll.Step(k, count * kPlainStepUnits);
    }
}

// Pair arithmetic at one point, 1 − x = u exactly.
void RecurrenceDD(std::int32_t n, TDD x, TDD u, TDD& p, TDD& d, TStepPoll& poll) {
    p = x;
    d = Neg(u);
    for (std::int64_t k = 2; k <= n; ++k) {
        const TDD t1 = MulSmallInt(d, static_cast<long double>(k - 1));
        const TDD t2 = MulSmallInt(Mul(u, p), static_cast<long double>(2 * k - 1));
        d = Div(Add(t1, Neg(t2)), static_cast<long double>(k));
        p = Add(p, d);
        poll.Step(k, kPairStepUnits);
    }
}

// π as a pair: the extended value and the rest.
constexpr TDD kPiDD = {kPi, -5.016557612668332023557327080330757013834e-20L};

// Zeros of J_0, for starting values near ±1.
constexpr std::array<long double, 10> kBesselZeros = {
    2.404825557695772768622L, 5.520078110286310649597L, 8.653727912911012216954L,
    11.79153443901428161374L, 14.93091770848778594776L, 18.07106396791092254315L,
    21.21163662987925895908L, 24.35247153074930273706L, 27.49347913204025479588L,
    30.63460646843197511755L};

// A starting θ for the k-th root (k = 1 nearest x = 1): from Bessel zeros near the end, from
// Tricomi's estimate elsewhere.
long double StartTheta(std::int32_t n, std::int64_t k) {
    const long double nu = static_cast<long double>(n) + 0.5L;
    const long double a = (static_cast<long double>(k) - 0.25L) * kPi / nu;
    if (k <= static_cast<std::int64_t>(kBesselZeros.size()) && a < 1.0L) {
        return kBesselZeros[static_cast<std::size_t>(k - 1)] / std::sqrt(nu * nu + 1.0L / 12);
    }
    return a + (std::cos(a) / std::sin(a)) / (8.0L * nu * nu);
}

// One point's final pass in pair arithmetic, given exactly as x (or u = 1 − x) in extended.
TNode PolishNode(std::int32_t n, long double theta, bool middle, TStepPoll& poll) {
    TDD x, u;
    if (middle) {
        x = {0.0L, 0.0L};
        u = {1.0L, 0.0L};
    } else if (theta <= kPi / 3) {
        const long double s = std::sin(theta / 2);
        const long double uL = 2.0L * (s * s);
        u = {uL, 0.0L};
        x = TwoSum(1.0L, -uL);
    } else {
        const long double xL = std::cos(theta);
        x = {xL, 0.0L};
        u = TwoSum(1.0L, -xL);
    }
    TDD p, d;
    RecurrenceDD(n, x, u, p, d, poll);
    const long double nL = static_cast<long double>(n);
    // g = D_n − u·P_n; 1 − x² = u·(1 + x); P_n′(x) = −n·g/(1 − x²).
    const TDD g = Add(d, Neg(Mul(u, p)));
    const TDD den = Mul(u, Add({1.0L, 0.0L}, x));
    const long double delta = (p.Hi * den.Hi) / (nL * g.Hi);
    const TDD xStar = Add(x, {delta, 0.0L});
    // (1 − x²)·P′² moves with x by the factor 1 + 2x·δ/(1 − x²) + 2n(n + 1)·δ²/(1 − x²).
    const long double corr =
        1.0L + (2.0L * x.Hi * delta) / den.Hi + (2.0L * nL * (nL + 1.0L) * delta * delta) / den.Hi;
    const long double gL = g.Hi;
    const long double w = (2.0L * den.Hi) / ((nL * nL * (gL * gL)) * corr);
    return {xStar.Hi, w};
}

// Newton in θ on the plain recurrence for roots firstK … lastK, all sweeps shared, to about
// 34 bits; the root at x = 0 of an odd n needs no search. Each root's iteration is its own (the
// shared sweeps only share the divisions), so one root alone gives the same bits.
std::vector<long double> RecurrenceThetas(std::int32_t n, std::int64_t firstK, std::int64_t lastK,
                                          TStepPoll& poll) {
    const std::size_t count = static_cast<std::size_t>(lastK - firstK + 1);
    std::vector<long double> theta(count), u, p, d;
    std::vector<std::size_t> active;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = firstK + static_cast<std::int64_t>(i);
        if (IsMiddle(n, k)) {
            theta[i] = kHalfPi;
        } else {
            theta[i] = StartTheta(n, k);
            active.push_back(i);
        }
    }
    const long double nL = static_cast<long double>(n);
    for (int iteration = 0; iteration < 40 && !active.empty(); ++iteration) {
        u.resize(active.size());
        p.resize(active.size());
        d.resize(active.size());
        for (std::size_t j = 0; j < active.size(); ++j) {
            const long double s = std::sin(theta[active[j]] / 2);
            u[j] = 2.0L * (s * s);
        }
        RecurrenceBatch(n, u, p, d, poll);
        std::vector<std::size_t> still;
        for (std::size_t j = 0; j < active.size(); ++j) {
            const std::size_t i = active[j];
            // dP/dθ = n·(D_n − u·P_n)/sin θ.
            const long double s = std::sin(theta[i]);
            const long double step = -(p[j] * s) / (nL * (d[j] - u[j] * p[j]));
            theta[i] += step;
            if (std::fabs(step) > 0x1p-34L * theta[i]) {
                still.push_back(i);
            }
        }
        active.swap(still);
    }
    return theta;
}

// Root k (k = 1 nearest x = 1) by the recurrence, and its weight.
TNode RecurrenceRoot(std::int32_t n, std::int64_t k, TStepPoll& poll) {
    const long double theta = RecurrenceThetas(n, k, k, poll).front();
    return PolishNode(n, theta, IsMiddle(n, k), poll);
}

// Roots 1 … last and their weights, on the calling thread (small n): the sweeps shared.
void RecurrenceRoots(std::int32_t n, std::int64_t last, TNode* out) {
    TStepPoll none;
    const std::vector<long double> theta = RecurrenceThetas(n, 1, last, none);
    for (std::size_t i = 0; i < theta.size(); ++i) {
        out[i] = PolishNode(n, theta[i], IsMiddle(n, static_cast<std::int64_t>(i) + 1), none);
    }
}

// ---- Stieltjes's expansion. ----

constexpr long double kSeriesTolerance = 0x1p-72L;
constexpr int kSeriesMaxTerms = 60;

// The number of terms the expansion needs at sin θ = s to reach the tolerance, or −1 when it
// does not within kSeriesMaxTerms.
int SeriesTerms(std::int32_t n, long double s) {
    const long double nL = static_cast<long double>(n);
    const long double q = 1.0L / (2.0L * s);
    long double hq = 1.0L;
    for (int m = 0; m < kSeriesMaxTerms; ++m) {
        const long double mL = static_cast<long double>(m);
        hq *= (mL + 0.5L) * (mL + 0.5L) / ((mL + 1.0L) * (nL + mL + 1.5L)) * q;
        if (hq < kSeriesTolerance) {
            return m + 1;
        }
    }
    return -1;
}

// G² = (Γ(n + 1)/Γ(n + 3/2))²·n = exp(2S), S from the Stirling series of the quotient
// (Bernoulli polynomials at 1 and 3/2); for n > 128 the terms below reach 80 bits.
long double GammaRatioSquaredTimesN(std::int32_t n) {
    static constexpr std::array<long double, 16> c = {
        -0.375L,
        0.125L,
        -0.046875L,
        0.015625L,
        -0.0046875L,
        0.002604166666666666666666666666666666666667L,
        -0.002301897321428571428571428571428571428571L,
        0.00048828125L,
        0.00146484375L,
        0.00009765625L,
        -0.003878506747159090909090909090909090909091L,
        0.00002034505208333333333333333333333333333333L,
        0.01281034029447115384615384615384615384615L,
        0.000004359654017857142857142857142857142857143L,
        -0.05910243988037109375L,
        9.5367431640625E-7L};
    const long double z = 1.0L / static_cast<long double>(n);
    long double s = 0;
    for (std::size_t k = c.size(); k-- > 0;) {
        s = (s + c[k]) * z;
    }
    return std::exp(2.0L * s);
}

// The expansion's sums at θ (or at φ = π/2 − θ, when byPhi): f = Σ1, dP/dθ ∝ Σ2, both without
// the common factor C_n/√(2 sin θ).
struct TSeriesValue {
    long double F = 0;
    long double DF = 0;
    TDD PairDF; // DF as a pair, for the weight
    long double SinTheta = 0;
    long double CosTheta = 0;
};

TSeriesValue SeriesAt(std::int32_t n, long double t, bool byPhi) {
    const long double nL = static_cast<long double>(n);
    long double s, c, ca, sa;
    if (!byPhi) {
        s = std::sin(t);
        c = std::cos(t);
        const long double alpha = (nL + 0.5L) * t - kQuarterPi;
        ca = std::cos(alpha);
        sa = std::sin(alpha);
    } else {
        // α_0 = nπ/2 − (n + ½)φ: the multiple of π/2 is taken exactly.
        s = std::cos(t);
        c = std::sin(t);
        const long double psi = (nL + 0.5L) * t;
        const long double cp = std::cos(psi);
        const long double sp = std::sin(psi);
        switch (n % 4) {
        case 0:
            ca = cp;
            sa = -sp;
            break;
        case 1:
            ca = sp;
            sa = cp;
            break;
        case 2:
            ca = -cp;
            sa = sp;
            break;
        default:
            ca = -sp;
            sa = -cp;
            break;
        }
    }
    const long double q = 1.0L / (2.0L * s);
    const long double cot = c / s;
    // The leading terms apart: the others are smaller by a factor 1/(4n) or more, so that their
    // own sum's rounding stays below the leading term's last bit.
    const long double f0 = ca;
    const TDD df0 = TwoProd(-(nL + 0.5L), sa);
    const long double df0Rest = -0.5L * cot * ca;
    long double hq = 1.0L;
    long double f = 0;
    long double df = 0;
    for (int m = 0; m < kSeriesMaxTerms + 20; ++m) {
        const long double mL = static_cast<long double>(m);
        if (m > 0) {
            f += hq * ca;
            df += hq * (-(nL + mL + 0.5L) * sa - (mL + 0.5L) * cot * ca);
        }
        hq *= (mL + 0.5L) * (mL + 0.5L) / ((mL + 1.0L) * (nL + mL + 1.5L)) * q;
        if (hq < kSeriesTolerance) {
            break;
        }
        // α_(m+1) = α_m + (θ − π/2): a rotation by (sin θ, −cos θ).
        const long double nextC = ca * s + sa * c;
        sa = sa * s - ca * c;
        ca = nextC;
    }
    const TDD pairDF = Add(df0, TwoSum(df0Rest, df));
    return {f0 + f, pairDF.Hi, pairDF, s, c};
}

TNode SeriesRoot(std::int32_t n, std::int64_t k, long double gammaTerm) {
    const long double nL = static_cast<long double>(n);
    const long double nu = nL + 0.5L;
    const bool middle = 2 * k - 1 == static_cast<std::int64_t>(n);
    const long double theta0 = middle ? kHalfPi : StartTheta(n, k);
    const bool byPhi = theta0 > kQuarterPi;
    long double t = byPhi ? (middle ? 0.0L : kHalfPi - theta0) : theta0;
    // Newton until the step is tiny, then one more evaluation for the weight.
    TSeriesValue v = SeriesAt(n, t, byPhi);
    long double delta = -v.F / v.DF; // in θ
    for (int iteration = 0; iteration < 20 && std::fabs(delta) > 0x1p-40L / nu; ++iteration) {
        t += byPhi ? -delta : delta;
        v = SeriesAt(n, t, byPhi);
        delta = -v.F / v.DF;
    }
    // dP/dθ at the root ≈ dP/dθ(θ)·(1 − δ·cot θ + δ²·n(n + 1)); w = 2/(dP/dθ)², which is
    // π·n·sin θ/(G²n·Σ2²), formed in pairs so that only its inputs' errors remain.
    const long double cot = v.CosTheta / v.SinTheta;
    const long double change = -delta * cot + delta * delta * nL * (nL + 1.0L);
    const TDD df = Add(v.PairDF, Mul(v.PairDF, change));
    const TDD numerator = Mul(Mul(kPiDD, nL), v.SinTheta);
    const TDD denominator = Mul(Mul(df, df), gammaTerm);
    const long double w = Div(numerator, denominator).Hi;
    t += byPhi ? -delta : delta;
    const long double x = middle ? 0.0L : (byPhi ? std::sin(t) : std::cos(t));
    return {x, w};
}

constexpr std::int32_t kRecurrenceOnlyMax = 128;
constexpr std::int32_t kThreadsFrom = 4096;
// Nodes of the expansion a block takes: about a quarter of a millisecond.
constexpr std::int64_t kChunk = 512;

// The nodes with x ≥ 0 of a large n as one job of the block runner: points [0, chunks) are
// chunks of kChunk expansion nodes, the points after them the boundary nodes, one each. A
// boundary node costs O(n) and reports its steps as it goes; the helper's share ends with them,
// and a caller done with its own share takes them from the back.
class TLegendreJob final : public TBlockWork {
  public:
    TLegendreJob(std::int32_t n, std::int64_t boundary, std::vector<TNode>& nodes)
        : m_n(n), m_boundary(boundary),
          m_interior(static_cast<std::int64_t>(nodes.size()) - boundary),
          m_chunks((m_interior + kChunk - 1) / kChunk), m_gammaTerm(GammaRatioSquaredTimesN(n)),
          m_nodes(nodes) {}

    TBlockPlan Plan() const {
        TBlockPlan plan;
        plan.Points = static_cast<std::size_t>(m_chunks + m_boundary);
        plan.BlockSize = 1;
        plan.UnitsPerPoint = kChunkUnits;
        plan.TotalUnits = static_cast<std::uint64_t>(m_chunks) * kChunkUnits +
                          static_cast<std::uint64_t>(m_boundary) * BoundaryUnits();
        plan.CallerOnly = m_n < kThreadsFrom;
        return plan;
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::size_t point = first; point < last; ++point) {
            const auto at = static_cast<std::int64_t>(point);
            if (at < m_chunks) {
                RunChunk(at);
            } else {
                RunBoundary(at - m_chunks, poll);
            }
        }
    }

  private:
    // Expansion nodes at about a nanosecond a unit, as the runner counts.
    static constexpr std::uint64_t kChunkUnits = kChunk * 512;

    // A boundary node: some six sweeps of the plain recurrence and one of the pairs.
    std::uint64_t BoundaryUnits() const {
        return static_cast<std::uint64_t>(m_n) * (6 * kPlainStepUnits + kPairStepUnits);
    }

    void RunChunk(std::int64_t chunk) {
        const std::int64_t first = chunk * kChunk;
        const std::int64_t last = std::min(m_interior, first + kChunk);
        for (std::int64_t i = first; i < last; ++i) {
            const std::int64_t k = m_boundary + 1 + i;
            m_nodes[static_cast<std::size_t>(k - 1)] = SeriesRoot(m_n, k, m_gammaTerm);
        }
    }

    void RunBoundary(std::int64_t i, TBlockPoll& poll) {
        TStepPoll steps(&poll);
        m_nodes[static_cast<std::size_t>(i)] = RecurrenceRoot(m_n, i + 1, steps);
        const std::uint64_t reported = steps.Reported();
        if (reported < BoundaryUnits()) {
            poll.Advance(BoundaryUnits() - reported);
        }
    }

    std::int32_t m_n;
    std::int64_t m_boundary;
    std::int64_t m_interior;
    std::int64_t m_chunks;
    long double m_gammaTerm;
    std::vector<TNode>& m_nodes;
};

} // namespace

TNodesWeights GaussLegendreRule(std::int32_t n, const ProgressFn& progress) {
    RequireNodes(TQuadRule::GaussLegendre, n);
    const std::int64_t half = HalfNodes(n);
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    if (n <= kRecurrenceOnlyMax) {
        RecurrenceRoots(n, half, nodes.data());
        return Mirror(n, nodes, {});
    }
    // The boundary nodes: those where the expansion would need too many terms.
    std::int64_t boundary = 0;
    while (boundary < half && SeriesTerms(n, std::sin(StartTheta(n, boundary + 1))) < 0) {
        ++boundary;
    }
    TLegendreJob job(n, boundary, nodes);
    const TBlockPlan plan = job.Plan();
    RunBlocks(job, plan, progress);
    // The copy asks again only for a cancel: the bar stays full.
    const std::uint64_t total = plan.TotalUnits;
    return Mirror(n, nodes,
                  progress
                      ? ProgressFn([&](std::uint64_t, std::uint64_t) { progress(total, total); })
                      : ProgressFn());
}
