/*
 * Runs a convergence job on one worker thread and reports through callbacks made on that thread.
 * Start launches Run, which computes the rows in order, passes them to onRow and finishes with
 * onEnd. The threads share two atomics: m_cancel, set by the owner and read at progress reports,
 * and m_permille, written by the worker and polled by the owner.
 */
#include "ConvergenceRunner.h"

#include "MainForm.h"
#include "ProductCheck.h"
#include "SysUtils.h"

std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> resolutions;
    // In 64 bits: doubling the last resolution below the 32-bit limit must not wrap.
    for (std::int64_t r = first; r >= 1 && r <= last; r *= 2) {
        resolutions.push_back(static_cast<std::int32_t>(r));
    }
    return resolutions;
}

TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const ProgressFn& progress) {
    TConvergenceRow row;
    row.Intervals = intervals;
    const TGraphArr samples = SampleCheckProduct(series, intervals, n, m, progress);
    for (int rule = 0; rule < kConvergenceRules; ++rule) {
        // The table's column order rests on this index, so RuleOfIndex has to follow the same
        // order.
        row.Results[static_cast<std::size_t>(rule)] =
            IntegrateCheckProduct(RuleOfIndex(rule), samples, intervals);
        if (progress) {
            progress(1, 1); // the sums report nothing themselves: a chance to cancel between them
        }
    }
    return row;
}

// Destroying a std::thread that is still joinable terminates the program, so the join is required;
// cancelling first shortens the wait.
TConvergenceRunner::~TConvergenceRunner() {
    Cancel();
    Join();
}

void TConvergenceRunner::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TConvergenceRunner::Start(TConvergenceJob job, TRowFn onRow, TEndFn onEnd) {
    // Joining comes before the flags are reset, so an earlier worker can't see its cancel request
    // withdrawn, and before m_thread is assigned, which must not be joinable then.
    Join();
    m_cancel = false;
    m_permille = 0;
    m_thread = std::thread([this, job = std::move(job), onRow = std::move(onRow),
                            onEnd = std::move(onEnd)] { Run(job, onRow, onEnd); });
}

void TConvergenceRunner::Run(const TConvergenceJob& job, const TRowFn& onRow, const TEndFn& onEnd) {
    long double total = 0;
    for (const std::int32_t r : job.Resolutions) {
        total += static_cast<long double>(r);
    }
    long double before = 0; // the resolutions of the rows finished
    std::exception_ptr error;
    try {
        for (const std::int32_t r : job.Resolutions) {
            const auto progress = [&](std::uint64_t done, std::uint64_t all) {
                if (m_cancel) {
                    throw EAbort();
                }
                const long double share =
                    all > 0 ? static_cast<long double>(done) / static_cast<long double>(all) : 0.0L;
                m_permille = static_cast<int>((before + share * r) / total * 1000);
            };
            // Checks for a cancel before the resolution's samples are made.
            progress(0, 1);
            onRow(ComputeConvergenceRow(job.Series, job.N, job.M, r, progress));
            before += static_cast<long double>(r);
        }
    } catch (...) {
        // An exception leaving a thread's function would terminate the program, so errors, EAbort
        // included, travel to onEnd as a pointer.
        error = std::current_exception();
    }
    onEnd(error);
}
