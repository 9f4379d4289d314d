// The canvas's line rule, shared by the bitmap and the background line drawer: which pixels a
// one-pixel line sets, clipped exactly to a bitmap, walked as a position along a pixel array.
#pragma once

#include "Graphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace steplines {

// 64-bit arithmetic suffices for the clipping of lines whose coordinates stay within ±2^28;
// beyond that 2·n·k reaches 2^66.
__extension__ using Wide = __int128;
constexpr long long kNarrowLimit = 1LL << 28;

inline long long Magnitude(long long v) {
    return v < 0 ? -v : v;
}

template <class I> I CeilDiv(I a, I b) { // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// A line in step form: step i (0 <= i < n) sets the pixel with major coordinate a0 + sa·i and
// minor coordinate b0 + sb·q(i), q(i) = floor((2·i·m + n) / (2·n)): the nearest to the ideal
// line, halves rounded towards the end point. Step n would be the end point, which is left out.
struct StepLine {
    long long n = 0, m = 0;
    long long a0 = 0, b0 = 0;
    int sa = 1, sb = 1;
    long long aLimit = 0, bLimit = 0; // bitmap extent along each axis
};

// First step whose minor offset q reaches k.
template <class I> I FirstStepReaching(const StepLine& l, I k) {
    if (k <= 0) {
        return 0;
    }
    return CeilDiv<I>(I(2) * l.n * k - l.n, I(2) * l.m);
}

// The range of steps [first, last] whose pixels lie in the bitmap; false when there are none.
// The minor offset never decreases along the line, so each bound is one inversion of q.
template <class I> bool ClipSteps(const StepLine& l, long long& first, long long& last) {
    I lo = 0;
    I hi = I(l.n) - 1;
    if (l.sa > 0) {
        lo = std::max<I>(lo, -I(l.a0));
        hi = std::min<I>(hi, I(l.aLimit) - 1 - I(l.a0));
    } else {
        lo = std::max<I>(lo, I(l.a0) - (I(l.aLimit) - 1));
        hi = std::min<I>(hi, I(l.a0));
    }
    const I qlo = l.sb > 0 ? -I(l.b0) : I(l.b0) - (I(l.bLimit) - 1);
    const I qhi = l.sb > 0 ? I(l.bLimit) - 1 - I(l.b0) : I(l.b0);
    if (l.m == 0) {
        if (qlo > 0 || qhi < 0) {
            return false;
        }
    } else {
        lo = std::max<I>(lo, FirstStepReaching<I>(l, qlo));
        hi = std::min<I>(hi, FirstStepReaching<I>(l, qhi + 1) - 1);
    }
    if (lo > hi) {
        return false;
    }
    first = static_cast<long long>(lo);
    last = static_cast<long long>(hi);
    return true;
}

// q(first) and the Bresenham error term e = (2·first·m + n) mod 2n − 2n.
template <class I> void StartOf(const StepLine& l, long long first, long long& q, long long& e) {
    const I f = I(2) * I(first) * I(l.m) + I(l.n);
    const I twoN = I(2) * I(l.n);
    q = static_cast<long long>(f / twoN);
    e = static_cast<long long>(f % twoN - twoN);
}

// The pixels a line sets inside a width × height bitmap: Count pixels from (X, Y), each followed
// by one step along the major axis and, when the error term says so, one along the minor axis.
struct TLineRun {
    long long X = 0, Y = 0;
    bool XMajor = true;
    int MajorSign = 1, MinorSign = 1;
    long long Count = 0;
    long long E = 0, TwoM = 0, TwoN = 0;
};

// The run of the line from → to (to left out); false when it sets no pixel of the bitmap.
inline bool VisibleRun(TPoint from, TPoint to, long long width, long long height, TLineRun& run) {
    const long long dx = static_cast<long long>(to.X) - from.X;
    const long long dy = static_cast<long long>(to.Y) - from.Y;
    const bool xMajor = Magnitude(dx) >= Magnitude(dy);
    StepLine l;
    l.n = std::max(Magnitude(dx), Magnitude(dy));
    if (l.n == 0 || width <= 0 || height <= 0) {
        return false;
    }
    l.m = std::min(Magnitude(dx), Magnitude(dy));
    l.a0 = xMajor ? from.X : from.Y;
    l.b0 = xMajor ? from.Y : from.X;
    l.sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
    l.sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    l.aLimit = xMajor ? width : height;
    l.bLimit = xMajor ? height : width;

    long long first = 0;
    long long last = l.n - 1;
    long long q = 0;
    long long e = -l.n;
    auto inside = [&](long long x, long long y) {
        return x >= 0 && x < width && y >= 0 && y < height;
    };
    if (!inside(from.X, from.Y) || !inside(to.X, to.Y)) {
        const bool narrow = std::max({Magnitude(from.X), Magnitude(from.Y), Magnitude(to.X),
                                      Magnitude(to.Y)}) <= kNarrowLimit &&
                            width <= kNarrowLimit && height <= kNarrowLimit;
        const bool visible =
            narrow ? ClipSteps<long long>(l, first, last) : ClipSteps<Wide>(l, first, last);
        if (!visible) {
            return false;
        }
        if (narrow) {
            StartOf<long long>(l, first, q, e);
        } else {
            StartOf<Wide>(l, first, q, e);
        }
    }
    const long long a = l.a0 + l.sa * first;
    const long long b = l.b0 + l.sb * q;
    run.X = xMajor ? a : b;
    run.Y = xMajor ? b : a;
    run.XMajor = xMajor;
    run.MajorSign = l.sa;
    run.MinorSign = l.sb;
    run.Count = last - first + 1;
    run.E = e;
    run.TwoM = 2 * l.m;
    run.TwoN = 2 * l.n;
    return true;
}

// The inner loop: op(position) for each of the run's pixels, a position along an array in which
// a step in x is xStep and a step in y is yStep.
template <class Op>
void Walk(const TLineRun& run, std::ptrdiff_t position, std::ptrdiff_t xStep, std::ptrdiff_t yStep,
          Op op) {
    const std::ptrdiff_t majorStep = (run.XMajor ? xStep : yStep) * run.MajorSign;
    const std::ptrdiff_t minorStep = (run.XMajor ? yStep : xStep) * run.MinorSign;
    long long count = run.Count;
    long long e = run.E;
    for (;;) {
        op(position);
        if (--count == 0) {
            return;
        }
        position += majorStep;
        e += run.TwoM;
        if (e >= 0) {
            e -= run.TwoN;
            position += minorStep;
        }
    }
}

} // namespace steplines
