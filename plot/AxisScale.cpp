#include "AxisScale.h"

#include <cmath>

namespace {

constexpr long double kSmallestSpread = 1e-100L;
constexpr long double kSubstituteHalfHeight = 1e-99L;
constexpr long double kMargin = 1.1L;

// Where the axis stands in the window lo … hi: at 0 inside it, else at the end nearer to 0.
void PlaceAxis(long double lo, long double hi, long double& origin) {
    if (hi > 0 && lo < 0) {
        origin = 0;
    } else {
        if (lo >= 0 && hi > 0) {
            origin = lo;
        }
        if (lo < 0 && hi <= 0) {
            origin = hi;
        }
    }
}

} // namespace

TAxisFit TAxisScale::FitExtent(long double dataMin, long double dataMax) {
    Range = 0;
    if (dataMax > dataMin && std::fabs(dataMax - dataMin) > kSmallestSpread) {
        Min = dataMin;
        Max = dataMax;
        Range = std::fabs(Max - Min);
        PlaceAxis(Min, Max, Origin);
        Scale = static_cast<long double>(Pixels - 1) / Range;
        return TAxisFit::Extent;
    }
    Scale = 0;
    return TAxisFit::Refused;
}

TAxisFit TAxisScale::FitWithZero(long double& dataMin, long double& dataMax) {
    TAxisFit fit = TAxisFit::Extent;
    const long double spread = std::fabs(dataMax - dataMin);
    if (spread >= kSmallestSpread) {
        Min = dataMin;
        Max = dataMax;
        Range = std::fabs(Max - Min);
        PlaceAxis(Min, Max, Origin);
    } else if (std::fabs(dataMax) < kSmallestSpread && std::fabs(dataMin) < kSmallestSpread) {
        dataMax = kSubstituteHalfHeight;
        dataMin = -kSubstituteHalfHeight;
        Min = dataMin;
        Max = dataMax;
        Range = std::fabs(Max - Min);
        Origin = 0;
        fit = TAxisFit::NearZero;
    } else {
        if (dataMax > 0) {
            Min = 0;
            Max = kMargin * dataMax;
            Range = std::fabs(Max);
        } else {
            Min = kMargin * dataMin;
            Max = 0;
            Range = std::fabs(Min);
        }
        Origin = 0;
        fit = TAxisFit::Flat;
    }
    if (Range > 0) {
        Scale = static_cast<long double>(Pixels - 1) / Range;
        return fit;
    }
    Scale = 0;
    return TAxisFit::Refused;
}

// Stepped by repeated subtraction and addition, so the grid always passes through the position.
// When the step is below the resolution of extended numbers there the value stops changing; the
// loops end at that point instead of running forever.
std::vector<long double> TAxisScale::GridValues(long double position, std::uint16_t count) const {
    std::vector<long double> values;
    if (!(Range > 0)) {
        return values;
    }
    const long double step = Range / count;
    for (long double v = position - step; Min < v;) {
        values.push_back(v);
        const long double next = v - step;
        if (next == v) {
            break;
        }
        v = next;
    }
    for (long double v = position + step; Max > v;) {
        values.push_back(v);
        const long double next = v + step;
        if (next == v) {
            break;
        }
        v = next;
    }
    return values;
}
