#include "GaussRules.h"

#include "GaussRulesInternal.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

// The three Gauss-type rules, each in a file of its own:
// - Gauss–Legendre (GaussLegendre.cpp): Newton on the three-term recurrence up to 128 nodes;
//   beyond, Stieltjes's asymptotic expansion, and for the few nodes near ±1 the Taylor series at
//   x = 1, O(1) a node; a final pass in pair arithmetic (PairArithmetic.h) for the nodes of the
//   recurrence and of the Taylor series. O(n), both cores from 4096 nodes on.
// - Gauss–Chebyshev (GaussChebyshev.cpp): the closed forms, each node as the sine of a small angle.
// - Clenshaw–Curtis (ClenshawCurtis.cpp): the closed-form weights as sums of positive terms up to
//   kClenshawCurtisExactMax points, one long-double FFTW transform of the series' tail beyond.
// Then the cache with its memory check (GaussNodesCache.cpp) and the check's integral with the
// nodes (GaussTypeIntegral.cpp). This file: the dispatch, the memory figures and what the three
// builders share. The rules' keys and names are the one table's (QuadRules.h).

using namespace gauss_rules;

TNodesWeights ComputeGaussRule(TQuadRule rule, std::int32_t n, const ProgressFn& progress) {
    switch (rule) {
    case TQuadRule::GaussLegendre:
        return GaussLegendreRule(n, progress);
    case TQuadRule::GaussChebyshev:
        return GaussChebyshevRule(n, progress);
    case TQuadRule::ClenshawCurtis:
        return ClenshawCurtisRule(n, progress);
    case TQuadRule::Trapezoid:
    case TQuadRule::Simpson:
    case TQuadRule::SMSS:
    case TQuadRule::LMMR:
        break;
    }
    throw std::invalid_argument(std::string("no nodes of its own for the composite rule ") +
                                QuadRuleInfo(rule).Key);
}

// Peaks of the resident memory measured per node at 1–3 million nodes: 48.0 bytes for
// Gauss–Legendre and Gauss–Chebyshev (the result's two arrays, 32 bytes, and the half of the
// nodes a builder forms before mirroring them, 16), 83–97 for Clenshaw–Curtis beyond the exact
// sums (the transform's two arrays, 32 bytes, and FFTW's own buffers, up to 17 more where the
// length has large prime factors). A few megabytes on top cover the small arrays.
std::uint64_t GaussRuleBytes(TQuadRule rule, std::int32_t n) {
    constexpr std::uint64_t kResult = 2 * sizeof(long double);
    constexpr std::uint64_t kHalf = sizeof(TNode) / 2;
    constexpr std::uint64_t kTransform = 2 * sizeof(long double) + 24;
    constexpr std::uint64_t kSpare = std::uint64_t{4} << 20;
    const std::uint64_t nodes = n > 0 ? static_cast<std::uint64_t>(n) : 0;
    std::uint64_t perNode = kResult + kHalf;
    if (rule == TQuadRule::ClenshawCurtis && n > kClenshawCurtisExactMax) {
        perNode += kTransform;
    }
    // At most 2^31 nodes times 104 bytes: no overflow.
    return nodes * perNode + kSpare;
}

std::int32_t GaussRuleMinNodes(TQuadRule rule) {
    if (IsCompositeRule(rule)) {
        throw std::invalid_argument(std::string("no nodes of its own for the composite rule ") +
                                    QuadRuleInfo(rule).Key);
    }
    return rule == TQuadRule::ClenshawCurtis ? 2 : 1;
}

// ---- What the builders share ----

namespace gauss_rules {

TNodesWeights SizedRule(std::int32_t n) {
    const std::size_t size = static_cast<std::size_t>(n);
    TNodesWeights rule;
    for (std::vector<long double>* values : {&rule.X, &rule.W}) {
        values->reserve(size);
        PrepareFreshBlock(values->data(), size * sizeof(long double));
        values->resize(size);
    }
    return rule;
}

TNodesWeights Mirror(std::int32_t n, const std::vector<TNode>& half, const ProgressFn& progress) {
    TNodesWeights rule = SizedRule(n);
    const std::size_t size = static_cast<std::size_t>(n);
    const std::size_t stride = static_cast<std::size_t>(kPollNodes) * 16;
    for (std::size_t first = 0; first < half.size(); first += stride) {
        if (progress && first > 0) {
            progress(first, half.size());
        }
        const std::size_t last = std::min(half.size(), first + stride);
        for (std::size_t i = first; i < last; ++i) {
            rule.X[size - 1 - i] = -half[i].X;
            rule.W[size - 1 - i] = half[i].W;
            // The middle node of an odd n keeps its +0.
            rule.X[i] = half[i].X;
            rule.W[i] = half[i].W;
        }
    }
    return rule;
}

void RequireNodes(TQuadRule rule, std::int32_t n) {
    if (n < GaussRuleMinNodes(rule)) {
        throw std::invalid_argument("too few nodes for " + std::string(QuadRuleInfo(rule).Key) +
                                    ": " + std::to_string(n));
    }
}

long double SinPiFraction(std::int64_t j, std::int64_t d) {
    const bool upper = 2 * j > d;
    const std::int64_t m = upper ? d - j : j;
    return std::sin(static_cast<long double>(m) * kPi / static_cast<long double>(d));
}

long double CosPiFraction(std::int64_t j, std::int64_t d) {
    j %= 2 * d;
    if (j > d) {
        j = 2 * d - j;
    }
    return std::sin(static_cast<long double>(d - 2 * j) * kPi / static_cast<long double>(2 * d));
}

} // namespace gauss_rules
