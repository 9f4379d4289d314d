#include "SysUtils.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <vector>

EInvalidOp::EInvalidOp() : EMathError("Недопустимая операция с плавающей точкой") {}
EZeroDivide::EZeroDivide() : EMathError("Деление на ноль") {}
EOverflow::EOverflow() : EMathError("Переполнение при операции с плавающей точкой") {}
EOutOfMemory::EOutOfMemory() : Exception("Недостаточно памяти") {}
EAbort::EAbort() : Exception("Операция прервана") {}

// ---------------------------------------------------------------------------------------------
// StrToInt

namespace {

[[noreturn]] void NotAnInteger(const std::string& text) {
    throw EConvertError("'" + text + "' не является целым числом");
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits from pos to the end as a 32-bit pattern; false when there are none, when a character is
// not a hex digit or when more than eight significant digits remain after the leading zeros.
bool ParseHex(const std::string& text, std::size_t pos, std::uint32_t& pattern) {
    if (pos >= text.size())
        return false;
    pattern = 0;
    int significant = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigitValue(text[pos]);
        if (digit < 0)
            return false;
        if (significant == 0 && digit == 0)
            continue;
        if (++significant > 8)
            return false;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Decimal digits from pos to the end; false when there are none, when a character is not a
// digit or when the magnitude exceeds limit. Stops accumulating before it could overflow.
bool ParseDecimal(const std::string& text, std::size_t pos, std::uint64_t limit,
                  std::uint64_t& magnitude) {
    if (pos >= text.size())
        return false;
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (!IsDecimalDigit(c))
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit)
            return false;
    }
    return true;
}

} // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    std::size_t hexStart = 0;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X'))
        hexStart = pos + 1;
    else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        hexStart = pos + 2;

    if (hexStart != 0) {
        std::uint32_t pattern = 0;
        if (!ParseHex(text, hexStart, pattern))
            NotAnInteger(text);
        // Negating in unsigned arithmetic keeps -$80000000 defined; the conversion to a signed
        // type is modular in C++20.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    if (!ParseDecimal(text, pos, limit, magnitude))
        NotAnInteger(text);
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return static_cast<std::int32_t>(magnitude);
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

// ---------------------------------------------------------------------------------------------
// Decimal separator

namespace {

std::string& SeparatorStorage() {
    static std::string separator = ".";
    return separator;
}

} // namespace

const std::string& DecimalSeparator() {
    return SeparatorStorage();
}

void SetDecimalSeparator(const std::string& separator) {
    // An empty separator would run the integer and fraction digits together.
    SeparatorStorage() = separator.empty() ? "." : separator;
}

// ---------------------------------------------------------------------------------------------
// Floating-point text

namespace {

// snprintf of one long double in the C locale. The GUI sets the process locale from the user's
// environment, which would change the radix character that the parsing below relies on.
std::string CFormat(const char* format, int precision, long double value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t{};
    std::vector<char> buffer(64);
    int length = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
    if (length >= 0 && static_cast<std::size_t>(length) >= buffer.size()) {
        buffer.resize(static_cast<std::size_t>(length) + 1);
        length = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
    }
    if (previous)
        uselocale(previous);
    return length < 0 ? std::string()
                      : std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The decimal digits of |value| rounded to `digits` significant digits, and the exponent E of
// the rounded value written d.ddd × 10^E. Rounding is glibc's, from the exact binary value.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

Scientific ToScientific(long double value, int digits) {
    const std::string text = CFormat("%.*Le", digits - 1, std::fabs(value));
    Scientific result;
    std::size_t pos = 0;
    for (; pos < text.size() && text[pos] != 'e'; ++pos)
        if (IsDecimalDigit(text[pos]))
            result.digits += text[pos];
    if (pos + 1 < text.size())
        result.exponent = std::stoi(text.substr(pos + 1));
    return result;
}

std::string NonFiniteText(long double value) {
    if (std::isnan(value))
        return "NAN";
    return std::signbit(value) ? "-INF" : "INF";
}

// Number of characters of a UTF-8 text (a separator may take more than one byte).
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++count;
    return count;
}

} // namespace

std::string FloatToStr(long double value) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (value == 0.0L)
        return "0";

    Scientific sci = ToScientific(value, 15);
    while (sci.digits.size() > 1 && sci.digits.back() == '0')
        sci.digits.pop_back();
    const std::string& separator = DecimalSeparator();
    std::string text = std::signbit(value) ? "-" : "";

    // e of the value written 0.d1d2… × 10^e is E + 1; fixed notation for e in −3 … 15.
    if (sci.exponent >= -4 && sci.exponent <= 14) {
        if (sci.exponent < 0) {
            text += "0" + separator + std::string(static_cast<std::size_t>(-sci.exponent - 1), '0');
            text += sci.digits;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(sci.exponent) + 1;
            if (sci.digits.size() <= integerDigits) {
                text += sci.digits + std::string(integerDigits - sci.digits.size(), '0');
            } else {
                text += sci.digits.substr(0, integerDigits) + separator +
                        sci.digits.substr(integerDigits);
            }
        }
        return text;
    }

    text += sci.digits.substr(0, 1);
    if (sci.digits.size() > 1)
        text += separator + sci.digits.substr(1);
    text += "E" + std::to_string(sci.exponent);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Format

namespace {

struct Directive {
    bool leftAlign = false;
    std::size_t width = 0;
    int precision = -1; // -1: not given
    char kind = 0;      // 'f' or 'e'
};

// Width and precision beyond this are refused rather than allocated.
constexpr int kMaxFieldSize = 1000;

[[noreturn]] void BadFormat(const std::string& format) {
    throw EFormatError("Неверный формат или несовместимый аргумент: '" + format + "'");
}

// Reads the digits at pos; false when there are none or the number is too large.
bool ReadCount(const std::string& format, std::size_t& pos, int& count) {
    const std::size_t start = pos;
    count = 0;
    while (pos < format.size() && IsDecimalDigit(format[pos])) {
        count = count * 10 + (format[pos] - '0');
        if (count > kMaxFieldSize)
            return false;
        ++pos;
    }
    return pos > start;
}

// Parses the directive behind the '%' at pos; leaves pos behind its conversion letter.
Directive ParseDirective(const std::string& format, std::size_t& pos) {
    Directive directive;
    ++pos;
    if (pos < format.size() && format[pos] == '-') {
        directive.leftAlign = true;
        ++pos;
    }
    if (pos < format.size() && IsDecimalDigit(format[pos])) {
        int width = 0;
        if (!ReadCount(format, pos, width))
            BadFormat(format);
        directive.width = static_cast<std::size_t>(width);
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (!ReadCount(format, pos, directive.precision))
            BadFormat(format);
    }
    if (pos >= format.size())
        BadFormat(format);
    const char kind = format[pos];
    if (kind == 'f' || kind == 'F')
        directive.kind = 'f';
    else if (kind == 'e' || kind == 'E')
        directive.kind = 'e';
    else
        BadFormat(format);
    ++pos;
    return directive;
}

std::string FixedText(long double value, int precision) {
    std::string text = CFormat("%.*Lf", precision, value);
    // A value that rounds to zero shows no sign.
    if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, DecimalSeparator());
    return text;
}

std::string ScientificText(long double value, int precision) {
    const Scientific sci = ToScientific(value, precision < 1 ? 1 : precision);
    std::string text = value < 0.0L ? "-" : ""; // no sign on a negative zero
    text += sci.digits.substr(0, 1);
    if (sci.digits.size() > 1)
        text += DecimalSeparator() + sci.digits.substr(1);
    text += sci.exponent < 0 ? "E-" : "E+";
    std::string exponent = std::to_string(sci.exponent < 0 ? -sci.exponent : sci.exponent);
    if (exponent.size() < 3)
        exponent.insert(0, 3 - exponent.size(), '0');
    return text + exponent;
}

std::string DirectiveText(const Directive& directive, long double value) {
    std::string text;
    if (!std::isfinite(value))
        text = NonFiniteText(value);
    else if (directive.kind == 'f')
        text = FixedText(value, directive.precision < 0 ? 2 : directive.precision);
    else
        text = ScientificText(value, directive.precision < 0 ? 15 : directive.precision);

    const std::size_t length = CharacterCount(text);
    if (length < directive.width) {
        const std::string padding(directive.width - length, ' ');
        text = directive.leftAlign ? text + padding : padding + text;
    }
    return text;
}

} // namespace

std::string Format(const std::string& format, long double value) {
    std::string result;
    bool argumentUsed = false;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string::npos) {
            result.append(format, pos, std::string::npos);
            break;
        }
        result.append(format, pos, percent - pos);
        pos = percent;
        if (pos + 1 < format.size() && format[pos + 1] == '%') {
            result += '%';
            pos += 2;
            continue;
        }
        // One argument: a second directive would have nothing to show.
        const Directive directive = ParseDirective(format, pos);
        if (argumentUsed)
            BadFormat(format);
        argumentUsed = true;
        result += DirectiveText(directive, value);
    }
    return result;
}
