#include "GaussRules.h"

#include "Fftw.h"
#include "GaussRulesInternal.h"

#include <boost/math/special_functions/trigamma.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

// Clenshaw–Curtis: the n = N + 1 points cos(kπ/N), k = 0 … N, and the weights that make the rule
// exact for polynomials of degree ≤ N (N + 1 for even N), w_k = (c_k/N)·(1 − Σ_(j=1..⌊N/2⌋)
// b_j cos(2jkπ/N)/(4j² − 1)), c = 1 at the ends and 2 inside, b_J = 1 for even N = 2J and 2
// otherwise (C. W. Clenshaw and A. R. Curtis, Numer. Math. 2 (1960) 197–205; L. N. Trefethen,
// SIAM Review 50 (2008) 67–87). Two methods, one threshold:
// - up to kClenshawCurtisExactMax = 4097 points, each bracket as a sum of positive terms (no
//   cancellation near the ends), O(n²) in all;
// - beyond, the bracket from the closed form of the whole series plus its tail, the tail for all
//   k at once by one long-double real DFT of FFTW (libfftw3l), O(n log n); J. Waldvogel, BIT 46
//   (2006) 195–202, for the transform approach and why the direct one is not taken here.
// The nodes, as sines of small angles, are those of Gauss–Chebyshev's kind.

namespace {

using namespace gauss_rules;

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

// The copy into the full rule asks progress again only for a cancel: the bar stays where it is.
ProgressFn MirrorProgress(const ProgressFn& progress, std::uint64_t done, std::uint64_t total) {
    if (!progress) {
        return {};
    }
    return [&progress, done, total](std::uint64_t, std::uint64_t) { progress(done, total); };
}

} // namespace

TNodesWeights ClenshawCurtisRule(std::int32_t n, const ProgressFn& progress) {
    RequireNodes(TQuadRule::ClenshawCurtis, n);
    const std::int64_t N = n - 1; // intervals
    const std::int64_t J = N / 2;
    const bool even = N % 2 == 0;
    const long double NL = static_cast<long double>(N);
    const std::int64_t half = HalfNodes(n);
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    // Progress in nodes: the nodes, the weights' sums (or the tails and the transform), the copy.
    const auto total = 3 * static_cast<std::uint64_t>(half) + 1;
    const auto poll = [&](std::uint64_t done) {
        if (progress) {
            progress(done, total);
        }
    };
    for (std::int64_t k = 0; k < half; ++k) {
        if (k % kPollNodes == 0) {
            poll(static_cast<std::uint64_t>(k));
        }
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
        for (std::int64_t k = 0; k < half; ++k) {
            if (k % 64 == 0) {
                poll(static_cast<std::uint64_t>(half + k)); // J terms a node: 64 nodes ≈ 0.1 ms
            }
            TCompensatedSum sum;
            sum.Add(base);
            for (std::int64_t j = 1; j <= J; ++j) {
                const long double sn = sines[static_cast<std::size_t>((j * k) % N)];
                sum.Add(coefficient[static_cast<std::size_t>(j)] * (sn * sn));
            }
            const long double c = k == 0 ? 1.0L : 2.0L;
            nodes[static_cast<std::size_t>(k)].W = (c * sum.Value()) / NL;
        }
        return Mirror(n, nodes,
                      MirrorProgress(progress, 2 * static_cast<std::uint64_t>(half), total));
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
    const TFftwArray in(length);
    const TFftwArray out(length);
    const TFftwPlan plan(length, in.Data(), out.Data(), FFTW_R2HC);
    for (std::int64_t r = 0; r < N; ++r) {
        if (r % kPollNodes == 0) {
            poll(static_cast<std::uint64_t>(half + r / 2));
        }
        in.Data()[static_cast<std::size_t>(r)] = ClenshawCurtisTail(r, N);
    }
    poll(static_cast<std::uint64_t>(half + N / 2));
    plan.Execute();
    poll(2 * static_cast<std::uint64_t>(half));
    // The end weight keeps its closed form (base is exact there).
    for (std::int64_t k = 0; k < half; ++k) {
        const long double c = k == 0 ? 1.0L : 2.0L;
        const long double bracket =
            k == 0 ? base : kHalfPi * SinPiFraction(k, N) + out.Data()[static_cast<std::size_t>(k)];
        nodes[static_cast<std::size_t>(k)].W = (c * bracket) / NL;
    }
    return Mirror(n, nodes, MirrorProgress(progress, 2 * static_cast<std::uint64_t>(half), total));
}
