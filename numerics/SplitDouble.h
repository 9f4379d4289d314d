// A long double as two doubles whose sum is exactly it: for passes that load their constants as
// doubles (16 bytes, no 80-bit load) and join them with one addition.
#pragma once

// hi is x rounded to 53 bits and lo the rest (at most 11 bits), both normal doubles for 0 and for
// 2^-900 ≤ |x| ≤ 2^900, where hi + lo gives x back exactly; a zero keeps its sign in both halves.
struct TSplitDouble {
    double Hi;
    double Lo;
};

inline TSplitDouble SplitDouble(long double x) {
    const double hi = static_cast<double>(x);
    const double lo = x == 0 ? hi : static_cast<double>(x - static_cast<long double>(hi));
    return {hi, lo};
}

// hi + lo in extended arithmetic: x again.
inline long double JoinDouble(double hi, double lo) {
    return static_cast<long double>(hi) + lo;
}
