// The fast samplers against the one-thread from-scratch algorithm they replace, in one run.
// Every "Scratch" row runs once (it takes seconds) and leaves its time for the "Fast" row of the
// same case, which reports speedup = scratch time / fast time as a counter; run the rows of a
// case together (a filter that drops the Scratch row drops the counter).

#include "ExpansionCoefficients.h"
#include "FamilySampler.h"
#include "GaussRules.h"
#include "GramMatrix.h"
#include "Orthogonality.h"
#include "Polynomials.h"
#include "Quadrature.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Shared by all rows of one process: a Scratch row writes its seconds per iteration, and the Fast
// row of the same case reads them. The function-local static is built at the first call.
std::map<std::string, double>& ScratchSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// The key that joins a Scratch row to its Fast row, such as Legendre/512/2000. Both must pass the
// same text and the same numbers in the same order, or the lookup finds nothing.
std::string CaseName(const char* what, std::int64_t a, std::int64_t b) {
    return std::string(what) + "/" + std::to_string(a) + "/" + std::to_string(b);
}

// Without a stored time the counter is left out rather than reported as zero. A scratch time of 4
// s against 0.5 s gives 8.
void ReportSpeedup(benchmark::State& state, const std::string& name, double fastSeconds) {
    const auto found = ScratchSeconds().find(name);
    if (found != ScratchSeconds().end() && fastSeconds > 0) {
        state.counters["speedup"] = found->second / fastSeconds;
    }
}

// The same bits or the figures mean nothing.
void RequireSame(const TGraphArr& a, const TGraphArr& b, const char* what) {
    // The length of a rules the loop, so b must be at least as long; the callers size it from a.
    for (std::size_t i = 0; i < a.Length(); ++i) {
        // Ten bytes are the value part of an 80-bit long double; the rest of its storage is
        // padding whose content may differ between equal values. Comparing bytes also tells −0
        // from +0, which == would not.
        if (std::memcmp(&a[i].X, &b[i].X, 10) != 0 || std::memcmp(&a[i].Y, &b[i].Y, 10) != 0) {
            std::cerr << what << ": fast and scratch samples differ at point " << i << "\n";
            std::abort();
        }
    }
}

// Any family other than Legendre is taken as Chebyshev, as in FamilyName.
long double Member(TFamily family, std::int32_t k, long double x) {
    return family == TFamily::Legendre ? LegendreP(k, x) : ChebyshevT(k, x);
}

// The family plot's sampling as the command does it: every member afresh at every point.
void SampleFamilyFromScratch(TFamily family, const TGraphArr& data, std::int32_t intervals,
                             std::int32_t maxIndex) {
    // The width of [−1, 1] over the interval count: 512 intervals give h = 0.00390625 and 513
    // points.
    const long double h = 2.0L / static_cast<long double>(intervals);
    for (std::int32_t k = 1; k <= maxIndex; ++k) {
        long double x = -1.0L;
        // Each member overwrites the one before, so after the loops data holds member maxIndex
        // alone, and that is what RequireSame gets to compare.
        for (std::size_t i = 0; i < data.Length(); ++i) {
            data[i].X = x;
            data[i].Y = Member(family, k, x);
            // x is accumulated, not computed as −1 + i·h. Where h is not exact in binary, as with
            // 100000 intervals, the two round differently, and RequireSame compares the abscissas
            // bit for bit.
            x = x + h;
        }
        // Makes the compiler treat the samples as read; otherwise it could drop the writes of a
        // member that the next one overwrites.
        benchmark::ClobberMemory();
    }
}

void SampleFamilyFast(TFamily family, const TGraphArr& data, std::int32_t intervals,
                      std::int32_t maxIndex) {
    // The sampler is built inside the timed call, so its set-up counts towards the fast time.
    FamilySampler sampler(family, data, intervals);
    // The highest index is given before the first member is sampled; the loop then climbs to it
    // from 1.
    sampler.SetLastMember(maxIndex);
    for (std::int32_t k = 1; k <= maxIndex; ++k) {
        sampler.SampleMember(k);
        benchmark::ClobberMemory();
    }
}

const char* FamilyName(TFamily family) {
    return family == TFamily::Legendre ? "Legendre" : "Chebyshev";
}

