#include "LineQueue.h"

#include "DisplayList.h"

#include "Spin.h"
#include "StepLine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Points handed to the drawing thread at a time. At most kMaxQueued pieces wait for it (about
// 2 MB), so that a producer far ahead of the drawing waits instead of piling up memory.
constexpr std::size_t kPiecePoints = 4096;

constexpr std::size_t kWordBits = 64;

// How long the drawing thread looks out for more lines, yielding its core, before it sleeps.
constexpr std::chrono::microseconds kSpinTime{50};

// Sets the bits lo … hi (inclusive) of a bit array. Most runs lie within two words: those are
// set without a branch (a run within one word sets it twice).
inline void SetBits(std::uint64_t* words, std::size_t lo, std::size_t hi) {
    const std::size_t first = lo / kWordBits;
    const std::size_t last = hi / kWordBits;
    const std::uint64_t head = ~std::uint64_t{0} << (lo % kWordBits);
    const std::uint64_t tail = ~std::uint64_t{0} >> (kWordBits - 1 - hi % kWordBits);
    const bool one = first == last;
    words[first] |= one ? head & tail : head;
    words[last] |= one ? head & tail : tail;
    if (last > first + 1) {
        std::fill(words + first + 1, words + last, ~std::uint64_t{0});
    }
}

} // namespace

TLineQueue::TLineQueue(QImage& bitmap) : m_bitmap(bitmap) {}

TLineQueue::~TLineQueue() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stop.store(true);
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TLineQueue::Add(TPoint from, const TPoint* points, std::size_t count, QRgb rgb,
                     TDisplayList* recording, TColor color) {
    if (count == 0) {
        return;
    }
    // The drawing thread writes through a pointer taken here. Taking it may detach the bitmap
    // from a copy, which must not happen under the thread's feet: settle first.
    const bool sized = m_bitmap.width() == m_width && m_bitmap.height() == m_height;
    if (!sized || !m_bitmap.isDetached() ||
        m_bitmap.constBits() != reinterpret_cast<const uchar*>(m_bits)) {
        Settle();
        m_bits = reinterpret_cast<std::uint32_t*>(m_bitmap.bits());
        m_stride = m_bitmap.bytesPerLine() / 4;
        if (!sized) {
            m_width = m_bitmap.width();
            m_height = m_bitmap.height();
            m_columnWords = (static_cast<std::size_t>(m_height) + kWordBits - 1) / kWordBits;
            // One word more: SetColumnRows may write zero bits past the last column.
            m_mask.assign(static_cast<std::size_t>(m_width) * m_columnWords + 1, 0);
            m_dirtyFirst = m_width;
            m_dirtyEnd = 0;
        }
    }
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { Run(); });
    }
    const std::uint32_t value = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (std::size_t done = 0; done < count;) {
        const std::size_t piece = std::min(kPiecePoints, count - done);
        const std::uint64_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) >= kMaxQueued) {
            // Woken once half the queue is drawn, not at every piece.
            WaitForTail(head - kMaxQueued / 2);
        }
        TJob& job = m_ring[head % kMaxQueued];
        job.From = from;
        job.Points.assign(points + done, points + done + piece);
        job.Value = value;
        job.Recording = recording;
        job.Color = color;
        m_head.store(head + 1);
        if (m_drawerAsleep.load()) {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_wake.notify_one();
        }
        from = points[done + piece - 1];
        done += piece;
    }
}

void TLineQueue::Settle() {
    WaitForTail(m_head.load(std::memory_order_relaxed));
    Flush();
}

// The owner's side of the hand-over: until the drawing thread has drawn up to `target`.
void TLineQueue::WaitForTail(std::uint64_t target) {
    if (m_tail.load(std::memory_order_acquire) >= target) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_ownerTarget.store(target);
    while (m_tail.load() < target) {
        m_settled.wait(lock);
    }
    m_ownerTarget.store(kNoTarget);
}

