// The Gram matrix's passes behind ComputeGramMatrix (GramMatrix.h), for its own files only.
#pragma once

#include "BlockRunner.h"
#include "GaussRules.h"
#include "GramMatrix.h"

#include <cstdint>
#include <optional>

// A Gauss-type rule on intervals + 1 nodes of its own: every member tabulated at the nodes once,
// then the weighted sums of the pairs from the table (GramGauss.cpp states their order). Every
// entry is within 32 ulps of the larger of its magnitude and 1 of IntegrateGaussType's for the
// pair; without a series every entry is 0.
TGramMatrix GaussTypeGramMatrix(std::optional<TSeries> series, TGaussRule rule,
                                std::int32_t intervals, std::int32_t maxIndex,
                                const ProgressFn& progress);
