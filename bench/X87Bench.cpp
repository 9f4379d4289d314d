// The x87 unit's own costs, the bounds the 80-bit kernels are measured against: each row runs one
// instruction pattern in a loop, written out so that no compiler choice sits between the pattern
// and the clock, and reports the time per operation (time_per_op, in seconds: "300p" is 0.3 ns; CPU
// time of the one thread). The sums and products stay 1 or grow by 1 per step, so no row meets a
// denormal or an overflow.
#include <benchmark/benchmark.h>

#include <cstdint>

#if defined(__x86_64__)

namespace {

// Rounds per benchmark iteration; each round is one unrolled group of the pattern.
constexpr std::int64_t kRounds = 1024;

// The operands the memory rows read and the stores write: 80-bit values 16 bytes apart, and
// doubles in hi, lo pairs (1 and 0, the split of 1).
struct alignas(64) TOperands {
    long double Wide[8];
    double Split[16];
};

TOperands& Operands() {
    static TOperands operands = [] {
        TOperands o{};
        for (long double& w : o.Wide) {
            w = 1.0L;
        }
        for (int k = 0; k < 16; k += 2) {
            o.Split[k] = 1.0;
            o.Split[k + 1] = 0.0;
        }
        return o;
    }();
    return operands;
}

#define X87_CLOBBERS                                                                               \
    "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"

// setup pushes the registers the group uses, body is the group, teardown pops them all.
#define X87_ROW(name, opsPerRound, setup, body, teardown)                                          \
    void name(benchmark::State& state) {                                                           \
        TOperands& m = Operands();                                                                 \
        for (auto _ : state) {                                                                     \
            std::int64_t n = kRounds;                                                              \
            asm volatile(setup "1:\n\t" body "decq %[n]\n\t"                                       \
                               "jnz 1b\n\t" teardown                                               \
                         : [n] "+r"(n)                                                             \
                         : [m] "r"(&m)                                                             \
                         : X87_CLOBBERS);                                                          \
        }                                                                                          \
        state.counters["time_per_op"] = benchmark::Counter(                                        \
            static_cast<double>(kRounds * (opsPerRound)),                                          \
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);          \
    }                                                                                              \
    BENCHMARK(name)

#define PUSH7 "fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\t"
#define POP7                                                                                       \
    "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t"             \
    "fstp %%st(0)\n\tfstp %%st(0)\n\t"

// Six independent products by 1 (st(0)): the multiply's throughput, latency hidden.
#define MUL6                                                                                       \
    "fmul %%st, %%st(1)\n\tfmul %%st, %%st(2)\n\tfmul %%st, %%st(3)\n\t"                           \
    "fmul %%st, %%st(4)\n\tfmul %%st, %%st(5)\n\tfmul %%st, %%st(6)\n\t"
X87_ROW(BM_X87Mul, 12, PUSH7, MUL6 MUL6, POP7);

// Six independent sums growing by 1: the add's throughput.
#define ADD6                                                                                       \
    "fadd %%st, %%st(1)\n\tfadd %%st, %%st(2)\n\tfadd %%st, %%st(3)\n\t"                           \
    "fadd %%st, %%st(4)\n\tfadd %%st, %%st(5)\n\tfadd %%st, %%st(6)\n\t"
X87_ROW(BM_X87Add, 12, PUSH7, ADD6 ADD6, POP7);

// Multiplies and adds alternating on six chains: whether they share one slot (the mixed
// rate equals theirs) or run side by side (half of it).
#define MIX6                                                                                       \
    "fmul %%st, %%st(1)\n\tfadd %%st, %%st(2)\n\tfmul %%st, %%st(3)\n\t"                           \
    "fadd %%st, %%st(4)\n\tfmul %%st, %%st(5)\n\tfadd %%st, %%st(6)\n\t"
X87_ROW(BM_X87MulAddMix, 12, PUSH7, MIX6 MIX6, POP7);

// The pair step s += a·b with a copied from a register (fld st(i)), b in a register and five
// independent sums: one multiply and one add per step, the floor of a product summed from
// operands already in hand. time_per_op is per step.
#define STEP_COPY(k) "fld %%st(0)\n\tfmul %%st(2), %%st\n\tfaddp %%st, %%st(" #k ")\n\t"
#define STEP_COPY5 STEP_COPY(3) STEP_COPY(4) STEP_COPY(5) STEP_COPY(6) STEP_COPY(7)
X87_ROW(BM_X87PairStepFromRegister, 10, PUSH7, STEP_COPY5 STEP_COPY5, POP7);

// The same step with a loaded by the 80-bit load (fldt): what an operand read from a long double
// array costs beside the arithmetic.
#define STEP_WIDE(off, k)                                                                          \
    "fldt " #off "(%[m])\n\tfmul %%st(1), %%st\n\tfaddp %%st, %%st(" #k ")\n\t"
#define STEP_WIDE6                                                                                 \
    STEP_WIDE(0, 2)                                                                                \
    STEP_WIDE(16, 3) STEP_WIDE(32, 4) STEP_WIDE(48, 5) STEP_WIDE(64, 6) STEP_WIDE(80, 7)
X87_ROW(BM_X87PairStepFromWideLoad, 12, PUSH7, STEP_WIDE6 STEP_WIDE6, POP7);

// One 80-bit load per four arithmetic operations (the load's product added into one sum, two
// more sums grown by it): if the load took slots of the arithmetic, a step would cost six
// slots; if it runs beside them, four. time_per_op is per step.
#define STEP_WIDE_BESIDE(off, k, j, l)                                                             \
    "fldt " #off "(%[m])\n\tfmul %%st(1), %%st\n\tfadd %%st, %%st(" #j ")\n\t"                     \
    "fadd %%st, %%st(" #l ")\n\tfaddp %%st, %%st(" #k ")\n\t"
#define STEP_WIDE_BESIDE6                                                                          \
    STEP_WIDE_BESIDE(0, 2, 3, 4)                                                                   \
    STEP_WIDE_BESIDE(16, 5, 6, 7)                                                                  \
    STEP_WIDE_BESIDE(32, 3, 4, 5)                                                                  \
    STEP_WIDE_BESIDE(48, 6, 7, 2) STEP_WIDE_BESIDE(64, 4, 5, 6) STEP_WIDE_BESIDE(80, 7, 2, 3)
X87_ROW(BM_X87WideLoadBesideArithmetic, 6, PUSH7, STEP_WIDE_BESIDE6, POP7);

// The same step with a read as two doubles joined by one exact add (fldl hi; faddl lo), the
// split storage of the Gram matrix's factors.
#define STEP_SPLIT(off, k)                                                                         \
    "fldl 128+" #off "(%[m])\n\tfaddl 136+" #off "(%[m])\n\tfmul %%st(1), %%st\n\t"                \
    "faddp %%st, %%st(" #k ")\n\t"
#define STEP_SPLIT6                                                                                \
    STEP_SPLIT(0, 2)                                                                               \
    STEP_SPLIT(16, 3) STEP_SPLIT(32, 4) STEP_SPLIT(48, 5) STEP_SPLIT(64, 6) STEP_SPLIT(80, 7)
X87_ROW(BM_X87PairStepFromSplitLoad, 12, PUSH7, STEP_SPLIT6 STEP_SPLIT6, POP7);

// The 80-bit store alone (a register copy stored), eight to distinct addresses: the family
// sampler writes every sample this way.
#define STORE(off) "fld %%st(0)\n\tfstpt " #off "(%[m])\n\t"
#define STORE8 STORE(0) STORE(16) STORE(32) STORE(48) STORE(64) STORE(80) STORE(96) STORE(112)
X87_ROW(BM_X87WideStore, 8, "fld1\n\t", STORE8, "fstp %%st(0)\n\t");

// A product formed and stored per step (copy, multiply, 80-bit store): whether the store's cost
// hides behind the multiply or adds to it. time_per_op is per step.
#define STORE_PRODUCT(off) "fld %%st(0)\n\tfmul %%st(1), %%st\n\tfstpt " #off "(%[m])\n\t"
#define STORE_PRODUCT8                                                                             \
    STORE_PRODUCT(0)                                                                               \
    STORE_PRODUCT(16)                                                                              \
    STORE_PRODUCT(32)                                                                              \
    STORE_PRODUCT(48) STORE_PRODUCT(64) STORE_PRODUCT(80) STORE_PRODUCT(96) STORE_PRODUCT(112)
X87_ROW(BM_X87WideStoreBesideMul, 8, "fld1\n\tfld1\n\t", STORE_PRODUCT8,
        "fstp %%st(0)\n\tfstp %%st(0)\n\t");

// The same product kept as two doubles instead (hi = x rounded to double, then hi − x, exact
// within double's range): the store the family sampler could do instead of the 80-bit one, at
// the price of one subtraction, and of rebuilding the 80-bit value wherever one is read.
#define STORE_SPLIT(off)                                                                           \
    "fld %%st(0)\n\tfmul %%st(1), %%st\n\tfstl 128+" #off "(%[m])\n\t"                             \
    "fsubrl 128+" #off "(%[m])\n\tfstpl 136+" #off "(%[m])\n\t"
#define STORE_SPLIT8                                                                               \
    STORE_SPLIT(0)                                                                                 \
    STORE_SPLIT(16)                                                                                \
    STORE_SPLIT(32) STORE_SPLIT(48) STORE_SPLIT(64) STORE_SPLIT(80) STORE_SPLIT(96) STORE_SPLIT(112)
X87_ROW(BM_X87SplitStoreBesideMul, 8, "fld1\n\tfld1\n\t", STORE_SPLIT8,
        "fstp %%st(0)\n\tfstp %%st(0)\n\t");

} // namespace

#endif
