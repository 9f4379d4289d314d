/*
 * Evaluates Legendre and Chebyshev polynomials by their three-term recurrences and lays out the
 * uniform grid. The single-value evaluators share one loop and hand it a step that combines the
 * last two members; the row function walks the same recurrence once and keeps the members it
 * passes. Both go through the inline steps of the header, which keeps their rounding identical.
 * Nothing is kept between calls.
 */
#include "Polynomials.h"

#include <algorithm>
#include <cstddef>

namespace {

// P_0 = 1 and P_1 = x, then n − 1 passes of step(k, P_(k−1), P_(k−2)). A 64-bit k: with
// n = 2^31 − 1 a 32-bit one would overflow when the loop ends.
template <typename Step> long double Recurrence(std::int32_t n, long double x, const Step& step) {
    if (n <= 0) {
        return 1.0L;
    }
    long double previous = 1.0L;
    long double current = x;
    // For n = 1 the loop does not run and x is returned; for n = 2 at x = 0.5 the Legendre step
    // gives 0.375 − 0.5 = −0.125.
    for (std::int64_t k = 2; k <= n; ++k) {
        const long double next = step(k, current, previous);
        previous = current;
        current = next;
    }
    return current;
}

} // namespace

// The quotients are formed before the products; forming q2 before x·q1 rounds each the same.
long double LegendreP(std::int32_t n, long double x) {
    return Recurrence(n, x, [x](std::int64_t k, long double p1, long double p2) {
        const TLegendreQuotients q = LegendreQuotients(k);
        return LegendreNext(x, q.Q1, q.Q2, p1, p2);
    });
}

long double ChebyshevT(std::int32_t n, long double x) {
    return Recurrence(n, x, [x](std::int64_t, long double t1, long double t2) {
        return ChebyshevNext(2.0L * x, t1, t2);
    });
}

void FillAbscissae(const TGraphArr& data, std::int32_t intervals, const ProgressFn& progress) {
    constexpr std::size_t stretch = std::size_t{1} << 18;
    const long double h = 2.0L / static_cast<long double>(intervals);
    TGraphPoint* const points = data.Data();
    const std::size_t count = data.Length();
    // x runs on from one stretch to the next, so cutting the loop up for progress changes no bit
    // of the grid.
    long double x = -1.0L;
    for (std::size_t first = 0; first < count; first += stretch) {
        const std::size_t last = std::min(count, first + stretch);
        for (std::size_t i = first; i < last; ++i) {
            points[i].X = x;
            x = x + h;
        }
        if (progress && count > stretch) {
            progress(last, count);
        }
    }
}

void FamilyRow(TFamily family, long double x, std::span<long double> values) {
    if (values.empty()) {
        return;
    }
    values[0] = x;
    long double previous = 1.0L;
    long double current = x;
    const long double twoX = 2.0L * x;
    for (std::size_t k = 1; k < values.size(); ++k) {
        // The first two slots both hold x, and the constant member 1 only seeds previous: four
        // Chebyshev slots at x = 0.5 become 0.5, 0.5, −0.5, −1.
        if (k >= 2) {
            long double next = 0;
            if (family == TFamily::Legendre) {
                const TLegendreQuotients q = LegendreQuotients(static_cast<std::int64_t>(k));
                next = LegendreNext(x, q.Q1, q.Q2, current, previous);
            } else {
                next = ChebyshevNext(twoX, current, previous);
            }
            previous = current;
            current = next;
        }
        values[k] = current;
    }
}
