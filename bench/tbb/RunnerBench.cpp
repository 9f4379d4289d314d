// The block runner against oneTBB on the same jobs: the family recurrence one member a job (the
// runner's shortest and most frequent jobs), at the family benchmarks' sizes. Both sides check
// each block's fault flags, commit clean blocks and replay faulting ones point by point in
// order, as the runner does; oneTBB keeps one affinity_partitioner across a family's members,
// so that each block tends to stay with the same thread. No fault occurs on these grids: the
// replay is there so that both sides pay for its bookkeeping.
// Run: build/default/bench/orthopoly_runner_bench --benchmark_enable_random_interleaving=true
#include "BlockRunner.h"
#include "Math.h"
#include "Polynomials.h"

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxBlock = 2048;
thread_local long double tBlock[kMaxBlock];

// Member k of the Legendre family from members k − 1 and k − 2, one pass per point, into a
// buffer of the thread; the commit moves it into place.
struct TFamilyArrays {
    explicit TFamilyArrays(std::size_t points) : X(points), Y(points), Older(points) {
        const long double h = 2.0L / static_cast<long double>(points - 1);
        long double x = -1.0L;
        for (std::size_t i = 0; i < points; ++i) {
            X[i] = x;
            Y[i] = x;
            Older[i] = 1.0L;
            x = x + h;
        }
    }
    void Run(const TLegendreQuotients& q, std::size_t first, std::size_t last) const {
        for (std::size_t i = first; i < last; ++i) {
            tBlock[i - first] = LegendreNext(X[i], q.Q1, q.Q2, Y[i], Older[i]);
        }
    }
    void Commit(std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            std::memcpy(&Older[i], &Y[i], sizeof(long double));
            std::memcpy(&Y[i], &tBlock[i - first], sizeof(long double));
        }
    }
    std::vector<long double> X;
    std::vector<long double> Y;
    std::vector<long double> Older;
};

class TMemberWork final : public TBlockWork {
  public:
    TMemberWork(TFamilyArrays& arrays, std::int64_t k)
        : m_arrays(arrays), m_quotients(LegendreQuotients(k)) {}
    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        m_arrays.Run(m_quotients, first, last);
    }
    void Commit(std::size_t first, std::size_t last, std::size_t) override {
        m_arrays.Commit(first, last);
    }

  private:
    TFamilyArrays& m_arrays;
    TLegendreQuotients m_quotients;
};

std::size_t BlockSize(std::size_t points) {
    return std::clamp<std::size_t>(points / 8, 128, kMaxBlock);
}

void BM_BlockRunner(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0)) + 1;
    const auto members = static_cast<std::int64_t>(state.range(1));
    TFamilyArrays arrays(points);
    TBlockBalance balance;
    for (auto _ : state) {
        for (std::int64_t k = 2; k <= members; ++k) {
            TMemberWork work(arrays, k);
            RunBlocks(work, TBlockPlan{points, BlockSize(points), 4, &balance, 4});
        }
        benchmark::DoNotOptimize(arrays.Y.data());
    }
}

// The same job under oneTBB, with the runner's fault handling around it.
void RunTbb(TFamilyArrays& arrays, std::int64_t k, std::size_t points,
            tbb::affinity_partitioner& partitioner) {
    const TLegendreQuotients q = LegendreQuotients(k);
    const std::size_t blockSize = BlockSize(points);
    const std::size_t blocks = (points + blockSize - 1) / blockSize;
    std::mutex faultsMutex;
    std::vector<std::pair<std::size_t, std::size_t>> faults;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, blocks, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t b = range.begin(); b < range.end(); ++b) {
                const std::size_t first = b * blockSize;
                const std::size_t last = std::min(points, first + blockSize);
                if (std::fetestexcept(kMathFaultFlags) != 0) {
                    std::feclearexcept(kMathFaultFlags);
                }
                arrays.Run(q, first, last);
                if (std::fetestexcept(kMathFaultFlags) != 0) {
                    std::feclearexcept(kMathFaultFlags);
                    const std::lock_guard<std::mutex> lock(faultsMutex);
                    faults.emplace_back(first, last);
                } else {
                    arrays.Commit(first, last);
                }
            }
        },
        partitioner);
    std::sort(faults.begin(), faults.end());
    for (const auto& [first, last] : faults) {
        for (std::size_t i = first; i < last; ++i) {
            ClearMathFlags();
            arrays.Run(q, i, i + 1);
            CheckMathFlags();
            arrays.Commit(i, i + 1);
        }
    }
}

void BM_OneTbb(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0)) + 1;
    const auto members = static_cast<std::int64_t>(state.range(1));
    TFamilyArrays arrays(points);
    tbb::affinity_partitioner partitioner;
    for (auto _ : state) {
        for (std::int64_t k = 2; k <= members; ++k) {
            RunTbb(arrays, k, points, partitioner);
        }
        benchmark::DoNotOptimize(arrays.Y.data());
    }
}

void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({512, 2000})->Args({2000, 20000})->Args({100000, 100})->Args({1000000, 100});
    bench->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BlockRunner)->Apply(Sizes);
BENCHMARK(BM_OneTbb)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
