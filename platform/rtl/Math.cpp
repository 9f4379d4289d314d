/*
 * Turns the sticky floating-point flags into exceptions, and maps strided long double arrays to
 * integers as (value - min) * scale, rounded. A calculation is bracketed by ClearMathFlags before
 * and CheckMathFlags after, since the flags gather until cleared. The two array routines differ on
 * values that do not fit: the 64-bit one reports the first, the 32-bit one stores a marker and
 * goes on.
 */
#include "Math.h"

#include "SysUtils.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

void ClearMathFlags() {
    std::feclearexcept(kMathFaultFlags);
}

// Clears the flags before throwing, so a caught exception is not reported again by the next check.
// With several raised, invalid wins over division by zero, and that over overflow.
void CheckMathFlags() {
    const int raised = std::fetestexcept(kMathFaultFlags);
    std::feclearexcept(kMathFaultFlags);
    if (raised & FE_INVALID)
        throw EInvalidOp();
    if (raised & FE_DIVBYZERO)
        throw EZeroDivide();
    if (raised & FE_OVERFLOW)
        throw EOverflow();
}

// Returns the index of the first value without a 64-bit result, or count when all fit. Results
// before that index are valid; on x86-64 the later elements of out have been overwritten too,
// elsewhere they are untouched.
std::size_t RoundScaled(const long double* values, std::size_t stride, std::size_t count,
                        long double min, long double scale, std::int64_t* out) {
    // The assembly loop decrements before it tests, so a count of 0 would wrap and run on far past
    // the arrays.
    if (count == 0) {
        return 0;
    }
#if defined(__x86_64__)
    // fistp gives the integer indefinite, INT64_MIN, for what has no 64-bit value, raising the
    // invalid flag; those values are looked at again below, and the flag put back as it was.
    const bool invalidBefore = std::fetestexcept(FE_INVALID) != 0;
    const long double* value = values;
    std::int64_t* to = out;
    std::size_t left = count;
    // In bytes, padding included: a long double takes 16 here, so stride 2 advances 32, though
    // fldt reads only 10.
    const std::size_t step = stride * sizeof(long double);
    // scale and min stay on the x87 stack throughout; with a value loaded above them, min is st(1)
    // and scale st(2). fistpll pops the result, and the two final fstp leave the stack empty.
    __asm__ volatile("fldt %[scale]\n\t"
                     "fldt %[min]\n\t"
                     "1:\n\t"
                     "fldt (%[value])\n\t"
                     "fsub %%st(1), %%st\n\t"
                     "fmul %%st(2), %%st\n\t"
                     "fistpll (%[to])\n\t"
                     "add %[step], %[value]\n\t"
                     "add $8, %[to]\n\t"
                     "dec %[left]\n\t"
                     "jnz 1b\n\t"
                     "fstp %%st(0)\n\t"
                     "fstp %%st(0)"
                     : [value] "+r"(value), [to] "+r"(to), [left] "+r"(left)
                     : [scale] "m"(scale), [min] "m"(min), [step] "r"(step)
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                       "st(7)");
    for (std::size_t i = 0; i < count; ++i) {
        if (out[i] != std::numeric_limits<std::int64_t>::min()) [[likely]] {
            continue;
        }
        // Reads the input again after out was filled, so the two arrays must not overlap.
        const long double scaled = (values[i * stride] - min) * scale;
        if (scaled == -0x1p63L) {
            continue; // the one value whose rounding is INT64_MIN itself
        }
        if (!invalidBefore) {
            std::feclearexcept(FE_INVALID);
        }
        return i;
    }
    return count;
#else
    for (std::size_t i = 0; i < count; ++i) {
        const long double scaled = (values[i * stride] - min) * scale;
        if (__builtin_isnan(scaled) || !(scaled >= -0x1p63L && scaled < 0x1p63L)) {
            return i;
        }
        out[i] = RoundToInt64(scaled);
    }
    return count;
#endif
}

// Never stops early: INT32_MIN marks a value that does not fit. outStride counts int32 elements,
// so 2 writes every other one.
void RoundScaled32(const long double* values, std::size_t stride, std::size_t count,
                   long double min, long double scale, std::int32_t* out, std::size_t outStride) {
    if (count == 0) {
        return;
    }
#if defined(__x86_64__)
    // fistp gives the integer indefinite, INT32_MIN, for what has no 32-bit value.
    const long double* value = values;
    std::int32_t* to = out;
    std::size_t left = count;
    const std::size_t step = stride * sizeof(long double);
    const std::size_t outStep = outStride * sizeof(std::int32_t);
    __asm__ volatile("fldt %[scale]\n\t"
                     "fldt %[min]\n\t"
                     "1:\n\t"
                     "fldt (%[value])\n\t"
                     "fsub %%st(1), %%st\n\t"
                     "fmul %%st(2), %%st\n\t"
                     "fistpl (%[to])\n\t"
                     "add %[step], %[value]\n\t"
                     "add %[outStep], %[to]\n\t"
                     "dec %[left]\n\t"
                     "jnz 1b\n\t"
                     "fstp %%st(0)\n\t"
                     "fstp %%st(0)"
                     : [value] "+r"(value), [to] "+r"(to), [left] "+r"(left)
                     : [scale] "m"(scale), [min] "m"(min), [step] "r"(step), [outStep] "r"(outStep)
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                       "st(7)");
#else
    for (std::size_t i = 0; i < count; ++i) {
        const long double scaled = (values[i * stride] - min) * scale;
        // The upper bound is 2147483647 rather than 2^31 because 2147483647.6 would round to 2^31,
        // which an int32 cannot hold.
        out[i * outStride] =
            __builtin_isnan(scaled) || !(scaled > -0x1p31L + 1 && scaled < 0x1p31L - 1)
                ? std::numeric_limits<std::int32_t>::min()
                : static_cast<std::int32_t>(RoundToInt64(scaled));
    }
#endif
}

void RaiseInvalidOp() {
    throw EInvalidOp();
}
