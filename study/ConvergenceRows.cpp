/*
 * Computes the rows of a convergence study on the calling thread. ComputeConvergenceRows walks the
 * job's resolutions in order, gets each row from ComputeConvergenceRow and hands it to onRow
 * before starting the next. Within a row the composite rules share one sample array, while the
 * others integrate the series directly. An exception thrown by the progress callback unwinds
 * through both functions, which is how a run is stopped.
 */
#include "ConvergenceRows.h"

#include "GaussRules.h"
#include "ProductCheck.h"

#include <algorithm>

// For first = 32 and last = 100 the result is 32, 64, since 128 exceeds last. The test r >= 1
// keeps a first of 0 from doubling to 0 for ever.
std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> resolutions;
    // In 64 bits: doubling the last resolution below the 32-bit limit must not wrap.
    for (std::int64_t r = first; r >= 1 && r <= last; r *= 2) {
        resolutions.push_back(static_cast<std::int32_t>(r));
    }
    return resolutions;
}

TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const std::vector<TQuadRule>& rules,
                                      const ProgressFn& progress) {
    TConvergenceRow row;
    row.Intervals = intervals;
    const bool composite = intervals >= kCompositeMinIntervals;
    const bool sampled = composite && std::any_of(rules.begin(), rules.end(), IsCompositeRule);
    const TGraphArr samples =
        sampled ? SampleCheckProduct(series, intervals, n, m, progress) : TGraphArr();
    for (const TQuadRule rule : rules) {
        if (!IsCompositeRule(rule)) {
            // The nodes and weights, refused as the check's grid is when memory is short.
            GridPoints(intervals, 2 * sizeof(long double));
            row.Results.push_back(
                series ? IntegrateGaussType(rule, *series, n, m, intervals + 1, progress)
                       : TQuadResult{.Value = 0, .Ran = TRuleRan{rule}});
        } else if (composite) {
            // Here samples is filled: a composite rule at a composite resolution is exactly what
            // made sampled true.
            row.Results.push_back(IntegrateCheckProduct(rule, samples, intervals));
        } else {
            // An empty entry keeps Results[i] matched to rules[i].
            row.Results.push_back(std::nullopt);
        }
        if (progress) {
            progress(1, 1); // the sums report nothing themselves: a chance to cancel between them
        }
    }
    return row;
}

void ComputeConvergenceRows(const TConvergenceJob& job, const std::vector<TQuadRule>& rules,
                            const std::function<void(TConvergenceRow)>& onRow,
                            const ProgressFn& progress) {
    constexpr std::uint64_t kSteps = 1000;
    long double total = 0;
    for (const std::int32_t r : job.Resolutions) {
        total += static_cast<long double>(r);
    }
    long double before = 0; // the resolutions of the rows finished
    for (const std::int32_t r : job.Resolutions) {
        const ProgressFn step = [&](std::uint64_t done, std::uint64_t all) {
            const long double share =
                all > 0 ? static_cast<long double>(done) / static_cast<long double>(all) : 0.0L;
            // For resolutions 32, 64, 128 the total is 224; halfway through 64 this reports (32 +
            // 0.5 * 64) / 224 * 1000, cut to 285.
            progress(static_cast<std::uint64_t>((before + share * r) / total * kSteps), kSteps);
        };
        onRow(ComputeConvergenceRow(job.Series, job.N, job.M, r, rules, step));
        before += static_cast<long double>(r);
    }
}
