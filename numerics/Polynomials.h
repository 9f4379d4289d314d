// Legendre and Chebyshev polynomials on [−1, 1]: the two evaluators, their recurrence steps and
// the abscissae of the uniform grid.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"

#include <cstdint>
#include <span>

// P_n(x), for n ≥ 0 (a negative n gives 1). Pass k = 2 … n of k·P_k = (2k − 1)·x·P_(k−1) −
// (k − 1)·P_(k−2) forms q1 = (2k − 1)/k, t1 = x·q1, t2 = P_(k−1)·t1, q2 = (k − 1)/k,
// t3 = P_(k−2)·q2 and P_k = t2 − t3, each rounded to extended. This order defines the bits
// that every faster routine of the program reproduces.
long double LegendreP(std::int32_t n, long double x);

// T_n(x), for n ≥ 0 (a negative n gives 1). Pass k = 2 … n: t = 2·x, then T_k = t·T_(k−1) −
// T_(k−2), the product first.
long double ChebyshevT(std::int32_t n, long double x);

// One pass of LegendreP, with its quotients formed beforehand: P_k from P_(k−1) and P_(k−2).
struct TLegendreQuotients {
    long double Q1 = 0; // (2k − 1)/k
    long double Q2 = 0; // (k − 1)/k
};
inline TLegendreQuotients LegendreQuotients(std::int64_t k) {
    // k and 2k − 1 are exact in 64 bits and in extended, also for k = 2^31 − 1.
    const long double divisor = static_cast<long double>(k);
    return {static_cast<long double>(2 * k - 1) / divisor,
            static_cast<long double>(k - 1) / divisor};
}
inline long double LegendreNext(long double x, long double q1, long double q2, long double p1,
                                long double p2) {
    const long double t1 = x * q1;
    const long double t2 = p1 * t1;
    const long double t3 = p2 * q2;
    return t2 - t3;
}

// One pass of ChebyshevT: T_k from twoX = 2·x, T_(k−1) and T_(k−2).
inline long double ChebyshevNext(long double twoX, long double t1, long double t2) {
    const long double product = twoX * t1;
    return product - t2;
}

// The abscissae of the grid of `intervals` intervals on [−1, 1] (intervals ≥ 1) into every point
// of data: X_0 = −1 and X_(i+1) = X_i + h with h = 2/intervals, each sum rounded to extended.
// Built by this repeated addition, not as −1 + i·h: for a step such as 0.02 the two differ in
// the last bits, and the last abscissa need not be exactly 1. Large arrays report progress in
// points, a stretch at a time (their first touch of memory can take seconds).
void FillAbscissae(const TGraphArr& data, std::int32_t intervals, const ProgressFn& progress = {});

// The two polynomial families.
enum class TFamily { Chebyshev, Legendre };

// One row of a family's table at x: values[0] = x and values[k] = member k for k = 1 …
// values.size() − 1, each by the evaluators' own steps along the row, so bit for bit the value
// the sampler draws.
void FamilyRow(TFamily family, long double x, std::span<long double> values);
