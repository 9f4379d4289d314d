#include "BlockRunner.h"

#include "Math.h"
#include "Spin.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fpu_control.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Cost model behind the protocol, measured on the two-core target: a cache line takes about
// 0.25 µs from one core to the other, a line written by both cores at once costs such a trip
// on every write, and the family plot's jobs are only a few microseconds long. So the caller runs
// its own range without writing anything the helper reads; the helper claims the blocks of its
// range with atomic operations on the one word that also posts the job; and the caller reads that
// word once, when its own range is done, taking from the back whatever the helper has not
// started. Keeping the split from one job to the next keeps every point's data in the cache of
// the core that computes it. The caller waits at most for the block the helper is in.

namespace {

// About a millisecond of work at one recurrence step per unit.
constexpr std::uint64_t kProgressQuantum = std::uint64_t{1} << 20;
// Below this (about 20 µs of work) the helper's start, the report back and the cache line the
// two threads share at the split cost about as much as the helper's share saves: measured, 20000
// family members of 2001 points took 229 ms on one core and 250 ms on two. (The family plot's
// drawing thread wants the second core meanwhile, too.)
constexpr std::uint64_t kMinParallelUnits = 16384;

// The helper spins this long for the next job before it sleeps: jobs of the family plot come
// every few microseconds, and a wake-up from sleep takes longer than such a job. Once the caller
// has kept it idle longer than kCloseJobs (drawing a member between two jobs, say), it spins only
// briefly: on a loaded machine a spin takes the core the caller's own work could get, and the
// caller takes over the blocks of a helper that is slow to wake.
constexpr auto kHelperSpin = std::chrono::microseconds(200);
constexpr auto kCloseJobs = kHelperSpin;
constexpr auto kHelperShortSpin = std::chrono::microseconds(5);
// The caller spins this long for the helper's last block; longer means the helper is not running
// (it may even share the caller's core), and sleeping lets it run.
constexpr auto kCallerSpin = std::chrono::microseconds(20);
constexpr auto kCallerPollInterval = std::chrono::milliseconds(1);

// The helper's range of blocks [begin, end) and its state for the current job, in one word: the
// helper takes blocks from the front, the caller takes what is left from the back, and neither
// takes a block twice.
constexpr unsigned kIndexBits = 30;
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
constexpr std::uint64_t kBackStep = std::uint64_t{1} << kIndexBits;
constexpr std::uint64_t kDone = std::uint64_t{1} << 60;    // the helper has left the job
constexpr std::uint64_t kEntered = std::uint64_t{1} << 61; // the helper works on the job
constexpr std::uint64_t kClosed = std::uint64_t{1} << 62;  // the caller ended it before that
constexpr std::uint64_t kMaxBlocksPerRange = kIndexMask;

constexpr std::uint64_t PackRange(std::uint64_t begin, std::uint64_t end) {
    return begin | (end << kIndexBits);
}
constexpr std::uint64_t RangeBegin(std::uint64_t word) {
    return word & kIndexMask;
}
constexpr std::uint64_t RangeEnd(std::uint64_t word) {
    return (word >> kIndexBits) & kIndexMask;
}

// Thrown inside the helper to leave a block of a stopped job.
struct TStopped {};

// A range of points cut into equal blocks of at most the plan's size.
struct TPointRange {
    TPointRange(std::size_t first, std::size_t last, std::size_t blockSize)
        : First(first), Last(last),
          Blocks(first < last ? (last - first + blockSize - 1) / blockSize : 0),
          BlockSize(Blocks > 0 ? (last - first + Blocks - 1) / Blocks : 1) {}

    std::size_t BlockFirst(std::uint64_t block) const {
        return First + static_cast<std::size_t>(block) * BlockSize;
    }
    std::size_t BlockLast(std::uint64_t block) const {
        return std::min(BlockFirst(block) + BlockSize, Last);
    }

