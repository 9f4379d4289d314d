// Pixel facts of the canvas: one-pixel lines without their end point in every direction, the
// inverting pen, clipping of far-off lines, rectangle fills and text over the brush.
#include "DisplayList.h"
#include "Graphics.h"
#include "MessageRecorder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// QImage::pixel reports an opaque alpha byte for Format_RGB32, so these constants carry 0xFF on
// top to compare equal with what is read back.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

// A white bitmap with its canvas.
struct Surface {
    // The image starts with unset pixels, so it is filled before a test draws; the tests then take
    // any pixel that is not white as drawn.
    Surface(int width, int height) : image(width, height, QImage::Format_RGB32) {
        image.fill(Qt::white);
    }
    // A memberwise copy would take over a canvas set up for the other object's image, so drawing
    // on the copy would not show in its own bitmap.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void Line(TPoint from, TPoint to) {
        canvas.MoveTo(from.X, from.Y);
        canvas.LineTo(to.X, to.Y);
    }
    // Scans the whole bitmap and returns the (x, y) pairs that differ from the background. Being a
    // set, the result has no trace of drawing order and compares directly with a set of expected
    // pixels.
    std::set<std::pair<int, int>> PixelsNot(QRgb background) const {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }

    // Must stay declared before the canvas: members are built in declaration order, and the canvas
    // is built from this image.
    QImage image;
    TCanvas canvas{image};
};

// Fills the bitmap with many different colors, so that an inverting pen has something to flip.
void Paint(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The masks wrap the products into a byte: pixel (3, 2) gets red 111, green 118 and
            // blue 78, while at x = 7 the red product 259 wraps to 3.
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 59) & 0xFF, (x * y * 13) & 0xFF));
        }
    }
}

