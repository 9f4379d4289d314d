/*
 * Approximates the integral of tabulated Y values between two indexes, both included, with a
 * constant step H. Integrate picks one of four rules by number, and a rule hands spans it can't
 * fit to a simpler one. The rule that does the sum clears the math flags, adds up, checks the
 * flags and only then reports its name through one process-wide callback. A refused range gives 0
 * with no report.
 */
#include "Quadrature.h"

#include "Math.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a callback can be set even during static
// initialisation elsewhere.
QuadReportFn& ReportSink() {
    static QuadReportFn sink;
    return sink;
}

void Report(const char* ruleName) {
    if (const QuadReportFn& sink = ReportSink()) {
        sink(ruleName);
    }
}

// The rules index the raw array unchecked, so this test is what keeps y[First] to y[Last] inside
// it. fewestPoints bounds the whole array, not the span.
bool Refused(const TGraphArr& data, std::int32_t first, std::int32_t last,
             std::size_t fewestPoints) {
    return data.Length() < fewestPoints || last <= first || first < 0 || last > data.High();
}

// In 64 bits: Last − First overflows 32 bits for First < 0.
std::int64_t IntervalCount(std::int32_t first, std::int32_t last) {
    return static_cast<std::int64_t>(last) - static_cast<std::int64_t>(first);
}

} // namespace

void SetQuadReport(QuadReportFn fn) {
    ReportSink() = std::move(fn);
}

long double QuadTrapezoid(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                          long double H) {
    if (Refused(Data, First, Last, 2)) {
        return 0;
    }
    const TGraphPoint* const y = Data.Data();
    ClearMathFlags();
    long double s = 0;
    for (std::int64_t i = First; i < Last; ++i) {
        const long double term = (y[i].Y + y[i + 1].Y) / 2.0L;
        s = s + term;
    }
    // Scaled before the flag check, so that a fault in this product is caught too.
    const long double result = s * H;
    CheckMathFlags();
    Report("Трапеций");
    return result;
}

long double QuadSimpson(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                        long double H) {
    const std::int64_t n = IntervalCount(First, Last);
    // Simpson needs interval pairs, so an odd count goes to the trapezoid rule, which checks the
    // range itself and reports its own name.
    if (n > 0 && n % 2 != 0) {
        return QuadTrapezoid(Data, First, Last, H);
    }
    if (Refused(Data, First, Last, 2)) {
        return 0;
    }
    const TGraphPoint* const y = Data.Data();
    ClearMathFlags();
    long double s = 0;
    // Neighbouring pairs share an end point: First = 0, Last = 4 runs i = 0 and 2, giving weights
    // 1, 4, 2, 4, 1.
    for (std::int64_t i = First; i <= static_cast<std::int64_t>(Last) - 2; i += 2) {
        const long double term = (4.0L * y[i + 1].Y + y[i].Y) + y[i + 2].Y;
        s = s + term;
    }
    const long double result = (s / 3.0L) * H;
    CheckMathFlags();
    Report("Сипсона");
    return result;
}

long double QuadSMSS(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H) {
    if (Refused(Data, First, Last, 2)) {
        return 0;
    }
    const std::int64_t n = IntervalCount(First, Last);
    if (n < 6) {
        return QuadSimpson(Data, First, Last, H);
    }
    const TGraphPoint* const y = Data.Data();
    ClearMathFlags();
    long double s = 0;
    std::int64_t i = First;
    if (n % 2 != 0) {
        // Simpson over the first two intervals, then the four-point formula
        // H/24·(−f1 + 13·f2 + 13·f3 − f4) over the third, written with the common factor H/3.
        const long double f0 = y[i].Y;
        const long double f1 = y[i + 1].Y;
        const long double f2 = y[i + 2].Y;
        const long double f3 = y[i + 3].Y;
        const long double f4 = y[i + 4].Y;
        s = (4.0L * f1 + f0) + f2;
        // Divided by 8 because H/24 is H/3 · 1/8. With every Y = 1, s is 6 + 24/8 = 9, and 9·H/3 =
        // 3H, the three intervals covered.
        const long double correction = (13.0L * (f2 + f3) - (f1 + f4)) / 8.0L;
        s = s + correction;
        // An even number of intervals is left: n = 7 leaves 4, taken at offsets 3 and 5.
        i += 3;
    }
    for (; i <= static_cast<std::int64_t>(Last) - 2; i += 2) {
        const long double term = (4.0L * y[i + 1].Y + y[i].Y) + y[i + 2].Y;
        s = s + term;
    }
    const long double result = (s * H) / 3.0L;
    CheckMathFlags();
    Report("SMSS-Сипсона");
    return result;
}

long double QuadLMMR(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H) {
    if (Refused(Data, First, Last, 3)) {
        return 0;
    }
    const std::int64_t n = IntervalCount(First, Last);
    if (n < 3) {
        return QuadSimpson(Data, First, Last, H);
    }
    const TGraphPoint* const y = Data.Data();
    ClearMathFlags();
    // Three-point formula H/12·(5·f0 + 8·f1 − f2) on the first interval.
    const long double a = ((5.0L * y[First].Y + 8.0L * y[First + 1].Y) - y[First + 2].Y) / 12.0L;
    // Four-point formula H/24·(−f_k + 13·f_(k+1) + 13·f_(k+2) − f_(k+3)) on every interior
    // interval, summed as inner and outer points.
    long double s1 = 0;
    long double s2 = 0;
    // Step i covers the interval from i + 1 to i + 2, so n = 3 gives one pass, between the two end
    // formulas.
    for (std::int64_t i = First; i <= static_cast<std::int64_t>(Last) - 3; ++i) {
        s1 = (s1 + y[i + 1].Y) + y[i + 2].Y;
        s2 = (s2 + y[i].Y) + y[i + 3].Y;
    }
    const long double s = (13.0L * s1 - s2) / 24.0L;
    // The mirror image of a on the last interval.
    const long double b = ((8.0L * y[Last - 1].Y - y[Last - 2].Y) + 5.0L * y[Last].Y) / 12.0L;
    const long double result = ((a + s) + b) * H;
    CheckMathFlags();
    Report("LMMR-Сипсона");
    return result;
}

long double Integrate(std::int32_t rule, const TGraphArr& Data, std::int32_t First,
                      std::int32_t Last, long double H) {
    switch (rule) {
    case 0:
        return QuadTrapezoid(Data, First, Last, H);
    case 1:
        return QuadSimpson(Data, First, Last, H);
    case 2:
        return QuadSMSS(Data, First, Last, H);
    // Any other number, negative ones included, selects this rule.
    default:
        return QuadLMMR(Data, First, Last, H);
    }
}
