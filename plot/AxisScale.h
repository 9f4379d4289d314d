// One axis of the plot panel, apart from any widget: the window of values shown across a run of
// pixels, the scale in pixels per unit, where the axis line stands, the value-to-pixel mapping and
// the grid values. Plain C++ over extended numbers; the panel turns the fits' outcomes into the
// boxes the user sees.
#pragma once

#include "Math.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// How pixels run along the axis: image columns count right from 0, so Min sits at pixel 0; image
// rows count down from the top, so Min sits at the bottom row, Pixels − 1.
enum class TPixelOrder : std::uint8_t { Ascending, Descending };

// How fitting a window to the data's extremes went.
enum class TAxisFit : std::uint8_t {
    Extent,   // the window is the data's extent
    Flat,     // data of one sign and no spread: the window runs from 0 to 1.1 × the data
    NearZero, // all data within the smallest spread of 0: the window ±1e-99 replaces the extremes
    Refused,  // no window: Scale is 0
};

struct TAxisScale {
    long double Min = 0;    // value at the first pixel (see TPixelOrder)
    long double Max = 0;    // value at the last pixel
    long double Range = 0;  // Max − Min; not positive: no window
    long double Origin = 0; // where the axis line of the window stands
    long double Scale = 0;  // pixels per unit; not positive: no scale
    int Pixels = 0;         // pixels along the axis; 0 without an image
    TPixelOrder Order = TPixelOrder::Ascending;

    // The X rule: the window is the data's extent when the largest value exceeds the smallest by
    // more than 1e-100. Otherwise Refused: Range and Scale become 0, Min, Max and Origin stay.
    TAxisFit FitExtent(long double dataMin, long double dataMax);
    // The Y rule: the data's extent when it spreads by at least 1e-100; all data within 1e-100 of
    // 0 becomes the window ±1e-99, written back into the extremes (NearZero); flat data of one
    // sign gets a window from 0 to 1.1 times it, the extremes kept (Flat). Refused, with Scale 0,
    // only when the window comes out empty. Origin is 0 in the last two cases.
    TAxisFit FitWithZero(long double& dataMin, long double& dataMax);

    // (v − Min) × Scale: pixels from the window's start, unrounded.
    long double Scaled(long double v) const { return (v - Min) * Scale; }
    // The scaled value rounded to an integer, halves to even; beyond the 64-bit range EInvalidOp.
    long long Rounded(long double v) const { return RoundToInt64(Scaled(v)); }
    // The pixel of a rounded scaled value, saturated to 32 bits so that a point far off the image
    // stays off it on the same side.
    std::int32_t PixelOf(long long rounded) const {
        // first ± rounded cannot overflow once rounded is clamped well past the 32-bit range.
        constexpr long long limit = 1LL << 40;
        const long long along = std::clamp(rounded, -limit, limit);
        const long long pixel = Order == TPixelOrder::Ascending ? along : (Pixels - 1LL) - along;
        constexpr long long lo = std::numeric_limits<std::int32_t>::min();
        constexpr long long hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(std::clamp(pixel, lo, hi));
    }
    // The pixel of a value; 0 while there is no scale.
    std::int32_t ToPixel(long double v) const { return Scale > 0 ? PixelOf(Rounded(v)) : 0; }

    // Grid values stepped by Range / count outward from the position, first down to Min, then up
    // to Max, both ends excluded; empty without a window.
    std::vector<long double> GridValues(long double position, std::uint16_t count) const;
};
