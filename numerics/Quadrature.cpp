#include "Quadrature.h"

#include "Math.h"

#include <cfenv>
#include <stdexcept>

namespace {

bool Refused(const TGraphArr& data, std::int32_t first, std::int32_t last,
             std::size_t fewestPoints) {
    return data.Length() < fewestPoints || last <= first || first < 0 || last > data.High();
}

// In 64 bits: Last − First overflows 32 bits for First < 0.
std::int64_t IntervalCount(std::int32_t first, std::int32_t last) {
    return static_cast<std::int64_t>(last) - static_cast<std::int64_t>(first);
}

} // namespace

namespace {

// The rules' arithmetic, written once for two kinds of operation: plain, and checked after every
// operation. A sum runs plain; when it has raised a fault it runs again checked, so that the
// first faulting operation raises its error, as on a platform that traps it. With finite
// samples that is always an overflow, even when inf − inf follows it.
//
// The compiler takes floating-point operations for free of side effects and may move them across
// the calls that clear and test the flags; a value that goes through a volatile is computed
// before the next call and read back after it.
struct TPlainOps {
    static long double Add(long double a, long double b) { return a + b; }
    static long double Sub(long double a, long double b) { return a - b; }
    static long double Mul(long double a, long double b) { return a * b; }
    static long double Div(long double a, long double b) { return a / b; }
};

struct TCheckedOps {
    static long double Add(long double a, long double b) { return Checked(a + b); }
    static long double Sub(long double a, long double b) { return Checked(a - b); }
    static long double Mul(long double a, long double b) { return Checked(a * b); }
    static long double Div(long double a, long double b) { return Checked(a / b); }

  private:
    static long double Checked(long double result) {
        volatile long double anchored = result;
        CheckMathFlags();
        return anchored;
    }
};

template <typename Sum> long double Compute(const Sum& sum) {
    ClearMathFlags();
    volatile long double result = sum(TPlainOps{});
    if (std::fetestexcept(kMathFaultFlags) != 0) {
        ClearMathFlags();
        sum(TCheckedOps{});
        CheckMathFlags();
    }
    return result;
}

// Simpson's panels from point i on, two intervals a panel while i ≤ last − 2: each term
// (4·Y[i+1] + Y[i]) + Y[i+2] formed first, then added to s.
template <typename Ops>
long double AddSimpsonPanels(Ops ops, const TGraphPoint* y, std::int64_t i, std::int32_t last,
                             long double s) {
    for (; i <= static_cast<std::int64_t>(last) - 2; i += 2) {
        const long double term = ops.Add(ops.Add(ops.Mul(4.0L, y[i + 1].Y), y[i].Y), y[i + 2].Y);
        s = ops.Add(s, term);
    }
    return s;
}

} // namespace

TQuadResult QuadTrapezoid(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                          long double H) {
    if (Refused(Data, First, Last, 2)) {
        return {};
    }
    const TGraphPoint* const y = Data.Data();
    const long double result = Compute([&](auto ops) {
        long double s = 0;
        for (std::int64_t i = First; i < Last; ++i) {
            const long double term = ops.Div(ops.Add(y[i].Y, y[i + 1].Y), 2.0L);
            s = ops.Add(s, term);
        }
        return ops.Mul(s, H);
    });
    return {result, TRuleRan{TQuadRule::Trapezoid}};
}

TQuadResult QuadSimpson(const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                        long double H) {
    const std::int64_t n = IntervalCount(First, Last);
    if (n > 0 && n % 2 != 0) {
        return QuadTrapezoid(Data, First, Last, H);
    }
    if (Refused(Data, First, Last, 2)) {
        return {};
    }
    const TGraphPoint* const y = Data.Data();
    const long double result = Compute([&](auto ops) {
        const long double s = AddSimpsonPanels(ops, y, First, Last, 0.0L);
        return ops.Mul(ops.Div(s, 3.0L), H);
    });
    return {result, TRuleRan{TQuadRule::Simpson}};
}

TQuadResult QuadSMSS(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H) {
    if (Refused(Data, First, Last, 2)) {
        return {};
    }
    const std::int64_t n = IntervalCount(First, Last);
    if (n < 6) {
        return QuadSimpson(Data, First, Last, H);
    }
    const TGraphPoint* const y = Data.Data();
    const long double result = Compute([&](auto ops) {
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
            s = ops.Add(ops.Add(ops.Mul(4.0L, f1), f0), f2);
            const long double correction =
                ops.Div(ops.Sub(ops.Mul(13.0L, ops.Add(f2, f3)), ops.Add(f1, f4)), 8.0L);
            s = ops.Add(s, correction);
            i += 3;
        }
        s = AddSimpsonPanels(ops, y, i, Last, s);
        return ops.Div(ops.Mul(s, H), 3.0L);
    });
    return {result, TRuleRan{TQuadRule::SMSS}};
}

TQuadResult QuadLMMR(const TGraphArr& Data, std::int32_t First, std::int32_t Last, long double H) {
    if (Refused(Data, First, Last, 3)) {
        return {};
    }
    const std::int64_t n = IntervalCount(First, Last);
    if (n < 3) {
        return QuadSimpson(Data, First, Last, H);
    }
    const TGraphPoint* const y = Data.Data();
    const long double result = Compute([&](auto ops) {
        // Three-point formula H/12·(5·f0 + 8·f1 − f2) on the first interval.
        const long double a =
            ops.Div(ops.Sub(ops.Add(ops.Mul(5.0L, y[First].Y), ops.Mul(8.0L, y[First + 1].Y)),
                            y[First + 2].Y),
                    12.0L);
        // Four-point formula H/24·(−f_k + 13·f_(k+1) + 13·f_(k+2) − f_(k+3)) on every interior
        // interval, summed as inner and outer points.
        long double s1 = 0;
        long double s2 = 0;
        for (std::int64_t i = First; i <= static_cast<std::int64_t>(Last) - 3; ++i) {
            s1 = ops.Add(ops.Add(s1, y[i + 1].Y), y[i + 2].Y);
            s2 = ops.Add(ops.Add(s2, y[i].Y), y[i + 3].Y);
        }
        const long double s = ops.Div(ops.Sub(ops.Mul(13.0L, s1), s2), 24.0L);
        // The mirror image of a on the last interval.
        const long double b = ops.Div(
            ops.Add(ops.Sub(ops.Mul(8.0L, y[Last - 1].Y), y[Last - 2].Y), ops.Mul(5.0L, y[Last].Y)),
            12.0L);
        return ops.Mul(ops.Add(ops.Add(a, s), b), H);
    });
    return {result, TRuleRan{TQuadRule::LMMR}};
}

TQuadResult Integrate(TQuadRule rule, const TGraphArr& Data, std::int32_t First, std::int32_t Last,
                      long double H) {
    switch (rule) {
    case TQuadRule::Trapezoid:
        return QuadTrapezoid(Data, First, Last, H);
    case TQuadRule::Simpson:
        return QuadSimpson(Data, First, Last, H);
    case TQuadRule::SMSS:
        return QuadSMSS(Data, First, Last, H);
    case TQuadRule::LMMR:
        return QuadLMMR(Data, First, Last, H);
    case TQuadRule::GaussLegendre:
    case TQuadRule::GaussChebyshev:
    case TQuadRule::ClenshawCurtis:
        break;
    }
    throw std::invalid_argument(std::string("no samples for the Gauss-type rule ") +
                                QuadRuleInfo(rule).Key);
}
