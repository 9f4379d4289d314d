// The axis scale on its own: no widget, no image.
#include "AxisScale.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The ends of the pixel type, where positions far off the image are clamped.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();
const long double kInf = std::numeric_limits<long double>::infinity();

// A scale with a window starting at min, as a fit leaves it.
TAxisScale Scale(long double min, long double scale, int pixels, TPixelOrder order) {
    // Max, Range and Origin keep their initial values; the mapping tests set only the four fields
    // below.
    TAxisScale axis;
    axis.Min = min;
    axis.Scale = scale;
    axis.Pixels = pixels;
    axis.Order = order;
    return axis;
}

// Ascending puts Min at pixel 0. Descending puts it at Pixels − 1, since image rows count
// downwards while values grow upwards.
const TPixelOrder Columns = TPixelOrder::Ascending;
const TPixelOrder Rows = TPixelOrder::Descending;

// The offset from Min times Scale is rounded half to even. Rows then subtract it from Pixels − 1,
// and the result is clamped to 32 bits but not to the image: −5 on 10 rows gives 9 + 5 = 14. A
// scale of zero or below gives pixel 0 for rows too, not the bottom row.
TEST(AxisScaleTest, MapsValuesToPixels) {
    const struct {
        const char* name;
        TAxisScale axis;
        long double value;
        std::int32_t pixel;
    } cases[] = {
        {"window start, columns", Scale(-1, 250, 501, Columns), -1, 0},
        {"window end, columns", Scale(-1, 250, 501, Columns), 1, 500},
        {"window start, rows: the bottom row", Scale(-1, 265.5L, 532, Rows), -1, 531},
        {"window end, rows: the top row", Scale(-1, 265.5L, 532, Rows), 1, 0},
        // 265.5 rounds to the even 266, and 531 − 266 = 265.
        {"half a pixel, rows", Scale(-1, 265.5L, 532, Rows), 0, 265},
        {"0.5 to even 0", Scale(0, 1, 10, Columns), 0.5L, 0},
        {"1.5 to even 2", Scale(0, 1, 10, Columns), 1.5L, 2},
        {"2.5 to even 2", Scale(0, 1, 10, Columns), 2.5L, 2},
        {"-2.5 to even -2", Scale(0, 1, 10, Columns), -2.5L, -2},
        {"left of the image stays left", Scale(0, 1, 10, Columns), -5, -5},
        {"below the image stays below", Scale(0, 1, 10, Rows), -5, 14},
        {"far right saturates", Scale(0, 1, 532, Columns), 1e12L, kMax},
        {"far left saturates", Scale(0, 1, 532, Columns), -1e12L, kMin},
        {"far above saturates", Scale(0, 1, 532, Rows), 1e12L, kMin},
        {"far below saturates", Scale(0, 1, 532, Rows), -1e12L, kMax},
        {"near the 64-bit limit", Scale(0, 1, 532, Rows), 9e18L, kMin},
        {"no scale", Scale(0, 0, 532, Rows), 0.5L, 0},
        {"no scale, far off", Scale(0, 0, 532, Columns), 1e30L, 0},
        {"negative scale", Scale(0, -1, 532, Columns), 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.axis.ToPixel(c.value), c.pixel);
    }
}

