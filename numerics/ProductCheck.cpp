/*
 * Supplies the steps of the orthogonality check: refuse unusable inputs, sample the product on a
 * grid, integrate the samples, and format the value against the exact one. The functions share no
 * state, so sampling and integration must be given the same interval count, from which each
 * derives its step. The grid's size is tested before its samples are allocated.
 */
#include "ProductCheck.h"

#include "Math.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <algorithm>
#include <limits>

std::size_t GridPoints(std::int32_t intervals, std::size_t bytesPerPoint) {
    // Widened before the addition: 2^31 − 1 intervals make 2^31 points, which is refused below
    // instead of overflowing, and −1 intervals make 0 points, refused as well.
    const long long points = static_cast<long long>(intervals) + 1;
    if (points < 1 || points > std::numeric_limits<std::int32_t>::max()) {
        throw EOutOfMemory();
    }
    CheckAllocation(static_cast<std::size_t>(points), bytesPerPoint);
    return static_cast<std::size_t>(points);
}

namespace {

// Y = 0 at every point, a stretch at a time.
void ZeroOrdinates(const TGraphArr& samples, const ProgressFn& progress) {
    constexpr std::size_t stretch = std::size_t{1} << 18;
    TGraphPoint* const points = samples.Data();
    const std::size_t count = samples.Length();
    for (std::size_t first = 0; first < count; first += stretch) {
        const std::size_t last = std::min(count, first + stretch);
        for (std::size_t i = first; i < last; ++i) {
            points[i].Y = 0;
        }
        if (progress) {
            progress(last, count);
        }
    }
}

} // namespace

TGraphArr SampleCheckProduct(const std::optional<TSeries>& series, std::int32_t intervals,
                             std::int32_t n, std::int32_t m, const ProgressFn& progress) {
    // Not zero-filled: every point is written below.
    TGraphArr samples;
    samples.SetLengthForOverwrite(GridPoints(intervals, sizeof(TGraphPoint)));
    if (series) {
        SampleProduct(*series, n, m, samples, intervals, progress);
    } else {
        // Fills X only, so the ordinates need a pass of their own; on a large grid progress
        // therefore climbs to the full count twice.
        FillAbscissae(samples, intervals, progress);
        ZeroOrdinates(samples, progress); // no series: every sample is 0
    }
    return samples;
}

TQuadResult IntegrateCheckProduct(TQuadRule rule, const TGraphArr& samples,
                                  std::int32_t intervals) {
    const long double h = 2.0L / intervals;
    // The grid has intervals + 1 points, so its last index is intervals itself.
    return Integrate(rule, samples, 0, intervals, h);
}

long double CheckExactValue(const std::optional<TSeries>& series, std::int32_t n, std::int32_t m) {
    return series ? ExactIntegral(*series, n, m) : 0.0L;
}

std::optional<TCheckRefusal> CheckRefusal(std::int32_t n, std::int32_t m, std::int32_t intervals) {
    if (intervals < kCompositeMinIntervals) {
        return TCheckRefusal::Resolution;
    }
    if (m < 0 || n < 0) {
        return TCheckRefusal::Indices;
    }
    return std::nullopt;
}

TCheckFields CheckFields(const TCheckInputs& inputs, long double value, long double exact) {
    // Tested before the series: with an exact value of 0, unequal indices show "0" and the value
    // as its own difference even without a series, while equal indices without one leave both
    // fields empty.
    if (inputs.N != inputs.M && exact == 0) {
        return {FloatToStr(value), "0", FloatToStr(value)};
    }
    if (inputs.Series) {
        return {FloatToStr(value), FloatToStr(exact), FloatToStr(value - exact)};
    }
    return {FloatToStr(value), "", ""};
}
