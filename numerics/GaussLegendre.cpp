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
// only where n is small: every node up to kRecurrenceOnlyMax, in the form P_k = P_(k−1) + D_k
// that keeps 1 − x accurate near 1, in θ; then one more pass in double-extended arithmetic
// (pairs of long doubles) gives P_n and its derivative at a representable point to far beyond 64
// bits, and one Newton correction with its first-order effect on the weight gives the node and
// weight. The recurrence in plain extended precision would lose about √n ulps on the way; the
// pair arithmetic does not.
//
// Beyond, P_n(cos θ) comes from Stieltjes's expansion
//   P_n(cos θ) = C_n Σ_m h_(n,m) cos α_(n,m) / (2 sin θ)^(m + ½),
//   α_(n,m) = (n + m + ½)θ − (m + ½)π/2,  h_(n,m) = Π_(j ≤ m) (j − ½)²/(j (n + j + ½)),
// whose remainder is at most twice the first omitted term. It costs O(1) per node and, summed
// until the terms fall below 2⁻⁷², it is exact to 80 bits wherever its terms get that small,
// which for n > 128 is every node but the first few near ±1 (n·θ below about 25). The unknown is
// the offset δ from θ₀ = (k − ¼)π/(n + ½): α_(n,0) is then (k − ½)π + (n + ½)δ, whose multiple
// of π is taken exactly, and every sine and cosine has a small argument (libm's fast path; its
// reduction of arguments near nπ/4 cost several times more). The few boundary nodes near ±1 (a
// number that does not grow with n) take Newton on the Taylor series of P_n about x = 1, whose
// terms peak near e^(nθ) there and which the pairs sum to far beyond 64 bits in some sixty
// terms, then the same final pass as the recurrence's nodes: O(1) each. That was chosen over
// Bessel-type boundary expansions (Bogaert's), whose coefficients for 64-bit mantissas are
// unwieldy, and over a Glaser–Liu–Rokhlin Taylor sweep, whose error grows along its n steps.
//
// Only the nodes with x > 0 are computed; the others are their mirror images. Near x = 1 the
// angle θ, and near x = 0 its complement φ = π/2 − θ, is the unknown, so that no digits are lost
// forming x or 1 − x². From kThreadsFrom nodes on, the work is one job of the block runner (its
// helper and the calling thread) in chunks of nodes, each written with its mirror image into
// the rule.
//
// Thresholds: the recurrence alone up to kRecurrenceOnlyMax = 128 nodes; the expansion's terms
// down to kSeriesTolerance = 2⁻⁷², at most kSeriesMaxTerms, the Taylor series' down to
// kTaylorTolerance = 2⁻¹¹⁰; two threads from kThreadsFrom = 4096.
//
// References: T. J. Stieltjes (1890) for the expansion, with G. Szegő, "Orthogonal Polynomials"
// (§8.21) for its remainder; F. G. Tricomi's estimate for the starting values; N. Hale and
// A. Townsend, SIAM J. Sci. Comput. 35 (2013) A652–A674, and I. Bogaert, SIAM J. Sci. Comput. 36
// (2014) A1008–A1026, for the asymptotic methods; A. Glaser, X. Liu and V. Rokhlin, SIAM J. Sci.
// Comput. 29 (2007) 1420–1438, for the sweep that was not chosen.