    std::size_t First;
    std::size_t Last;
    std::size_t Blocks;
    std::size_t BlockSize;
};

std::uint64_t JobUnits(const TBlockPlan& plan) {
    return plan.TotalUnits != 0 ? plan.TotalUnits
                                : static_cast<std::uint64_t>(plan.Points) * plan.UnitsPerPoint;
}

std::size_t BoundedBlockSize(std::size_t points, std::size_t blockSize) {
    blockSize = std::max<std::size_t>(blockSize, 1);
    while ((points + blockSize - 1) / blockSize > kMaxBlocksPerRange) {
        blockSize *= 2;
    }
    return blockSize;
}

} // namespace

void TBlockWork::Commit(std::size_t, std::size_t, std::size_t) {}

void TBlockWork::Abandon(std::size_t) {}

struct TBlockJob {
    TBlockJob(TBlockWork& work, const TBlockPlan& plan, const ProgressFn& progress,
              std::size_t split)
        : Work(work), Total(JobUnits(plan)), UnitsPerPoint(plan.UnitsPerPoint), Progress(progress),
          CallerRange(0, split, BoundedBlockSize(plan.Points, plan.BlockSize)),
          HelperRange(split, plan.Points, BoundedBlockSize(plan.Points, plan.BlockSize)) {}

    TBlockPoll MakePoll(bool caller) { return TBlockPoll(*this, caller); }

    // Runs one block, checks its flags and commits it or lists it as faulting.
    void RunBlock(const TPointRange& range, std::uint64_t block, TBlockPoll& poll,
                  std::vector<std::pair<std::size_t, std::size_t>>& faults) {
        const std::size_t first = range.BlockFirst(block);
        const std::size_t last = range.BlockLast(block);
        Work.Run(first, last, poll);
        if (std::fetestexcept(kMathFaultFlags) != 0) {
            std::feclearexcept(kMathFaultFlags);
            faults.emplace_back(first, last);
        } else {
            Work.Commit(first, last, poll.Slot());
        }
        poll.EndBlock((last - first) * UnitsPerPoint);
    }

    // Calling thread only. The helper's count lives in the helper's cache: while the caller
    // works, it is read only when the caller's own work since the last report could make a report
    // due; while the caller waits for the helper, every time.
    void Report(bool waiting = false) {
        if (!Progress || (!waiting && CallerUnits - CallerUnitsReported < kProgressQuantum / 2)) {
            return;
        }
        const std::uint64_t done =
            std::min(Total, CallerUnits + HelperUnits.load(std::memory_order_relaxed));
        if (done - Reported < kProgressQuantum) {
            return;
        }
        Reported = done;
        CallerUnitsReported = CallerUnits;
        fexcept_t flags;
        std::fegetexceptflag(&flags, kMathFaultFlags);
        Progress(done, Total);
        std::fesetexceptflag(&flags, kMathFaultFlags);
    }

    // Read by both threads. What either thread writes during the job lives on lines of its own,
    // so that the other's reads of this part stay in its cache.
    TBlockWork& Work;
    const std::uint64_t Total;
    const std::uint64_t UnitsPerPoint;
    const ProgressFn& Progress;
    const TPointRange CallerRange;
    const TPointRange HelperRange;
    fpu_control_t ControlWord = 0;
    std::atomic<bool> Stop{false};

    // Written by the helper, read by the caller once the helper has left the job.
    alignas(64) std::atomic<std::uint64_t> HelperUnits{0};
    std::vector<std::pair<std::size_t, std::size_t>> HelperFaults;
    std::exception_ptr HelperError;

    // The caller's own.
    alignas(64) std::uint64_t CallerUnits = 0;
    std::uint64_t CallerUnitsReported = 0;
    std::uint64_t Reported = 0;
    std::vector<std::pair<std::size_t, std::size_t>> CallerFaults;
};

void TBlockPoll::Advance(std::uint64_t units) {
    m_inBlock += units;
    if (m_caller) {
        m_job.CallerUnits += units;
        m_job.Report();
    } else {
        m_job.HelperUnits.fetch_add(units, std::memory_order_relaxed);
        if (m_job.Stop.load(std::memory_order_relaxed)) {
            throw TStopped{};
        }
    }
}

