/*
 * Checks the conversion of long double values to 64-bit integers, the turning of floating-point
 * exception flags into C++ exceptions, and the refusal of allocations that cannot succeed.
 * RoundToInt64 throws on a value it cannot convert, while RoundScaled stops there and returns how
 * many it converted; both are run against the kRounded table. The exception flags belong to the
 * thread and stay set until cleared, so the tests that depend on them clear them before the step
 * under test.
 */
#include "Math.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

struct RoundCase {
    const char* name;
    long double value;
    std::int64_t expected;
};

// Several rows need the 64-bit significand of the 80-bit format. As a double, 2^63 - 1 would
// become 2^63, which is out of range, and 0.50000000000000000005 would collapse to 0.5 and round
// to 0 instead of 1.
const RoundCase kRounded[] = {
    {"half to even down", 0.5L, 0},
    {"half to even up", 1.5L, 2},
    {"half 2.5", 2.5L, 2},
    {"negative half to even", -2.5L, -2},
    {"negative half up", -3.5L, -4},
    {"below half", 0.49999999999999999995L, 0},
    {"above half", 0.50000000000000000005L, 1},
    {"negative small", -0.4L, 0},
    {"largest below 2^63", 0x1p63L - 1.0L, INT64_MAX},
    {"smallest", -0x1p63L, INT64_MIN},
    {"large odd integer kept exact", 0x1p62L + 1.0L, (std::int64_t{1} << 62) + 1},
};

TEST(RoundToInt64, NearestWithHalvesToEven) {
    for (const auto& row : kRounded) {
        SCOPED_TRACE(row.name);
        // Starts from cleared flags, so that an invalid flag found below can come from this call
        // alone.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(RoundToInt64(row.value), row.expected);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "FE_INVALID left set";
    }
}

TEST(RoundToInt64, RefusesWhatHasNoInt64) {
    // The range is lopsided: -2^63 is accepted, while +2^63 is already one too many. -2^63 - 1 is
    // held exactly in 64 significant bits, so it really tests the first integer below the range.
    const long double refused[] = {
        0x1p63L,
        -0x1p63L - 1.0L,
        1e4000L,
        -1e4000L,
        std::numeric_limits<long double>::quiet_NaN(),
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
    };
    for (const long double value : refused) {
        SCOPED_TRACE(FloatToStr(value));
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_THROW(RoundToInt64(value), EInvalidOp);
        // The exception already reports the fault. A flag left set would make a later
        // CheckMathFlags report it a second time.
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "FE_INVALID left set";
    }
}

// The batch rounds every value of the table, spread one apart in an array of pairs (the
// other half of each pair must be skipped), after the subtraction and the multiplication.
TEST(RoundScaled, RoundsEachValueAsRoundToInt64) {
    std::vector<long double> pairs;
    for (const auto& row : kRounded) {
        // NaN cannot be rounded and ends a batch, so a wrong stride would show up as a count that
        // is too small.
        pairs.push_back(std::numeric_limits<long double>::quiet_NaN());
        pairs.push_back(row.value);
    }
    const std::size_t count = std::size(kRounded);
    std::vector<std::int64_t> out(count);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Starts behind the first NaN and steps over two elements at a time. Subtracting 0 and
    // multiplying by 1 leave the values as they are, so the table's results apply.
    ASSERT_EQ(RoundScaled(pairs.data() + 1, 2, count, 0, 1, out.data()), count);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "FE_INVALID left set";
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(out[i], kRounded[i].expected) << kRounded[i].name;
    }
    // (v − min) × scale in extended arithmetic: 0.1 − 3 rounds before it is scaled.
    const long double values[] = {0.1L, 2.75L, -1e18L, 7};
    // With these two numbers 7 becomes (7 - 3) / 3 = 1.33 and rounds to 1, and 2.75 becomes -0.083
    // and rounds to 0.
    const long double min = 3;
    const long double scale = 1.0L / 3;
    std::int64_t scaled[4];
    ASSERT_EQ(RoundScaled(values, 1, 4, min, scale, scaled), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        // The expected value takes the same two steps in the same order, since another order could
        // round differently in the last bit.
        EXPECT_EQ(scaled[i], RoundToInt64((values[i] - min) * scale)) << i;
    }
}

