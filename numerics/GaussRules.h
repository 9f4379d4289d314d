// Rules whose nodes are the orthogonal polynomials' own: Gauss–Legendre, Gauss–Chebyshev (first
// kind) and Clenshaw–Curtis, their nodes and weights in extended precision, a cache of them and the
// check's integral ∫ f_N·f_M·w dx with them.
//
// One file per method: GaussLegendre.cpp, GaussChebyshev.cpp, ClenshawCurtis.cpp (each opens with
// its method, thresholds and references), GaussNodesCache.cpp (the cache and its memory check),
// GaussTypeIntegral.cpp (the check's integral); GaussRules.cpp holds the dispatch and the table.
//
// Every builder takes a progress callback (ProgressFn, BlockRunner.h) that it asks often enough
// for a cancel to be seen within a few milliseconds of work, and that may throw to stop it.
#pragma once

#include "BlockRunner.h"
#include "Memory.h"
#include "Orthogonality.h"
#include "QuadRules.h"
#include "Quadrature.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Every function here takes a Gauss-type rule (QuadRules.h); a composite rule raises
// std::invalid_argument.

// The smallest node count a rule accepts: 2 for Clenshaw–Curtis (its two ends), 1 otherwise.
std::int32_t GaussRuleMinNodes(TQuadRule rule);

// Nodes X[0 … n − 1] in decreasing order (X[0] nearest 1) and their weights. Every rule is
// symmetric bit for bit: X[n − 1 − i] = −X[i], W[n − 1 − i] = W[i], and the middle node of an
// odd n is exactly 0.
struct TNodesWeights {
    std::vector<long double> X;
    std::vector<long double> W;
};

// The roots of P_n and the weights 2/((1 − x²)·P_n′(x)²), for n ≥ 1: every node within an ulp
// or two of 1 in absolute terms and every weight within a few ulps relative. O(n) work (both
// cores from n = 4096 on, through the block runner).
TNodesWeights GaussLegendreRule(std::int32_t n, const ProgressFn& progress = {});

// x_k = cos((2k − 1)π/(2n)), formed as sin((n − 2k + 1)π/(2n)), and the weights π/n, for n ≥ 1;
// the rule for ∫ g(x)/√(1 − x²) dx.
TNodesWeights GaussChebyshevRule(std::int32_t n, const ProgressFn& progress = {});

// The n ≥ 2 points cos(kπ/(n − 1)), formed as sines like the Chebyshev nodes, and their weights
// (exact for polynomials of degree ≤ n − 1), every weight within a few ulps relative. Up to
// kClenshawCurtisExactMax points each weight is a sum of positive terms (O(n²) in all); beyond,
// one long-double real DFT (FFTW) of the series' tail gives them in O(n log n). The transform
// itself cannot be interrupted: progress is asked before and after it.
inline constexpr std::int32_t kClenshawCurtisExactMax = 4097;
TNodesWeights ClenshawCurtisRule(std::int32_t n, const ProgressFn& progress = {});

// The rule's nodes and weights for n nodes; std::invalid_argument below GaussRuleMinNodes.
TNodesWeights ComputeGaussRule(TQuadRule rule, std::int32_t n, const ProgressFn& progress = {});

// The most memory the rule's builder holds at once for n nodes, the result included (measured
// peaks: Gauss–Legendre and Gauss–Chebyshev 48 bytes a node, Clenshaw–Curtis up to 97 beyond
// kClenshawCurtisExactMax), with a little to spare.
std::uint64_t GaussRuleBytes(TQuadRule rule, std::int32_t n);

// The same, shared: while anyone holds a rule, asking for it again gives the same object, also
// while it is being computed (the second caller waits, its progress still asked, and takes over
// if the first one stops). Rules up to kGaussNodesKeptBytes in all stay kept after the last
// holder lets go, the most recent first; larger ones are freed with their last holder, and the
// memory handed back to the system. Before computing, GaussRuleBytes is checked against the
// memory the source says is free, less what the computations going on meanwhile still need:
// EOutOfMemory when it does not fit. Safe from any thread.
inline constexpr std::uint64_t kGaussNodesKeptBytes = std::uint64_t{16} << 20;
std::shared_ptr<const TNodesWeights> GaussNodes(TQuadRule rule, std::int32_t n,
                                                const ProgressFn& progress = {},
                                                const TMemorySource& memory = SystemMemory());

// The bytes of the rules the cache keeps for later (not those only their holders keep alive).
std::uint64_t GaussNodesKeptBytes();

// ∫ f_N·f_M·w dx over [−1, 1] with the series' own weight w (1, or 1/√(1 − x²) for the
// Chebyshev series) by the rule on n nodes (N, M ≥ 0): Σ W_i·g(X_i) in node order, compensated,
// where g is the product as ProductSample forms it, except that Gauss–Chebyshev absorbs
// 1/√(1 − x²): for the Chebyshev series g = T_N·T_M (as cos(Nθ_k)·cos(Mθ_k) from the node's
// exact angle), for the others g = ProductSample·√(1 − x²).
// A node where the integrand is infinite (the ends of Clenshaw–Curtis, for the Chebyshev
// series) is left out, and the result's rule that ran says so. A floating-point fault raises its
// EMathError; n below the rule's minimum or a negative index raises std::invalid_argument.
// The nodes come from GaussNodes. progress, if given, hears of the work done (the nodes' build,
// then the sum) every kGaussProgressNodes nodes of the sum, more often where a sample is a long
// recurrence, and may throw to stop.
inline constexpr std::size_t kGaussProgressNodes = std::size_t{1} << 16;
TQuadResult IntegrateGaussType(TQuadRule rule, TSeries series, std::int32_t N, std::int32_t M,
                               std::int32_t n, const ProgressFn& progress = {});
