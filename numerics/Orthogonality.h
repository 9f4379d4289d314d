// The numerics of the orthogonality check: the sign with a dead zone, the samples of a product
// f_N·f_M of one of five function systems on the grid over [−1, 1], and the exact integrals.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The function systems of the orthogonality check.
enum class TSeries {
    Sine,       // sin(nπx)
    Cosine,     // cos(nπx)
    Legendre,   // P_n(x)
    Chebyshev,  // T_n(x), weight 1/√(1 − x²)
    SquareWave, // SignOf(cos(nπx))
};

// One row per series: its stable ASCII key (file names, the command line) and the name the study
// windows show. The main window keeps its own list texts, fixed by its form.
struct TSeriesInfo {
    TSeries Series;
    const char* Key;
    const char* Text;
};
std::span<const TSeriesInfo> SeriesTable();
const TSeriesInfo& SeriesInfo(TSeries series);
std::optional<TSeries> SeriesOfKey(std::string_view key);

// The Chebyshev weight is infinite at ±1: the series' end samples are this many times their
// neighbours.
inline constexpr long double kChebyshevEndFactor = 5.7L;

// One factor of a sine, cosine or square-wave product at x, as the check forms it: sin((n·x)·π),
// cos((n·x)·π) or SignOf(cos((n·x)·π)) (−1, 0 or 1). Only for those three series.
long double TrigFactor(TSeries series, long double index, long double x);

// The Chebyshev weight's root √(1 − x·x): x·x first, then 1 minus it, then the root.
long double ChebyshevWeightRoot(long double x);

// 1 for x > 1e-20, −1 for x < −1e-20, 0 otherwise: ±1e-20 themselves give 0.
std::int32_t SignOf(long double x);

// The sample of the product at an abscissa, as the one-thread algorithm forms it point by point
// (N and M converted exactly, π the extended value nearest π, the N factor before the M factor):
//   sine       sin((N·x)·π) · sin((M·x)·π)
//   cosine     cos((N·x)·π) · cos((M·x)·π)
//   Legendre   LegendreP(N, x) · LegendreP(M, x)
//   Chebyshev  (ChebyshevT(N, x) · ChebyshevT(M, x)) / √(1 − x·x)  (meant for −1 < x < 1)
//   square     SignOf(cos((N·x)·π)) × SignOf(cos((M·x)·π)), an integer product
// Floating-point faults are left in the flags. For n, m ≥ 0.
long double ProductSample(TSeries series, std::int32_t n, std::int32_t m, long double x);

// Fills every point of data, which holds intervals + 1 points (intervals ≥ 1, n, m ≥ 0;
// std::invalid_argument otherwise): X by repeated addition from −1 in steps of 2/intervals and Y
// equal bit for bit to ProductSample at that X, except at the two end points: for the Chebyshev
// series they are left out and then set to Y_0 = 5.7·Y_1 and Y_R = 5.7·Y_(R−1); for the square
// waves they are computed and then set to 0. The polynomial series carry both recurrences in
// one sweep per point (one when n = m); the points are shared between the calling thread and a
// helper thread. A floating-point fault raises the EMathError of the first faulting point in
// order, as a check after every point would.
void SampleProduct(TSeries series, std::int32_t n, std::int32_t m, const TGraphArr& data,
                   std::int32_t intervals, const ProgressFn& progress = {});

// The exact integral over [−1, 1] of f_n·f_m with its weight, for n, m ≥ 0. For n = m: sine 1
// (0 for n = 0, since sin(0·πx) vanishes), cosine 1 (2 for n = 0), Legendre 2/(2n + 1),
// Chebyshev π for n = 0 and π/2 otherwise, square waves 2. For n ≠ m: 0, except for square
// waves, which are not orthogonal (see SquareWaveCrossIntegral).
long double ExactIntegral(TSeries series, std::int32_t n, std::int32_t m);

// ∫ sign(cos nπx)·sign(cos mπx) dx over [−1, 1] for n ≠ m: with g = gcd(n, m) (gcd(0, m) = m),
// n' = n/g and m' = m/g, it is 2/(n'·m') when both are odd, negated when (n' + m')/2 is even,
// and 0 otherwise. n'·m' is formed exactly in 64 bits and divided into 2 once.
long double SquareWaveCrossIntegral(std::int32_t n, std::int32_t m);