template <TFamily Family> void BM_FamilyScratch(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto maxIndex = static_cast<std::int32_t>(state.range(1));
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    double seconds = 0;
    for (auto _ : state) {
        // The clock is read inside the loop, so the fast run and the comparison after it stay out
        // of the stored time.
        const auto start = Clock::now();
        SampleFamilyFromScratch(Family, data, intervals, maxIndex);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // One untimed fast run on the same grid, for the comparison only; a mismatch aborts the whole
    // benchmark program before a time is stored.
    TGraphArr fast(data.Length());
    SampleFamilyFast(Family, fast, intervals, maxIndex);
    RequireSame(data, fast, FamilyName(Family));
    ScratchSeconds()[CaseName(FamilyName(Family), intervals, maxIndex)] =
        seconds / static_cast<double>(state.iterations());
}

template <TFamily Family> void BM_FamilyFast(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto maxIndex = static_cast<std::int32_t>(state.range(1));
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    const auto start = Clock::now();
    for (auto _ : state) {
        SampleFamilyFast(Family, data, intervals, maxIndex);
    }
    // One clock reading spans all iterations, so the mean per iteration is the figure comparable
    // with the stored scratch time.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    ReportSpeedup(state, CaseName(FamilyName(Family), intervals, maxIndex), seconds);
    // Samples per iteration, 513 · 2000 = 1026000 for the first case; the flag scales this by the
    // iterations and divides by the time.
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(data.Length()) * maxIndex,
                           benchmark::Counter::kIsIterationInvariantRate);
}

// The orthogonality check's sampling and Simpson integration of the Legendre product.
void BM_LegendreProductScratch(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto index = static_cast<std::int32_t>(state.range(1));
    const long double h = 2.0L / static_cast<long double>(intervals);
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        long double x = -1.0L;
        for (std::size_t i = 0; i < data.Length(); ++i) {
            data[i].X = x;
            // The same index goes in twice, so the integrand is the square of one polynomial.
            data[i].Y = ProductSample(TSeries::Legendre, index, index, x);
            x = x + h;
        }
        // The integral is otherwise unused, and the compiler could discard its computation. Both
        // product rows time sampling and integration together.
        benchmark::DoNotOptimize(QuadSimpson(data, 0, intervals, h).Value);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    TGraphArr fast(data.Length());
    SampleProduct(TSeries::Legendre, index, index, fast, intervals);
    // Only the samples are compared: both rows pass them to the same QuadSimpson with the same h.
    RequireSame(data, fast, "Legendre product");
    ScratchSeconds()[CaseName("LegendreProduct", intervals, index)] =
        seconds / static_cast<double>(state.iterations());
}

void BM_LegendreProductFast(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto index = static_cast<std::int32_t>(state.range(1));
    const long double h = 2.0L / static_cast<long double>(intervals);
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    const auto start = Clock::now();
    for (auto _ : state) {
        SampleProduct(TSeries::Legendre, index, index, data, intervals);
        benchmark::DoNotOptimize(QuadSimpson(data, 0, intervals, h).Value);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    ReportSpeedup(state, CaseName("LegendreProduct", intervals, index), seconds);
}

// The Gram matrix of the Legendre polynomials 0 … K under Simpson's rule on R intervals.
void BM_GramMatrix(benchmark::State& state) {
    const auto maxIndex = static_cast<std::int32_t>(state.range(0));
    const auto intervals = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        const TGramMatrix g =
            ComputeGramMatrix(TSeries::Legendre, TQuadRule::Simpson, intervals, maxIndex);
        benchmark::DoNotOptimize(g.Values.data());
    }
    // The pairs i ≤ j among the indices 0 … K, a symmetric matrix's distinct entries: K = 64 gives
    // 65 · 66 / 2 = 2145, and on 1000 intervals 2145 · 1001 = 2147145 pair points.
    const double pairs =
        (static_cast<double>(maxIndex) + 1) * (static_cast<double>(maxIndex) + 2) / 2;
    state.counters["pair_points_per_s"] =
        benchmark::Counter(pairs * (static_cast<double>(intervals) + 1),
                           benchmark::Counter::kIsIterationInvariantRate);
}

// The Gram matrix of the Legendre polynomials 0 … K under Gauss–Legendre on R + 1 nodes (the
// nodes cached after the first run, as in the window).
void BM_GramMatrixGauss(benchmark::State& state) {
    const auto maxIndex = static_cast<std::int32_t>(state.range(0));
    const auto intervals = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        const TGramMatrix g =
            ComputeGramMatrix(TSeries::Legendre, TQuadRule::GaussLegendre, intervals, maxIndex);
        benchmark::DoNotOptimize(g.Values.data());
    }
}

// The orthogonality check's numbers without the window: the Legendre product P_N·P_M sampled on
// R intervals and integrated by Simpson's rule.
void BM_CheckLegendreSimpson(benchmark::State& state) {
    const auto intervals = static_cast<std::int32_t>(state.range(0));
    const auto index = static_cast<std::int32_t>(state.range(1));
    TGraphArr data;
    // Allocated once outside the timed loop; SampleProduct fills the array before QuadSimpson
    // reads it.
    data.SetLengthForOverwrite(static_cast<std::size_t>(intervals) + 1);
    for (auto _ : state) {
        SampleProduct(TSeries::Legendre, index, index, data, intervals);
        benchmark::DoNotOptimize(QuadSimpson(data, 0, intervals, 2.0L / intervals).Value);
    }
}

