/*
 * Pins the exact text that FloatToStr and Format give for long double values, and the directives
 * that Format refuses. The two tables spell their expected texts with '.', and WithSeparator swaps
 * in the separator under test, so one table serves several separators. The separator set through
 * SetDecimalSeparator outlives the test that set it, which is why the fixture puts it back. The
 * process locale is shared in the same way, and the test that changes it restores it itself.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <clocale>

#include <limits>
#include <numbers>
#include <string>

namespace {

// Every test leaves the separator as it found it, so the order of tests does not matter.
class FloatText : public ::testing::Test {
  protected:
    // googletest calls this after a failed or skipped test body too, so a test that ends early
    // does not hand its separator on to the next.
    void TearDown() override { SetDecimalSeparator("."); }
};

struct FloatCase {
    const char* name;
    long double value;
    const char* text; // with '.' as the separator
};

constexpr long double kPi = std::numbers::pi_v<long double>;

// The expected texts carry at most fifteen significant digits, with trailing zeros dropped: pi/2 =
// 1.570796326794896… rounds to 1.57079632679490 and is shown as 1.5707963267949. The choice
// between fixed and scientific form follows the rounded value: 999999999999999.9 becomes 1E15,
// while 0.00009999999999999999 becomes 0.0001 and stays fixed.
const FloatCase kFloatToStr[] = {
    {"2/11", 2.0L / 11.0L, "0.181818181818182"},
    {"1e-4 is still fixed", 0.0001L, "0.0001"},
    {"1e-5 is scientific", 0.00001L, "1E-5"},
    {"1e15 is scientific", 1e15L, "1E15"},
    {"fifteen nines stay fixed", 999999999999999.0L, "999999999999999"},
    {"eighteen digits", 123456789012345678.0L, "1.23456789012346E17"},
    {"negative tiny", -1.5e-20L, "-1.5E-20"},
    {"beyond double range", 1e4000L, "1E4000"},
    {"pi", kPi, "3.14159265358979"},
    {"pi/2 drops its trailing zero", kPi / 2, "1.5707963267949"},
    {"zero", 0.0L, "0"},
    {"negative zero", -0.0L, "0"},
    {"one", 1.0L, "1"},
    {"negative integer", -250.0L, "-250"},
    {"1e-3", 0.001L, "0.001"},
    {"just below 1e-3 keeps its digits", 0.00099999999999L, "0.00099999999999"},
    {"rounds up to 1e-3", 0.0009999999999999999L, "0.001"},
    {"rounds up into fixed range", 0.00009999999999999999L, "0.0001"},
    {"carry into a new integer digit", 9.999999999999999e2L, "1000"},
    {"carry out of the fixed range", 999999999999999.9L, "1E15"},
    {"integer with zeros inside", 100000000000000.0L, "100000000000000"},
    {"tiny denormal", std::numeric_limits<long double>::denorm_min(), "3.64519953188247E-4951"},
    {"largest", std::numeric_limits<long double>::max(), "1.18973149535723E4932"},
    // The nearest 80-bit value lies just below the decimal tie, the nearest double just above
    // (exact binary expansions compared with Python's fractions): a detour through double
    // would print ...03.
    {"tie decided by the 80-bit value", 1.000000000000025L, "1.00000000000002"},
    {"NaN", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    {"infinity", std::numeric_limits<long double>::infinity(), "INF"},
    {"minus infinity", -std::numeric_limits<long double>::infinity(), "-INF"},
};

// Replaces the first '.', which is enough because an expected text holds at most one. Texts
// without one, such as "1E15" or "NAN", come back unchanged.
std::string WithSeparator(std::string text, const std::string& separator) {
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

TEST_F(FloatText, FloatToStrGeneralFormat) {
    // The last separator takes two bytes in UTF-8, so this also covers one that does not fit in a
    // single char.
    for (const std::string separator : {".", ",", "\u066B"}) {
        SetDecimalSeparator(separator);
        for (const auto& row : kFloatToStr) {
            SCOPED_TRACE(std::string(row.name) + " with separator " + separator);
            EXPECT_EQ(FloatToStr(row.value), WithSeparator(row.text, separator));
        }
    }
}

struct FormatCase {
    const char* name;
    const char* format;
    long double value;
    const char* text; // with '.' as the separator
};

// For %e the precision counts significant digits, not digits after the separator: "%.4e" gives
// -1.235E-004, and a precision of 1 leaves no separator at all. The exponent has a sign and at
// least three digits when a precision above 1 is asked for. In the %f rows, 2.25 is held exactly,
// and its tie goes to the even digit, giving 2.2.
const FormatCase kFormat[] = {
    {"grid label negative", "%-0.2f", -0.8L, "-0.80"},
    {"grid label positive", "%-0.2f", 0.2L, "0.20"},
    {"grid label rounded", "%-0.2f", 12.345678L, "12.35"},
    {"rounds to negative zero", "%-0.2f", -0.001L, "0.00"},
    {"negative zero", "%.2f", -0.0L, "0.00"},
    {"precision defaults to 2", "%f", 3.14159L, "3.14"},
    {"no digits after separator", "%.0f", 2.75L, "3"},
    {"right aligned", "%8.3f", 3.14159L, "   3.142"},
    {"left aligned", "%-8.3f|", 3.14159L, "3.142   |"},
    {"width smaller than text", "%1.2f", 123.0L, "123.00"},
    {"literal text and percent", "x = %.1f %%", 2.25L, "x = 2.2 %"},
    {"all digits of 2^70", "%.1f", 0x1p70L, "1180591620717411303424.0"},
    {"near-zero label", "%2.1e", 2e-100L, "2E-100"},
    {"near-zero negative label", "%2.1e", -4e-100L, "-4E-100"},
    {"one", "%2.1e", 1.0L, "1E+000"},
    {"e keeps trailing zeros", "%.3e", 1.0L, "1.00E+000"},
    {"e rounds", "%.4e", -0.000123456L, "-1.235E-004"},
    {"e rounding carries into the exponent", "%.2e", 9.96L, "1.0E+001"},
    {"e precision defaults to 15", "%e", 1.0L / 3.0L, "3.33333333333333E-001"},
    {"e four-digit exponent", "%.2e", 1e4000L, "1.0E+4000"},
    {"e zero", "%.2e", 0.0L, "0.0E+000"},
    {"e padded", "%10.2e", 5.0L, "  5.0E+000"},
    {"e left aligned", "%-10.2e|", 5.0L, "5.0E+000  |"},
    {"NaN", "%.2f", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    {"infinity padded", "%5.1e", -std::numeric_limits<long double>::infinity(), " -INF"},
};

TEST_F(FloatText, FormatDirectives) {
    for (const std::string separator : {".", ","}) {
        SetDecimalSeparator(separator);
        for (const auto& row : kFormat) {
            SCOPED_TRACE(std::string(row.name) + " with separator " + separator);
            EXPECT_EQ(Format(row.format, row.value), WithSeparator(row.text, separator));
        }
    }
}

TEST_F(FloatText, FormatWidthCountsCharactersNotBytes) {
    SetDecimalSeparator("\u066B"); // two bytes in UTF-8
    // The text 1٫50 has four characters but five bytes. Padding to six characters takes two
    // spaces, whereas counting bytes would add just one.
    EXPECT_EQ(Format("%6.2f", 1.5L), "  1\u066B50");
}

// The GUI sets the process locale from the environment; the texts must not follow its radix.
TEST_F(FloatText, IgnoresTheProcessLocale) {
    // With a null pointer setlocale merely reports the current name. The name is copied because a
    // later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale changes nothing, so the skip has no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no locale with a comma as radix installed";
    // The texts are made while the comma locale is active and compared after the old one is back,
    // so the checks run under the usual locale.
    const std::string general = FloatToStr(2.5L);
    const std::string fixed = Format("%.2f", 2.5L);
    const std::string scientific = Format("%.2e", 2.5L);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(general, "2.5");
    EXPECT_EQ(fixed, "2.50");
    EXPECT_EQ(scientific, "2.5E+000");
}

TEST_F(FloatText, FormatRefusesUnsupportedDirectives) {
    // Covers other type letters, directives cut off before their type, flags and length modifiers,
    // a second directive for the single value, and widths or precisions too large to hold.
    const char* const refused[] = {
        "%d",
        "%s",
        "%x",
        "%",
        "value %",
        "%-",
        "%5",
        "%.2",
        "%.f",
        "%+f",
        "% f",
        "%*f",
        "%Lf",
        "%lf",
        "%g",
        "%f %f",
        "%e%e",
        "%5.2",
        "%-.2",
        "%.2q",
        "%99999999999999999999f",
        "%.99999999999f",
    };
    for (const char* format : refused) {
        SCOPED_TRACE(format);
        EXPECT_THROW(Format(format, 1.0L), EFormatError);
    }
}

} // namespace