void TBlockPoll::EndBlock(std::uint64_t blockUnits) {
    const std::uint64_t rest = blockUnits > m_inBlock ? blockUnits - m_inBlock : 0;
    m_inBlock = 0;
    if (m_caller) {
        m_job.CallerUnits += rest;
        m_job.Report();
    } else {
        m_job.HelperUnits.fetch_add(rest, std::memory_order_relaxed);
    }
}

namespace {

// How the caller's part of a job ended, for the balance.
struct TLeaveOutcome {
    bool HelperEntered = false;
    bool CallerWaited = false;
    std::chrono::steady_clock::duration Wait{};
    std::size_t TakenByCaller = 0;
};

// Jobs run alone after the n-th miss in a row: 2^n, at most this many.
constexpr unsigned kMaxMissShift = 14;

// The one helper thread of the process. A job is posted by giving the helper's range a fresh
// word. The helper enters the job by marking that word and leaves it by marking it again; the
// caller reads the word once at the end of its own range, takes the blocks the helper has not
// started, and waits only for a helper that really works on the job. The helper never touches a
// job it has not entered or has left, so the caller may release the job then.
class THelper {
  public:
    THelper() : m_thread([this] { Loop(); }) {}
    ~THelper() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    THelper(const THelper&) = delete;
    THelper& operator=(const THelper&) = delete;

    // Null on a machine with one core or when no thread can be started.
    static THelper* Get() {
        static const std::unique_ptr<THelper> instance = []() -> std::unique_ptr<THelper> {
            if (std::thread::hardware_concurrency() < 2) {
                return nullptr;
            }
            try {
                return std::make_unique<THelper>();
            } catch (const std::system_error&) {
                return nullptr;
            }
        }();
        return instance.get();
    }

    // One caller at a time; a second concurrent caller works alone.
    std::unique_lock<std::mutex> TryReserve() {
        return std::unique_lock<std::mutex>(m_user, std::try_to_lock);
    }

    void Post(TBlockJob& job) {
        m_job.store(&job, std::memory_order_relaxed);
        m_word.store(PackRange(0, job.HelperRange.Blocks), std::memory_order_release);
        if (m_sleeping.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wake.notify_one();
        }
    }

    // Takes the blocks of the helper's range that it has not started and waits until the helper
    // has left the job. onPoll runs about every millisecond while waiting.
    template <typename OnBlock, typename OnPoll>
    TLeaveOutcome Leave(OnBlock onBlock, OnPoll onPoll) {
        TLeaveOutcome outcome;
        std::uint64_t word = m_word.load(std::memory_order_acquire);
        for (;;) {
            if ((word & kDone) != 0) {
                outcome.HelperEntered = true;
                return outcome;
            }
            if (RangeBegin(word) < RangeEnd(word)) {
                if (m_word.compare_exchange_weak(word, word - kBackStep,
                                                 std::memory_order_acquire)) {
                    ++outcome.TakenByCaller;
                    onBlock(RangeEnd(word) - 1);
                    word = m_word.load(std::memory_order_acquire);
                }
                continue;
            }
            if ((word & kEntered) == 0) {
                if (m_word.compare_exchange_weak(word, word | kClosed, std::memory_order_acquire)) {
                    return outcome;
                }
                continue;
            }
            outcome.HelperEntered = true;
            outcome.CallerWaited = true;
            const auto start = std::chrono::steady_clock::now();
            WaitDone(onPoll);
            outcome.Wait = std::chrono::steady_clock::now() - start;
            return outcome;
        }
    }

  private:
    bool Done() const { return (m_word.load(std::memory_order_acquire) & kDone) != 0; }

