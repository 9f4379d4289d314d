// Runs a sampling job on the calling thread and one helper thread, block by block, so that its
// results, its floating-point errors and its progress are those of the one-thread algorithm.
//
// The threads the program starts, each with its owner and the one who joins it:
// - the runner's helper (this file): one for the process, started by the first job that shares
//   its work, owned by a function-local static and joined when the program exits. Every other
//   parallel numerical step (the family plot, the check's samples, the Gram matrix, the
//   Gauss–Legendre nodes) runs through it, so that no numerical code starts a thread of its own.
// - a tool run's pool thread (study/tools/ToolRun): one per tool window, owned by its TToolRun, which
//   joins it when it is destroyed (the window waits for the work first); the work on it is the
//   calling thread of the jobs it runs.
// - the drawing thread of a bitmap's line queue (platform/gui/LineQueue): started by the queue's
//   first line, owned by the TLineQueue and joined by its destructor.
// A job's blocks run on two slots, 0 the calling thread and 1 the helper: work that needs a
// buffer per thread keeps one per slot and picks it by TBlockPoll::Slot, never by thread id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Called on the calling thread between pieces of a long computation, with the work done so far
// and the total in the computation's own units, about every millisecond of work (never for work
// that ends sooner). It may throw (the window throws EAbort for Cancel): the computation stops,
// the helper thread is back at rest, and the exception reaches the caller. The floating-point
// flags of the computation are kept across the call.
using ProgressFn = std::function<void(std::uint64_t done, std::uint64_t total)>;

class TBlockPoll;

// A job over points 0 … Points − 1, cut into blocks.
class TBlockWork {
  public:
    // Computes points [first, last): on either slot, with the fault flags clear. It must not
    // change what it reads, so that a faulting block can run again one point at a time. A block
    // that takes long reports its progress through poll.Advance, which may throw.
    virtual void Run(std::size_t first, std::size_t last, TBlockPoll& poll) = 0;
    // Called after a fault-free Run of [first, last), on the same thread and slot, before that
    // slot runs anything else: what Run left in the slot's buffer is still there (default:
    // nothing). Run then Commit is the only order guaranteed; blocks of the two slots commit in
    // no fixed order among each other.
    virtual void Commit(std::size_t first, std::size_t last, std::size_t slot);
    // Called on the calling thread with the first faulting point just before its error is raised
    // (default: nothing).
    virtual void Abandon(std::size_t point);

  protected:
    ~TBlockWork() = default;
};

// Where a repeated job splits its points between the threads; it moves towards the split at
// which both finish together. Keep one per kind of job, so that every point stays with the same
// thread from one job to the next and its data stays in that core's cache. A helper that keeps
// the caller waiting (its core is busy with other work) is left out of the next jobs, for twice
// as many jobs each time it happens again.
struct TBlockBalance {
    double CallerShare = 0.5;
    std::uint32_t JobsAlone = 0;
    std::uint32_t Misses = 0;
};

struct TBlockPlan {
    std::size_t Points = 0;
    // At most this many points per block; each thread's range is cut into blocks of equal size.
    std::size_t BlockSize = 1;
    // Work units per point, for progress and for the decision to use the helper.
    std::uint64_t UnitsPerPoint = 1;
    TBlockBalance* Balance = nullptr; // null: a one-off job, which starts from an even split
    // The split between the threads falls on a multiple of this, so that no cache line of the
    // job's own arrays holds points of both.
    std::size_t SplitMultiple = 1;
    // Every block on the calling thread: for results that the calling thread reads soon after,
    // when bringing the helper's share over from the other core would cost more than it saves.
    bool CallerOnly = false;
    // The job's units in all, when some points cost more than UnitsPerPoint: those blocks report
    // the excess through TBlockPoll::Advance. 0: Points × UnitsPerPoint.
    std::uint64_t TotalUnits = 0;
};

struct TBlockJob;

// The two slots a job's blocks run on: 0 is the calling thread, 1 the helper.
inline constexpr std::size_t kBlockSlots = 2;

// Handed to TBlockWork::Run.
class TBlockPoll {
  public:
    // Reports units of work done inside the current block since the last report. On the helper
    // it throws (an internal stop, caught by the runner) once the job is being abandoned.
    void Advance(std::uint64_t units);
    // The slot this block runs on, 0 or 1 (below kBlockSlots).
    std::size_t Slot() const { return m_caller ? 0 : 1; }

  private:
    friend struct TBlockJob;
    TBlockPoll(TBlockJob& job, bool caller) : m_job(job), m_caller(caller) {}
    void EndBlock(std::uint64_t blockUnits);

    TBlockJob& m_job;
    bool m_caller;
    std::uint64_t m_inBlock = 0;
};

// Runs every block of the plan once. The points are split in two ranges, the first for the
// calling thread and the second for the helper thread; each runs the blocks of its own range in
// increasing order and then takes the other's remaining blocks from the end, so that a late
// helper costs nothing but its share. Small jobs run on the calling thread alone. A block is
// checked for invalid operation, division by zero and overflow after it ran, and committed when
// clean. Faulting blocks then run again on the calling thread, in order, point by point with a
// check after each point: the first faulting point raises its EMathError (after Abandon), as the
// one-thread algorithm that checks every point would; a block that runs clean this time is
// committed. The flags that were set on entry are set again on a normal return.
// Whatever ends the job early (progress throwing, an exception from a block on either thread),
// the helper has left the job before RunBlocks returns or throws, and the first such exception
// reaches the caller: nothing a block throws on the helper ends the program.
void RunBlocks(TBlockWork& work, const TBlockPlan& plan, const ProgressFn& progress = {});
