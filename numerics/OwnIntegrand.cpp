#include "OwnIntegrand.h"

#include "GaussRulesInternal.h"
#include "Math.h"
#include "Orthogonality.h"
#include "Polynomials.h"
#include "ProductCheck.h"

#include <boost/math/quadrature/tanh_sinh.hpp>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kReferenceFailed =
    "опорное значение не вычисляется: интеграл не сходится к конечному числу";
constexpr const char* kForms[] = {kReferenceFailed};

constexpr TWeightInfo kWeightTable[] = {
    {.Weight = TWeight::One, .Key = "one", .Text = "1"},
    {.Weight = TWeight::Chebyshev, .Key = "chebyshev", .Text = "1/√(1 − x²)"},
};

// What a term does with the weight's root √(1 − x·x) after f: nothing, divide (the weight is
// in the term) or multiply (Gauss–Chebyshev's own weight is 1/√(1 − x²), and the term has
// weight 1).
enum class TRootStep { None, Divide, Multiply };

// f at points [Begin, End) of a strided array of abscissae into a strided array of values (in
// long doubles: a grid's X and Y are two apart), a chunk at a time through the program.
class TIntegrandWork final : public TBlockWork {
  public:
    static constexpr std::size_t kChunk = 64;

    TIntegrandWork(const TExpression& f, TRootStep root, const long double* x, long double* y,
                   std::size_t stride, std::size_t begin, std::size_t end)
        : m_f(f), m_root(root), m_x(x), m_y(y), m_stride(stride), m_begin(begin), m_end(end) {}

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        // One scratch per thread, kept: no allocation per block.
        thread_local std::vector<long double> scratch;
        scratch.resize(std::max(scratch.size(), m_f.ScratchSize(kChunk)));
        first = std::max(first, m_begin);
        last = std::min(last, m_end);
        long double xs[kChunk];
        long double ys[kChunk];
        for (std::size_t i = first; i < last; i += kChunk) {
            const std::size_t count = std::min(kChunk, last - i);
            for (std::size_t j = 0; j < count; ++j) {
                xs[j] = m_x[(i + j) * m_stride];
            }
            m_f.Evaluate(xs, ys, count, scratch.data());
            for (std::size_t j = 0; j < count; ++j) {
                long double y = ys[j];
                if (m_root == TRootStep::Divide) {
                    y = y / ChebyshevWeightRoot(xs[j]);
                } else if (m_root == TRootStep::Multiply) {
                    y = y * ChebyshevWeightRoot(xs[j]);
                }
                m_y[(i + j) * m_stride] = y;
            }
            poll.Advance(count * std::max<std::uint64_t>(m_f.Cost(), 1));
        }
    }

    void Abandon(std::size_t point) override { m_fault = point; }

    // Runs every point through the block runner; a fault names its operation and x.
    void RunAll(std::size_t points, const ProgressFn& progress) {
        try {
            RunBlocks(*this,
                      TBlockPlan{.Points = points,
                                 .BlockSize = 4 * kChunk,
                                 .UnitsPerPoint = std::max<std::uint64_t>(m_f.Cost(), 1)},
                      progress);
        } catch (const EMathError&) {
            if (m_fault) {
                m_f.Diagnose(m_x[*m_fault * m_stride]);
            }
            throw; // the weight's step faulted, not f: the plain error
        }
    }

  private:
    const TExpression& m_f;
    TRootStep m_root;
    const long double* m_x;
    long double* m_y;
    std::size_t m_stride;
    std::size_t m_begin;
    std::size_t m_end;
    std::optional<std::size_t> m_fault;
};

// f(x)·w(x) at one point for the reference, the fault checked; rootOfComplement is √(1 − x²)
// from the distance to the nearer end, which Boost hands over for the weight's sake.
class TReferenceIntegrand {
  public:
    TReferenceIntegrand(const TExpression& f, const ProgressFn& progress)
        : m_f(f), m_progress(progress), m_scratch(f.ScratchSize(1)) {}

    long double operator()(long double x) {
        if (m_progress && ++m_calls % 4096 == 0) {
            m_progress(std::min<std::uint64_t>(m_calls, kExpectedCalls), kExpectedCalls);
        }
        ClearMathFlags();
        long double y = 0;
        m_f.Evaluate(&x, &y, 1, m_scratch.data());
        if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
            m_f.Diagnose(x);
            CheckMathFlags();
        }
        return y;
    }

  private:
    // About the evaluations of the 15 levels: what the progress is measured against.
    static constexpr std::uint64_t kExpectedCalls = std::uint64_t{1} << 19;
    const TExpression& m_f;
    const ProgressFn& m_progress;
    std::vector<long double> m_scratch;
    std::uint64_t m_calls = 0;
};

} // namespace

std::span<const TWeightInfo> WeightTable() {
    return kWeightTable;
}

const TWeightInfo& WeightInfo(TWeight weight) {
    return weight == TWeight::One ? kWeightTable[0] : kWeightTable[1];
}

std::optional<TWeight> WeightOfKey(std::string_view key) {
    for (const TWeightInfo& row : kWeightTable) {
        if (key == row.Key) {
            return row.Weight;
        }
    }
    return std::nullopt;
}

std::span<const char* const> IntegrandMessageForms() {
    return kForms;
}