namespace {

using namespace gauss_rules;
using namespace pair_arithmetic;

bool IsMiddle(std::int32_t n, std::int64_t k) {
    return 2 * k - 1 == static_cast<std::int64_t>(n);
}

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
    for (std::int64_t k = 2; k <= n; ++k) {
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
    for (std::int64_t k = 2; k <= n; ++k) {
        const TDD t1 = MulSmallInt(d, static_cast<long double>(k - 1));
        const TDD t2 = MulSmallInt(Mul(u, p), static_cast<long double>(2 * k - 1));
        d = Div(Add(t1, Neg(t2)), static_cast<long double>(k));
        p = Add(p, d);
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
// 34 bits; the root at x = 0 of an odd n needs no search. Each root's iteration is its own (the
// shared sweeps only share the divisions), so one root alone gives the same bits.
std::vector<long double> RecurrenceThetas(std::int32_t n, std::int64_t firstK, std::int64_t lastK) {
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

// Roots 1 … last and their weights, on the calling thread (small n): the sweeps shared.
void RecurrenceRoots(std::int32_t n, std::int64_t last, TNode* out) {
    const std::vector<long double> theta = RecurrenceThetas(n, 1, last);
    for (std::size_t i = 0; i < theta.size(); ++i) {
        out[i] = PolishNode(n, theta[i], IsMiddle(n, static_cast<std::int64_t>(i) + 1));
    }
}

// ---- The nodes near ±1: Newton on the Taylor series of P_n about x = 1. ----

// P_n(1 − u) = Σ_k c_k, c_0 = 1, c_(k+1) = −c_k·(n − k)(n + k + 1)·u/(2(k + 1)²) (the
// hypergeometric form 2F1(−n, n + 1; 1; u/2)), and u·dP_n/du = Σ_k k·c_k, in pairs. Near the end,
// where n·θ is at most a few dozen, the terms grow to about e^(nθ)/(nθ) before they fall, so that
// the pairs' 128 bits keep P_n to far beyond 64 bits; about sixty terms instead of the n steps of
// the recurrence. The sum stops once a term is below 2⁻¹¹⁰ and each next one less than half of it.
constexpr long double kTaylorTolerance = 0x1p-110L;

void TaylorAtOne(std::int32_t n, long double u, TDD& p, TDD& uDp) {
    TDD term = {1.0L, 0.0L};
    p = term;
    uDp = {0.0L, 0.0L};
    const std::int64_t nn = n;
    for (std::int64_t k = 0; k < nn; ++k) {
        const auto j = static_cast<long double>(k + 1);
        term = Mul(term, u);
        term = MulSmallInt(term, static_cast<long double>(nn - k));
        term = MulSmallInt(term, static_cast<long double>(nn + k + 1));
        term = Neg(Div(term, 2.0L * j * j));
        p = Add(p, term);
        uDp = Add(uDp, MulSmallInt(term, j));
        const long double ratio = static_cast<long double>((nn - k - 1) * (nn + k + 2)) * u /
                                  (2.0L * (j + 1.0L) * (j + 1.0L));
        if (std::fabs(term.Hi) < kTaylorTolerance && ratio < 0.5L) {
            break;
        }
    }
}

// Root k near x = 1 (n·θ_k small) and its weight: Newton in θ on the Taylor series from the
// Bessel-zero start to about 34 bits, then the final pass as for the recurrence's nodes: P_n and
// P_n′ at the representable x = 1 − u, one Newton correction of x with its first-order effect on
// the weight, the weight in pairs.
TNode TaylorRoot(std::int32_t n, std::int64_t k) {
    long double theta = StartTheta(n, k);
    TDD p, uDp;
    for (int iteration = 0; iteration < 40; ++iteration) {
        const long double s = std::sin(theta / 2);
        const long double u = 2.0L * (s * s);
        TaylorAtOne(n, u, p, uDp);
        // dP/dθ = (dP/du)·sin θ.
        const long double step = -(p.Hi * u) / (uDp.Hi * std::sin(theta));
        theta += step;
        if (std::fabs(step) <= 0x1p-34L * theta) {
            break;
        }
    }
    const long double sHalf = std::sin(theta / 2);
    const long double u = 2.0L * (sHalf * sHalf);
    const TDD x = TwoSum(1.0L, -u);
    TaylorAtOne(n, u, p, uDp);
    const long double nL = static_cast<long double>(n);
    // P_n′(x) = −(u·dP/du)/u; 1 − x² = u·(1 + x).
    const TDD derivative = Neg(Div(uDp, u));
    const TDD den = Mul(Add({1.0L, 0.0L}, x), u);
    const long double delta = -p.Hi / derivative.Hi;
    const TDD xStar = Add(x, {delta, 0.0L});
    // (1 − x²)·P′² moves with x by the factor 1 + 2x·δ/(1 − x²) + 2n(n + 1)·δ²/(1 − x²).
    const long double change =
        (2.0L * x.Hi * delta) / den.Hi + (2.0L * nL * (nL + 1.0L) * delta * delta) / den.Hi;
    TDD q = Mul(den, Mul(derivative, derivative));
    q = Add(q, Mul(q, change));
    return {xStar.Hi, Div({2.0L, 0.0L}, q).Hi};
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
// (Bernoulli polynomials at 1 and 3/2); for n > 128 the terms below reach 80 bits. As a pair,
// 1 + expm1(2S), so that G² keeps the relative precision of the small S.
TDD GammaRatioSquaredTimesN(std::int32_t n) {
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
    return TwoSum(1.0L, std::expm1(2.0L * s));
}

// sin e and cos e − 1 for a small angle: the Taylor polynomials for |e| ≤ 2⁻⁷ (the first
// omitted terms below 2⁻⁹⁰ relative), libm beyond.
void SinCosSmall(long double e, long double& sine, long double& cosMinus1) {
    if (std::fabs(e) > 0x1p-7L) {
        sine = std::sin(e);
        const long double h = std::sin(e / 2);
        cosMinus1 = -2.0L * (h * h);
        return;
    }
    const long double e2 = e * e;
    sine =
        e + e * e2 * (-1.0L / 6 + e2 * (1.0L / 120 + e2 * (-1.0L / 5040 + e2 * (1.0L / 362880))));
    cosMinus1 =
        e2 * (-0.5L +
              e2 * (1.0L / 24 + e2 * (-1.0L / 720 + e2 * (1.0L / 40320 + e2 * (-1.0L / 3628800)))));
}

// What the expansion's nodes of one n share.
struct TSeriesConstants {
    explicit TSeriesConstants(std::int32_t count)
        : n(count), nL(static_cast<long double>(count)), nu(nL + 0.5L),
          startFactor(1.0L / (8.0L * nu * nu)),
          piStep(Div(kPiDD, static_cast<long double>(4 * static_cast<std::int64_t>(count) + 2))),
          weightFactor(Div(Mul(kPiDD, nL), GammaRatioSquaredTimesN(count))) {
        for (std::size_t m = 0; m < ratio.size(); ++m) {
            const long double mL = static_cast<long double>(m);
            ratio[m] = (mL + 0.5L) * (mL + 0.5L) / ((mL + 1.0L) * (nL + mL + 1.5L));
        }
    }

    std::int32_t n;
    long double nL;
    long double nu;          // n + ½
    long double startFactor; // 1/(8ν²), Tricomi's
    TDD piStep;              // π/(4n + 2)
    TDD weightFactor;        // π·n/(G²n)
    // h_(n,m+1)/h_(n,m)
    std::array<long double, kSeriesMaxTerms + 20> ratio{};
};

// The angle of an interior node: θ = θ₀ + δ with θ₀ = (k − ¼)π/(n + ½), or, past π/4, written
// as φ = π/2 − θ = φ₀ − δ. The reference angle t₀ (θ₀ or φ₀, an integer below 2³² times π/(4n + 2))
// is a pair, its sine and cosine come from libm once, with a small argument; every other angle is
// t₀ turned by a small one.
class TNodeAngle {
  public:
    TNodeAngle(const TSeriesConstants& constants, std::int64_t k)
        : m_byPhi(8 * k > 2 * static_cast<std::int64_t>(constants.n) + 3),
          m_t0(MulSmallInt(constants.piStep,
                           static_cast<long double>(
                               m_byPhi ? 2 * (static_cast<std::int64_t>(constants.n) + 1 - 2 * k)
                                       : 4 * k - 1))) {
        sincosl(m_t0.Hi, &m_sin0, &m_cos0);
    }

    // cot θ₀, to the precision of a starting value.
    long double Cot0() const { return m_byPhi ? m_sin0 / m_cos0 : m_cos0 / m_sin0; }

    // sin θ and cos θ at θ₀ + δ, as pairs (the rounding of libm's values at t₀ remains).
    void At(long double delta, TDD& sinTheta, TDD& cosTheta) const {
        long double se, cm1;
        SinCosSmall(m_t0.Lo + (m_byPhi ? -delta : delta), se, cm1);
        const TDD sinT = TwoSum(m_sin0, m_cos0 * se + m_sin0 * cm1);
        const TDD cosT = TwoSum(m_cos0, m_cos0 * cm1 - m_sin0 * se);
        sinTheta = m_byPhi ? cosT : sinT;
        cosTheta = m_byPhi ? sinT : cosT;
    }

    // cos θ at θ₀ + δ, from libm at the angle rounded once: nearly always correctly rounded, where
    // a turn of libm's rounded cos θ₀ would round twice (and the nodes' rounding errors enter
    // the sums over them, most of all the expansion coefficients of high degree).
    long double CosAt(long double delta) const {
        const long double t = m_t0.Hi + (m_t0.Lo + (m_byPhi ? -delta : delta));
        return m_byPhi ? std::sin(t) : std::cos(t);
    }

  private:
    bool m_byPhi;
    TDD m_t0;
    long double m_sin0 = 0;
    long double m_cos0 = 0;
};

// The expansion's sums at θ = θ₀ + δ, given sin θ, cos θ and ψ = (n + ½)·δ: f = Σ1 and
// dP/dθ ∝ Σ2, both without the common factor C_n/√(2 sin θ). There α_0 = (k − ½)π + ψ, so that
// cos α_0 = (−1)^k sin ψ and sin α_0 = (−1)^(k+1) cos ψ; the sign (−1)^k, common to both sums,
// changes neither the Newton step nor the weight and is left out.
struct TSeriesValue {
    long double F = 0;
    TDD PairDF;
    long double Cot = 0; // cot θ
};

TSeriesValue SeriesAt(const TSeriesConstants& constants, long double s, long double c,
                      long double psi) {
    const long double nL = constants.nL;
    long double sinPsi, cosPsiMinus1;
    SinCosSmall(psi, sinPsi, cosPsiMinus1);
    long double ca = sinPsi;
    long double sa = -1.0L - cosPsiMinus1;
    const long double inverse = 1.0L / s;
    const long double q = 0.5L * inverse;
    const long double cot = c * inverse;
    // The leading terms apart: the others are smaller by a factor 1/(4n) or more, so that their
    // own sum's rounding stays below the leading term's last bit. The leading term of dP/dθ,
    // −(n + ½)·sin α_0 = (n + ½)(1 + (cos ψ − 1)), is the exact n + ½ and a rest that joins the
    // others (below (n + ½)/40 in all, so that each needs only its own precision).
    const long double f0 = ca;
    const long double df0Rest = constants.nu * cosPsiMinus1 - 0.5L * cot * ca;
    long double hq = 1.0L;
    long double f = 0;
    long double df = 0;
    for (std::size_t m = 0; m < constants.ratio.size(); ++m) {
        const long double mL = static_cast<long double>(m);
        if (m > 0) {
            f += hq * ca;
            df += hq * (-(nL + mL + 0.5L) * sa - (mL + 0.5L) * cot * ca);
        }
        hq *= constants.ratio[m] * q;
        if (hq < kSeriesTolerance) {
            break;
        }
        // α_(m+1) = α_m + (θ − π/2): a rotation by (sin θ, −cos θ).
        const long double nextC = ca * s + sa * c;
        sa = sa * s - ca * c;
        ca = nextC;
    }
    return {f0 + f, FastTwoSum(constants.nu, df0Rest + df), cot};
}

TNode SeriesRoot(const TSeriesConstants& constants, std::int64_t k) {
    const long double nL = constants.nL;
    const long double nu = constants.nu;
    const TNodeAngle angle(constants, k);
    // Tricomi's estimate; 0 at the middle node of an odd n, whose θ₀ is π/2 and exact.
    long double delta = angle.Cot0() * constants.startFactor;
    TDD sinTheta, cosTheta;
    angle.At(delta, sinTheta, cosTheta);
    TSeriesValue v = SeriesAt(constants, sinTheta.Hi, cosTheta.Hi, nu * delta);
    long double step = -v.F / v.PairDF.Hi;
    // Newton until the step is tiny; the last step is taken without another evaluation.
    for (int iteration = 0; iteration < 20 && std::fabs(step) > 0x1p-40L / nu; ++iteration) {
        delta += step;
        angle.At(delta, sinTheta, cosTheta);
        v = SeriesAt(constants, sinTheta.Hi, cosTheta.Hi, nu * delta);
        step = -v.F / v.PairDF.Hi;
    }
    // dP/dθ at the root ≈ dP/dθ(θ)·(1 − step·cot θ + step²·n(n + 1)); w = 2/(dP/dθ)², which is
    // π·n·sin θ/(G²n·Σ2²), formed in pairs so that only its inputs' errors remain.
    const long double change = -step * v.Cot + step * step * nL * (nL + 1.0L);
    const TDD df = FastTwoSum(v.PairDF.Hi, v.PairDF.Lo + v.PairDF.Hi * change);
    const long double w = Div(Mul(constants.weightFactor, sinTheta), Mul(df, df)).Hi;
    return {angle.CosAt(delta + step), w};
}

constexpr std::int32_t kRecurrenceOnlyMax = 128;
constexpr std::int32_t kThreadsFrom = 4096;
// Nodes a block takes: about a fifth of a millisecond.
constexpr std::int64_t kChunk = 512;
// Progress units (about a nanosecond each, as the runner counts) per node.
constexpr std::uint64_t kNodeUnits = 512;

// The rule of a large n as one job of the block runner, point i the chunk of nodes
// [i·kChunk, (i + 1)·kChunk) with x > 0 (the first few by the Taylor series at x = 1, the rest
// by the expansion), each written with its mirror image.
class TLegendreJob final : public TBlockWork {
  public:
    TLegendreJob(std::int32_t n, std::int64_t boundary, TNodesWeights& rule)
        : m_constants(n), m_boundary(boundary), m_half(HalfNodes(n)), m_rule(rule) {}

    TBlockPlan Plan() const {
        TBlockPlan plan;
        plan.Points = static_cast<std::size_t>((m_half + kChunk - 1) / kChunk);
        plan.BlockSize = 1;
        plan.UnitsPerPoint = kChunk * kNodeUnits;
        plan.CallerOnly = m_constants.n < kThreadsFrom;
        return plan;
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        const std::int64_t end = std::min(m_half, static_cast<std::int64_t>(last) * kChunk);
        const std::size_t size = m_rule.X.size();
        for (std::int64_t i = static_cast<std::int64_t>(first) * kChunk; i < end; ++i) {
            const TNode node =
                i < m_boundary ? TaylorRoot(m_constants.n, i + 1) : SeriesRoot(m_constants, i + 1);
            const auto at = static_cast<std::size_t>(i);
            // The middle node of an odd n keeps its +0.
            m_rule.X[size - 1 - at] = -node.X;
            m_rule.W[size - 1 - at] = node.W;
            m_rule.X[at] = node.X;
            m_rule.W[at] = node.W;
        }
    }

  private:
    TSeriesConstants m_constants;
    std::int64_t m_boundary;
    std::int64_t m_half;
    TNodesWeights& m_rule;
};

} // namespace

TNodesWeights GaussLegendreRule(std::int32_t n, const ProgressFn& progress) {
    RequireNodes(TQuadRule::GaussLegendre, n);
    const std::int64_t half = HalfNodes(n);
    if (n <= kRecurrenceOnlyMax) {
        std::vector<TNode> nodes(static_cast<std::size_t>(half));
        RecurrenceRoots(n, half, nodes.data());
        return Mirror(n, nodes, {});
    }
    // The boundary nodes: those where the expansion would need too many terms.
    std::int64_t boundary = 0;
    while (boundary < half && SeriesTerms(n, std::sin(StartTheta(n, boundary + 1))) < 0) {
        ++boundary;
    }
    TNodesWeights rule = SizedRule(n);
    TLegendreJob job(n, boundary, rule);
    RunBlocks(job, job.Plan(), progress);
    return rule;
}
