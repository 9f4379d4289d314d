// The orthogonality check's numbers apart from the window: the grid, the samples of f_N·f_M and
// the value each rule gives, and the exact value they are compared with. The window's check and
// the study tools that repeat it share these, so that both give the same bits. No Qt and no
// window state: callable from one worker thread at a time.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"
#include "Orthogonality.h"
#include "Quadrature.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What one check computes: f_N·f_M of a series (none: every sample 0) on R intervals, integrated
// by a rule.
struct TCheckInputs {
    std::optional<TSeries> Series;
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::int32_t Intervals = 0;
    TQuadRule Rule = TQuadRule::LMMR;
};

// The number of grid points for the intervals, refused (EOutOfMemory) before anything is
// allocated when it leaves the 32-bit range or the memory the machine has now.
std::size_t GridPoints(std::int32_t intervals, std::size_t bytesPerPoint);

// The check's samples of f_N·f_M over intervals + 1 points (SampleProduct, after the memory
// check); without a series only the abscissae, every sample 0. For intervals ≥ 1, n, m ≥ 0.
TGraphArr SampleCheckProduct(const std::optional<TSeries>& series, std::int32_t intervals,
                             std::int32_t n, std::int32_t m, const ProgressFn& progress);

// The rule over all intervals of the samples, with the check's step 2/intervals.
TQuadResult IntegrateCheckProduct(TQuadRule rule, const TGraphArr& samples, std::int32_t intervals);

// The exact value the check compares with: ExactIntegral, or 0 without a series.
long double CheckExactValue(const std::optional<TSeries>& series, std::int32_t n, std::int32_t m);
inline long double CheckExactValue(const TCheckInputs& inputs) {
    return CheckExactValue(inputs.Series, inputs.N, inputs.M);
}

// Why the check refuses its inputs, in the order it looks: fewer intervals than the composite
// rules take (kCompositeMinIntervals), then a negative index.
enum class TCheckRefusal { Resolution, Indices };
std::optional<TCheckRefusal> CheckRefusal(std::int32_t n, std::int32_t m, std::int32_t intervals);

// The check's three fields as the window shows them: the value; the exact value, "0" for
// different indices whose integral is 0, empty without a series; the difference, the value
// itself for such a pair, empty without a series.
struct TCheckFields {
    std::string Value;
    std::string Exact;
    std::string Difference;
};
TCheckFields CheckFields(const TCheckInputs& inputs, long double value, long double exact);
