// Copy-pen polylines drawn on a thread of their own, so that whoever produces the points (a plot
// sampling its next curve) goes on while they are drawn.
#pragma once

#include "Graphics.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The lines of one color are gathered as a bit mask of the pixels they set, column by column
// (a steep line is a run of bits, not a pixel per cache line of the bitmap), and the mask is
// written into the bitmap when the color changes or when Settle asks for it. Pixels of one
// color do not depend on the order they were set in, so the bitmap ends as drawing each line in
// turn leaves it.
//
// The polylines are recorded on the drawing thread too, so that the owner only hands over the
// points: a recording the lines go to belongs to the drawing thread between an Add and the next
// Settle.
//
// Two threads: the owner (the bitmap's, which calls every public method) and the drawing thread
// (Run, Draw and what they call). Flush runs on both, each while it holds the mask (below).
// Between an Add and the next Settle the owner must not touch the bitmap's pixels.
class TLineQueue {
  public:
    explicit TLineQueue(QImage& bitmap);
    ~TLineQueue();
    TLineQueue(const TLineQueue&) = delete;
    TLineQueue& operator=(const TLineQueue&) = delete;

    // Queues the lines from `from` through points[0, count) in turn, each leaving out its end,
    // in color rgb; recording, when set, receives them as a polyline of color `color` on the
    // drawing thread, after what was queued before. Waits while many lines are queued already.
    void Add(TPoint from, const TPoint* points, std::size_t count, QRgb rgb,
             TDisplayList* recording = nullptr, TColor color = 0);
    // Waits until everything queued is drawn and in the bitmap.
    void Settle();

  private:
    struct TJob {
        TPoint From;
        std::vector<TPoint> Points;
        std::uint32_t Value = 0; // the pixel value
        TDisplayList* Recording = nullptr;
        TColor Color = 0; // as recorded
    };

    void Run();
    void WaitForTail(std::uint64_t target);
    void Draw(const TJob& job);
    bool WithinColumnSteps(TPoint from, const TPoint* points, std::size_t count) const;
    TPoint DrawColumnSteps(TPoint from, const TPoint* points, std::size_t count, int& lo, int& hi);
    static void SetColumnRows(unsigned char* column, int lo, int hi);
    void MaskLine(TPoint from, TPoint to);
    void SetRun(long long column, long long fromRow, long long toRow);
    void SetSpan(long long column, long long lo, long long hi);
    // Writes the mask's pixels into the bitmap and clears it.
    void Flush();

    // Hand-overs, each through one atomic with release/acquire (or stronger) order:
    // - ring slot: the owner fills slot head % kMaxQueued, then publishes it by m_head; the
    //   drawing thread draws slot tail % kMaxQueued, then gives it back by m_tail.
    // - mask and pixels: the drawing thread holds them while tail < head; the owner takes them
    //   back when it has seen tail = head (WaitForTail in Settle) and hands them over again with
    //   its next m_head. So Flush and Settle's writes never overlap the drawing thread's.
    // - sleeping: m_drawerAsleep and m_ownerTarget are published before the sleeper checks the
    //   other side's counter once more under m_lock, and every wake takes m_lock, so that no
    //   wake is lost.

    // Constant while the thread runs.
    QImage& m_bitmap; // the owner's only
    static constexpr std::size_t kMaxQueued = 64;
    static constexpr std::uint64_t kNoTarget = ~std::uint64_t{0};

    // Written by the owner while it holds the mask (Add, after settling): where the drawing
    // thread writes, the bitmap's pixels detached on the owner's thread, and the mask's shape.
    std::uint32_t* m_bits = nullptr;
    std::ptrdiff_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_columnWords = 0; // mask words per column

    // Written by whichever thread holds the mask.
    std::vector<std::uint64_t> m_mask;
    std::uint32_t m_maskValue = 0;
    int m_dirtyFirst = 0; // columns [m_dirtyFirst, m_dirtyEnd) may hold bits
    int m_dirtyEnd = 0;

    // The ring: a slot is written by the owner before it is published, read by the drawing
    // thread until it is given back. Both counters only grow; head − tail ≤ kMaxQueued.
    TJob m_ring[kMaxQueued];

    // Written by the owner.
    alignas(64) std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_ownerTarget{kNoTarget}; // the owner sleeps until tail ≥ this
    std::atomic<bool> m_stop{false};

    // Written by the drawing thread.
    alignas(64) std::atomic<std::uint64_t> m_tail{0};
    std::atomic<bool> m_drawerAsleep{false};

    // Guards only sleeping and waking.
    alignas(64) std::mutex m_lock;
    std::condition_variable m_wake;    // the drawing thread: work or stop
    std::condition_variable m_settled; // the owner: tail reached its target

    // Started by the owner's first Add, joined by the destructor.
    std::thread m_thread;
};
