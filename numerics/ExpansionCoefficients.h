// Expansion coefficients: f ≈ Σ_(k < n) a_k·B_k(x) on [−1, 1] in the Chebyshev (B_k = T_k) or
// the Legendre (B_k = P_k) basis, in extended precision, and where they reach the rounding floor.
//
// When to use which:
// - Chebyshev: the coefficients of the polynomial that interpolates f at the n Chebyshev points
//   of the first kind (the Gauss–Chebyshev nodes), a_k = (2 − δ_k0)/n · Σ_j f(x_j)·cos(k·θ_j),
//   by one long-double DCT-II (FFTW_REDFT10), O(n log n): any n the memory allows.
// - Legendre: a_k = (2k + 1)/2 · Σ_i w_i·f(x_i)·P_k(x_i) on the program's own n-node
//   Gauss–Legendre rule (exact for every f of degree < n), O(n²): up to kMaxLegendreCoefficients.
//   A fast Chebyshev–Legendre conversion (Hale and Townsend, SISC 36 (2014) A148–A167) would
//   go further in O(n log² n), but its asymptotic expansions are tuned for double precision
//   and would need more terms and new thresholds for a 64-bit mantissa; the plain sums, over
//   node pairs on both cores, take about a quarter of a second at 10⁴ terms
//   (BM_LegendreCoefficients), so beyond that the count is refused with its limit named.
#pragma once

#include "BlockRunner.h"
#include "Expression.h"
#include "Memory.h"
#include "Orthogonality.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class TBasis { Chebyshev, Legendre };

// One row per basis: its ASCII key (command line, files) and the name the windows show.
struct TBasisInfo {
    TBasis Basis;
    const char* Key;
    const char* Text;
};
std::span<const TBasisInfo> BasisTable();
const TBasisInfo& BasisInfo(TBasis basis);
std::optional<TBasis> BasisOfKey(std::string_view key);

// The most Legendre coefficients computed (about 5·10⁷ recurrence steps at this count).
inline constexpr std::int32_t kMaxLegendreCoefficients = 10000;

// The most coefficients of the basis: kMaxLegendreCoefficients or the 32-bit limit.
std::int32_t MaxCoefficients(TBasis basis);

// The member f_N of a series as an expression ("P(7, x)", "S(3, x)", …): evaluated by the
// check's own evaluators. N ≥ 0.
TExpression SeriesMemberExpression(TSeries series, std::int32_t N);

// a_0 … a_(n−1). n from 1 to MaxCoefficients (std::invalid_argument otherwise); EOutOfMemory
// when the memory the source reports cannot hold the work; a fault of f raises the
// EExpressionError naming its operation and x. progress hears of the work (nodes, values, sums)
// and may throw to stop.
std::vector<long double> ExpansionCoefficients(TBasis basis, const TExpression& f, std::int32_t n,
                                               const ProgressFn& progress = {},
                                               const TMemorySource& memory = SystemMemory());

// Where a series of coefficients reaches its plateau: the "standardChop" rule of J. L. Aurentz
// and L. N. Trefethen, "Chopping a Chebyshev series", ACM TOMS 43 (2017) 33, with the relative
// tolerance kChopTolerance. Terms is how many leading coefficients to keep; Resolved is false
// when no plateau is found (fewer than 17 coefficients, or still falling at the end), and Terms
// then is all of them.
inline constexpr long double kChopTolerance = 0x1p-63L; // the 64-bit mantissa's ε
struct TChop {
    bool Resolved = false;
    std::size_t Terms = 0;
};
TChop ChopPoint(std::span<const long double> coefficients, long double tolerance = kChopTolerance);
