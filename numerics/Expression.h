// A function of x typed by the user: parsed once into a small stack program and evaluated in
// extended precision with the C library's long double functions (sinl, expl, …). The text is
// data: it is read and evaluated, never run.
//
// The grammar, by recursive descent (one function per level, the nesting depth counted before
// each level that can recurse, so that no input can overflow the stack):
//   sum     := product (("+" | "-") product)*
//   product := unary (("*" | "/") unary)*
//   unary   := ("-" | "+") unary | power
//   power   := primary ("^" unary)?          right-associative: x^2^3 = x^8, -x^2 = −(x²)
//   primary := number | "x" | "pi" | "e" | name "(" sum ("," sum)* ")" | "(" sum ")"
// Numbers are decimal with a full stop whatever the locale (2.5, 1e-3, .5), read correctly
// rounded. The functions: sin cos tan asin acos atan sinh cosh tanh asinh acosh atanh exp log
// (natural) log10 sqrt cbrt abs sign floor ceil, and pow min max hypot atan2 of two arguments.
// The members of the five series, by the check's own evaluators: P(n, x) Legendre, T(n, x)
// Chebyshev, S(n, x) = sin(nπx), C(n, x) = cos(nπx), R(n, x) = sign of cos(nπx) (the square
// wave, with the check's dead zone), where n is a whole number 0 … 2^31 − 1 not depending on x.
// Names are case-sensitive; blanks (spaces, tabs) may stand between tokens.
#pragma once

#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A refusal of an expression, or a fault while evaluating it. The message is built from a form
// (Russian, with %1, %2, … for the arguments) so that a front end can translate the form and
// fill in the same arguments; what() is the Russian message.
class EExpressionError : public Exception {
  public:
    EExpressionError(const char* form, std::vector<std::string> arguments);
    const char* Form() const { return m_form; }
    const std::vector<std::string>& Arguments() const { return m_arguments; }

  private:
    const char* m_form;
    std::vector<std::string> m_arguments;
};

// Every form an EExpressionError can carry, for the front ends' catalogues.
std::span<const char* const> ExpressionMessageForms();

// Fills %1, %2, … of the form with the arguments (the Russian message).
std::string FillExpressionForm(std::string_view form, const std::vector<std::string>& arguments);

// The longest text accepted, in characters, and the deepest nesting of parentheses, function
// calls, signs and powers.
inline constexpr std::size_t kMaxExpressionLength = 1000;
inline constexpr int kMaxExpressionDepth = 100;

// x as the fault messages show it: the shortest text that reads back as the same extended value,
// with a full stop, like the expression's own numbers.
std::string ExpressionNumberText(long double x);

class TExpression {
  public:
    // Raises EExpressionError for every refusal: empty text, limits, syntax (with the column,
    // counted in characters from 1), unknown names, wrong argument counts, bad series indices.
    static TExpression Parse(std::string_view text);

    const std::string& Text() const { return m_text; }
    bool UsesX() const { return m_usesX; }

    // The values at count abscissae: y[i] = f(x[i]), each the same operations in the same order
    // as one point alone. Faults are left in the flags (see Diagnose). Needs scratch of
    // ScratchSize(count) values; x and y may be the same array.
    std::size_t ScratchSize(std::size_t count) const { return count * m_maxStack; }
    void Evaluate(const long double* x, long double* y, std::size_t count,
                  long double* scratch) const;
    // One value; faults left in the flags. Allocates its scratch: not for loops over a grid.
    long double Value(long double x) const;

    // Runs the program at x one operation at a time and raises the EExpressionError that names
    // the first operation that faults and x; returns normally when nothing faults.
    void Diagnose(long double x) const;
    // The value at x, or the EExpressionError of its first fault.
    long double CheckedValue(long double x) const;

    // Program steps, for the limits' tests and the cost estimates of long runs.
    std::size_t Size() const { return m_code.size(); }
    // Rough cost of one evaluation in recurrence steps (a series member of index n costs n).
    std::uint64_t Cost() const { return m_cost; }

    enum class TOp : std::uint8_t {
        Number,
        X,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Function,
        Member
    };
    struct TInstruction {
        TOp Op = TOp::Number;
        std::uint8_t Function = 0; // the function or series, by its table's index
        std::int32_t Column = 0;   // where the operator or name stands, for messages
        long double Value = 0;     // the number; a member's index
    };

  private:
    friend class TExpressionParser;
    std::string m_text;
    std::vector<TInstruction> m_code;
    std::size_t m_maxStack = 1;
    std::uint64_t m_cost = 0;
    bool m_usesX = false;
};

// A value that must not depend on x (an exact integral typed as 2*sinh(1)): parsed and evaluated
// once; EExpressionError when it mentions x or faults.
long double ConstantExpressionValue(std::string_view text);
