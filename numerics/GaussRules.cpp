#include "GaussRules.h"

#include "Math.h"
#include "Polynomials.h"

#include <boost/math/special_functions/trigamma.hpp>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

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
// forming x or 1 − x². The work is shared between the calling thread and one helper.

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kHalfPi = kPi / 2;
constexpr long double kQuarterPi = kPi / 4;

// ---- Pairs of long doubles (hi + lo, |lo| ≤ ½ ulp(hi)): about 128 bits. ----

struct TDD {
    long double Hi = 0;
    long double Lo = 0;
};

inline TDD FastTwoSum(long double a, long double b) {
    const long double s = a + b;
    return {s, b - (s - a)};
}

inline TDD TwoSum(long double a, long double b) {
    const long double s = a + b;
    const long double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's split of a 64-bit mantissa into two 32-bit halves.
inline void Split(long double a, long double& hi, long double& lo) {
    const long double t = 4294967297.0L * a; // 2^32 + 1
    hi = t - (t - a);
    lo = a - hi;
}

inline TDD TwoProd(long double a, long double b) {
    const long double p = a * b;
    long double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    const long double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}

inline TDD Add(TDD a, TDD b) {
    TDD s = TwoSum(a.Hi, b.Hi);
    const TDD t = TwoSum(a.Lo, b.Lo);
    s.Lo += t.Hi;
    s = FastTwoSum(s.Hi, s.Lo);
    s.Lo += t.Lo;
    return FastTwoSum(s.Hi, s.Lo);
}

inline TDD Neg(TDD a) {
    return {-a.Hi, -a.Lo};
}

inline TDD Mul(TDD a, TDD b) {
    TDD p = TwoProd(a.Hi, b.Hi);
    p.Lo += a.Hi * b.Lo + a.Lo * b.Hi;
    return FastTwoSum(p.Hi, p.Lo);
}

inline TDD Mul(TDD a, long double b) {
    TDD p = TwoProd(a.Hi, b);
    p.Lo += a.Lo * b;
    return FastTwoSum(p.Hi, p.Lo);
}

// a·b for an integer b below 2^32: b needs no split.
inline TDD MulSmallInt(TDD a, long double b) {
    const long double p = a.Hi * b;
    long double ah, al;
    Split(a.Hi, ah, al);
    const long double e = (ah * b - p) + al * b + a.Lo * b;
    return FastTwoSum(p, e);
}

inline TDD Div(TDD a, long double b) {
    const long double q1 = a.Hi / b;
    const TDD p = TwoProd(q1, b);
    const long double r = ((a.Hi - p.Hi) - p.Lo) + a.Lo;
    return FastTwoSum(q1, r / b);
}

inline TDD Div(TDD a, TDD b) {
    const long double q1 = a.Hi / b.Hi;
    const TDD r = Add(a, Neg(Mul(b, q1)));
    return FastTwoSum(q1, r.Hi / b.Hi);
}

// π as a pair: the extended value and the rest.
constexpr TDD kPiDD = {kPi, -5.016557612668332023557327080330757013834e-20L};

// ---- The recurrence near x = 1: P_0 = 1, P_1 = 1 − u, D_1 = −u and, for k = 2 … n,
// k·D_k = (k − 1)·D_(k−1) − (2k − 1)·u·P_(k−1), P_k = P_(k−1) + D_k. ----

// Plain extended precision for a batch of points (one division per k, shared): P_n, D_n.
void RecurrenceBatch(std::int32_t n, std::span<const long double> u, std::span<long double> p,
                     std::span<long double> d) {
    const std::size_t count = u.size();
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = 1.0L - u[i];
        d[i] = -u[i];
    }
    for (std::int32_t k = 2; k <= n; ++k) {
        const long double r = 1.0L / static_cast<long double>(k);
        const long double a = 1.0L - r;
        const long double b = 2.0L - r;
        for (std::size_t i = 0; i < count; ++i) {
            d[i] = a * d[i] - b * (u[i] * p[i]);
            p[i] += d[i];
        }
    }
}