// The drawing thread: job after job from the ring. A producer drawing curve after curve posts
// the next within microseconds, so an empty ring is watched a little while before the thread
// sleeps; falling asleep and being woken costs more. Flags published before a check of the other
// side's progress (all sequentially consistent) keep either side from sleeping through a wake.
void TLineQueue::Run() {
    for (;;) {
        const std::uint64_t tail = m_tail.load(std::memory_order_relaxed);
        if (m_head.load(std::memory_order_acquire) == tail) {
            // The wait yields the core: on two cores the owner's helpers may want it.
            SpinWait(
                [&] { return m_head.load(std::memory_order_acquire) != tail || m_stop.load(); },
                kSpinTime, TSpinStep::Yield);
            std::unique_lock<std::mutex> lock(m_lock);
            m_drawerAsleep.store(true);
            while (m_head.load() == tail && !m_stop.load()) {
                m_wake.wait(lock);
            }
            m_drawerAsleep.store(false);
        }
        if (m_stop.load()) {
            return;
        }
        Draw(m_ring[tail % kMaxQueued]);
        m_tail.store(tail + 1);
        if (m_ownerTarget.load() <= tail + 1) {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_settled.notify_one();
        }
    }
}

inline void TLineQueue::SetRun(long long column, long long fromRow, long long toRow) {
    const auto base = static_cast<std::size_t>(column) * m_columnWords * kWordBits;
    SetBits(m_mask.data(), base + static_cast<std::size_t>(fromRow),
            base + static_cast<std::size_t>(toRow));
}

void TLineQueue::Draw(const TJob& job) {
    const TPoint* points = job.Points.data();
    const std::size_t count = job.Points.size();
    if (job.Recording != nullptr) {
        job.Recording->AddPolyline(job.From, points, count, job.Color);
    }
    if (job.Value != m_maskValue) {
        Flush();
        m_maskValue = job.Value;
    }
    // A line that moves at most one column right sets a run of rows in its start column and
    // perhaps one in the next. The runs a polyline of such lines sets in a column join up (each
    // ends next to the point the following line starts from, which that line sets, and the
    // polyline does not come back to a column it left), so the pen's column is gathered as one
    // span of rows and set at once when the polyline leaves it. Rows and columns off the bitmap
    // are cut off the span then, as clipping leaves them out. Any other line is masked at once,
    // the span gathered before it set first.
    constexpr long long none = std::numeric_limits<long long>::max();
    TPoint pen = job.From;
    long long lo = none; // the pen's column's span: rows [lo, hi], empty while lo > hi
    long long hi = -none;
    std::size_t i = 0;
    if (WithinColumnSteps(job.From, points, count)) {
        // All but the end point's column at speed, which is most of a plot across the bitmap.
        std::size_t endColumn = count;
        while (endColumn > 0 && points[endColumn - 1].X == points[count - 1].X) {
            --endColumn;
        }
        if (endColumn > 0) {
            int spanLo = 0;
            int spanHi = 0;
            pen = DrawColumnSteps(job.From, points, endColumn, spanLo, spanHi);
            lo = spanLo;
            hi = spanHi;
            i = endColumn;
        }
    }
    for (; i < count; ++i) {
        const TPoint to = points[i];
        if (to.X == pen.X && to.Y == pen.Y) {
            continue;
        }
        const long long dx = static_cast<long long>(to.X) - pen.X;
        if (static_cast<unsigned long long>(dx) > 1) {
            SetSpan(pen.X, lo, hi);
            lo = none;
            hi = -none;
            MaskLine(pen, to);
            pen = to;
            continue;
        }
        const long long ya = pen.Y;
        const long long yb = to.Y;
        const long long sy = yb < ya ? -1 : 1;
        const long long n = (yb - ya) * sy;
        // Steps in the start column: all when straight down or up; otherwise the first
        // ⌈n / 2⌉ of a steep line, the one step of a shallow or diagonal one.
        const long long here = dx == 0 ? n : std::max((n + 1) / 2, 1LL);
        const long long last = ya + sy * (here - 1);
        const long long hereLo = std::min(ya, last);
        lo = std::min(lo, hereLo);
        hi = std::max(hi, ya + last - hereLo);
        if (dx != 0) {
            SetSpan(pen.X, lo, hi);
            // The rest of the line, when it has steps left, in the next column.
            const long long first = ya + sy * here;
            const long long end = yb - sy;
            const long long restLo = std::min(first, end);
            lo = here < n ? restLo : none;
            hi = here < n ? first + end - restLo : -none;
        }
        pen = to;
    }
    SetSpan(pen.X, lo, hi);
}