    template <typename OnPoll> void WaitDone(OnPoll onPoll) {
        if (SpinWait([this] { return Done(); }, kCallerSpin, TSpinStep::Pause)) {
            return;
        }
        while (!Done()) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_doneSignal.wait_for(lock, kCallerPollInterval, [&] { return Done(); });
            }
            onPoll();
        }
    }

    // The posted job, entered; null when there is none.
    TBlockJob* TryEnter() {
        std::uint64_t word = m_word.load(std::memory_order_acquire);
        if ((word & (kEntered | kClosed | kDone)) != 0 ||
            !m_word.compare_exchange_strong(word, word | kEntered, std::memory_order_acquire)) {
            return nullptr;
        }
        return m_job.load(std::memory_order_relaxed);
    }

    bool ClaimFront(std::uint64_t& block) {
        std::uint64_t word = m_word.load(std::memory_order_relaxed);
        while (RangeBegin(word) < RangeEnd(word)) {
            if (m_word.compare_exchange_weak(word, word + 1, std::memory_order_relaxed)) {
                block = RangeBegin(word);
                return true;
            }
        }
        return false;
    }

    void Loop() {
        bool jobsClose = true;
        for (;;) {
            TBlockJob* job = nullptr;
            const auto idleFrom = std::chrono::steady_clock::now();
            SpinWait([&] { return (job = TryEnter()) != nullptr; },
                     jobsClose ? kHelperSpin : kHelperShortSpin, TSpinStep::Pause, 8);
            if (job == nullptr) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_sleeping.store(true);
                m_wake.wait(lock, [&] { return m_quit || (job = TryEnter()) != nullptr; });
                m_sleeping.store(false);
                if (job == nullptr) {
                    return;
                }
            }
            // Measured to the start of the job, woken or not, so that jobs that come close
            // again bring the long spin back.
            jobsClose = std::chrono::steady_clock::now() - idleFrom < kCloseJobs;
            Serve(*job);
        }
    }

    void Serve(TBlockJob& job) {
        // Same rounding and precision as the caller; the flags start clear.
        fpu_control_t controlWord;
        _FPU_GETCW(controlWord);
        if (controlWord != job.ControlWord) {
            _FPU_SETCW(job.ControlWord);
        }
        if (std::fetestexcept(kMathFaultFlags) != 0) {
            std::feclearexcept(kMathFaultFlags);
        }
        TBlockPoll poll = job.MakePoll(false);
        try {
            std::uint64_t block = 0;
            while (!job.Stop.load(std::memory_order_relaxed) && ClaimFront(block)) {
                job.RunBlock(job.HelperRange, block, poll, job.HelperFaults);
            }
        } catch (const TStopped&) {
        } catch (...) {
            job.HelperError = std::current_exception();
        }
        if (std::fetestexcept(kMathFaultFlags) != 0) {
            std::feclearexcept(kMathFaultFlags);
        }
        // The job may be gone as soon as this is seen.
        m_word.fetch_or(kDone, std::memory_order_release);
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_doneSignal.notify_all();
    }

    alignas(64) std::atomic<std::uint64_t> m_word{kClosed};
    std::atomic<TBlockJob*> m_job{nullptr};
    alignas(64) std::atomic<bool> m_sleeping{false};
    std::mutex m_user;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_doneSignal;
    bool m_quit = false;
    // Last: the thread starts once everything it uses exists.
    std::thread m_thread;
};

// The one-thread algorithm for a block that faulted: a check after every point.
void RunPointwise(TBlockJob& job, TBlockPoll& poll, std::size_t first, std::size_t last) {
    for (std::size_t point = first; point < last; ++point) {
        ClearMathFlags();
        job.Work.Run(point, point + 1, poll);
        if (std::fetestexcept(kMathFaultFlags) != 0) {
            job.Work.Abandon(point);
            CheckMathFlags();
        }
        job.Work.Commit(point, point + 1, poll.Slot());
    }
}

// Moves the split towards the point at which both threads finish together: blocks the caller
// took over, or waiting for the helper, mean the helper had too much; finding it gone, too
// little.
void Rebalance(TBlockBalance& balance, const TBlockJob& job, const TLeaveOutcome& outcome,
               std::chrono::steady_clock::duration callerTime, std::size_t points) {
    // Waiting longer than the caller's own share took: the helper was not running.
    if (outcome.Wait > std::max<std::chrono::steady_clock::duration>(callerTime, kCallerSpin)) {
        balance.Misses = std::min(balance.Misses + 1, kMaxMissShift);
        balance.JobsAlone = std::uint32_t{1} << balance.Misses;
        return;
    }
    balance.Misses = 0;
    const double block =
        static_cast<double>(job.HelperRange.BlockSize) / static_cast<double>(points);
    double shift = 0;
    if (outcome.TakenByCaller > 0) {
        shift = 0.5 * block * static_cast<double>(outcome.TakenByCaller);
    } else {
        shift = (outcome.CallerWaited ? 0.0625 : -0.0625) * std::min(block, 0.125);
    }
    balance.CallerShare = std::clamp(balance.CallerShare + shift, 0.05, 0.95);
}

} // namespace

