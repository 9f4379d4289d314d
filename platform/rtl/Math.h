// Turns the floating-point faults of a numerical step into the errors the window reports.
// Hardware traps stay masked: callers clear the flags before a step and check them after it.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The flags that make a step fail: invalid operation, division by zero and overflow (underflow
// and inexact results are ordinary rounding). Every test of the flags uses this mask.
inline constexpr int kMathFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Clears the invalid, division-by-zero and overflow flags.
void ClearMathFlags();

// Raises EInvalidOp, EZeroDivide or EOverflow when the matching flag is set (in that order of
// precedence) and clears the flags. Underflow and inexact results never raise.
void CheckMathFlags();

// Raises EInvalidOp; kept out of line so that the inline callers stay small.
[[noreturn]] void RaiseInvalidOp();

// Rounds to the nearest integer, halves to even; raises EInvalidOp for NaN, infinities and
// values beyond the 64-bit signed range. Inline: the plot rounds two values per point.
inline std::int64_t RoundToInt64(long double value) {
    // At 2^63 the spacing of extended numbers is 1, so every value inside this range rounds to a
    // value inside it and the rounding raises nothing. The NaN test comes first: it is quiet,
    // whereas an ordered comparison with a NaN would set the invalid flag.
    constexpr long double kLimit = 0x1p63L;
    if (__builtin_isnan(value) || !(value >= -kLimit && value < kLimit)) {
        RaiseInvalidOp();
    }
#if defined(__x86_64__) || defined(__i386__)
    // fistp rounds in the current mode, round-half-even by default, as llrint does, without the
    // library call.
    std::int64_t rounded;
    __asm__("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
    return rounded;
#else
    return std::llrint(value);
#endif
}

// Rounds (values[i · stride] − min) × scale to out[i] for i = 0, 1, … count − 1, each exactly as
// RoundToInt64 rounds that expression (extended subtraction, then multiplication), stopping at
// the first value RoundToInt64 would refuse. Returns that value's index, or count. Leaves no
// flag set that those roundings would not have set. A loop of many values keeps min and scale in
// registers, which inline calls of RoundToInt64 do not.
std::size_t RoundScaled(const long double* values, std::size_t stride, std::size_t count,
                        long double min, long double scale, std::int64_t* out);

// RoundScaled's roundings as 32-bit integers at out[i · outStride], looked at by nobody: a value
// whose rounding does not fit (or NaN) gives INT32_MIN and may raise FE_INVALID, which the
// caller clears when it falls back to RoundScaled. A result other than INT32_MIN is the one
// RoundScaled gives.
void RoundScaled32(const long double* values, std::size_t stride, std::size_t count,
                   long double min, long double scale, std::int32_t* out, std::size_t outStride);

// Refuses (EOutOfMemory) a request of count elements of elementSize bytes that overflows size_t
// or exceeds the memory this process can still take (machine, control group, rlimits; Memory.h).
void CheckAllocation(std::size_t count, std::size_t elementSize);
