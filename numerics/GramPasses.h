// The Gram matrix's passes behind ComputeGramMatrix (GramMatrix.h), for its own files only.
#pragma once

#include "BlockRunner.h"
#include "GaussRules.h"
#include "GramMatrix.h"
#include "GraphArr.h"
#include "SplitDouble.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Progress units per product point of a pair: a product sample and its share of the sum.
inline constexpr std::uint64_t kPairUnitsPerPoint = 2;

// A pass over the pairs N ≤ M, run by the block runner: its plan, and whether a fault stopped it
// where the caller takes another pass instead (the fast pass only).
class TGramPass : public TBlockWork {
  public:
    virtual ~TGramPass() = default;
    virtual TBlockPlan Plan() const = 0;
    virtual bool Faulted() const { return false; }
};

// The matrix's fields, its values 0 and its exact values (0 without a series): what every pass
// starts from.
TGramMatrix GramMatrixFrame(std::optional<TSeries> series, TQuadRule rule, std::int32_t intervals,
                            std::int32_t maxIndex);

// A Gauss-type rule on intervals + 1 nodes of its own: every member tabulated at the nodes once,
// then the weighted sums of the pairs from the table (GramGauss.cpp states their order). Every
// entry is within 32 ulps of the larger of its magnitude and 1 of IntegrateGaussType's for the
// pair; without a series every entry is 0.
TGramMatrix GaussTypeGramMatrix(std::optional<TSeries> series, TQuadRule rule,
                                std::int32_t intervals, std::int32_t maxIndex,
                                const ProgressFn& progress);

// ---- The factor rows' split copies, for the fast pass ----

// The fast pass reads most M factors as two doubles, hi + lo, which one addition joins exactly
// (GramFastPass.cpp). Factors outside the range below leave the whole matrix to the pair-by-pair
// pass.
using TSplitValue = TSplitDouble;
inline TSplitValue Split(long double x) {
    return SplitDouble(x);
}
// A factor joined from its split halves: exact for the range below (FitsFastPass).
inline long double Joined(const TSplitValue& v) {
    return JoinDouble(v.Hi, v.Lo);
}

inline bool FitsFastPass(long double x) {
    constexpr long double kLow = 0x1p-900L;
    constexpr long double kHigh = 0x1p900L;
    const long double size = x < 0 ? -x : x;
    return x == 0 || (size >= kLow && size <= kHigh);
}

// ---- The pair-by-pair pass (GramPairPass.cpp) ----

// Every series and rule: one point per pair N ≤ M, its product samples formed from the rows of
// the factors (Rows: row k at k·(intervals + 1); Roots: the Chebyshev weight's roots) as the check
// forms them, then the check's rule. products holds one array of intervals + 1 points, its
// abscissae filled, for each of the two threads.
std::unique_ptr<TGramPass> MakePairPass(const std::optional<TSeries>& series, TQuadRule rule,
                                        std::int32_t intervals, std::int32_t maxIndex,
                                        const long double* rows, const long double* roots,
                                        const TGraphArr* products, TGramMatrix& matrix);

// ---- The fast pass (GramFastPass.cpp) ----

// How the fast pass integrates: which sum runs, from which point, and how its value is finished.
enum class TFastSum { Trapezoid, SimpsonPanels, Lmmr };
enum class TFastFinish { TimesH, ThirdTimesH, TimesHThird };
struct TFastRule {
    TFastSum Sum = TFastSum::Trapezoid;
    TFastFinish Finish = TFastFinish::TimesH;
    bool CubicStart = false; // SMSS with an odd count: Simpson, then the cubic on the third
    TQuadRule Ran = TQuadRule::Trapezoid;
};

// The rule that runs for rule and intervals when it is one the fast pass does; none otherwise
// (LMMR's guard at one interval, the Gauss-type rules).
std::optional<TFastRule> FastRuleOf(TQuadRule rule, std::int32_t intervals);

// The sine, cosine and Legendre series, whose products are fN·fM at every point, from the rows
// and their split copies (every factor within FitsFastPass). A fault (none is possible within
// that range) is kept for Faulted, and the caller then runs the pair-by-pair pass.
std::unique_ptr<TGramPass> MakeFastPass(const TFastRule& rule, std::int32_t intervals,
                                        std::int32_t maxIndex, const long double* rows,
                                        const TSplitValue* splitRows, TGramMatrix& matrix);
