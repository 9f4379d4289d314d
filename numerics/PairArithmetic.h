// Pairs of long doubles (Hi + Lo, |Lo| ≤ ½ ulp(Hi)): about 128 bits of mantissa, for the few
// evaluations that must come out right to the last bit of an 80-bit result (the Gauss–Legendre
// nodes' final passes). Dekker's and Knuth's error-free transformations; every operation rounds
// to extended precision in the written order (no contraction, no fast math).
#pragma once

namespace pair_arithmetic {

struct TDD {
    long double Hi = 0;
    long double Lo = 0;
};

// a + b exactly, for |a| ≥ |b|.
inline TDD FastTwoSum(long double a, long double b) {
    const long double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly.
inline TDD TwoSum(long double a, long double b) {
    const long double s = a + b;
    const long double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's split of a 64-bit mantissa into two 32-bit halves.
inline void Split(long double a, long double& hi, long double& lo) {
    const long double t = 4294967297.0L * a; // 2^32 + 1
    hi = t - (t - a);
    lo = a - hi;
}

// a·b exactly.
inline TDD TwoProd(long double a, long double b) {
    const long double p = a * b;
    long double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    const long double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}

inline TDD Add(TDD a, TDD b) {
    TDD s = TwoSum(a.Hi, b.Hi);
    const TDD t = TwoSum(a.Lo, b.Lo);
    s.Lo += t.Hi;
    s = FastTwoSum(s.Hi, s.Lo);
    s.Lo += t.Lo;
    return FastTwoSum(s.Hi, s.Lo);
}

inline TDD Neg(TDD a) {
    return {-a.Hi, -a.Lo};
}

inline TDD Mul(TDD a, TDD b) {
    TDD p = TwoProd(a.Hi, b.Hi);
    p.Lo += a.Hi * b.Lo + a.Lo * b.Hi;
    return FastTwoSum(p.Hi, p.Lo);
}

inline TDD Mul(TDD a, long double b) {
    TDD p = TwoProd(a.Hi, b);
    p.Lo += a.Lo * b;
    return FastTwoSum(p.Hi, p.Lo);
}

// a·b for an integer b below 2^32: b needs no split.
inline TDD MulSmallInt(TDD a, long double b) {
    const long double p = a.Hi * b;
    long double ah, al;
    Split(a.Hi, ah, al);
    const long double e = (ah * b - p) + al * b + a.Lo * b;
    return FastTwoSum(p, e);
}

inline TDD Div(TDD a, long double b) {
    const long double q1 = a.Hi / b;
    const TDD p = TwoProd(q1, b);
    const long double r = ((a.Hi - p.Hi) - p.Lo) + a.Lo;
    return FastTwoSum(q1, r / b);
}

inline TDD Div(TDD a, TDD b) {
    const long double q1 = a.Hi / b.Hi;
    const TDD r = Add(a, Neg(Mul(b, q1)));
    return FastTwoSum(q1, r.Hi / b.Hi);
}

} // namespace pair_arithmetic
