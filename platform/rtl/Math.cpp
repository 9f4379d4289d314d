#include "Math.h"

#include "SysUtils.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr int kTrappedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void ClearMathFlags() {
    std::feclearexcept(kTrappedFlags);
}

void CheckMathFlags() {
    const int raised = std::fetestexcept(kTrappedFlags);
    std::feclearexcept(kTrappedFlags);
    if (raised & FE_INVALID)
        throw EInvalidOp();
    if (raised & FE_DIVBYZERO)
        throw EZeroDivide();
    if (raised & FE_OVERFLOW)
        throw EOverflow();
}

std::int64_t RoundToInt64(long double value) {
    // isnan/isinf are quiet; an ordered comparison with a NaN would set FE_INVALID.
    if (std::isnan(value) || std::isinf(value))
        throw EInvalidOp();
    // At 2^63 the spacing of extended numbers is 1, so every value inside this range rounds to
    // a value inside it: llrint (halves to even in the default mode) then raises nothing. It is
    // one instruction, unlike nearbyint, which saves and restores the whole FPU environment.
    constexpr long double kLimit = 0x1p63L;
    if (!(value >= -kLimit && value < kLimit))
        throw EInvalidOp();
    return std::llrint(value);
}