// Whether every point lies in the bitmap and each moves right by no column or by one: the
// polyline a plot of many points across the bitmap's width draws. A pass without branches, cheap
// beside the drawing.
bool TLineQueue::WithinColumnSteps(TPoint from, const TPoint* points, std::size_t count) const {
    const auto width = static_cast<unsigned>(m_width);
    const auto height = static_cast<unsigned>(m_height);
    bool fits = static_cast<unsigned>(from.X) < width && static_cast<unsigned>(from.Y) < height;
    auto x = static_cast<unsigned>(from.X);
    for (std::size_t i = 0; i < count; ++i) {
        const auto next = static_cast<unsigned>(points[i].X);
        fits &= next < width;
        fits &= static_cast<unsigned>(points[i].Y) < height;
        fits &= next - x <= 1u;
        x = next;
    }
    return fits;
}

// The polylines WithinColumnSteps admits, up to the column of their end point: spans of rows
// that hold a point of the polyline, so they lie in the bitmap and are never empty. Each piece
// of a line in a column is taken with its end: the end is the start of the next piece in that
// column, which sets it. That holds in every column but the end point's, which the caller draws
// by the exact rule from the pen and span this returns. Free of branches on the data but the
// column's change: the lines of a wide family go up and down at random.
TPoint TLineQueue::DrawColumnSteps(TPoint from, const TPoint* points, std::size_t count, int& lo,
                                   int& hi) {
    auto* const bytes = reinterpret_cast<unsigned char*>(m_mask.data());
    const std::size_t columnBytes = m_columnWords * sizeof(std::uint64_t);
    TPoint pen = from;
    int spanLo = from.Y;
    int spanHi = from.Y;
    for (std::size_t i = 0; i < count; ++i) {
        const TPoint to = points[i];
        if (to.X == pen.X) {
            spanLo = std::min(spanLo, to.Y);
            spanHi = std::max(spanHi, to.Y);
        } else {
            // One column right: of the n steps the first max(⌈n / 2⌉, 1) lie in this column,
            // the rest in the next. Halves of dy ∓ 1 rounded towards zero give both parts' ends.
            const int dy = to.Y - pen.Y;
            const int sy = (dy >> 31) | 1;
            const int last = pen.Y + (dy - sy) / 2;
            const int first = pen.Y + (dy + sy) / 2;
            SetColumnRows(bytes + static_cast<std::size_t>(pen.X) * columnBytes,
                          std::min(spanLo, last), std::max(spanHi, last));
            // The other end as their sum less the lower: a min and max of one pair compile to
            // a branch.
            spanLo = std::min(first, to.Y);
            spanHi = first + to.Y - spanLo;
        }
        pen = to;
    }
    lo = spanLo;
    hi = spanHi;
    m_dirtyFirst = std::min(m_dirtyFirst, from.X);
    m_dirtyEnd = std::max(m_dirtyEnd, pen.X + 1);
    return pen;
}

// Rows [lo, hi] (0 <= lo <= hi < the bitmap's height) of the column whose mask starts at
// `column`. Most spans fit one unaligned 64-bit word from the byte of row lo: one load and one
// store. The word may reach into the next column's bytes, or the padding after the last, with
// zero bits only.
inline void TLineQueue::SetColumnRows(unsigned char* column, int lo, int hi) {
    static_assert(std::endian::native == std::endian::little, "mask bits are read as bytes");
    const auto offset = static_cast<unsigned>(lo) % 8;
    const auto length = static_cast<unsigned>(hi - lo) + 1;
    if (offset + length > kWordBits) [[unlikely]] {
        SetBits(reinterpret_cast<std::uint64_t*>(column), static_cast<std::size_t>(lo),
                static_cast<std::size_t>(hi));
        return;
    }
    unsigned char* const at = column + static_cast<unsigned>(lo) / 8;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    word |= (~std::uint64_t{0} >> (kWordBits - length)) << offset;
    std::memcpy(at, &word, sizeof word);
}

// Sets the rows [lo, hi] of a column, cut to the bitmap.
inline void TLineQueue::SetSpan(long long column, long long lo, long long hi) {
    lo = std::max(lo, 0LL);
    hi = std::min(hi, static_cast<long long>(m_height) - 1);
    if (lo > hi || static_cast<unsigned long long>(column) >= static_cast<unsigned>(m_width)) {
        return;
    }
    SetRun(column, lo, hi);
    m_dirtyFirst = std::min(m_dirtyFirst, static_cast<int>(column));
    m_dirtyEnd = std::max(m_dirtyEnd, static_cast<int>(column) + 1);
}

