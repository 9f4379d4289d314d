// The fast pass's two written-out x87 kernels (SumPairs<SimpsonPanels, 3, true> and
// SumPairs<Trapezoid, 3, true> of GramFastPass.cpp, as instructions) and the layouts they address
// by byte offsets, checked here. For GramFastPass.cpp only.
//
// A change here must keep every entry bit for bit and the pass at its speed. What proves it:
// the GramMatrix tests of numerics_tests (EveryEntryIsTheChecksValueBitForBit and
// EverySeriesAndRuleOnShortAndLongGrids compare every entry with the check's, all 80 bits), the
// BM_GramMatrix rows of orthopoly_bench against the rows before the change, and the BM_X87 rows
// of the same program, the x87 unit's own costs that bound these loops.
#pragma once

#include "GramPasses.h"

#include <cstddef>

// A pair's running sum in the fast pass, and the product at the point where its next term starts.
struct TPairSum {
    long double Sum;  // the rule's running sum
    long double Last; // the product at the point where the next term starts
};

#if defined(__x86_64__)
#define GRAM_HAS_X87_KERNELS 1
// The written-out kernels below address rows and carried values by these byte offsets.
static_assert(sizeof(long double) == 16 && sizeof(TSplitValue) == 16);
static_assert(offsetof(TSplitValue, Lo) == 8);
static_assert(sizeof(TPairSum) == 32 && offsetof(TPairSum, Last) == 16);

// The three pairs' carried values, TPairSum[3] at %[s], onto the x87 stack and back: y1 s1 y2 s2
// y3 s3 from the top.
#define GRAM_LOAD_THREE_PAIRS                                                                      \
    "fldt 64(%[s])\n\t" /* s3 */                                                                   \
    "fldt 80(%[s])\n\t" /* y3 */                                                                   \
    "fldt 32(%[s])\n\t" /* s2 */                                                                   \
    "fldt 48(%[s])\n\t" /* y2 */                                                                   \
    "fldt 0(%[s])\n\t"  /* s1 */                                                                   \
    "fldt 16(%[s])\n\t" /* y1 */
#define GRAM_STORE_THREE_PAIRS                                                                     \
    "fstpt 16(%[s])\n\t"                                                                           \
    "fstpt 0(%[s])\n\t"                                                                            \
    "fstpt 48(%[s])\n\t"                                                                           \
    "fstpt 32(%[s])\n\t"                                                                           \
    "fstpt 80(%[s])\n\t"                                                                           \
    "fstpt 64(%[s])\n\t"
// The kernels' operands: the byte offset into the rows, the four rows from point i, the stretch's
// length in bytes and the carried values; every x87 register is theirs.
#define GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs)                             \
    : [o] "+r"(offset)                                                                             \
    : [a] "r"((a) + (i)), [w] "r"((wide) + (i)), [b2] "r"((b)[1] + (i)), [b3] "r"((b)[2] + (i)),   \
      [bytes] "r"(bytes), [s] "r"(pairs)                                                           \
    : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"

// SumPairs<SimpsonPanels, 3, true> written out: GCC, one x87 register short there, moves two
// carried values through memory on every panel (an 80-bit store and load each). Between panels
// the stack holds y1 s1 y2 s2 y3 s3 from the top; each (mid + y) is formed in y's register, each
// end product added into it, that sum added into s and the end product kept as the next y: the
// terms and their order are the portable loop's (sums and products commute bit for bit).
inline void SumThreeSimpsonPanels(const long double* a, const long double* wide,
                                  const TSplitValue* const* b, std::size_t i, std::size_t end,
                                  TPairSum* pairs) {
    if (i >= end) {
        return;
    }
    const std::size_t bytes = (end - i) * 16; // 16 bytes a point in every row
    std::size_t offset = 0;
    asm volatile(GRAM_LOAD_THREE_PAIRS // the carried values
                 "1:\n\t"
                 // The middle point: N's factor, then t_k = y_k + N·M_k in y_k's place.
                 "fldt 16(%[a],%[o])\n\t"
                 "fldt 16(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "faddp %%st, %%st(2)\n\t"
                 "fldl 16(%[b2],%[o])\n\t"
                 "faddl 24(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "faddp %%st, %%st(4)\n\t"
                 "fldl 16(%[b3],%[o])\n\t"
                 "faddl 24(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "faddp %%st, %%st(5)\n\t"
                 // The end point: e_k = N·M_k; t_k + e_k into s_k; e_k stays as y_k.
                 "fldt 32(%[a],%[o])\n\t"
                 "fldt 32(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(2)\n\t"
                 "fxch %%st(2)\n\t"
                 "faddp %%st, %%st(3)\n\t"
                 "fldl 32(%[b2],%[o])\n\t"
                 "faddl 40(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(4)\n\t"
                 "fxch %%st(4)\n\t"
                 "faddp %%st, %%st(5)\n\t"
                 "fldl 32(%[b3],%[o])\n\t"
                 "faddl 40(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "fadd %%st, %%st(5)\n\t"
                 "fxch %%st(5)\n\t"
                 "faddp %%st, %%st(6)\n\t"
                 "addq $32, %[o]\n\t"
                 "cmpq %[bytes], %[o]\n\t"
                 "jb 1b\n\t" GRAM_STORE_THREE_PAIRS // the carried values back
                     GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs));
}

// SumPairs<Trapezoid, 3, true> written out with the same stack (GCC's code for it, shuffling the
// stack, is no faster than with every M factor split): at each point the product e_k = N·M_k is
// added into y_k's register, that sum added into s_k and e_k kept as the next y_k.
inline void SumThreeTrapezoids(const long double* a, const long double* wide,
                               const TSplitValue* const* b, std::size_t i, std::size_t end,
                               TPairSum* pairs) {
    if (i >= end) {
        return;
    }
    const std::size_t bytes = (end - i) * 16;
    std::size_t offset = 0;
    asm volatile(GRAM_LOAD_THREE_PAIRS // the carried values
                 "1:\n\t"
                 "fldt 16(%[a],%[o])\n\t"
                 "fldt 16(%[w],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(2)\n\t"
                 "fxch %%st(2)\n\t"
                 "faddp %%st, %%st(3)\n\t"
                 "fldl 16(%[b2],%[o])\n\t"
                 "faddl 24(%[b2],%[o])\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fadd %%st, %%st(4)\n\t"
                 "fxch %%st(4)\n\t"
                 "faddp %%st, %%st(5)\n\t"
                 "fldl 16(%[b3],%[o])\n\t"
                 "faddl 24(%[b3],%[o])\n\t"
                 "fmulp %%st, %%st(1)\n\t" // N's factor consumed
                 "fadd %%st, %%st(5)\n\t"
                 "fxch %%st(5)\n\t"
                 "faddp %%st, %%st(6)\n\t"
                 "addq $16, %[o]\n\t"
                 "cmpq %[bytes], %[o]\n\t"
                 "jb 1b\n\t" GRAM_STORE_THREE_PAIRS // the carried values back
                     GRAM_THREE_PAIRS_OPERANDS(offset, a, wide, b, i, bytes, pairs));
}
#undef GRAM_LOAD_THREE_PAIRS
#undef GRAM_STORE_THREE_PAIRS
#undef GRAM_THREE_PAIRS_OPERANDS
#endif
