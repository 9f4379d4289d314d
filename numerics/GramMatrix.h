// The Gram matrix of a function system on the check's grid: ⟨f_N, f_M⟩ for every pair of indices
// 0 ≤ N, M ≤ K, each entry the value the orthogonality check computes for that pair.
#pragma once

#include "BlockRunner.h"
#include "Orthogonality.h"
#include "Quadrature.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TGramMatrix {
    std::optional<TSeries> Series; // none: every sample 0
    TQuadRule Rule = TQuadRule::LMMR;
    std::int32_t Intervals = 0;
    std::int32_t MaxIndex = 0; // K: the matrix is (K + 1) × (K + 1)
    // Row N, column M, row after row.
    std::vector<long double> Values;
    std::vector<long double> Exact;
    // The rule that ran. It depends only on the rule, the series and the interval count, so it is
    // the same for every entry; none where no pair was integrated.
    std::optional<TRuleRan> RuleRun;

    std::size_t Order() const { return static_cast<std::size_t>(MaxIndex) + 1; }
    long double Value(std::int32_t n, std::int32_t m) const { return Values[Index(n, m)]; }
    long double ExactValue(std::int32_t n, std::int32_t m) const { return Exact[Index(n, m)]; }

  private:
    std::size_t Index(std::int32_t n, std::int32_t m) const {
        return static_cast<std::size_t>(n) * Order() + static_cast<std::size_t>(m);
    }
};

// The bytes ComputeGramMatrix allocates: K + 1 sample arrays and as many split copies of them,
// the weight's roots, one product array for each of the two threads and the two matrices.
// Saturates instead of overflowing.
std::uint64_t GramMatrixBytes(std::int32_t intervals, std::int32_t maxIndex);

// Computes G[N][M] for 0 ≤ N, M ≤ K = maxIndex on the grid of `intervals` intervals, each entry
// equal bit for bit to the check's: f_k is sampled once for every k on the check's abscissae by the
// check's own operations (the polynomials by their recurrence carried from k − 1 to k, which is
// the evaluators' pass); a pair's product is formed from those samples as the check forms it (the
// N factor, the M factor, the product; for Chebyshev then divided by √(1 − x·x) with the end
// points 5.7 times their neighbours; square waves an integer product with end points 0) and
// integrated by the rule. Multiplication commutes in extended arithmetic, so only the pairs with
// N ≤ M are computed and mirrored. Where every product is f_N·f_M (sine, cosine, Legendre),
// blocks of pairs are summed together over stretches of the samples, each pair's sums still in
// its rule's order. Exact holds ExactIntegral (0 without a series).
// The memory is checked first (EOutOfMemory; also when intervals + 1 leaves the 32-bit range);
// intervals ≥ 1 and maxIndex ≥ 0, std::invalid_argument otherwise. Both cores work through the
// block runner; a floating-point fault raises the EMathError of the first faulting pair in order.
// progress may throw (EAbort): nothing is returned then.
// A Gauss-type rule takes no samples: every member is tabulated once at its intervals + 1 nodes and
// each pair's weighted sum formed from the table, in a fixed order, both cores through the block
// runner; each entry is then within 32 ulps of the larger of its magnitude and 1 of
// IntegrateGaussType's for the pair, not bit for bit. The memory check covers the nodes, the table
// and the matrices.
TGramMatrix ComputeGramMatrix(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                              std::int32_t maxIndex, const ProgressFn& progress = {});
