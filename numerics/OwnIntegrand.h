// ∫ f(x)·w(x) dx over [−1, 1] for a function f typed by the user (Expression.h), by every rule
// the studies compare, and a reference value by Boost.Math's tanh-sinh quadrature.
//
// The composite rules integrate samples on the check's own grid (FillAbscissae: the same
// abscissae, built the same way) with the check's own sums, so that a rule on f and on a series
// adds the same terms: P(N, x)*P(M, x) with weight 1 gives the Legendre check's value bit for
// bit, for every rule. With the weight 1/√(1 − x²) the samples are f(x)/√(1 − x·x) as the
// Chebyshev series forms them, the two end points (where the weight is infinite) 5.7 times their
// neighbours, as the check does. The Gauss-type rules take their own nodes and form the terms
// as IntegrateGaussType does for the series: Gauss–Chebyshev absorbs 1/√(1 − x²), and
// Clenshaw–Curtis leaves out its end nodes where the weight is infinite there.
#pragma once

#include "BlockRunner.h"
#include "Expression.h"
#include "GaussRules.h"
#include "GraphArr.h"
#include "Quadrature.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class TWeight { One, Chebyshev };

// One row per weight: its ASCII key (command line, files) and the name the windows show.
struct TWeightInfo {
    TWeight Weight;
    const char* Key;
    const char* Text;
};
std::span<const TWeightInfo> WeightTable();
const TWeightInfo& WeightInfo(TWeight weight);
std::optional<TWeight> WeightOfKey(std::string_view key);

struct TIntegrand {
    TExpression F;
    TWeight Weight = TWeight::One;
};

// The samples of f·w on the check's grid of `intervals` intervals (≥ 1; the memory check of
// GridPoints first), evaluated on the calling thread and a helper through the block runner. A
// fault at a point raises the EExpressionError naming the operation and x of the first faulting
// point in grid order.
TGraphArr SampleIntegrand(const TIntegrand& integrand, std::int32_t intervals,
                          const ProgressFn& progress = {});

// The Gauss-type rule on n nodes of its own (n ≥ GaussRuleMinNodes; std::invalid_argument
// otherwise, and for a composite rule): Σ W_i·g(X_i) in node order, compensated as
// IntegrateGaussType sums, g = f·w with the rule's own weight absorbed. Faults as for
// SampleIntegrand, the first in node order.
TQuadResult IntegrateIntegrandGauss(TQuadRule rule, const TIntegrand& integrand, std::int32_t n,
                                    const ProgressFn& progress = {});

// One rule at the resolution as the convergence study runs it: a composite rule over the samples
// of `intervals` intervals, a Gauss-type rule on intervals + 1 nodes.
TQuadResult IntegrateIntegrand(const TIntegrand& integrand, TQuadRule rule, std::int32_t intervals,
                               const ProgressFn& progress = {});

// Every rule of the list at one resolution, as the convergence study runs them: the composite
// rules over one set of samples (made once, and only from minCompositeIntervals on: below, none
// where they stand), the Gauss-type rules on intervals + 1 nodes. progress may throw to stop.
std::vector<std::optional<TQuadResult>> IntegrandResults(const TIntegrand& integrand,
                                                         std::int32_t intervals,
                                                         const std::vector<TQuadRule>& rules,
                                                         std::int32_t minCompositeIntervals,
                                                         const ProgressFn& progress = {});

// ∫ f·w dx by tanh-sinh quadrature (Boost.Math, up to 15 halvings of its step, aiming at the
// last bits), and the error it estimates for itself: the difference between its last two
// levels, which for a smooth f overstates the error (the method converges quadratically), and
// which end-point singularities of f and of the weight leave small. A fault of f at one of its
// abscissae raises its EExpressionError; a value that does not settle to a finite number raises
// EExpressionError too. progress hears of the evaluations and may throw to stop.
struct TReference {
    long double Value = 0;
    long double Error = 0;
};
TReference IntegrandReference(const TIntegrand& integrand, const ProgressFn& progress = {});

// Forms of the reference's own refusal, for the front ends' catalogues (with
// ExpressionMessageForms).
std::span<const char* const> IntegrandMessageForms();

// f at every abscissa, through the block runner: y[i] = f(x[i]). Faults as for SampleIntegrand,
// the first in the order of x.
std::vector<long double> ExpressionValues(const TExpression& f, std::span<const long double> x,
                                          const ProgressFn& progress = {});
