/*
 * Tests RunBlocks, which splits a range of points into blocks, runs them on more than one thread
 * and commits the finished ones. Small TBlockWork classes stand in for real computations: one
 * counts runs and commits and can raise floating-point faults, one reports progress, and one
 * throws from a chosen point. The tests require that the outcome not depend on thread timing:
 * every point is done once, and the fault with the lowest index decides the error. They also check
 * that the caller's floating-point flags survive and that a stopped job does not spoil the next.
 */
#include "BlockRunner.h"
#include "Math.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class TFault { None, Overflow, ZeroDivide, Invalid, InvalidAndOverflow };

// Writes each point's index as its value; chosen points raise a floating-point fault instead.
// Counts how often every point ran and was committed, and on which slots.
class TFaultyWork final : public TBlockWork {
  public:
    TFaultyWork(std::size_t points, std::map<std::size_t, TFault> faults)
        : m_values(points), m_runs(points), m_commits(points), m_runSlots(points),
          m_commitSlots(points), m_faults(std::move(faults)) {}

    // The counters have no lock. That works because separate blocks cover separate points, so
    // threads write to different vector elements.
    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::size_t i = first; i < last; ++i) {
            ++m_runs[i];
            m_runSlots[i] = poll.Slot();
            const auto fault = m_faults.find(i);
            // A faulting point raises its floating-point flag and carries on without throwing;
            // turning the flag into an exception is left to RunBlocks.
            m_values[i] =
                fault == m_faults.end() ? static_cast<long double>(i) : Raise(fault->second);
        }
    }
    void Commit(std::size_t first, std::size_t last, std::size_t slot) override {
        for (std::size_t i = first; i < last; ++i) {
            ++m_commits[i];
            m_commitSlots[i] = slot;
        }
    }
    // Appends without a lock, so it must not be called from two threads at once.
    void Abandon(std::size_t point) override { m_abandoned.push_back(point); }

    const std::vector<int>& Runs() const { return m_runs; }
    const std::vector<int>& Commits() const { return m_commits; }
    const std::vector<std::size_t>& RunSlots() const { return m_runSlots; }
    const std::vector<std::size_t>& CommitSlots() const { return m_commitSlots; }
    const std::vector<std::size_t>& Abandoned() const { return m_abandoned; }

  private:
    static long double Raise(TFault fault) {
        // Volatile operands force the arithmetic to happen at run time. Constants could be folded
        // during compilation, and no flag would be raised.
        volatile long double big = std::numeric_limits<long double>::max();
        volatile long double zero = 0.0L;
        switch (fault) {
        case TFault::Overflow:
            return big * 2.0L;
        case TFault::ZeroDivide:
            return 1.0L / zero;
        case TFault::Invalid:
            return zero / zero;
        case TFault::InvalidAndOverflow:
            // The overflow and the 0/0 each set their own flag, so a single point reports two
            // faults.
            return big * 2.0L + zero / zero;
        case TFault::None:
            break;
        }
        return 0;
    }

    std::vector<long double> m_values;
    std::vector<int> m_runs;
    std::vector<int> m_commits;
    std::vector<std::size_t> m_runSlots;
    std::vector<std::size_t> m_commitSlots;
    std::map<std::size_t, TFault> m_faults;
    std::vector<std::size_t> m_abandoned;
};

// Large enough for the helper thread to take part.
constexpr std::size_t kPoints = 4000;
// 4000 points make 62 full blocks and a last one of 32, so a short final block is covered as well.
constexpr std::size_t kBlock = 64;
constexpr std::uint64_t kUnits = 16;

TEST(RunBlocks, RunsAndCommitsEveryPointOnce) {
    // The counts 63, 64 and 65 fall just short of, on and just past a block of 64. Blocks of 5000
    // hold all points of the runs up to 4000 at once.
    for (const std::size_t points : {1, 2, 63, 64, 65, 1000, 4000, 100000}) {
        for (const std::size_t block : {1, 7, 64, 5000}) {
            SCOPED_TRACE(std::to_string(points) + " points, blocks of " + std::to_string(block));
            TFaultyWork work(points, {});
            RunBlocks(work, TBlockPlan{points, block, kUnits});
            for (std::size_t i = 0; i < points; ++i) {
                ASSERT_EQ(work.Runs()[i], 1) << "point " << i;
                ASSERT_EQ(work.Commits()[i], 1) << "point " << i;
                // A block commits on the slot it ran on, which names its thread's buffers.
                ASSERT_LT(work.RunSlots()[i], kBlockSlots) << "point " << i;
                ASSERT_EQ(work.CommitSlots()[i], work.RunSlots()[i]) << "point " << i;
            }
            // A run without faults must leave no fault flag behind in the calling thread.
            EXPECT_EQ(std::fetestexcept(kMathFaultFlags), 0);
        }
    }
}