// Pair arithmetic at one point, 1 − x = u exactly.
void RecurrenceDD(std::int32_t n, TDD x, TDD u, TDD& p, TDD& d) {
    p = x;
    d = Neg(u);
    for (std::int32_t k = 2; k <= n; ++k) {
        const TDD t1 = MulSmallInt(d, static_cast<long double>(k - 1));
        const TDD t2 = MulSmallInt(Mul(u, p), static_cast<long double>(2 * k - 1));
        d = Div(Add(t1, Neg(t2)), static_cast<long double>(k));
        p = Add(p, d);
    }
}

// Zeros of J_0, for starting values near ±1.
constexpr std::array<long double, 10> kBesselZeros = {
    2.404825557695772768622L, 5.520078110286310649597L, 8.653727912911012216954L,
    11.79153443901428161374L, 14.93091770848778594776L, 18.07106396791092254315L,
    21.21163662987925895908L, 24.35247153074930273706L, 27.49347913204025479588L,
    30.63460646843197511755L};

// A starting θ for the k-th root (k = 1 nearest x = 1): from Bessel zeros near the end, from
// Tricomi's estimate elsewhere.
long double StartTheta(std::int32_t n, std::int32_t k) {
    const long double nu = static_cast<long double>(n) + 0.5L;
    const long double a = (static_cast<long double>(k) - 0.25L) * kPi / nu;
    if (k <= static_cast<std::int32_t>(kBesselZeros.size()) && a < 1.0L) {
        return kBesselZeros[static_cast<std::size_t>(k - 1)] / std::sqrt(nu * nu + 1.0L / 12);
    }
    return a + (std::cos(a) / std::sin(a)) / (8.0L * nu * nu);
}

struct TNode {
    long double X = 0;
    long double W = 0;
};