void RunBlocks(TBlockWork& work, const TBlockPlan& plan, const ProgressFn& progress) {
    if (plan.Points == 0) {
        return;
    }
    // Restoring flags costs more than testing them, and they are usually clear.
    const bool entryFaults = std::fetestexcept(kMathFaultFlags) != 0;
    fexcept_t entryFlags{};
    if (entryFaults) {
        std::fegetexceptflag(&entryFlags, kMathFaultFlags);
        ClearMathFlags();
    }

    THelper* helper = nullptr;
    std::unique_lock<std::mutex> reservation;
    // A one-off job starts from an even split and keeps nothing.
    TBlockBalance oneOff;
    TBlockBalance& balance = plan.Balance != nullptr ? *plan.Balance : oneOff;
    bool worthSharing = !plan.CallerOnly && plan.Points >= 2 && JobUnits(plan) >= kMinParallelUnits;
    if (worthSharing && balance.JobsAlone > 0) {
        --balance.JobsAlone;
        worthSharing = false;
    }
    if (worthSharing && (helper = THelper::Get()) != nullptr) {
        reservation = helper->TryReserve();
        if (!reservation.owns_lock()) {
            helper = nullptr;
        }
    }
    std::size_t split = plan.Points;
    if (helper != nullptr) {
        const std::size_t multiple = std::max<std::size_t>(plan.SplitMultiple, 1);
        split = static_cast<std::size_t>(balance.CallerShare * static_cast<double>(plan.Points));
        split = std::clamp<std::size_t>(split / multiple * multiple, 1, plan.Points - 1);
    }

    TBlockJob job(work, plan, progress, split);
    TBlockPoll poll = job.MakePoll(true);
    if (helper != nullptr) {
        _FPU_GETCW(job.ControlWord);
        helper->Post(job);
    }
    auto leave = [&](bool reporting) {
        return helper->Leave(
            [&](std::uint64_t block) {
                job.RunBlock(job.HelperRange, block, poll, job.CallerFaults);
            },
            [&] {
                if (reporting) {
                    job.Report(true);
                }
            });
    };
    try {
        const auto start = helper != nullptr ? std::chrono::steady_clock::now()
                                             : std::chrono::steady_clock::time_point{};
        for (std::uint64_t block = 0; block < job.CallerRange.Blocks; ++block) {
            job.RunBlock(job.CallerRange, block, poll, job.CallerFaults);
        }
        if (helper != nullptr) {
            const auto callerTime = std::chrono::steady_clock::now() - start;
            const TLeaveOutcome outcome = leave(true);
            if (outcome.HelperEntered) {
                Rebalance(balance, job, outcome, callerTime, plan.Points);
            }
        }
    } catch (...) {
        if (helper != nullptr) {
            job.Stop.store(true);
            try {
                // Only waits now: the blocks left are not run.
                helper->Leave([](std::uint64_t) {}, [] {});
            } catch (...) {
            }
        }
        ClearMathFlags();
        throw;
    }
    reservation = {};
    if (job.HelperError) {
        ClearMathFlags();
        std::rethrow_exception(job.HelperError);
    }

    auto& faults = job.CallerFaults;
    faults.insert(faults.end(), job.HelperFaults.begin(), job.HelperFaults.end());
    std::sort(faults.begin(), faults.end());
    for (const auto& [first, last] : faults) {
        RunPointwise(job, poll, first, last);
    }
    if (entryFaults) {
        std::fesetexceptflag(&entryFlags, kMathFaultFlags);
    }
}
