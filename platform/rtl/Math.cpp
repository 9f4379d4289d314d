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

void RaiseInvalidOp() {
    throw EInvalidOp();
}
