#include "GaussRules.h"

#include "GaussRulesInternal.h"
#include "Math.h"
#include "Polynomials.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// The check's integral ∫ f_N·f_M·w dx by a Gauss-type rule: the weighted sum of the product's
// samples at the rule's nodes, compensated (Neumaier), in node order, so that a rule exact for
// the product gives the exact value to the last bits. One pass, O(n) samples; a Legendre or
// Chebyshev sample is a recurrence of max(N, M) steps.

namespace {

using namespace gauss_rules;

// Nodes between two progress reports: kGaussProgressNodes, fewer where each sample runs a
// recurrence of max(N, M) steps (about a millisecond between reports either way).
std::size_t ProgressStride(TSeries series, bool byAngle, std::int32_t N, std::int32_t M) {
    const bool recurrence =
        !byAngle && (series == TSeries::Legendre || series == TSeries::Chebyshev);
    if (!recurrence) {
        return kGaussProgressNodes;
    }
    const std::size_t steps = static_cast<std::size_t>(std::max(N, M)) + 1;
    return std::max<std::size_t>(1, kGaussProgressNodes / std::max<std::size_t>(1, steps / 8));
}

} // namespace

TQuadResult IntegrateGaussType(TQuadRule rule, TSeries series, std::int32_t N, std::int32_t M,
                               std::int32_t n, const ProgressFn& progress) {
    RequireNodes(rule, n);
    if (N < 0 || M < 0) {
        throw std::invalid_argument("negative index");
    }
    // Progress in nodes: the build's share scaled to the first n, the sum the next n.
    const auto count = static_cast<std::uint64_t>(n);
    const ProgressFn build = progress ? ProgressFn([&](std::uint64_t done, std::uint64_t total) {
        const long double share =
            total > 0 ? static_cast<long double>(done) / static_cast<long double>(total) : 0.0L;
        progress(static_cast<std::uint64_t>(share * static_cast<long double>(count)), 2 * count);
    })
                                      : ProgressFn();
    const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(rule, n, build);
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
    const std::size_t stride = ProgressStride(series, byAngle, N, M);
    ClearMathFlags();
    TCompensatedSum sum;
    const std::size_t size = nodes->X.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (progress && i % stride == 0 && i > 0) {
            progress(count + i, 2 * count);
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