// The first value that has no 64-bit rounding stops the batch; the invalid flag stays as it was.
TEST(RoundScaled, StopsAtTheFirstRefusedValue) {
    const long double refused[] = {
        0x1p63L,
        -0x1p63L - 1.0L,
        1e4000L,
        std::numeric_limits<long double>::quiet_NaN(),
        std::numeric_limits<long double>::infinity(),
    };
    for (const long double bad : refused) {
        for (const bool flagBefore : {false, true}) {
            SCOPED_TRACE(FloatToStr(bad) + (flagBefore ? ", flag set before" : ""));
            // The first refused value has index 3, so the count must be 3 even though a good value
            // and a second bad one follow. -2^63 is valid, yet its result INT64_MIN is also what
            // an x87 conversion delivers for a value it cannot hold, so that result alone must not
            // count as a failure.
            const long double values[] = {1, -0x1p63L, 2, bad, 3, bad};
            std::int64_t out[6] = {};
            std::feclearexcept(FE_ALL_EXCEPT);
            if (flagBefore) {
                std::feraiseexcept(FE_INVALID);
            }
            EXPECT_EQ(RoundScaled(values, 1, 6, 0, 1, out), 3U);
            // The batch must neither leave a flag of its own nor wipe one that earlier arithmetic
            // raised.
            EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, flagBefore);
            EXPECT_EQ(out[1], std::numeric_limits<std::int64_t>::min());
            EXPECT_EQ(out[2], 2);
        }
    }
    std::int64_t none = 0;
    // An empty batch converts nothing and returns 0, even with a null input pointer.
    EXPECT_EQ(RoundScaled(nullptr, 1, 0, 0, 1, &none), 0U);
}

// Volatile operands keep the compiler from folding the faulting operations away.
volatile long double gBig = 1e4900L;
// Squared, this lies far below the smallest denormal, about 3.6E-4951, just as gBig squared lies
// far above the largest finite value, about 1.2E4932.
volatile long double gTiny = 1e-4900L;
volatile long double gZero = 0.0L;
volatile long double gOne = 1.0L;

// Clears the flags, runs the step and expects the next check to throw Error. The step is a plain
// function pointer, so the lambdas passed in cannot capture and take their operands from the
// globals above.
template <typename Error> void ExpectRaises(const char* name, long double (*step)()) {
    SCOPED_TRACE(name);
    ClearMathFlags();
    // The volatile store keeps the calculation from being dropped as unused, which would leave no
    // flag to find.
    volatile long double result = step();
    (void)result;
    EXPECT_THROW(CheckMathFlags(), Error);
    // The check clears what it reported.
    EXPECT_NO_THROW(CheckMathFlags());
}

TEST(CheckMathFlags, RaisesTheErrorOfTheFault) {
    ExpectRaises<EOverflow>("overflow", [] { return gBig * gBig; });
    ExpectRaises<EZeroDivide>("division by zero", [] { return gOne / gZero; });
    ExpectRaises<EInvalidOp>("zero by zero", [] { return gZero / gZero; });
    ExpectRaises<EInvalidOp>("inf minus inf", [] {
        const long double inf = gBig * gBig;
        return inf - inf; // overflow and invalid: invalid takes precedence
    });
    // The division sets the divide-by-zero flag and the product the overflow flag. Adding two
    // infinities of the same sign is valid, so these two compete and division by zero wins.
    ExpectRaises<EZeroDivide>("division by zero then overflow", [] {
        const long double inf = gOne / gZero;
        return inf + gBig * gBig;
    });
}

TEST(CheckMathFlags, MessagesAreTheUsersLanguage) {
    EXPECT_EQ(EInvalidOp().Message(), "Недопустимая операция с плавающей точкой");
    EXPECT_EQ(EZeroDivide().Message(), "Деление на ноль");
    EXPECT_EQ(EOverflow().Message(), "Переполнение при операции с плавающей точкой");
}

// Ordinary arithmetic such as 1/3 sets the inexact flag, so raising on it would make correct
// calculations fail.
TEST(CheckMathFlags, QuietForUnderflowAndInexact) {
    ClearMathFlags();
    volatile long double underflow = gTiny * gTiny;
    volatile long double inexact = gOne / 3.0L;
    (void)underflow;
    (void)inexact;
    EXPECT_NO_THROW(CheckMathFlags());
}

TEST(CheckMathFlags, ClearMathFlagsForgetsEarlierFaults) {
    volatile long double result = gOne / gZero;
    (void)result;
    ClearMathFlags();
    EXPECT_NO_THROW(CheckMathFlags());
}

TEST(CheckAllocation, RefusesWhatCannotBeHad) {
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_THROW(CheckAllocation(huge, 32), EOutOfMemory);                // product overflows
    EXPECT_THROW(CheckAllocation(std::size_t{1} << 60, 1), EOutOfMemory); // no machine has it
    EXPECT_NO_THROW(CheckAllocation(1000, 32));
    EXPECT_NO_THROW(CheckAllocation(0, 32));
    // A zero factor makes the request empty, so it passes however large the other factor is.
    EXPECT_NO_THROW(CheckAllocation(huge, 0));
    // Repeats the call to read the message, which EXPECT_THROW does not hand out. That the call
    // throws at all is checked at the top of the test.
    try {
        CheckAllocation(huge, 32);
    } catch (const EOutOfMemory& error) {
        EXPECT_EQ(error.Message(), "Недостаточно памяти");
    }
}

} // namespace