// One point's final pass in pair arithmetic, given exactly as x (or u = 1 − x) in extended.
TNode PolishNode(std::int32_t n, long double theta, bool middle) {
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
    RecurrenceDD(n, x, u, p, d);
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
// 34 bits; the root at x = 0 of an odd n needs no search.
std::vector<long double> RecurrenceThetas(std::int32_t n, std::int32_t firstK, std::int32_t lastK) {
    const std::size_t count = static_cast<std::size_t>(lastK - firstK + 1);
    std::vector<long double> theta(count), u, p, d;
    std::vector<std::size_t> active;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t k = firstK + static_cast<std::int32_t>(i);
        if (2 * k - 1 == n) {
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
        RecurrenceBatch(n, u, p, d);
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

// Those roots and their weights.
void RecurrenceRoots(std::int32_t n, std::int32_t firstK, std::int32_t lastK, TNode* out) {
    const std::vector<long double> theta = RecurrenceThetas(n, firstK, lastK);
    for (std::size_t i = 0; i < theta.size(); ++i) {
        const std::int32_t k = firstK + static_cast<std::int32_t>(i);
        out[i] = PolishNode(n, theta[i], 2 * k - 1 == n);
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

TNode SeriesRoot(std::int32_t n, std::int32_t k, long double gammaTerm) {
    const long double nL = static_cast<long double>(n);
    const long double nu = nL + 0.5L;
    const bool middle = 2 * k - 1 == n;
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

TNodesWeights Mirror(std::int32_t n, const std::vector<TNode>& half) {
    // half[i] is node i (decreasing x), for i < ⌈n/2⌉.
    TNodesWeights rule;
    const std::size_t size = static_cast<std::size_t>(n);
    rule.X.resize(size);
    rule.W.resize(size);
    for (std::size_t i = 0; i < half.size(); ++i) {
        rule.X[size - 1 - i] = -half[i].X;
        rule.W[size - 1 - i] = half[i].W;
        // The middle node of an odd n keeps its +0.
        rule.X[i] = half[i].X;
        rule.W[i] = half[i].W;
    }
    return rule;
}

void RequireNodes(TQuadRule rule, std::int32_t n) {
    if (n < GaussRuleMinNodes(rule)) {
        throw std::invalid_argument("too few nodes for " + std::string(QuadRuleInfo(rule).Key) +
                                    ": " + std::to_string(n));
    }
}

// sin(jπ/d) for 0 ≤ j ≤ d, with the small argument of the nearer end.
long double SinPiFraction(std::int64_t j, std::int64_t d) {
    const bool upper = 2 * j > d;
    const std::int64_t m = upper ? d - j : j;
    return std::sin(static_cast<long double>(m) * kPi / static_cast<long double>(d));
}

// cos(jπ/d) for j ≥ 0, as the sine of a small argument: the reduction is exact.
long double CosPiFraction(std::int64_t j, std::int64_t d) {
    j %= 2 * d;
    if (j > d) {
        j = 2 * d - j;
    }
    return std::sin(static_cast<long double>(d - 2 * j) * kPi / static_cast<long double>(2 * d));
}

// Neumaier's compensated sum.
struct TCompensatedSum {
    long double Sum = 0;
    long double Carry = 0;
    void Add(long double term) {
        const long double t = Sum + term;
        if (std::fabs(Sum) >= std::fabs(term)) {
            Carry += (Sum - t) + term;
        } else {
            Carry += (term - t) + Sum;
        }
        Sum = t;
    }
    long double Value() const { return Sum + Carry; }
};

// A_r = Σ 2/(4j² − 1) over the j > N/2 with j ≡ r (mod N), plus 1/(4J² − 1) at r = J = N/2 for
// even N. With j = N·(m + r/N), m ≥ m0, and 2/(4j² − 1) = 1/(2j²) + 1/(2j²·(4j² − 1)), the first
// part sums to ψ′(m0 + r/N)/(2N²) (Boost.Math's trigamma, within a few ulps); the second is
// below 1/N² of it, so double precision does: ten terms and the Euler–Maclaurin tail of
// Σ 1/(8j⁴).
long double ClenshawCurtisTail(std::int64_t r, std::int64_t N) {
    const std::int64_t J = N / 2;
    const std::int64_t m0 = r > J ? 0 : 1;
    const long double NL = static_cast<long double>(N);
    const long double a = static_cast<long double>(m0) + static_cast<long double>(r) / NL;
    const double Nd = static_cast<double>(N);
    const double ad = static_cast<double>(a);
    constexpr int kTerms = 10;
    double rest = 0;
    for (int m = 0; m < kTerms; ++m) {
        const double j = Nd * (ad + m);
        const double j2 = j * j;
        rest += 1.0 / (2.0 * j2 * (4.0 * j2 - 1.0));
    }
    // Σ_(m ≥ 0) (b + m)⁻⁴ ≈ 1/(3b³) + 1/(2b⁴) + 1/(3b⁵) − 1/(6b⁷) + 2/(9b⁹), b ≥ 10.5.
    const double ib = 1.0 / (ad + kTerms);
    const double ib2 = ib * ib;
    const double zeta4 =
        ib2 * ib * (1.0 / 3 + ib * (0.5 + ib * (1.0 / 3 + ib2 * (-1.0 / 6 + ib2 * (2.0 / 9)))));
    rest += zeta4 / (8.0 * (Nd * Nd) * (Nd * Nd));
    long double value =
        boost::math::trigamma(a) / (2.0L * NL * NL) + static_cast<long double>(rest);
    if (N % 2 == 0 && r == J) {
        const long double JL = static_cast<long double>(J);
        value += 1.0L / (4.0L * JL * JL - 1.0L);
    }
    return value;
}

std::mutex& FftwPlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::int32_t GaussRuleMinNodes(TQuadRule rule) {
    if (IsCompositeRule(rule)) {
        throw std::invalid_argument(std::string("no nodes of its own for the composite rule ") +
                                    QuadRuleInfo(rule).Key);
    }
    return rule == TQuadRule::ClenshawCurtis ? 2 : 1;
}

TNodesWeights GaussLegendreRule(std::int32_t n) {
    RequireNodes(TQuadRule::GaussLegendre, n);
    const std::int32_t half = (n + 1) / 2;
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    if (n <= kRecurrenceOnlyMax) {
        RecurrenceRoots(n, 1, half, nodes.data());
        return Mirror(n, nodes);
    }
    // The boundary nodes: those where the expansion would need too many terms.
    std::int32_t boundary = 0;
    while (boundary < half && SeriesTerms(n, std::sin(StartTheta(n, boundary + 1))) < 0) {
        ++boundary;
    }
    const long double gammaTerm = GammaRatioSquaredTimesN(n);
    const std::size_t interior = static_cast<std::size_t>(half - boundary);
    auto series = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const std::int32_t k = boundary + 1 + static_cast<std::int32_t>(i);
            nodes[static_cast<std::size_t>(k - 1)] = SeriesRoot(n, k, gammaTerm);
        }
    };
    if (n < kThreadsFrom) {
        if (boundary > 0) {
            RecurrenceRoots(n, 1, boundary, nodes.data());
        }
        series(0, interior);
        return Mirror(n, nodes);
    }
    // The helper starts on the series chunks while this thread finds the boundary roots to 34
    // bits; then both take the boundary nodes' final passes (each O(n)) first and the remaining
    // chunks after them.
    std::vector<long double> thetas;
    std::atomic<bool> thetasReady{false};
    std::atomic<std::int32_t> nextPolish{0};
    std::atomic<std::size_t> nextChunk{0};
    const std::size_t chunk = 512;
    auto polishOne = [&] {
        if (!thetasReady.load(std::memory_order_acquire)) {
            return false;
        }
        const std::int32_t i = nextPolish.fetch_add(1);
        if (i >= boundary) {
            return false;
        }
        const std::size_t at = static_cast<std::size_t>(i);
        nodes[at] = PolishNode(n, thetas[at], 2 * (i + 1) - 1 == n);
        return true;
    };
    auto worker = [&] {
        for (;;) {
            if (polishOne()) {
                continue;
            }
            const std::size_t first = nextChunk.fetch_add(chunk);
            if (first >= interior) {
                while (polishOne()) {
                }
                return;
            }
            series(first, std::min(interior, first + chunk));
        }
    };
    std::thread helper(worker);
    if (boundary > 0) {
        thetas = RecurrenceThetas(n, 1, boundary);
    }
    thetasReady.store(true, std::memory_order_release);
    worker();
    helper.join();
    return Mirror(n, nodes);
}

TNodesWeights GaussChebyshevRule(std::int32_t n) {
    RequireNodes(TQuadRule::GaussChebyshev, n);
    const std::int32_t half = (n + 1) / 2;
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    const long double w = kPi / static_cast<long double>(n);
    for (std::int32_t k = 1; k <= half; ++k) {
        // cos((2k − 1)π/(2n)) = sin((n − 2k + 1)π/(2n)).
        const std::int64_t j = static_cast<std::int64_t>(n) - 2 * k + 1;
        const long double x =
            std::sin(static_cast<long double>(j) * kPi / (2.0L * static_cast<long double>(n)));
        nodes[static_cast<std::size_t>(k - 1)] = {x, w};
    }
    return Mirror(n, nodes);
}

TNodesWeights ClenshawCurtisRule(std::int32_t n) {
    RequireNodes(TQuadRule::ClenshawCurtis, n);
    const std::int64_t N = n - 1; // intervals
    const std::int64_t J = N / 2;
    const bool even = N % 2 == 0;
    const long double NL = static_cast<long double>(N);
    const std::int32_t half = (n + 1) / 2;
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    for (std::int32_t k = 0; k < half; ++k) {
        // cos(kπ/N) = sin((N − 2k)π/(2N)).
        const long double x = std::sin(static_cast<long double>(N - 2 * k) * kPi / (2.0L * NL));
        nodes[static_cast<std::size_t>(k)].X = x;
    }
    // w_k = (c_k/N)·(1 − Σ_(j=1..J) b_j cos(2jkπ/N)/(4j² − 1)), c = 1 at the ends and 2 inside,
    // b_J = 1 for even N and 2 otherwise. Since Σ_(j ≥ 1) 2/(4j² − 1) telescopes to 1, the
    // bracket is 1/(2J + 1) (+ 1/(4J² − 1) for even N) + Σ b_j·2 sin²(jkπ/N)/(4j² − 1): positive
    // terms, no cancellation near the ends.
    const long double jL = static_cast<long double>(J);
    long double base = 1.0L / (2.0L * jL + 1.0L);
    if (even) {
        base += 1.0L / (4.0L * jL * jL - 1.0L);
    }
    if (n <= kClenshawCurtisExactMax) {
        std::vector<long double> sines(static_cast<std::size_t>(N + 1));
        for (std::int64_t m = 0; m <= N; ++m) {
            sines[static_cast<std::size_t>(m)] = SinPiFraction(m, N);
        }
        std::vector<long double> coefficient(static_cast<std::size_t>(J + 1));
        for (std::int64_t j = 1; j <= J; ++j) {
            const long double j2 = static_cast<long double>(4 * j * j - 1);
            coefficient[static_cast<std::size_t>(j)] = (even && j == J ? 2.0L : 4.0L) / j2;
        }
        for (std::int32_t k = 0; k < half; ++k) {
            TCompensatedSum sum;
            sum.Add(base);
            for (std::int64_t j = 1; j <= J; ++j) {
                const long double sn = sines[static_cast<std::size_t>((j * k) % N)];
                sum.Add(coefficient[static_cast<std::size_t>(j)] * (sn * sn));
            }
            const long double c = k == 0 ? 1.0L : 2.0L;
            nodes[static_cast<std::size_t>(k)].W = (c * sum.Value()) / NL;
        }
        return Mirror(n, nodes);
    }
    // Beyond, the bracket comes from the Fourier series Σ_(j ≥ 1) 2cos(2jθ)/(4j² − 1) =
    // 1 − (π/2)·sin θ (0 ≤ θ ≤ π): it is (π/2)·sin θ_k + T_k, where T_k is the series' tail
    // beyond J, Σ_(j > J) 2cos(2jkπ/N)/(4j² − 1) (+ cos(kπ)/(4J² − 1) for even N, the half of
    // b_J the sum leaves out). cos(2jkπ/N) depends on j mod N only, so T_k = Σ_r A_r·cos(2rkπ/N)
    // with A_r the tail's terms gathered by residue (ClenshawCurtisTail): one long-double
    // real-to-halfcomplex DFT of length N (FFTW), O(n log n). All A_r are positive and O(1/N²),
    // so the transform's rounding stays near an ulp of T_0 ≈ 1/N, while the smallest bracket
    // (k = 1) is about 5/N: every weight comes out within an ulp or two relative, the ends
    // included. (The direct DFT of the j ≤ J terms, as in Waldvogel, forms the bracket as
    // 1 − Y_k and loses N ulps near the ends: only 15 digits at n = 10⁵. FFTW's quad-precision
    // transform would keep them, but took 0.3 s of processor time for N = 99 999 on this machine
    // kind, eight times the long-double one, against the 0.1 s we allow; the residue sums cost
    // one trigamma each.) A DCT-I of length N + 1 would serve too, but is several times slower
    // for sizes such as N = 99 999 = 3²·41·271.
    const std::size_t length = static_cast<std::size_t>(N);
    long double* in = static_cast<long double*>(fftwl_malloc(sizeof(long double) * length));
    long double* out = static_cast<long double*>(fftwl_malloc(sizeof(long double) * length));
    if (in == nullptr || out == nullptr) {
        fftwl_free(in);
        fftwl_free(out);
        throw std::bad_alloc();
    }
    fftwl_plan plan;
    {
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        plan = fftwl_plan_r2r_1d(static_cast<int>(length), in, out, FFTW_R2HC, FFTW_ESTIMATE);
    }
    for (std::int64_t r = 0; r < N; ++r) {
        in[static_cast<std::size_t>(r)] = ClenshawCurtisTail(r, N);
    }
    fftwl_execute(plan);
    // The end weight keeps its closed form (base is exact there).
    for (std::int32_t k = 0; k < half; ++k) {
        const long double c = k == 0 ? 1.0L : 2.0L;
        const long double bracket =
            k == 0 ? base : kHalfPi * SinPiFraction(k, N) + out[static_cast<std::size_t>(k)];
        nodes[static_cast<std::size_t>(k)].W = (c * bracket) / NL;
    }
    {
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        fftwl_destroy_plan(plan);
    }
    fftwl_free(in);
    fftwl_free(out);
    return Mirror(n, nodes);
}

TNodesWeights ComputeGaussRule(TQuadRule rule, std::int32_t n) {
    switch (rule) {
    case TQuadRule::GaussLegendre:
        return GaussLegendreRule(n);
    case TQuadRule::GaussChebyshev:
        return GaussChebyshevRule(n);
    case TQuadRule::ClenshawCurtis:
        return ClenshawCurtisRule(n);
    case TQuadRule::Trapezoid:
    case TQuadRule::Simpson:
    case TQuadRule::SMSS:
    case TQuadRule::LMMR:
        break;
    }
    throw std::invalid_argument(std::string("no nodes of its own for the composite rule ") +
                                QuadRuleInfo(rule).Key);
}

std::shared_ptr<const TNodesWeights> GaussNodes(TQuadRule rule, std::int32_t n) {
    using TKey = std::pair<TQuadRule, std::int32_t>;
    using TEntry = std::pair<TKey, std::shared_ptr<const TNodesWeights>>;
    static std::mutex mutex;
    static std::list<TEntry> cache; // most recent first
    constexpr std::size_t kEntries = 4;
    const TKey key{rule, n};
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->first == key) {
                cache.splice(cache.begin(), cache, it);
                return cache.front().second;
            }
        }
    }
    // Computed outside the lock; two threads asking at once may both compute it.
    auto computed = std::make_shared<const TNodesWeights>(ComputeGaussRule(rule, n));
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == key) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    }
    cache.emplace_front(key, computed);
    if (cache.size() > kEntries) {
        cache.pop_back();
    }
    return computed;
}