// "" for equal bitmaps, otherwise the first pixel where they differ.
std::string FirstDifference(const QImage& a, const QImage& b) {
    // Has to come first, because the loops below use the size of a to read both images.
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    // Goes row by row, so the pixel reported is the leftmost difference in the topmost row that
    // has one.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

// The oracle multiplies a distance of about 2^31 by a difference of up to 2^32 − 1 and then
// doubles it, which does not fit 64 bits. The __extension__ keeps pedantic builds from warning
// about the non-standard type.
__extension__ using Int128 = __int128;

Int128 FloorDiv(Int128 a, Int128 b) { // b > 0
    // Integer division in C++ cuts toward zero, so a negative a is negated, divided rounding up,
    // and negated back. For −7 / 2 this is −((7 + 1) / 2) = −4, where plain division gives −3.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The integer nearest to from.minor + (major − from.major) · dMinor / dMajor, for lines whose
// halves never tie.
long long NearestOnLine(long long major, long long fromMajor, long long fromMinor, long long dMajor,
                        long long dMinor) {
    Int128 num = Int128(major - fromMajor) * dMinor;
    Int128 den = dMajor;
    // FloorDiv needs a positive divisor; changing both signs keeps the quotient the same for lines
    // that run toward smaller coordinates.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Rounds to nearest as floor(num / den + 1/2), with both sides doubled to stay in integers.
    // With dMajor 5, dMinor 2 and a distance of 3, num is 6 and the result is (12 + 5) / 10 = 1,
    // the integer nearest to 1.2.
    return fromMinor + static_cast<long long>(FloorDiv(2 * num + den, 2 * den));
}

// --- lines ---

TEST(CanvasLine, LeavesOutTheEndPointInEveryDirection) {
    // Near the middle of the 13 by 13 bitmap, so every end below stays inside and clipping plays
    // no part here.
    const TPoint start{6, 6};
    const TPoint ends[] = {
        {11, 6},  {6, 11}, {1, 6},  {6, 1},                  // along the axes
        {11, 11}, {1, 11}, {1, 1},  {11, 1},                 // diagonals
        {11, 8},  {8, 11}, {4, 11}, {1, 8},  {1, 4}, {4, 1}, // one in each octant
        {8, 1},   {11, 4},
    };
    for (const TPoint& end : ends) {
        SCOPED_TRACE(testing::Message() << "to (" << end.X << ", " << end.Y << ")");
        Surface s(13, 13);
        s.Line(start, end);

        // The pen has to arrive at the end point even though that pixel stays unpainted; the next
        // LineTo starts from there and paints it.
        EXPECT_EQ(s.canvas.PenPos().X, end.X);
        EXPECT_EQ(s.canvas.PenPos().Y, end.Y);
        EXPECT_EQ(s.image.pixel(start.X, start.Y), Black);
        EXPECT_EQ(s.image.pixel(end.X, end.Y), White);
        const long long dx = end.X - start.X;
        const long long dy = end.Y - start.Y;
        // The longer of the two distances is the number of steps. One pixel per step with the end
        // left out makes exactly this many pixels: 5 for the line to (11, 8).
        const long long length = std::max(std::abs(dx), std::abs(dy));
        const auto pixels = s.PixelsNot(White);
        EXPECT_EQ(static_cast<long long>(pixels.size()), length);
        // Every pixel lies within half a pixel of the ideal line, measured across its main axis.
        for (const auto& [x, y] : pixels) {
            // Dividing the cross product by length gives the distance from the ideal line across
            // the main axis, so half a pixel becomes twice the product against length. To (11, 8),
            // pixel (8, 7) gives 2 · (1 · 5 − 2 · 2) = 2, at most 5; the ideal row there is 6.8.
            const long long across = 2 * ((y - start.Y) * dx - (x - start.X) * dy);
            EXPECT_LE(std::abs(across), length) << "(" << x << ", " << y << ")";
        }
    }
}

// A line may end one past the last row or column. As the end point is not drawn, a line to Height
// fills every row, whereas the reverse line starts off the bitmap and leaves row 0 white.
TEST(CanvasLine, FullHeightAndWidthLinesCoverEveryRowAndColumnTheyCross) {
    constexpr int Width = 9, Height = 7;
    struct Case {
        const char* name;
        TPoint from, to;
        std::set<std::pair<int, int>> pixels;
    };
    std::vector<Case> cases = {
        {"down from row 0 to the height", {4, 0}, {4, Height}, {}},
        {"up from the height to row 0", {4, Height}, {4, 0}, {}},
        {"right from column 0 to the width", {0, 3}, {Width, 3}, {}},
    };
    // The expected sets depend on the size constants, so they are filled here instead of in the
    // table.
    for (int y = 0; y < Height; ++y) {
        cases[0].pixels.insert({4, y});
        if (y > 0) {
            cases[1].pixels.insert({4, y}); // row 0 is its end point
        }
    }
    for (int x = 0; x < Width; ++x) {
        cases[2].pixels.insert({x, 3});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(Width, Height);
        s.Line(c.from, c.to);
        EXPECT_EQ(s.PixelsNot(White), c.pixels);
    }
}

// The rule holds for each channel by itself: pen 0xF0 over 0x12 gives 0xE2 by XOR, and its inverse
// is 0x1D. Over white the two inversions cancel and leave the pen's color.
TEST(CanvasLine, NotXorPenTurnsEachPixelIntoNotOfPenXorPixel) {
    struct Case {
        const char* name;
        QRgb under;
        TColor pen;
        QRgb expected;
    };
    const Case cases[] = {
        {"on white the pen's own color", qRgb(255, 255, 255), RGB(255, 127, 0), qRgb(255, 127, 0)},
        {"on black the inverse of the pen", qRgb(0, 0, 0), RGB(255, 127, 0), qRgb(0, 128, 255)},
        {"channel by channel", qRgb(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA),
         qRgb(0x1D, 0xC4, 0x03)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(4, 1);
        s.image.fill(c.under);
        s.canvas.Pen.Mode = pmNotXor;
        s.canvas.Pen.Color = c.pen;
        // Column 4 lies just off the bitmap, so all four pixels are drawn.
        s.Line({0, 0}, {4, 0});
        EXPECT_EQ(s.image.pixel(2, 0), c.expected);
    }
}

// NOT(pen XOR pixel) is its own inverse: pen 127 turns a channel of 0 into 128, and a second pass
// turns 128 back into 0. Where lines cross, a pixel is flipped several times in one pass, but the
// second pass flips it just as often, so it comes back too.
TEST(CanvasLine, NotXorLinesDrawnTwiceRestoreTheBitmapExactly) {
    const std::pair<TPoint, TPoint> lines[] = {
        {{3, 0}, {3, 40}},            // a cursor line
        {{0, 5}, {50, 5}},            // a grid line
        {{2, 3}, {45, 31}},           // shallow
        {{40, 2}, {7, 38}},           // steep, backwards
        {{-100, -70}, {400, 300}},    // through, from far outside
        {{INT_MAX, 7}, {INT_MIN, 9}}, // the widest there is
    };
    Surface s(50, 40);
    Paint(s.image);
    // A deep copy, so that drawing on the surface cannot reach the reference pixels.
    const QImage original = s.image.copy();
    s.canvas.Pen.Mode = pmNotXor;
    s.canvas.Pen.Color = RGB(255, 127, 0);

    for (const auto& [from, to] : lines) {
        s.Line(from, to);
    }
    // Without this check a canvas that drew nothing at all would pass the comparison at the end.
    EXPECT_NE(FirstDifference(s.image, original), "");
    for (const auto& [from, to] : lines) {
        s.Line(from, to);
    }
    EXPECT_EQ(FirstDifference(s.image, original), "");
}

TEST(CanvasLine, ClearPenDrawsNothing) {
    Surface s(20, 20);
    s.canvas.Pen.Style = psClear;
    s.Line({0, 0}, {19, 13});
    EXPECT_TRUE(s.PixelsNot(White).empty());
    // The pen still moves, so a following line would start at the right place.
    EXPECT_EQ(s.canvas.PenPos().X, 19);
}

// With the inverting pen a pixel drawn twice cancels out: connected segments must draw each
// shared vertex once.
TEST(CanvasLine, PolylineDrawsEachVertexOnce) {
    Surface s(16, 16);
    s.canvas.Pen.Mode = pmNotXor;
    s.canvas.Pen.Color = clBlack;                                 // NOT(black XOR white) is black
    const TPoint triangle[] = {{2, 2}, {12, 4}, {8, 13}, {2, 2}}; // closed
    // Each LineTo leaves out its end and the next one begins with it. The closing segment ends on
    // the first vertex, which the first segment has painted; painting it again would turn it back
    // to white.
    s.canvas.MoveTo(triangle[0].X, triangle[0].Y);
    for (std::size_t i = 1; i < std::size(triangle); ++i) {
        s.canvas.LineTo(triangle[i].X, triangle[i].Y);
    }
    for (const TPoint& vertex : triangle) {
        EXPECT_EQ(s.image.pixel(vertex.X, vertex.Y), Black) << vertex.X << ", " << vertex.Y;
    }
}

// Cut down to a small bitmap, a line sets exactly the pixels it sets where it is drawn whole.
TEST(CanvasLine, ClippedLinesSetThePixelsOfTheWholeLine) {
    constexpr int Width = 23, Height = 17;
    // Lines whose first visible step is a half-way step (a tie between two pixels), then many
    // random ones.
    std::vector<std::pair<TPoint, TPoint>> lines = {
        {{-2, 3}, {2, 4}},
        {{Width + 1, 5}, {Width - 3, 6}},
        {{5, -2}, {4, 2}},
        {{7, Height + 1}, {8, Height - 3}},
    };
    // The seed is fixed so that a failing line turns up again on the next run with the same
    // library.
    std::mt19937 random(20240601);
    // The range reaches well past all sides of the bitmap, so lines come in, go out, pass through
    // or miss it.
    std::uniform_int_distribution<int> coordinate(-120, 140);
    for (int k = 0; k < 600; ++k) {
        lines.push_back(
            {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
    }
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(testing::Message()
                     << "(" << from.X << ", " << from.Y << ") to (" << to.X << ", " << to.Y << ")");
        // The whole line, on a bitmap that holds both ends.
        const int left = std::min({from.X, to.X, 0});
        const int top = std::min({from.Y, to.Y, 0});
        Surface whole(std::max({from.X, to.X, Width}) - left + 1,
                      std::max({from.Y, to.Y, Height}) - top + 1);
        // Both ends are shifted by the same amount, which moves the line into the large bitmap
        // without changing its slope or its ties.
        whole.Line({from.X - left, from.Y - top}, {to.X - left, to.Y - top});

        Surface clipped(Width, Height);
        clipped.Line(from, to);
        // The small bitmap's origin sits at (−left, −top) in the large one, so this cuts out the
        // same window.
        EXPECT_EQ(FirstDifference(clipped.image, whole.image.copy(-left, -top, Width, Height)), "");
    }
}

// Ends at the limits of 32 bits: the visible pixels are those nearest to the ideal line (each of
// these lines is an odd number of steps long, so no half ever ties). Walking the whole line
// would take billions of steps; clipping takes a few.
TEST(CanvasLine, LinesWithFarEndsDrawExactlyTheirVisiblePart) {
    constexpr int Width = 64, Height = 48;
    constexpr int Max = INT_MAX;
    struct Case {
        const char* name;
        TPoint from, to;
    };
    const Case cases[] = {
        {"shallow, out to the right", {10, 20}, {Max, 25}},
        {"shallow, from far right to far left", {Max, 3}, {-Max + 1, 40}},
        {"steep, far top to far bottom", {30, -Max}, {5, Max - 1}},
        {"diagonal from the smallest int", {INT_MIN, INT_MIN}, {Max, Max}},
        {"steep, in from far bottom right", {Max, Max}, {20, 10}},
        {"shallow, in from far left", {-Max, 17}, {34, 12}},
        {"passing above the bitmap", {-Max, -5}, {Max - 1, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Widened before subtracting, because the distance between ends near both limits of int
        // overflows 32 bits.
        const long long dx = static_cast<long long>(c.to.X) - c.from.X;
        const long long dy = static_cast<long long>(c.to.Y) - c.from.Y;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const long long steps = std::max(std::abs(dx), std::abs(dy));
        // A half-way value needs an even divisor, so with an odd number of steps the nearest pixel
        // is unique and the expected set does not depend on a tie rule.
        ASSERT_EQ(steps % 2, 1) << "the oracle needs an odd number of steps";

        std::set<std::pair<int, int>> expected;
        for (int major = 0; major < (xMajor ? Width : Height); ++major) {
            const long long fromMajor = xMajor ? c.from.X : c.from.Y;
            // Steps walked from the start in the line's own direction, hence the sign. A negative
            // value lies before the start, and a value of steps is the end point, which is not
            // drawn. For the line in to (20, 10), row 11 is its last visible row.
            const long long step = (major - fromMajor) * ((xMajor ? dx : dy) < 0 ? -1 : 1);
            if (step < 0 || step >= steps) {
                continue;
            }
            // For a steep line the axes trade places, so the same function then yields the column
            // for a given row.
            const long long minor = xMajor ? NearestOnLine(major, c.from.X, c.from.Y, dx, dy)
                                           : NearestOnLine(major, c.from.Y, c.from.X, dy, dx);
            // Columns or rows where the line is off the bitmap add nothing; for the line passing
            // above, the expected set stays empty.
            if (minor >= 0 && minor < (xMajor ? Height : Width)) {
                expected.insert(xMajor ? std::pair{major, int(minor)}
                                       : std::pair{int(minor), major});
            }
        }
        Surface s(Width, Height);
        s.Line(c.from, c.to);
        EXPECT_EQ(s.PixelsNot(White), expected);
    }
}

// Drawn in the background, a polyline sets the pixels and records the lines that drawing its
// segments one by one does. The polylines come in pieces and in colors that change (each pixel
// keeps its last writer) or repeat (lines of one color are gathered before they are written);
// a copy of the bitmap taken between them keeps what it showed.
TEST(CanvasLine, PolylinesDrawnInTheBackgroundMatchLineByLine) {
    constexpr int Width = 23, Height = 17;
    using Polyline = std::vector<TPoint>;
    std::vector<std::pair<const char*, Polyline>> cases = {
        {"steep and shallow both ways", {{2, 3}, {20, 9}, {4, 14}, {11, 2}, {10, 16}, {12, 0}}},
        {"ties", {{7, 4}, {15, 5}, {7, 6}, {11, 7}, {15, 8}, {14, 16}, {13, 0}}},
        {"repeated points", {{11, 1}, {11, 1}, {12, 3}, {12, 3}, {9, 3}, {9, 3}}},
        {"far ends", {{INT_MIN, 4}, {INT_MAX, 12}, {11, INT_MIN}, {-40, 30}, {INT_MAX, INT_MAX}}},
    };
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> coordinate(-30, 50);
    std::uniform_int_distribution<int> inside(0, 16);
    for (int k = 0; k < 40; ++k) {
        Polyline line;
        for (int i = 0; i < 12; ++i) {
            line.push_back({coordinate(random), coordinate(random)});
        }
        cases.emplace_back("random", line);
    }
    // Longer than the pieces handed to the drawing thread.
    Polyline longLine;
    // These points all lie on the bitmap, since its smaller side is 17, so none of the segments is
    // clipped.
    for (int i = 0; i < 10000; ++i) {
        longLine.push_back({inside(random), inside(random)});
    }
    cases.emplace_back("long", longLine);
    const TColor blue = clBlue;
    const TColor red = RGB(127, 0, 0);
    // The first order changes color at every piece, which tests that the last writer wins; the
    // second repeats a color so that neighboring pieces can be gathered.
    const std::vector<std::vector<TColor>> orders = {{blue, red, blue, red},
                                                     {blue, blue, blue, red}};
    for (const auto& [name, points] : cases) {
        for (const auto& colors : orders) {
            SCOPED_TRACE(name);
            Surface byLine(Width, Height);
            Surface inBackground(Width, Height);
            TDisplayList lineList;
            TDisplayList backgroundList;
            byLine.canvas.Recording = &lineList;
            inBackground.canvas.Recording = &backgroundList;
            QImage copy;
            QImage copyAsDrawn;
            // Each color draws a quarter of the polyline, the last one to its end.
            const std::size_t quarter = points.size() / 4;
            for (std::size_t c = 0; c < colors.size(); ++c) {
                const std::size_t start = c * quarter;
                const std::size_t end = c + 1 == colors.size() ? points.size() : start + quarter;
                byLine.canvas.Pen.Color = colors[c];
                byLine.canvas.MoveTo(points[start].X, points[start].Y);
                for (std::size_t i = start + 1; i < end; ++i) {
                    byLine.canvas.LineTo(points[i].X, points[i].Y);
                }
                inBackground.canvas.Pen.Color = colors[c];
                inBackground.canvas.MoveTo(points[start].X, points[start].Y);
                inBackground.canvas.PolyLineTo(points.data() + start + 1, end - start - 1);
                // Checked before Settle: the pen position has to be current as soon as PolyLineTo
                // returns, whether or not the pixels are there yet.
                EXPECT_EQ(inBackground.canvas.PenPos().X, points[end - 1].X);
                EXPECT_EQ(inBackground.canvas.PenPos().Y, points[end - 1].Y);
                if (c == 1) {
                    // The image may be read after this call, which brings the background drawing
                    // to its end.
                    inBackground.canvas.Settle();
                    // Plain assignment shares the pixels between the two QImages, while copy()
                    // below makes separate ones. Later pieces must leave the shared copy as it
                    // was, and the separate one shows whether they did.
                    copy = inBackground.image;
                    copyAsDrawn = copy.copy();
                }
            }
            inBackground.canvas.Settle();
            EXPECT_EQ(FirstDifference(inBackground.image, byLine.image), "");
            EXPECT_EQ(FirstDifference(copy, copyAsDrawn), "");
            // The sizes are asserted, not just expected, because the loops below index both lists
            // by the length of one.
            ASSERT_EQ(backgroundList.Polylines().size(), lineList.Polylines().size());
            for (std::size_t i = 0; i < lineList.Polylines().size(); ++i) {
                const auto& a = backgroundList.Polylines()[i].Points;
                const auto& b = lineList.Polylines()[i].Points;
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t j = 0; j < a.size(); ++j) {
                    EXPECT_TRUE(a[j].X == b[j].X && a[j].Y == b[j].Y) << i << ", " << j;
                }
            }
        }
    }
}

// Polylines that move right by at most one column at a step, as a plot of many points across
// the bitmap draws them: every such step, ties, turns within a column, spans longer than a
// word of rows, the end point's own column, and a step off the rule or off the bitmap. Three
// copies a row apart, two in one color, against the same lines drawn one by one.
TEST(CanvasLine, ColumnByColumnPolylinesMatchLineByLine) {
    // Taller than two 64-row words, so that the spans in the table can start, end and pass over
    // rows 63, 64, 127 and 128.
    constexpr int Width = 12, Height = 150;
    using Polyline = std::vector<TPoint>;
    std::vector<std::pair<const char*, Polyline>> cases = {
        {"every small rise and fall",
         {{0, 40},
          {1, 48},
          {2, 40},
          {3, 47},
          {4, 40},
          {5, 41},
          {6, 40},
          {7, 40},
          {8, 38},
          {9, 33},
          {10, 40},
          {11, 37}}},
        {"ties", {{0, 50}, {1, 53}, {2, 49}, {3, 50}, {4, 54}, {5, 51}, {6, 49}, {7, 52}}},
        {"up and down within a column",
         {{0, 10}, {0, 20}, {0, 15}, {1, 15}, {1, 15}, {1, 3}, {2, 3}, {2, 9}, {2, 1}, {3, 5}}},
        {"spans over words of rows",
         {{0, 0},
          {1, 147},
          {2, 0},
          {3, 70},
          {3, 130},
          {4, 63},
          {5, 64},
          {6, 127},
          {7, 128},
          {8, 0},
          {9, 56},
          {10, 121}}},
        {"end point inside its column's span", {{3, 40}, {4, 60}, {5, 30}, {5, 50}, {5, 45}}},
        {"end point at its column's edge", {{3, 40}, {4, 60}, {5, 30}, {5, 50}, {5, 55}}},
        {"end point alone in its column", {{3, 40}, {4, 60}, {5, 30}, {6, 36}}},
        {"all in one column", {{5, 10}, {5, 20}, {5, 12}}},
        {"edge to edge", {{0, 0}, {1, 149}, {2, 149}, {3, 0}, {10, 0}, {11, 149}, {11, 0}}},
        {"a point off the bitmap", {{0, 20}, {1, 30}, {2, -5}, {3, 30}, {4, 150}, {5, 20}}},
        {"a step of two columns", {{0, 20}, {1, 30}, {3, 25}, {4, 35}}},
    };
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> rise(-70, 70);
    // About one step in five stays in its column, which gives turns within a column between the
    // steps to the right.
    std::bernoulli_distribution right(0.8);
    for (int k = 0; k < 30; ++k) {
        Polyline line{{0, 75}};
        while (line.size() < 40 && line.back().X < Width - 1) {
            const TPoint last = line.back();
            line.push_back({last.X + (right(random) ? 1 : 0),
                            std::clamp(last.Y + rise(random), 0, Height - 3)});
        }
        cases.emplace_back("random", line);
    }
    for (const auto& [name, points] : cases) {
        SCOPED_TRACE(name);
        Surface byLine(Width, Height);
        Surface inBackground(Width, Height);
        for (int copy = 0; copy < 3; ++copy) {
            const TColor color = copy < 2 ? clBlue : RGB(127, 0, 0);
            Polyline shifted = points;
            for (TPoint& p : shifted) {
                // Moving the copies also pushes points that touch the bottom row off the bitmap:
                // row 149 of the edge-to-edge case becomes 150 in the second copy.
                p.Y += copy;
            }
            byLine.canvas.Pen.Color = color;
            byLine.canvas.MoveTo(shifted[0].X, shifted[0].Y);
            for (std::size_t i = 1; i < shifted.size(); ++i) {
                byLine.canvas.LineTo(shifted[i].X, shifted[i].Y);
            }
            inBackground.canvas.Pen.Color = color;
            inBackground.canvas.MoveTo(shifted[0].X, shifted[0].Y);
            inBackground.canvas.PolyLineTo(shifted.data() + 1, shifted.size() - 1);
        }
        // Called once after all three copies, so that those of one color can still be waiting
        // together when the third, in another color, is drawn over them.
        inBackground.canvas.Settle();
        EXPECT_EQ(FirstDifference(inBackground.image, byLine.image), "");
    }
}

// More polylines than the recording keeps as they come are joined into it while the canvas
// keeps recording: the list must be the one recorded line by line.
TEST(CanvasLine, ManyPolylinesRecordTheLineByLineList) {
    constexpr int Width = 64, Height = 48;
    Surface surface(Width, Height);
    TDisplayList recorded;
    TDisplayList direct;
    surface.canvas.Recording = &recorded;
    std::vector<TPoint> piece(4096);
    for (int k = 0; k < 700; ++k) { // about 2.9 million points
        for (std::size_t i = 0; i < piece.size(); ++i) {
            piece[i] = {static_cast<int>((i + static_cast<std::size_t>(k)) % Width),
                        static_cast<int>((i * 7 + static_cast<std::size_t>(k)) % Height)};
        }
        const TColor color = k % 3 == 0 ? RGB(127, 0, 0) : clBlue;
        surface.canvas.Pen.Color = color;
        // Read before PolyLineTo moves the pen. There is no MoveTo between pieces, so the first
        // line of a piece runs from the last point of the one before, in the new piece's color.
        TPoint from = surface.canvas.PenPos();
        surface.canvas.PolyLineTo(piece.data(), piece.size());
        for (const TPoint& to : piece) {
            // A step between equal points draws no pixel and has no place in the expected list.
            if (to.X != from.X || to.Y != from.Y) {
                direct.AddLine(from, to, color);
            }
            from = to;
        }
    }
    surface.canvas.Settle();
    ASSERT_EQ(recorded.Polylines().size(), direct.Polylines().size());
    EXPECT_EQ(recorded.Points(), direct.Points());
    for (std::size_t i = 0; i < direct.Polylines().size(); ++i) {
        const auto& a = recorded.Polylines()[i].Points;
        const auto& b = direct.Polylines()[i].Points;
        ASSERT_EQ(a.size(), b.size()) << i;
        // std::equal takes only the length of the first range, so the sizes have to be asserted
        // equal before it.
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), [](TPoint p, TPoint q) {
            return p.X == q.X && p.Y == q.Y;
        })) << i;
    }
}

// --- fills and text ---

TEST(CanvasFill, FillsTheRectangleClippedToTheBitmap) {
    // Rectangles are half open: {2, 3, 5, 7} fills columns 2 to 4 and rows 3 to 6, 12 pixels. In
    // the case that spans all of int the width is 2^32 − 1, which an int cannot hold.
    constexpr int Width = 12, Height = 9;
    struct Case {
        const char* name;
        TRect rect;
        TRect filled; // {0, 0, 0, 0}: nothing
    };
    const Case cases[] = {
        {"inside, right and bottom left out", {2, 3, 5, 7}, {2, 3, 5, 7}},
        {"the whole bitmap", {0, 0, Width, Height}, {0, 0, Width, Height}},
        {"over every edge", {-4, -2, 30, 40}, {0, 0, Width, Height}},
        {"over the left and top edges", {-3, -3, 2, 1}, {0, 0, 2, 1}},
        {"over the right and bottom edges", {10, 7, 15, 20}, {10, 7, Width, Height}},
        {"all of int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, Width, Height}},
        {"empty", {4, 4, 4, 8}, {}},
        {"inverted", {8, 6, 3, 2}, {}},
        {"off to the right", {Width, 0, Width + 5, Height}, {}},
        {"off above", {0, -9, Width, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(Width, Height);
        s.canvas.Brush.Color = RGB(10, 200, 30);
        s.canvas.FillRect(c.rect);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // For a filled rectangle of zeros this is false everywhere, so empty, inverted and
                // outside rectangles must leave the bitmap white.
                const bool inside = x >= c.filled.Left && x < c.filled.Right && y >= c.filled.Top &&
                                    y < c.filled.Bottom;
                ASSERT_EQ(s.image.pixel(x, y), inside ? qRgb(10, 200, 30) : White)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(CanvasText, WritesInTheFontColorOverTheBrushColor) {
    Surface s(160, 40);
    s.canvas.Brush.Color = RGB(200, 230, 255);
    s.canvas.Font.Color = RGB(255, 0, 0);
    const std::string text = "Ab -0.80 Жж";
    const int width = s.canvas.TextWidth(text);
    const int height = s.canvas.TextHeight(text);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // The box has to end inside the bitmap, so that the loop can also see paint that spills over
    // its right and bottom edges.
    ASSERT_LT(7 + width, s.image.width());
    ASSERT_LT(5 + height, s.image.height());

    s.canvas.TextOut(7, 5, text);

    int background = 0, red = 0;
    for (int y = 0; y < s.image.height(); ++y) {
        for (int x = 0; x < s.image.width(); ++x) {
            const QRgb pixel = s.image.pixel(x, y);
            const bool inBox = x >= 7 && x < 7 + width && y >= 5 && y < 5 + height;
            if (!inBox) {
                ASSERT_EQ(pixel, White) << "(" << x << ", " << y << ")";
                continue;
            }
            background += pixel == qRgb(200, 230, 255);
            // Glyph edges may be blended with the brush color, so nearly pure red counts, while
            // the background is matched exactly.
            red += qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
        }
    }
    EXPECT_EQ(s.image.pixel(7, 5), qRgb(200, 230, 255)) << "the box's top left is background";
    // Strokes cover the smaller part of the box; more than half of it has to keep the brush color.
    EXPECT_GT(background, width * height / 2);
    EXPECT_GT(red, 10);
    // The pen moves on by the text width, so text written next can follow on.
    EXPECT_EQ(s.canvas.PenPos().X, 7 + width);
}

TEST(CanvasText, MetricsFollowTheTextAndTheFont) {
    Surface s(1, 1);
    EXPECT_EQ(s.canvas.TextWidth(""), 0);
    EXPECT_GT(s.canvas.TextWidth("WW"), s.canvas.TextWidth("W"));
    // This letter takes two bytes in UTF-8 and still has to be measured as a character with a
    // width.
    EXPECT_GT(s.canvas.TextWidth("Ж"), 0);
    const int small = s.canvas.TextHeight("0");
    // Only growth is asked for, since exact heights depend on the fonts of the machine.
    s.canvas.Font.Height = -22;
    EXPECT_GT(s.canvas.TextHeight("0"), small);
}

TEST(CanvasText, TextFarOffTheBitmapPaintsNothing) {
    Surface s(30, 20);
    // A black brush makes the box behind the text visible too, so even a stray background pixel
    // would fail the test.
    s.canvas.Brush.Color = clBlack;
    // At INT_MAX, adding the size of the text would overflow an int. Column 30 is the first one
    // right of the bitmap, the nearest place that must stay without paint.
    const TPoint places[] = {{INT_MAX, 3}, {3, INT_MAX}, {INT_MIN, 3}, {-500, -500}, {30, 0}};
    for (const TPoint& p : places) {
        s.canvas.TextOut(p.X, p.Y, "1.00");
    }
    EXPECT_TRUE(s.PixelsNot(White).empty());
}

// An image of no size (its bitmap is null) takes every operation and draws nothing.
TEST(CanvasEmpty, EveryOperationOnABitmapOfNoSizeIsHarmless) {
    QImage none;
    TCanvas canvas(none);
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    canvas.LineTo(INT_MIN, INT_MAX);
    canvas.FillRect({0, 0, 10, 10});
    canvas.TextOut(0, 0, "0.20");
    // Drawing must not give the image any storage.
    EXPECT_TRUE(none.isNull());
    // Measuring text works without pixels to draw on.
    EXPECT_GT(canvas.TextWidth("0.20"), 0);
}

// --- colors ---

TEST(Colors, RgbPutsRedInTheLowestByteAndSystemColorsFollowThePalette) {
    // The value is 3 · 65536 + 2 · 256 + 1. A QRgb has red and blue the other way round and an
    // opaque alpha on top, so ColorToRgb has to swap the two channels.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(ColorToRgb(RGB(240, 127, 127)), qRgb(240, 127, 127));
    EXPECT_EQ(ColorToRgb(clBlue), qRgb(0, 0, 255));
    EXPECT_EQ(ColorToRgb(clWindow), qRgb(255, 255, 255));
    EXPECT_EQ(ColorToRgb(clWindowText), qRgb(0, 0, 0));
    // Compared with the palette at run time, because the button color varies with the desktop
    // theme.
    EXPECT_EQ(ColorToRgb(clBtnFace), QGuiApplication::palette().color(QPalette::Button).rgb());
    EXPECT_NE(ColorToRgb(clBtnFace), ColorToRgb(clWindow));
}

} // namespace
