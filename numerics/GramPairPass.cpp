#include "GramPasses.h"

#include "Math.h"
#include "SysUtils.h"

#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Pairs per block: enough work per block that claiming it costs little.
constexpr std::size_t kPairPointsPerBlock = 16384;

// The flag of a math error, so that a fault that the quadrature reported as an exception is seen
// by the block runner like any other and reported for the first faulting pair.
int FlagOf(const EMathError& error) {
    if (typeid(error) == typeid(EOverflow)) {
        return FE_OVERFLOW;
    }
    if (typeid(error) == typeid(EZeroDivide)) {
        return FE_DIVBYZERO;
    }
    return FE_INVALID;
}

// One point per pair N ≤ M: the product samples from the two rows, then the rule. Each thread
// forms its products in an array of its own.
class TPairWork final : public TGramPass {
  public:
    TPairWork(const std::optional<TSeries>& series, TQuadRule rule, std::int32_t intervals,
              std::int32_t maxIndex, const long double* rows, const long double* roots,
              const TGraphArr* products, TGramMatrix& matrix)
        : m_series(series), m_rule(rule), m_intervals(intervals),
          m_points(static_cast<std::size_t>(intervals) + 1), m_rows(rows), m_roots(roots),
          m_products(products), m_matrix(matrix) {
        for (std::int32_t n = 0; n <= maxIndex; ++n) {
            for (std::int32_t m = n; m <= maxIndex; ++m) {
                m_pairs.emplace_back(n, m);
            }
        }
    }

    TBlockPlan Plan() const override {
        const std::size_t block = std::clamp<std::size_t>(kPairPointsPerBlock / m_points, 1, 64);
        return TBlockPlan{m_pairs.size(), block, m_points * kPairUnitsPerPoint};
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        const TGraphArr& product = m_products[poll.Slot()];
        const long double h = 2.0L / m_intervals;
        for (std::size_t pair = first; pair < last; ++pair) {
            const auto [n, m] = m_pairs[pair];
            if (m_series) {
                FormProduct(*m_series, n, m, product.Data());
                // The rule starts from clear flags: a fault in the products must stop here.
                if (std::fetestexcept(kMathFaultFlags) != 0) {
                    return;
                }
            }
            poll.Advance(m_points);
            try {
                const TQuadResult result = Integrate(m_rule, product, 0, m_intervals, h);
                const std::size_t order = m_matrix.Order();
                m_matrix.Values[static_cast<std::size_t>(n) * order + static_cast<std::size_t>(m)] =
                    result.Value;
                m_matrix.Values[static_cast<std::size_t>(m) * order + static_cast<std::size_t>(n)] =
                    result.Value;
                if (pair == 0) {
                    m_matrix.RuleRun = result.Ran;
                }
            } catch (const EMathError& error) {
                std::feraiseexcept(FlagOf(error));
                return;
            }
        }
    }

  private:
    void FormProduct(TSeries series, std::int32_t n, std::int32_t m, TGraphPoint* product) const {
        const long double* fN = m_rows + static_cast<std::size_t>(n) * m_points;
        const long double* fM = m_rows + static_cast<std::size_t>(m) * m_points;
        const std::size_t last = m_points - 1;
        switch (series) {
        case TSeries::Sine:
        case TSeries::Cosine:
        case TSeries::Legendre:
            for (std::size_t i = 0; i <= last; ++i) {
                product[i].Y = fN[i] * fM[i];
            }
            break;
        case TSeries::Chebyshev:
            if (last < 2) { // no interior point: the check's fresh zeros
                product[0].Y = 0;
                product[last].Y = 0;
                break;
            }
            for (std::size_t i = 1; i < last; ++i) {
                product[i].Y = (fN[i] * fM[i]) / m_roots[i];
            }
            product[0].Y = kChebyshevEndFactor * product[1].Y;
            product[last].Y = kChebyshevEndFactor * product[last - 1].Y;
            break;
        case TSeries::SquareWave:
            // The check multiplies the signs as integers: 0 times −1 is +0, not −0.
            for (std::size_t i = 1; i < last; ++i) {
                product[i].Y = static_cast<long double>(static_cast<std::int32_t>(fN[i]) *
                                                        static_cast<std::int32_t>(fM[i]));
            }
            product[0].Y = 0;
            product[last].Y = 0;
            break;
        }
    }

    std::optional<TSeries> m_series;
    TQuadRule m_rule;
    std::int32_t m_intervals;
    std::size_t m_points;
    const long double* m_rows;
    const long double* m_roots;
    const TGraphArr* m_products;
    TGramMatrix& m_matrix;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_pairs;
};

} // namespace

std::unique_ptr<TGramPass> MakePairPass(const std::optional<TSeries>& series, TQuadRule rule,
                                        std::int32_t intervals, std::int32_t maxIndex,
                                        const long double* rows, const long double* roots,
                                        const TGraphArr* products, TGramMatrix& matrix) {
    return std::make_unique<TPairWork>(series, rule, intervals, maxIndex, rows, roots, products,
                                       matrix);
}