TQuadResult IntegrateGaussType(TQuadRule rule, TSeries series, std::int32_t N, std::int32_t M,
                               std::int32_t n, const ProgressFn& progress) {
    RequireNodes(rule, n);
    if (N < 0 || M < 0) {
        throw std::invalid_argument("negative index");
    }
    const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(rule, n);
    const bool chebyshevSeries = series == TSeries::Chebyshev;
    const bool skipEnds = rule == TQuadRule::ClenshawCurtis && chebyshevSeries;
    // On the Gauss–Chebyshev nodes θ_k = (2k − 1)π/(2n), T_N(x_k) = cos(N·θ_k) is taken from
    // the exact angle (N·(2k − 1) reduced modulo 4n): the recurrence at the rounded node would
    // carry the node's rounding times T_N′, up to N² near ±1, and the rule would no longer be
    // exact to the last bits for its own series.
    const bool byAngle = rule == TQuadRule::GaussChebyshev && chebyshevSeries;
    const std::int64_t period = 4 * static_cast<std::int64_t>(n);
    const std::int64_t stepN = (2 * static_cast<std::int64_t>(N)) % period;
    const std::int64_t stepM = (2 * static_cast<std::int64_t>(M)) % period;
    std::int64_t angleN = N % period; // N·(2k − 1) mod 4n for k = 1
    std::int64_t angleM = M % period;
    ClearMathFlags();
    TCompensatedSum sum;
    const std::size_t size = nodes->X.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (progress && i % kGaussProgressNodes == 0 && i > 0) {
            progress(i, size);
        }
        if (skipEnds && (i == 0 || i + 1 == size)) {
            continue;
        }
        const long double x = nodes->X[i];
        long double g;
        if (byAngle) {
            g = CosPiFraction(angleN, 2 * n) * CosPiFraction(angleM, 2 * n);
            angleN = (angleN + stepN) % period;
            angleM = (angleM + stepM) % period;
        } else if (rule == TQuadRule::GaussChebyshev) {
            g = ProductSample(series, N, M, x) * ChebyshevWeightRoot(x);
        } else {
            g = ProductSample(series, N, M, x);
        }
        sum.Add(nodes->W[i] * g);
    }
    const long double value = sum.Value();
    CheckMathFlags();
    return {value, TRuleRan{.Rule = rule, .WithoutEnds = skipEnds}};
}
