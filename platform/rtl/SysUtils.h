// The run-time layer: integer and float conversion, formatting, the decimal separator and the
// errors that the window reports. Plain C++; strings are UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of every error the program reports; Message() is the text the user sees.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not an integer of the accepted syntax.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// A format string with an unsupported directive.
class EFormatError : public Exception {
  public:
    using Exception::Exception;
};

// Floating-point faults that the classic platform traps on.
class EMathError : public Exception {
  public:
    using Exception::Exception;
};
class EInvalidOp : public EMathError {
  public:
    EInvalidOp();
};
class EZeroDivide : public EMathError {
  public:
    EZeroDivide();
};
class EOverflow : public EMathError {
  public:
    EOverflow();
};

// A request for more memory than the machine can give.
class EOutOfMemory : public Exception {
  public:
    EOutOfMemory();
};

// The user cancelled a long command. Silent: the default handling shows no box for it.
class EAbort : public Exception {
  public:
    EAbort();
};

// Accepts: leading blanks (spaces only), at most one sign, then decimal digits or a hexadecimal
// number behind $, x, X, 0x or 0X; nothing after the digits. Decimal values must fit in 32 bits;
// hexadecimal ones have at most eight significant digits and are taken as a 32-bit pattern.
// Anything else raises EConvertError.
std::int32_t StrToInt(const std::string& text);

std::string IntToStr(std::int64_t value);

// General format, 15 significant digits, correctly rounded from the exact binary value.
std::string FloatToStr(long double value);

// One long double argument; directives %[-][width][.precision]f and %[-][width][.precision]e.
// Anything else raises EFormatError.
std::string Format(const std::string& format, long double value);

// The decimal separator used by FloatToStr and Format (a full stop by default).
const std::string& DecimalSeparator();
void SetDecimalSeparator(const std::string& separator);
