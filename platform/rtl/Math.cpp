#include "Math.h"

#include "SysUtils.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unistd.h>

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

namespace {

// Bytes the kernel estimates can be allocated without swapping; 0 when unknown.
std::uint64_t AvailableMemory() {
    if (std::FILE* file = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        std::fclose(file);
        if (found)
            return kib > std::numeric_limits<std::uint64_t>::max() / 1024
                       ? std::numeric_limits<std::uint64_t>::max()
                       : kib * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

} // namespace

void CheckAllocation(std::size_t count, std::size_t elementSize) {
    if (elementSize != 0 && count > std::numeric_limits<std::size_t>::max() / elementSize)
        throw EOutOfMemory();
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * elementSize;
    if (bytes == 0)
        return;
    const std::uint64_t available = AvailableMemory();
    // With no figure at all, let the allocation itself decide.
    if (available != 0 && bytes > available)
        throw EOutOfMemory();
}
