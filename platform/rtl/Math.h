// Turns the floating-point faults of a numerical step into the errors the window reports.
// Hardware traps stay masked: callers clear the flags before a step and check them after it.
#pragma once

#include <cstddef>
#include <cstdint>

// Clears the invalid, division-by-zero and overflow flags.
void ClearMathFlags();

// Raises EInvalidOp, EZeroDivide or EOverflow when the matching flag is set (in that order of
// precedence) and clears the flags. Underflow and inexact results never raise.
void CheckMathFlags();

// Rounds to the nearest integer, halves to even; raises EInvalidOp for NaN, infinities and
// values beyond the 64-bit signed range.
std::int64_t RoundToInt64(long double value);

// Refuses (EOutOfMemory) a request of count elements of elementSize bytes that overflows size_t
// or exceeds the memory this process can still take (machine, control group, rlimits; Memory.h).
void CheckAllocation(std::size_t count, std::size_t elementSize);
