// Runs a convergence study on a worker thread: for each resolution the check's samples are made
// once and all four rules integrate them, exactly as the main window's check does for one rule.
#pragma once

#include "ConvergenceModel.h"
#include "Orthogonality.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

struct TConvergenceJob {
    std::optional<TSeries> Series;
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::vector<std::int32_t> Resolutions;
};

// R₀, 2R₀, 4R₀, … while ≤ last (none when last < first); for first ≥ 1.
std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last);

// One row: the samples for the resolution (with the check's memory check) and the four rules
// over them. Plain numerics on the calling thread; progress as SampleProduct reports it, and it
// may throw to stop.
TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const ProgressFn& progress = {});

class TConvergenceRunner {
  public:
    // Called on the worker thread: each finished row in order, then once at the end with the
    // error that stopped the run (EAbort after Cancel) or null.
    using TRowFn = std::function<void(const TConvergenceRow&)>;
    using TEndFn = std::function<void(std::exception_ptr)>;

    TConvergenceRunner() = default;
    // Cancels a run still going and waits for its thread.
    ~TConvergenceRunner();
    TConvergenceRunner(const TConvergenceRunner&) = delete;
    TConvergenceRunner& operator=(const TConvergenceRunner&) = delete;

    // Starts the job on a thread of its own; a previous run must have ended (its end reported).
    void Start(TConvergenceJob job, TRowFn onRow, TEndFn onEnd);
    // Asks the run to stop at its next progress report or between rules; rows finished stay.
    void Cancel() { m_cancel = true; }
    // Waits for the thread of a run whose end was reported.
    void Join();
    // Work done so far, in thousandths of the job (rows weighted by their resolution).
    int Permille() const { return m_permille; }

  private:
    void Run(const TConvergenceJob& job, const TRowFn& onRow, const TEndFn& onEnd);

    std::thread m_thread;
    std::atomic<bool> m_cancel = false;
    std::atomic<int> m_permille = 0;
};
