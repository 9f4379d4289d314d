/*
 * Prepares the orthogonality check: it sizes and samples the grid, integrates the samples by the
 * chosen rule and supplies the exact value to compare with.
 */
#include "ProductCheck.h"

#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <limits>

std::size_t GridPoints(std::int32_t intervals, std::size_t bytesPerPoint) {
    // Widened before adding, so 2147483647 intervals give 2147483648 points and are refused
    // instead of overflowing; -1 gives 0 points and is refused too.
    const long long points = static_cast<long long>(intervals) + 1;
    if (points < 1 || points > std::numeric_limits<std::int32_t>::max()) {
        throw EOutOfMemory();
    }
    CheckAllocation(static_cast<std::size_t>(points), bytesPerPoint);
    return static_cast<std::size_t>(points);
}

TGraphArr SampleCheckProduct(const std::optional<TSeries>& series, std::int32_t intervals,
                             std::int32_t n, std::int32_t m, const ProgressFn& progress) {
    TGraphArr samples(GridPoints(intervals, sizeof(TGraphPoint)));
    if (series) {
        SampleProduct(*series, n, m, samples, intervals, progress);
    } else {
        // With no series the samples get just their abscissae, and CheckExactValue answers 0 to
        // match.
        FillAbscissae(samples, intervals);
    }
    return samples;
}

TQuadResult IntegrateCheckProduct(TQuadRule rule, const TGraphArr& samples,
                                  std::int32_t intervals) {
    // The step over [-1, 1]: 4 intervals give 0.5.
    const long double h = 2.0L / intervals;
    return Integrate(rule, samples, 0, intervals, h);
}

long double CheckExactValue(const std::optional<TSeries>& series, std::int32_t n, std::int32_t m) {
    return series ? ExactIntegral(*series, n, m) : 0.0L;
}