// The pixels of the canvas's line rule, as bits. A line inside the bitmap that is steeper than
// diagonal is a run of rows in each column it crosses; any other line is walked pixel by pixel.
void TLineQueue::MaskLine(TPoint from, TPoint to) {
    const auto width = static_cast<unsigned>(m_width);
    const auto height = static_cast<unsigned>(m_height);
    const auto columnBits = static_cast<std::ptrdiff_t>(m_columnWords * kWordBits);
    std::uint64_t* const mask = m_mask.data();
    auto setBit = [mask](std::ptrdiff_t position) {
        mask[position / kWordBits] |= std::uint64_t{1} << (position % kWordBits);
    };
    const bool inside = static_cast<unsigned>(from.X) < width &&
                        static_cast<unsigned>(from.Y) < height &&
                        static_cast<unsigned>(to.X) < width && static_cast<unsigned>(to.Y) < height;
    if (inside) {
        const long long dx = to.X - from.X;
        const long long dy = to.Y - from.Y;
        const long long adx = dx < 0 ? -dx : dx;
        const long long ady = dy < 0 ? -dy : dy;
        if (ady > adx) {
            // Steps [S(k), S(k + 1)) lie in column k, S(k) = ⌈(2·n·k − n) / (2·m)⌉: the steps
            // whose minor offset q is k. S(k + 1) = ⌈A / (2·m)⌉ with A = 2·n·k + n is carried
            // as A's quotient and remainder, so that a line costs two divisions at most.
            const long long n = ady;
            const long long m = adx;
            const long long sx = dx < 0 ? -1 : 1;
            const long long sy = dy < 0 ? -1 : 1;
            auto run = [&](long long k, long long start, long long end) {
                const long long first = from.Y + sy * start;
                const long long last = from.Y + sy * (end - 1);
                SetRun(from.X + sx * k, std::min(first, last), std::max(first, last));
            };
            if (m == 0) {
                run(0, 0, n);
            } else if (m == 1) {
                const long long half = (n + 1) / 2;
                run(0, 0, half);
                run(1, half, n);
            } else {
                const long long twoM = 2 * m;
                long long quotient = n / twoM;
                long long remainder = n % twoM;
                const long long quotientStep = n / m;
                const long long remainderStep = (2 * n) % twoM;
                long long start = 0;
                for (long long k = 0; k <= m; ++k) {
                    long long end = n;
                    if (k < m) {
                        end = quotient + (remainder > 0 ? 1 : 0);
                        quotient += quotientStep;
                        remainder += remainderStep;
                        if (remainder >= twoM) {
                            remainder -= twoM;
                            ++quotient;
                        }
                    }
                    if (end > start) {
                        run(k, start, end);
                    }
                    start = end;
                }
            }
        } else {
            steplines::TLineRun run;
            run.X = from.X;
            run.Y = from.Y;
            run.MajorSign = dx < 0 ? -1 : 1;
            run.MinorSign = dy < 0 ? -1 : 1;
            run.Count = adx;
            run.E = -adx;
            run.TwoM = 2 * ady;
            run.TwoN = 2 * adx;
            steplines::Walk(run, from.X * columnBits + from.Y, columnBits, 1, setBit);
        }
    } else {
        steplines::TLineRun run;
        if (!steplines::VisibleRun(from, to, width, height, run)) {
            return;
        }
        steplines::Walk(run, static_cast<std::ptrdiff_t>(run.X) * columnBits + run.Y, columnBits, 1,
                        setBit);
    }
    // The pixels set lie between the ends' columns.
    m_dirtyFirst = std::min(m_dirtyFirst, std::max(std::min(from.X, to.X), 0));
    m_dirtyEnd = std::max(m_dirtyEnd, std::min(std::max(from.X, to.X), m_width - 1) + 1);
}

void TLineQueue::Flush() {
    const std::uint32_t value = m_maskValue;
    for (int x = m_dirtyFirst; x < m_dirtyEnd; ++x) {
        std::uint64_t* const column = m_mask.data() + static_cast<std::size_t>(x) * m_columnWords;
        for (std::size_t w = 0; w < m_columnWords; ++w) {
            std::uint64_t word = column[w];
            if (word == 0) {
                continue;
            }
            column[w] = 0;
            std::uint32_t* const top =
                m_bits + x + static_cast<std::ptrdiff_t>(w * kWordBits) * m_stride;
            do {
                top[std::countr_zero(word) * m_stride] = value;
                word &= word - 1;
            } while (word != 0);
        }
    }
    m_dirtyFirst = m_width;
    m_dirtyEnd = 0;
}
