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

// The lines of one colour are gathered as a bit mask of the pixels they set, column by column
// (a steep line is a run of bits, not a pixel per cache line of the bitmap), and the mask is
// written into the bitmap when the colour changes or when Settle asks for it. Pixels of one
// colour do not depend on the order they were set in, so the bitmap ends as drawing each line in
// turn leaves it. Every method is called on one thread, the bitmap's owner; between an Add and
// the next Settle that thread must not touch the bitmap's pixels.
class TLineQueue {
  public:
    explicit TLineQueue(QImage& bitmap);
    ~TLineQueue();
    TLineQueue(const TLineQueue&) = delete;
    TLineQueue& operator=(const TLineQueue&) = delete;

    // Queues the lines from `from` through points[0, count) in turn, each leaving out its end,
    // in colour rgb. Waits while many lines are queued already.
    void Add(TPoint from, const TPoint* points, std::size_t count, QRgb rgb);
    // Waits until everything queued is drawn and in the bitmap.
    void Settle();

  private:
    struct TJob {
        TPoint From;
        std::vector<TPoint> Points;
        std::uint32_t Value = 0; // the pixel value
    };

    void Run();
    void WaitForTail(std::uint64_t target);
    void Draw(const TJob& job);
    void MaskLine(TPoint from, TPoint to);
    void SetRun(long long column, long long fromRow, long long toRow);
    void SetSpan(long long column, long long lo, long long hi);
    // Writes the mask's pixels into the bitmap and clears it.
    void Flush();

    QImage& m_bitmap;
    // Where the drawing thread writes: the bitmap's pixels, detached on the owner's thread.
    std::uint32_t* m_bits = nullptr;
    std::ptrdiff_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_columnWords = 0; // mask words per column
    std::vector<std::uint64_t> m_mask;
    std::uint32_t m_maskValue = 0;
    int m_dirtyFirst = 0; // columns [m_dirtyFirst, m_dirtyEnd) may hold bits
    int m_dirtyEnd = 0;

    // A ring of pieces: the owner fills slot m_head, the drawing thread draws slot m_tail; both
    // only grow, and head − tail ≤ MaxQueued. The lock only guards sleeping and waking.
    static constexpr std::size_t MaxQueued = 64;
    static constexpr std::uint64_t NoTarget = ~std::uint64_t{0};
    TJob m_ring[MaxQueued];
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_tail{0};
    std::atomic<bool> m_drawerAsleep{false};
    std::atomic<std::uint64_t> m_ownerTarget{NoTarget}; // the owner sleeps until tail ≥ this
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_wake;    // the drawing thread: work or stop
    std::condition_variable m_settled; // the owner: tail reached its target
    std::thread m_thread;
};
