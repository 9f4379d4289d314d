// The four composite quadrature rules over sampled data, each naming the rule that produced its
// value (QuadRules.h has the rule table).
#pragma once

#include "GraphArr.h"
#include "QuadRules.h"

#include <cstdint>

// Each rule integrates the Y of points First … Last of Data, taken as equally spaced by H, from
// the abscissa of point First to that of point Last; X is never read, the array is not changed.
// n = Last − First is the interval count. Guards, checked in this order: fewer than 2 points (3
// for QuadLMMR), Last ≤ First, First < 0, Last beyond the last index; a guard that holds returns
// 0 with no rule that ran. The sums run sequentially in the written order, each step rounded to
// extended. A floating-point fault in the computation raises its EMathError (an overflow
// EOverflow).

// Weights 1/2, 1, …, 1, 1/2; exact for degree 1.
TQuadResult QuadTrapezoid(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                          long double H);

// Weights 1/3, 4/3, 2/3, …, 4/3, 1/3 for even n: S sums (4·Y[i+1] + Y[i]) + Y[i+2] over pairs
// of intervals, and the result is (S/3)·H. An odd positive n hands over to QuadTrapezoid before
// the guards.
TQuadResult QuadSimpson(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                        long double H);

// Simpson's rule with, for odd n ≥ 7, the four-point cubic formula on the third interval; the
// result is (S·H)/3, the reverse order of QuadSimpson, so the last bit can differ. n < 6 hands
// over to QuadSimpson after the guards.
TQuadResult QuadSMSS(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H);

// The four-point formula on every interior interval and the three-point formula on both end
// intervals: weights 3/8, 7/6, 23/24, 1, …, 1, 23/24, 7/6, 3/8 for n ≥ 5. n < 3 hands over to
// QuadSimpson after the guards.
TQuadResult QuadLMMR(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H);

// The chosen composite rule; a Gauss-type rule has no samples to integrate and raises
// std::invalid_argument (IntegrateGaussType integrates with it).
TQuadResult Integrate(TQuadRule rule, const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                      long double H);