// Runs a job with the given faults and expects the exception type Error, with first as the lowest
// faulting index. Nothing is claimed about later points, since another thread may already have
// finished some of them.
template <typename Error>
void ExpectFirstFault(const std::map<std::size_t, TFault>& faults, std::size_t first) {
    TFaultyWork work(kPoints, faults);
    EXPECT_THROW(RunBlocks(work, TBlockPlan{kPoints, kBlock, kUnits}), Error);
    // Abandon must be called exactly once, for the deciding point, even if a later fault was met
    // earlier in time.
    EXPECT_EQ(work.Abandoned(), std::vector<std::size_t>{first});
    // The points before the faulting one are done and committed; the point itself is not.
    for (std::size_t i = 0; i < first; ++i) {
        ASSERT_EQ(work.Commits()[i], 1) << "point " << i;
    }
    // The commit stops inside the block: with a fault at 700, the block from 640 to 703 has 640 to
    // 699 committed and 700 left out.
    EXPECT_EQ(work.Commits()[first], 0);
    EXPECT_EQ(std::fetestexcept(kMathFaultFlags), 0);
}

TEST(RunBlocks, RaisesTheErrorOfTheFirstFaultingPointInOrder) {
    {
        SCOPED_TRACE("overflow before an invalid operation");
        ExpectFirstFault<EOverflow>({{700, TFault::Overflow}, {3900, TFault::Invalid}}, 700);
    }
    {
        SCOPED_TRACE("the same, reversed");
        ExpectFirstFault<EInvalidOp>({{700, TFault::Invalid}, {3900, TFault::Overflow}}, 700);
    }
    {
        SCOPED_TRACE("at the very start and near the end");
        ExpectFirstFault<EZeroDivide>({{0, TFault::ZeroDivide}, {3999, TFault::Overflow}}, 0);
    }
    {
        SCOPED_TRACE("only near the end, in the helper's share");
        // With no earlier fault to hide it, an error met on another thread must still reach the
        // caller.
        ExpectFirstFault<EOverflow>({{3990, TFault::Overflow}}, 3990);
    }
    {
        SCOPED_TRACE("two faults in one point: invalid operation comes first");
        ExpectFirstFault<EInvalidOp>({{2500, TFault::InvalidAndOverflow}}, 2500);
    }
    {
        SCOPED_TRACE("two faults in one block");
        // Both points lie in the block from 960 to 1023. The flags of the block as a whole would
        // show both faults, so the order has to be settled point by point.
        ExpectFirstFault<EOverflow>({{1001, TFault::Overflow}, {1002, TFault::ZeroDivide}}, 1001);
    }
}

TEST(RunBlocks, KeepsTheFlagsSetOnEntry) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // A flag raised before the call must neither be taken for a fault of the work nor be lost on
    // return.
    std::feraiseexcept(FE_OVERFLOW);
    TFaultyWork work(kPoints, {});
    RunBlocks(work, TBlockPlan{kPoints, kBlock, kUnits});
    EXPECT_EQ(std::fetestexcept(kMathFaultFlags), FE_OVERFLOW);
    // Clears the flag raised on purpose, so that later tests on this thread start without it.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Reports progress from inside its blocks, as the product sampling does.
class TSlowWork final : public TBlockWork {
  public:
    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        for (std::size_t i = first; i < last; ++i) {
            // Each point advances by 1000, the same figure the plan below passes as its third
            // value, so the amount done can be checked against the total.
            poll.Advance(1000);
        }
    }
};

TEST(RunBlocks, AThrowingProgressStopsTheJobAndTheNextJobRuns) {
    // Stopping at the first report and at the fifth covers a job that has barely begun and one
    // that is under way.
    for (const int throwOn : {1, 5}) {
        SCOPED_TRACE(throwOn);
        TSlowWork slow;
        // A plain int, so the progress function must not be entered by two threads at the same
        // time.
        int reports = 0;
        const ProgressFn progress = [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_LE(done, total);
            if (++reports == throwOn) {
                throw EAbort();
            }
        };
        EXPECT_THROW(RunBlocks(slow, TBlockPlan{100000, 256, 1000}, progress), EAbort);
        // No report may follow the one that threw.
        EXPECT_EQ(reports, throwOn);

        // A complete job straight afterwards shows that the aborted one left no thread or state
        // that blocks further work.
        TFaultyWork work(kPoints, {});
        RunBlocks(work, TBlockPlan{kPoints, kBlock, kUnits});
        for (std::size_t i = 0; i < kPoints; ++i) {
            ASSERT_EQ(work.Commits()[i], 1) << "point " << i;
        }
    }
}

// Throws from one block, whichever thread runs it.
class TThrowingWork final : public TBlockWork {
  public:
    explicit TThrowingWork(std::size_t point) : m_point(point) {}
    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        // The range is half open, so exactly one block contains the point, whatever the block
        // size.
        if (first <= m_point && m_point < last) {
            throw std::runtime_error("block failed");
        }
    }

  private:
    std::size_t m_point;
};

TEST(RunBlocks, PassesOnAnExceptionOfABlock) {
    // Point 0 is in the first block, 2000 in the middle and 3999 in the last, so the exception can
    // arise at either end of the range or between them.
    for (const std::size_t point : {0, 2000, 3999}) {
        SCOPED_TRACE(point);
        TThrowingWork work(point);
        EXPECT_THROW(RunBlocks(work, TBlockPlan{kPoints, kBlock, kUnits}), std::runtime_error);
    }
}

} // namespace
