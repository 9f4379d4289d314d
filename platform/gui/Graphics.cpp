#include "Graphics.h"

#include "DisplayList.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace {

constexpr TColor SystemColorFlag = 0x80000000;

// Without an application there is no palette: the classic defaults.
QRgb SystemColorToRgb(TColor color) {
    const bool haveApp = QCoreApplication::instance() != nullptr;
    const QPalette palette = haveApp ? QGuiApplication::palette() : QPalette();
    switch (color) {
    case clWindow:
        return haveApp ? palette.color(QPalette::Base).rgb() : qRgb(255, 255, 255);
    case clBtnFace:
        return haveApp ? palette.color(QPalette::Button).rgb() : qRgb(240, 240, 240);
    case clWindowText:
        return haveApp ? palette.color(QPalette::Text).rgb() : qRgb(0, 0, 0);
    default:
        return qRgb(0, 0, 0);
    }
}

// 64-bit arithmetic suffices for the clipping of lines whose coordinates stay within ±2^28;
// beyond that 2·n·k reaches 2^66.
__extension__ using Wide = __int128;
constexpr long long NarrowLimit = 1LL << 28;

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

// The inner loop: `count` pixels from p; after each, one step along the major axis and, when
// the error term says so, one along the minor axis.
template <class Op>
void Walk(std::uint32_t* p, long long count, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep,
          long long e, long long twoM, long long twoN, Op op) {
    for (;;) {
        op(*p);
        if (--count == 0) {
            return;
        }
        p += majorStep;
        e += twoM;
        if (e >= 0) {
            e -= twoN;
            p += minorStep;
        }
    }
}

long long Magnitude(long long v) {
    return v < 0 ? -v : v;
}

int SaturateInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QRgb ColorToRgb(TColor color) {
    if (color & SystemColorFlag) {
        return SystemColorToRgb(color);
    }
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QStringList FontFamilies(const std::string& name) {
    // Liberation Sans keeps the metrics of the classic window fonts closest; DejaVu Sans is the
    // last resort. Both have Cyrillic glyphs.
    return {QString::fromStdString(name), QStringLiteral("Liberation Sans"),
            QStringLiteral("DejaVu Sans")};
}

QFont MakeFont(const std::string& name, int height) {
    QFont font;
    font.setFamilies(FontFamilies(name));
    font.setStyleHint(QFont::SansSerif);
    const int pixels = height < 0 ? -height : height;
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    return font;
}

TCanvas::TCanvas(QImage& bitmap) : m_bitmap(bitmap) {}

void TCanvas::MoveTo(int x, int y) {
    m_penPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = m_penPos;
    const TPoint to{x, y};
    m_penPos = to;
    if (Pen.Style == psClear || m_bitmap.width() <= 0 || m_bitmap.height() <= 0) {
        return;
    }
    if (from.X == to.X && from.Y == to.Y) {
        return; // the start is the end point
    }
    if (Recording != nullptr && Pen.Mode == pmCopy) {
        Recording->AddLine(from, to, Pen.Color);
    }
    if (Rasterise(from, to) && OnChange) {
        OnChange();
    }
}

void TCanvas::PolyLineTo(const TPoint* points, std::size_t count) {
    PolyLine(points, count, nullptr);
}

void TCanvas::PolyLineTo(const TPoint* points, std::size_t count, const TStripRunner& runStrips) {
    PolyLine(points, count, &runStrips);
}

void TCanvas::PolyLine(const TPoint* points, std::size_t count, const TStripRunner* runStrips) {
    if (count == 0) {
        return;
    }
    const int width = m_bitmap.width();
    const int height = m_bitmap.height();
    if (Pen.Style == psClear || width <= 0 || height <= 0) {
        m_penPos = points[count - 1];
        return;
    }
    bool changed = false;
    const TPoint pen = m_penPos;
    if (Pen.Mode != pmCopy) {
        TPoint from = pen;
        for (std::size_t i = 0; i < count; ++i) {
            const TPoint to = points[i];
            if (to.X != from.X || to.Y != from.Y) {
                changed = Rasterise(from, to) || changed;
            }
            from = to;
        }
    } else {
        if (Recording != nullptr) {
            Recording->AddPolyline(pen, points, count, Pen.Color);
        }
        if (runStrips == nullptr) {
            changed = DrawColumns(pen, points, count, 0, width);
        } else {
            // Each strip sees every segment in order, so each pixel's last writer is the one
            // drawing every segment in order would leave.
            std::atomic<bool> stripChanged{false};
            (*runStrips)(width, [&](int first, int end) {
                if (DrawColumns(pen, points, count, first, end)) {
                    stripChanged.store(true, std::memory_order_relaxed);
                }
            });
            changed = stripChanged.load(std::memory_order_relaxed);
        }
    }
    m_penPos = points[count - 1];
    if (changed && OnChange) {
        OnChange();
    }
}

// The copy-pen polyline within the columns [firstColumn, endColumn). Most segments of a curve
// lie inside and are a few pixels long: they are walked here directly, from step 0 as the
// unclipped general walk starts.
bool TCanvas::DrawColumns(TPoint pen, const TPoint* points, std::size_t count, int firstColumn,
                          int endColumn) {
    if (firstColumn >= endColumn) {
        return false;
    }
    bool changed = false;
    const std::uint32_t value = 0xFF000000u | (ColorToRgb(Pen.Color) & 0xFFFFFFu);
    const std::ptrdiff_t stride = m_bitmap.bytesPerLine() / 4;
    auto* const bits = reinterpret_cast<std::uint32_t*>(m_bitmap.bits());
    const auto w = static_cast<unsigned>(endColumn - firstColumn);
    const auto h = static_cast<unsigned>(m_bitmap.height());
    auto inside = [&](TPoint p) {
        return static_cast<unsigned>(p.X) - static_cast<unsigned>(firstColumn) < w &&
               static_cast<unsigned>(p.Y) < h;
    };
    bool penInside = inside(pen);
    for (std::size_t i = 0; i < count; ++i) {
        const TPoint to = points[i];
        if (to.X == pen.X && to.Y == pen.Y) {
            continue;
        }
        const bool toInside = inside(to);
        if (penInside && toInside) {
            const int dx = to.X - pen.X;
            const int dy = to.Y - pen.Y;
            const int adx = dx < 0 ? -dx : dx;
            const int ady = dy < 0 ? -dy : dy;
            const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
            const std::ptrdiff_t stepY = dy < 0 ? -stride : stride;
            std::uint32_t* p = bits + pen.Y * stride + pen.X;
            if (adx >= ady) {
                Walk(p, adx, stepX, stepY, -adx, 2LL * ady, 2LL * adx,
                     [value](std::uint32_t& pixel) { pixel = value; });
            } else {
                Walk(p, ady, stepY, stepX, -ady, 2LL * adx, 2LL * ady,
                     [value](std::uint32_t& pixel) { pixel = value; });
            }
            changed = true;
        } else if (!((pen.X < firstColumn && to.X < firstColumn) ||
                     (pen.X >= endColumn && to.X >= endColumn))) {
            // (A segment wholly beside the columns, mostly one in the other half, sets none.)
            changed = RasteriseColumns(pen, to, firstColumn, endColumn) || changed;
        }
        pen = to;
        penInside = toInside;
    }
    return changed;
}

// The general line: clipped exactly when an end lies outside, either pen mode.
bool TCanvas::Rasterise(TPoint from, TPoint to) {
    return RasteriseColumns(from, to, 0, m_bitmap.width());
}

// The bitmap's columns [firstColumn, endColumn) are taken as a bitmap of their own: a line's
// steps do not change when both its ends move by the same amount, so the line sets there
// exactly the pixels that the whole line sets in those columns.
bool TCanvas::RasteriseColumns(TPoint from, TPoint to, int firstColumn, int endColumn) {
    const long long width = endColumn - firstColumn;
    const long long height = m_bitmap.height();
    const long long fromX = static_cast<long long>(from.X) - firstColumn;
    const long long toX = static_cast<long long>(to.X) - firstColumn;
    const long long dx = toX - fromX;
    const long long dy = static_cast<long long>(to.Y) - from.Y;
    const bool xMajor = Magnitude(dx) >= Magnitude(dy);
    StepLine l;
    l.n = std::max(Magnitude(dx), Magnitude(dy));
    if (l.n == 0 || width <= 0) {
        return false;
    }
    l.m = std::min(Magnitude(dx), Magnitude(dy));
    l.a0 = xMajor ? fromX : from.Y;
    l.b0 = xMajor ? from.Y : fromX;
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
    if (!inside(fromX, from.Y) || !inside(toX, to.Y)) {
        const bool narrow = std::max({Magnitude(fromX), Magnitude(from.Y), Magnitude(toX),
                                      Magnitude(to.Y)}) <= NarrowLimit &&
                            width <= NarrowLimit && height <= NarrowLimit;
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
    const long long px = xMajor ? a : b;
    const long long py = xMajor ? b : a;
    const std::ptrdiff_t stride = m_bitmap.bytesPerLine() / 4;
    auto* p = reinterpret_cast<std::uint32_t*>(m_bitmap.bits()) + py * stride + px + firstColumn;
    const std::ptrdiff_t majorStep = xMajor ? l.sa : l.sa * stride;
    const std::ptrdiff_t minorStep = xMajor ? l.sb * stride : l.sb;
    const long long count = last - first + 1;

    const std::uint32_t pen = ColorToRgb(Pen.Color) & 0xFFFFFFu;
    if (Pen.Mode == pmCopy) {
        const std::uint32_t value = 0xFF000000u | pen;
        Walk(p, count, majorStep, minorStep, e, 2 * l.m, 2 * l.n,
             [value](std::uint32_t& pixel) { pixel = value; });
    } else {
        // NOT(pen XOR pixel) is pixel XOR (NOT pen) in the 24 colour bits: a fixed set of bits
        // flips, so drawing the same line twice restores the bitmap exactly.
        const std::uint32_t mask = ~pen & 0xFFFFFFu;
        Walk(p, count, majorStep, minorStep, e, 2 * l.m, 2 * l.n,
             [mask](std::uint32_t& pixel) { pixel ^= mask; });
    }
    return true;
}

void TCanvas::FillRect(const TRect& rect) {
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, m_bitmap.width());
    const int bottom = std::min(rect.Bottom, m_bitmap.height());
    if (left >= right || top >= bottom) {
        return;
    }
    if (Recording != nullptr) {
        // A fill of the whole bitmap covers everything drawn before it.
        if (left == 0 && top == 0 && right == m_bitmap.width() && bottom == m_bitmap.height()) {
            Recording->Clear();
        }
        Recording->AddFill(TRect{left, top, right, bottom}, Brush.Color);
    }
    const std::uint32_t value = ColorToRgb(Brush.Color) | 0xFF000000u;
    for (int row = top; row < bottom; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(m_bitmap.scanLine(row));
        std::fill(line + left, line + right, value);
    }
    if (OnChange) {
        OnChange();
    }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const QFont font = MakeFont(Font.Name, Font.Height);
    const QFontMetrics metrics(font);
    const QString qtext = QString::fromStdString(text);
    const int textWidth = metrics.horizontalAdvance(qtext);
    const int textHeight = metrics.height();
    m_penPos = {SaturateInt(static_cast<long long>(x) + textWidth), y};

    // Nothing to paint when the text is empty or lies wholly off the bitmap (this also keeps far
    // coordinates out of Qt's rectangle arithmetic).
    const long long right = static_cast<long long>(x) + textWidth;
    const long long bottom = static_cast<long long>(y) + textHeight;
    if (qtext.isEmpty() || m_bitmap.isNull() || right <= 0 || bottom <= 0 ||
        x >= m_bitmap.width() || y >= m_bitmap.height()) {
        return;
    }
    if (Recording != nullptr) {
        Recording->AddText(TRect{x, y, SaturateInt(right), SaturateInt(bottom)}, text, Font,
                           Brush.Color);
    }
    {
        QPainter painter(&m_bitmap);
        painter.fillRect(QRect(x, y, textWidth, textHeight), QColor(ColorToRgb(Brush.Color)));
        painter.setFont(font);
        painter.setPen(QColor(ColorToRgb(Font.Color)));
        painter.drawText(x, y + metrics.ascent(), qtext);
    }
    if (OnChange) {
        OnChange();
    }
}

int TCanvas::TextWidth(const std::string& text) const {
    return QFontMetrics(MakeFont(Font.Name, Font.Height))
        .horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string&) const {
    return QFontMetrics(MakeFont(Font.Name, Font.Height)).height();
}
