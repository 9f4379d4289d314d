// The rows of a convergence study: for each resolution the check's samples are made once and
// every composite rule integrates them, exactly as the main window's check does for one rule;
// the Gauss-type rules take R + 1 nodes of their own.
#pragma once

#include "BlockRunner.h"
#include "ConvergenceModel.h"
#include "Orthogonality.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TConvergenceJob {
    std::optional<TSeries> Series;
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::vector<std::int32_t> Resolutions;
};

// R₀, 2R₀, 4R₀, … while ≤ last (none when last < first); for first ≥ 1.
std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last);

// One row, the rules in their order: the composite rules over the check's samples for the
// resolution (made once, with the check's memory check, and only from kCompositeMinIntervals
// on), a Gauss-type rule by IntegrateGaussType on intervals + 1 nodes of its own (0 without a
// series). Plain numerics on the calling thread; progress as SampleProduct reports it, and it
// may throw to stop.
TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const std::vector<TQuadRule>& rules,
                                      const ProgressFn& progress = {});

// The rows of the job in order, each handed to onRow; progress over the whole job (rows weighted
// by their resolution), which may throw to stop: the rows handed over stay.
void ComputeConvergenceRows(const TConvergenceJob& job, const std::vector<TQuadRule>& rules,
                            const std::function<void(TConvergenceRow)>& onRow,
                            const ProgressFn& progress);