// Clamping applies only to values whose rounded offset fits in 64 bits, up to about 9.22e18.
// Beyond that, and for NaN and the infinities, ToPixel throws.
TEST(AxisScaleTest, RefusesValuesBeyondThe64BitRange) {
    const TAxisScale columns = Scale(0, 1, 501, Columns);
    const TAxisScale rows = Scale(0, 1, 532, Rows);
    for (long double value : {1e19L, -1e19L, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(static_cast<double>(value));
        EXPECT_THROW(columns.ToPixel(value), EInvalidOp);
        EXPECT_THROW(rows.ToPixel(value), EInvalidOp);
        std::int64_t rounded = 0;
        // The batch call does not throw. It reports the refusal through its count, which is 0
        // because the only value was refused.
        EXPECT_EQ(RoundScaled(&value, 1, 1, rows.Min, rows.Scale, &rounded), 0U);
    }
}

// The curve drawing rounds values in batches: it must agree with ToPixel bit for bit.
TEST(AxisScaleTest, BatchRoundingMapsLikeToPixel) {
    const struct {
        const char* name;
        TAxisScale axis;
        long double lo, hi;
    } scales[] = {
        {"columns −1 … 1", Scale(-1, 250, 501, Columns), -1.5L, 1.5L},
        // Scale 1 with steps of 1/4 below: every other value lies on a pixel half.
        {"rows 0 … 531", Scale(0, 1, 532, Rows), -10, 540},
        {"window far from zero", Scale(1e15L, 500, 501, Columns), 1e15L - 1, 1e15L + 2},
        {"far off the image", Scale(0, 1, 532, Rows), -9e18L, 9e18L},
    };
    // The fixed seed repeats the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(123242);
    for (const auto& s : scales) {
        SCOPED_TRACE(s.name);
        std::vector<long double> values;
        // Steps a quarter of a pixel at a time, which meets the halves where rounding to even
        // matters. The cap ends the loop for the widest range: it would need about 7·10¹⁹ steps,
        // and with a 64-bit mantissa −9e18 + 0.25 rounds back to −9e18, so v would not move at
        // all.
        for (long double v = s.lo; v <= s.hi && values.size() < 20000; v += 0.25L / s.axis.Scale) {
            values.push_back(v);
        }
        std::uniform_real_distribution<long double> anywhere(s.lo, s.hi);
        for (int i = 0; i < 2000; ++i) {
            values.push_back(anywhere(random));
        }
        std::vector<std::int64_t> rounded(values.size());
        // The full count is asserted first, because a smaller one would mean that some entries of
        // the output were not converted and must not be compared.
        ASSERT_EQ(
            RoundScaled(values.data(), 1, values.size(), s.axis.Min, s.axis.Scale, rounded.data()),
            values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // PixelOf applies the pixel order and the clamping to an already rounded offset, so
            // together with RoundScaled it has to equal ToPixel.
            ASSERT_EQ(s.axis.PixelOf(rounded[i]), s.axis.ToPixel(values[i]))
                << static_cast<double>(values[i]);
        }
    }
}

// The expected outcome of a fit: its verdict and the fields it may change. Pixels and Order are
// inputs and are not compared.
struct Window {
    TAxisFit fit;
    long double min, max, range, origin, scale;
};

// Compares exactly, without a tolerance, so the tables write inexact scales as the same quotient,
// such as 531 / 5.5L.
void ExpectWindow(const TAxisScale& axis, TAxisFit fit, const Window& expected) {
    EXPECT_EQ(fit, expected.fit);
    EXPECT_EQ(axis.Min, expected.min);
    EXPECT_EQ(axis.Max, expected.max);
    EXPECT_EQ(axis.Range, expected.range);
    EXPECT_EQ(axis.Origin, expected.origin);
    EXPECT_EQ(axis.Scale, expected.scale);
}

// On 501 pixels: 500 pixels per window width. A refused fit keeps Min, Max and Origin (here
// 7, 8 and 9 from before).
TEST(AxisScaleTest, FitsTheXWindowToTheDataExtent) {
    // Origin is the point of the window nearest to zero: 0 inside −1 to 1, 2 for 2 to 7, and −2
    // for −7 to −2. Scale is 500 / Range, so a spread of 5 gives 100.
    const struct {
        const char* name;
        long double dataMin, dataMax;
        Window expected;
    } cases[] = {
        {"around 0", -1, 1, {TAxisFit::Extent, -1, 1, 2, 0, 250}},
        {"at or above 0", 2, 7, {TAxisFit::Extent, 2, 7, 5, 2, 100}},
        {"at or below 0", -7, -2, {TAxisFit::Extent, -7, -2, 5, -2, 100}},
        {"spread exactly 1e-100", 0, 1e-100L, {TAxisFit::Refused, 7, 8, 0, 9, 0}},
        {"spread below 1e-100", 0, 1e-101L, {TAxisFit::Refused, 7, 8, 0, 9, 0}},
        {"one value", 3, 3, {TAxisFit::Refused, 7, 8, 0, 9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is Min, Max, Range, Origin, Scale, Pixels, Order. The old Range 1 and Scale 3
        // have to become 0 on a refusal, which turns the pixel mapping off.
        TAxisScale axis{7, 8, 1, 9, 3, 501, Columns};
        const TAxisFit fit = axis.FitExtent(c.dataMin, c.dataMax);
        ExpectWindow(axis, fit, c.expected);
    }
}

// On 532 pixels: 531 pixels per window height.
TEST(AxisScaleTest, FitsTheYWindowAndWidensFlatData) {
    // Unlike the X fit, a spread of exactly 1e-100 is accepted here, and flat data gets a window
    // instead of a refusal. For all 5 the window runs from zero to a tenth beyond the value, 0 to
    // 5.5; for all −5 it is the mirror image.
    const struct {
        const char* name;
        long double dataMin, dataMax;
        Window expected;
        long double newMin, newMax; // the data extremes afterwards
    } cases[] = {
        {"around 0", -0.5L, 0.5L, {TAxisFit::Extent, -0.5L, 0.5L, 1, 0, 531}, -0.5L, 0.5L},
        {"at or above 0", 2, 11, {TAxisFit::Extent, 2, 11, 9, 2, 59}, 2, 11},
        {"spread exactly 1e-100",
         0,
         1e-100L,
         {TAxisFit::Extent, 0, 1e-100L, 1e-100L, 0, 531 / 1e-100L},
         0,
         1e-100L},
        {"all 5", 5, 5, {TAxisFit::Flat, 0, 5.5L, 5.5L, 0, 531 / 5.5L}, 5, 5},
        {"all −5", -5, -5, {TAxisFit::Flat, -5.5L, 0, 5.5L, 0, 531 / 5.5L}, -5, -5},
        {"all 0",
         0,
         0,
         {TAxisFit::NearZero, -1e-99L, 1e-99L, 2e-99L, 0, 531 / 2e-99L},
         -1e-99L,
         1e-99L},
        {"within 1e-100 of 0",
         -1e-101L,
         3e-101L,
         {TAxisFit::NearZero, -1e-99L, 1e-99L, 2e-99L, 0, 531 / 2e-99L},
         -1e-99L,
         1e-99L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAxisScale axis{7, 8, 1, 9, 3, 532, Rows};
        // The fit may write to both extremes, hence the copies. Only the near-zero case replaces
        // them, with the window's ±1e-99; flat data keeps its own.
        long double dataMin = c.dataMin;
        long double dataMax = c.dataMax;
        const TAxisFit fit = axis.FitWithZero(dataMin, dataMax);
        ExpectWindow(axis, fit, c.expected);
        EXPECT_EQ(dataMin, c.newMin);
        EXPECT_EQ(dataMax, c.newMax);
    }
}

// Steps of a binary fraction of the range, so that every grid value is exact.
TEST(AxisScaleTest, StepsGridValuesOutwardFromTheAxis) {
    using Values = std::vector<long double>;
    // The step is the range divided by count, 2/8 = 0.25 in the first case. Values below the axis
    // come first, then those above, each moving away from it. The axis itself and ends that fall
    // on the grid are left out; with −1.25 to 2.75 and four steps of 1, the values are −1, 1 and
    // 2.
    const struct {
        const char* name;
        long double min, max, position;
        std::uint16_t count;
        Values values;
    } cases[] = {
        {"axis inside, both ends on the grid", -1, 1, 0, 8,
         Values{-0.25L, -0.5L, -0.75L, 0.25L, 0.5L, 0.75L}},
        {"axis at the lower end", 0, 4, 0, 8, Values{0.5L, 1, 1.5L, 2, 2.5L, 3, 3.5L}},
        {"axis at the upper end", -4, 0, 0, 8, Values{-0.5L, -1, -1.5L, -2, -2.5L, -3, -3.5L}},
        {"ends off the grid", -1.25L, 2.75L, 0, 4, Values{-1, 1, 2}},
        {"no window", 0, 0, 0, 8, Values{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAxisScale axis{c.min, c.max, c.max - c.min, c.position, 1, 501, Columns};
        EXPECT_EQ(axis.GridValues(c.position, c.count), c.values);
    }
}

// A step below the resolution at the axis leaves the value where it is: the stepping must end.
TEST(AxisScaleTest, GridValuesEndWhenTheStepVanishes) {
    const long double lo = 1e30L;
    // The next representable number above lo. A tenth of that gap is less than half the spacing,
    // so lo plus the step rounds back to lo.
    const long double hi = std::nextafter(lo, 2 * lo);
    const TAxisScale axis{lo, hi, hi - lo, lo, 1, 501, Columns};
    // The first step yields lo once, and the lack of progress then ends the stepping; otherwise
    // the value would never reach hi.
    EXPECT_EQ(axis.GridValues(lo, 10), std::vector<long double>{lo});
}

} // namespace
