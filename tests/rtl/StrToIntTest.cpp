/*
 * Pins the syntax that StrToInt accepts, the EConvertError it throws for other texts, and the
 * decimal output of IntToStr. The accepted and refused texts stand in two tables, which the tests
 * run through row by row.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Accepted {
    const char* name;
    std::string text;
    std::int32_t value;
};

// The accepted order is blanks, one sign, a hex prefix ($, x or 0x in either case), then digits.
// Hex digits describe a 32-bit pattern, so $FFFFFFFF is -1, and a minus then negates it to 1.
// Negating $80000000 gives the same pattern again, hence INT32_MIN.
const Accepted kAccepted[] = {
    {"leading blank", " 42", 42},
    {"several leading blanks", "   42", 42},
    {"plus sign", "+7", 7},
    {"smallest value", "-2147483648", INT32_MIN},
    {"largest value", "2147483647", INT32_MAX},
    {"zero", "0", 0},
    {"minus zero", "-0", 0},
    {"leading decimal zeros", "000000000000000000017", 17},
    {"dollar", "$1F", 31},
    {"0x lower", "0x1f", 31},
    {"x", "x1F", 31},
    {"X", "X1f", 31},
    {"0X", "0X1F", 31},
    {"blanks before hex", "  $1f", 31},
    {"all ones is -1", "$FFFFFFFF", -1},
    {"sign bit pattern", "$80000000", INT32_MIN},
    {"largest positive pattern", "$7FFFFFFF", INT32_MAX},
    {"minus negates the pattern", "-$80000000", INT32_MIN},
    {"minus on a small pattern", "-$1F", -31},
    {"minus on all ones", "-$FFFFFFFF", 1},
    {"plus before 0x", "+0x10", 16},
    {"leading hex zeros are free", "$0000000001", 1},
    {"leading zeros before eight digits", "$00000000FFFFFFFF", -1},
    {"hex zero", "$0", 0},
};

TEST(StrToInt, AcceptsTheDocumentedSyntax) {
    for (const auto& row : kAccepted) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StrToInt(row.text), row.value);
    }
}

struct Refused {
    const char* name;
    // A std::string rather than a C string, so that a row can carry an embedded NUL with its
    // length given. In "\0002" the octal escape ends after three digits, leaving '1', NUL and '2'
    // in that row.
    std::string text;
};

// Blanks are allowed in front but not behind. Hex input may have eight significant digits, and
// zeros before them do not count: nine behind zeros are still refused.
const Refused kRefused[] = {
    {"empty", ""},
    {"blank alone", " "},
    {"trailing blank", "42 "},
    {"tab before", "\t1"},
    {"tab after", "1\t"},
    {"plus alone", "+"},
    {"minus alone", "-"},
    {"dollar alone", "$"},
    {"0x alone", "0x"},
    {"X alone", "X"},
    {"minus and dollar alone", "-$"},
    {"blank between sign and digits", "- 1"},
    {"two signs", "--1"},
    {"plus minus", "+-1"},
    {"sign behind the prefix", "0x-1"},
    {"sign behind the dollar", "$+1"},
    {"one above the largest", "2147483648"},
    {"one below the smallest", "-2147483649"},
    {"two to the 32", "4294967296"},
    {"ten to the 30", "1000000000000000000000000000000"},
    {"long digit string", std::string(10000, '9')},
    {"nine significant hex digits", "$123456789"},
    {"nine hex digits behind zeros", "$000123456789"},
    {"a letter", "abc"},
    {"exponent notation", "1e3"},
    {"decimal fraction", "1.0"},
    {"hex letter in decimal", "1F"},
    {"non-hex letter in hex", "$1G"},
    {"embedded NUL", std::string("1\0", 2)},
    {"NUL inside digits", std::string("1\0002", 3)},
    {"Arabic-Indic digits", "\u0661\u0662"},
    {"fullwidth digits", "\uFF11\uFF12"},
    {"no-break space before", "\u00A042"},
    {"double prefix", "$0x1"},
};

TEST(StrToInt, RefusesEverythingElse) {
    for (const auto& row : kRefused) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(StrToInt(row.text), EConvertError);
    }
}

TEST(StrToInt, MessageNamesTheText) {
    try {
        StrToInt("abc");
        // Without this line the test would pass if StrToInt returned normally.
        FAIL() << "no error raised";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'abc' не является целым числом");
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    // INT64_MIN has no positive counterpart in 64 bits, so an implementation cannot simply negate
    // it and print the digits.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
}

} // namespace