// Applied to the Scratch and Fast rows alike, which keeps their keys equal. One case has many
// members on few points, the other few members on many points.
void FamilyCases(benchmark::internal::Benchmark* b) {
    b->Args({512, 2000})->Args({100000, 100});
}

// The nodes and weights of the Gauss-type rules, computed afresh each time (no cache).
void BM_GaussLegendreNodes(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        TNodesWeights rule = GaussLegendreRule(n);
        benchmark::DoNotOptimize(rule.W.data());
    }
}

void BM_ClenshawCurtisWeights(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        TNodesWeights rule = ClenshawCurtisRule(n);
        benchmark::DoNotOptimize(rule.W.data());
    }
}

// Expansion coefficients of e^x, as the window and `orthopoly coeffs` compute them: the rule's
// nodes come from the cache after the first iteration (kept, as on a second run in the window).
template <TBasis basis> void BM_ExpansionCoefficients(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    // Parsed once before the loop, so parsing is not in the measured time.
    const TExpression f = TExpression::Parse("exp(x)");
    for (auto _ : state) {
        std::vector<long double> a = ExpansionCoefficients(basis, f, n);
        benchmark::DoNotOptimize(a.data());
    }
}
void BM_ChebyshevCoefficients(benchmark::State& state) {
    BM_ExpansionCoefficients<TBasis::Chebyshev>(state);
}
void BM_LegendreCoefficients(benchmark::State& state) {
    BM_ExpansionCoefficients<TBasis::Legendre>(state);
}
// The plain sums the Legendre row replaces: every node on its own, one thread, the same nodes
// and values.
void BM_LegendreCoefficientsPlain(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::shared_ptr<const TNodesWeights> nodes = GaussNodes(TQuadRule::GaussLegendre, n);
    std::vector<long double> values(nodes->X.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The exponentials are taken before the loop, so this row times the sums alone.
        values[i] = std::exp(nodes->X[i]);
    }
    for (auto _ : state) {
        std::vector<long double> sums(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const long double x = nodes->X[i];
            const long double g = nodes->W[i] * values[i];
            // The recurrence starts from P_0 = 1 and P_1 = x, whose terms are added by hand; the
            // loop takes over at k = 2.
            long double p2 = 1;
            long double p1 = x;
            sums[0] += g;
            // With n = 1 sums has a single element, and writing sums[1] would run past its end.
            if (n > 1) {
                sums[1] += g * x;
            }
            for (std::int32_t k = 2; k < n; ++k) {
                const TLegendreQuotients q = LegendreQuotients(k);
                const long double p = LegendreNext(x, q.Q1, q.Q2, p1, p2);
                sums[static_cast<std::size_t>(k)] += g * p;
                // p2 must take the old p1 before p1 is replaced: after k = 2 they hold P_1 and
                // P_2, ready for k = 3.
                p2 = p1;
                p1 = p;
            }
        }
        // The results are the bare sums of weight · value · P_k; no factor depending on k is
        // applied to them.
        benchmark::DoNotOptimize(sums.data());
    }
}

} // namespace

// UseRealTime measures wall time; the default CPU time is the main thread's alone and would miss
// work done on other threads.
BENCHMARK(BM_ChebyshevCoefficients)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The same 10000 as one case of the next row, for comparison. One pass takes about 10000 · 10000 =
// 10^8 recurrence steps, hence the single iteration.
BENCHMARK(BM_LegendreCoefficientsPlain)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegendreCoefficients)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Registered ahead of its Fast row because rows run in registration order by default, and the Fast
// row needs the stored time.
BENCHMARK(BM_FamilyScratch<TFamily::Legendre>)
    ->Apply(FamilyCases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyFast<TFamily::Legendre>)
    ->Apply(FamilyCases)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyScratch<TFamily::Chebyshev>)
    ->Apply(FamilyCases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyFast<TFamily::Chebyshev>)
    ->Apply(FamilyCases)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// These arguments form the key, so they have to stay equal to those of the Fast row below.
BENCHMARK(BM_LegendreProductScratch)
    ->Args({1000000, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Two iterations in each of three repetitions; the speedup is worked out per repetition and then
// aggregated.
BENCHMARK(BM_LegendreProductFast)
    ->Args({1000000, 1000})
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussLegendreNodes)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClenshawCurtisWeights)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GramMatrix)
    ->Args({64, 1000})
    ->Args({512, 1000})
    ->Args({512, 10000})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Without ReportAggregatesOnly each repetition is printed beside the aggregates, so one slower
// than the others stays visible.
BENCHMARK(BM_GramMatrixGauss)
    ->Args({512, 512})
    ->Args({512, 10000})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLegendreSimpson)
    ->Args({10000000, 5})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
