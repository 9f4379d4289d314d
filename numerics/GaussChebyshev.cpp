#include "GaussRules.h"

#include "GaussRulesInternal.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Gauss–Chebyshev of the first kind: the roots of T_n, x_k = cos((2k − 1)π/(2n)), k = 1 … n, and
// the equal weights π/n, for ∫ g(x)/√(1 − x²) dx; exact for g of degree ≤ 2n − 1 (Abramowitz and
// Stegun 25.4.38). cos of an argument near π/2 loses relative accuracy, so each node is the sine
// of the complementary small angle, sin((n − 2k + 1)π/(2n)), which also makes the rule symmetric
// by construction. O(n); no thresholds.

using namespace gauss_rules;

TNodesWeights GaussChebyshevRule(std::int32_t n, const ProgressFn& progress) {
    RequireNodes(TQuadRule::GaussChebyshev, n);
    const std::int64_t half = HalfNodes(n);
    std::vector<TNode> nodes(static_cast<std::size_t>(half));
    const long double w = kPi / static_cast<long double>(n);
    for (std::int64_t k = 1; k <= half; ++k) {
        if (progress && k % kPollNodes == 0) {
            progress(static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(half) + 1);
        }
        // cos((2k − 1)π/(2n)) = sin((n − 2k + 1)π/(2n)).
        const std::int64_t j = static_cast<std::int64_t>(n) - 2 * k + 1;
        const long double x =
            std::sin(static_cast<long double>(j) * kPi / (2.0L * static_cast<long double>(n)));
        nodes[static_cast<std::size_t>(k - 1)] = {x, w};
    }
    const auto total = static_cast<std::uint64_t>(half) + 1;
    return Mirror(n, nodes,
                  progress ? ProgressFn([&](std::uint64_t, std::uint64_t) {
                      progress(static_cast<std::uint64_t>(half), total);
                  })
                           : ProgressFn());
}