TGraphArr SampleIntegrand(const TIntegrand& integrand, std::int32_t intervals,
                          const ProgressFn& progress) {
    if (intervals < 1) {
        throw std::invalid_argument("SampleIntegrand: needs intervals >= 1");
    }
    TGraphArr samples;
    samples.SetLengthForOverwrite(GridPoints(intervals, sizeof(TGraphPoint)));
    FillAbscissae(samples, intervals, progress);
    const std::size_t count = samples.Length();
    TGraphPoint* const points = samples.Data();
    static_assert(sizeof(TGraphPoint) == 2 * sizeof(long double));
    const bool chebyshev = integrand.Weight == TWeight::Chebyshev;
    // With the weight the end points are set afterwards from their neighbours, as the check does.
    TIntegrandWork work(integrand.F, chebyshev ? TRootStep::Divide : TRootStep::None, &points[0].X,
                        &points[0].Y, 2, chebyshev ? 1 : 0, chebyshev ? count - 1 : count);
    work.RunAll(count, progress);
    if (chebyshev) {
        ClearMathFlags();
        points[0].Y = kChebyshevEndFactor * points[1].Y;
        points[count - 1].Y = kChebyshevEndFactor * points[count - 2].Y;
        CheckMathFlags();
    }
    return samples;
}

TQuadResult IntegrateIntegrandGauss(TQuadRule rule, const TIntegrand& integrand, std::int32_t n,
                                    const ProgressFn& progress) {
    if (IsCompositeRule(rule) || n < GaussRuleMinNodes(rule)) {
        throw std::invalid_argument("IntegrateIntegrandGauss: too few nodes");
    }
    const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(rule, n);
    const std::size_t size = nodes->X.size();
    const bool chebyshev = integrand.Weight == TWeight::Chebyshev;
    const bool skipEnds = rule == TQuadRule::ClenshawCurtis && chebyshev;
    TRootStep root = TRootStep::None;
    if (rule == TQuadRule::GaussChebyshev && !chebyshev) {
        root = TRootStep::Multiply;
    } else if (rule != TQuadRule::GaussChebyshev && chebyshev) {
        root = TRootStep::Divide;
    }
    std::vector<long double> terms(size);
    TIntegrandWork work(integrand.F, root, nodes->X.data(), terms.data(), 1, skipEnds ? 1 : 0,
                        skipEnds ? size - 1 : size);
    work.RunAll(size, progress);
    ClearMathFlags();
    gauss_rules::TCompensatedSum sum;
    for (std::size_t i = 0; i < size; ++i) {
        if (skipEnds && (i == 0 || i + 1 == size)) {
            continue;
        }
        sum.Add(nodes->W[i] * terms[i]);
    }
    const long double value = sum.Value();
    CheckMathFlags();
    return {value, TRuleRan{.Rule = rule, .WithoutEnds = skipEnds}};
}

TQuadResult IntegrateIntegrand(const TIntegrand& integrand, TQuadRule rule, std::int32_t intervals,
                               const ProgressFn& progress) {
    if (!IsCompositeRule(rule)) {
        GridPoints(intervals, 3 * sizeof(long double)); // nodes, weights and terms
        return IntegrateIntegrandGauss(rule, integrand, intervals + 1, progress);
    }
    return IntegrateCheckProduct(rule, SampleIntegrand(integrand, intervals, progress), intervals);
}

std::vector<std::optional<TQuadResult>> IntegrandResults(const TIntegrand& integrand,
                                                         std::int32_t intervals,
                                                         const std::vector<TQuadRule>& rules,
                                                         std::int32_t minCompositeIntervals,
                                                         const ProgressFn& progress) {
    const bool composite = intervals >= minCompositeIntervals;
    const bool sampled = composite && std::any_of(rules.begin(), rules.end(), IsCompositeRule);
    const TGraphArr samples =
        sampled ? SampleIntegrand(integrand, intervals, progress) : TGraphArr();
    std::vector<std::optional<TQuadResult>> results;
    for (const TQuadRule rule : rules) {
        if (!IsCompositeRule(rule)) {
            results.push_back(IntegrateIntegrand(integrand, rule, intervals, progress));
        } else if (composite) {
            results.push_back(IntegrateCheckProduct(rule, samples, intervals));
        } else {
            results.push_back(std::nullopt);
        }
        if (progress) {
            progress(1, 1); // the sums report nothing themselves: a chance to cancel between them
        }
    }
    return results;
}

TReference IntegrandReference(const TIntegrand& integrand, const ProgressFn& progress) {
    // Boost's own error estimate stops the halvings once it is below this share of ∫|f·w|: a
    // few ulps, which a smooth f reaches in a few levels (the error then is about its square).
    constexpr long double kTolerance = 4 * std::numeric_limits<long double>::epsilon();
    boost::math::quadrature::tanh_sinh<long double> integrator;
    TReferenceIntegrand f(integrand.F, progress);
    TReference reference;
    try {
        if (integrand.Weight == TWeight::One) {
            reference.Value = integrator.integrate([&f](long double x) { return f(x); }, -1.0L,
                                                   1.0L, kTolerance, &reference.Error);
        } else {
            // 1 − x² from the distance d to the nearer end, d·(2 − d): near ±1, forming it from
            // x·x would lose the digits that matter there.
            const auto weighted = [&f](long double x, long double xc) {
                const long double d = std::fabs(xc);
                const long double rest = std::fabs(x) < 0.5L ? 1.0L - x * x : d * (2.0L - d);
                return f(x) / std::sqrt(rest);
            };
            reference.Value =
                integrator.integrate(weighted, -1.0L, 1.0L, kTolerance, &reference.Error);
        }
    } catch (const Exception&) {
        throw;
    } catch (const std::exception&) {
        throw EExpressionError(kReferenceFailed, {});
    }
    if (!std::isfinite(reference.Value)) {
        throw EExpressionError(kReferenceFailed, {});
    }
    return reference;
}

std::vector<long double> ExpressionValues(const TExpression& f, std::span<const long double> x,
                                          const ProgressFn& progress) {
    std::vector<long double> y(x.size());
    TIntegrandWork work(f, TRootStep::None, x.data(), y.data(), 1, 0, x.size());
    work.RunAll(x.size(), progress);
    return y;
}
