#include "NumberText.h"

#include <charconv>

std::string ShortestText(long double value) {
    // The shortest round-trip form of an extended value has at most 21 significant digits, an
    // exponent of up to 4950 and a few signs and points.
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
