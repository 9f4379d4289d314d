/*
 * Runs expressions of x that are held as postfix steps and turns floating-point faults into
 * messages. Evaluate carries out each step over a whole block of points, with intermediate values
 * in the caller's scratch, and leaves faults in the floating-point flags. CheckedValue computes
 * one point that way, looks at the flags and, on a fault, calls Diagnose, which repeats the
 * program step by step to find the operation to blame. Both runners read m_code and share Apply1,
 * Apply2 and ApplyMember, so a new kind of step has to be added to both with the same operand
 * order.
 */
#include "Expression.h"

#include "Math.h"
#include "Orthogonality.h"
#include "Polynomials.h"

#include "ExpressionParts.h"
#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <system_error>

namespace expression_parts {

// Domains are not tested here: the library function raises its flag and returns a NaN or an
// infinity, and CheckedValue or Diagnose reads the flags later. For example acosl(2) raises
// FE_INVALID and logl(0) raises FE_DIVBYZERO.
long double Apply1(TFn fn, long double a) {
    switch (fn) {
    case TFn::Sin:
        return sinl(a);
    case TFn::Cos:
        return cosl(a);
    case TFn::Tan:
        return tanl(a);
    case TFn::Asin:
        return asinl(a);
    case TFn::Acos:
        return acosl(a);
    case TFn::Atan:
        return atanl(a);
    case TFn::Sinh:
        return sinhl(a);
    case TFn::Cosh:
        return coshl(a);
    case TFn::Tanh:
        return tanhl(a);
    case TFn::Asinh:
        return asinhl(a);
    case TFn::Acosh:
        return acoshl(a);
    case TFn::Atanh:
        return atanhl(a);
    case TFn::Exp:
        return expl(a);
    case TFn::Log:
        return logl(a);
    case TFn::Log10:
        return log10l(a);
    case TFn::Sqrt:
        return sqrtl(a);
    case TFn::Cbrt:
        return cbrtl(a);
    case TFn::Abs:
        return fabsl(a);
    case TFn::Sign:
        // Quiet comparisons: a NaN (already flagged where it arose) gives NaN, not a new flag.
        return __builtin_isgreater(a, 0.0L) ? 1.0L : __builtin_isless(a, 0.0L) ? -1.0L : a;
    case TFn::Floor:
        return floorl(a);
    case TFn::Ceil:
        return ceill(a);
    default:
        return a;
    }
}

// fminl and fmaxl return the other operand when one is a NaN, so an earlier fault can vanish from
// the value. The flag it raised stays set, which is why faults are looked for in the flags and not
// in the result.
long double Apply2(TFn fn, long double a, long double b) {
    switch (fn) {
    case TFn::Pow:
        return powl(a, b);
    case TFn::Min:
        return fminl(a, b);
    case TFn::Max:
        return fmaxl(a, b);
    case TFn::Hypot:
        return hypotl(a, b);
    case TFn::Atan2:
        return atan2l(a, b);
    default:
        return a;
    }
}

// A member by the check's own evaluators: LegendreP, ChebyshevT and the trigonometric factor.
long double ApplyMember(TSeries series, long double index, long double a) {
    // The index is a whole number from 0 to 2^31 − 1, checked when the parser built the step, so
    // the narrowing casts below are exact.
    switch (series) {
    case TSeries::Legendre:
        return LegendreP(static_cast<std::int32_t>(index), a);
    case TSeries::Chebyshev:
        return ChebyshevT(static_cast<std::int32_t>(index), a);
    default:
        return TrigFactor(series, index, a);
    }
}

// Subtract and Negate share a sign; in the messages for constant expressions the column tells them
// apart. Function and Member steps get their names from their own tables in Diagnose.
const char* OperatorName(TExpression::TOp op) {
    switch (op) {
    case TExpression::TOp::Add:
        return "+";
    case TExpression::TOp::Subtract:
    case TExpression::TOp::Negate:
        return "-";
    case TExpression::TOp::Multiply:
        return "*";
    case TExpression::TOp::Divide:
        return "/";
    case TExpression::TOp::Power:
        return "^";
    default:
        return "";
    }
}

std::string Column(std::int32_t column) {
    return std::to_string(column);
}

} // namespace expression_parts

using namespace expression_parts;

// ---- messages ----

EExpressionError::EExpressionError(const char* form, std::vector<std::string> arguments)
    : Exception(FillExpressionForm(form, arguments)), m_form(form),
      m_arguments(std::move(arguments)) {}

std::span<const char* const> ExpressionMessageForms() {
    return kForms;
}

// Walks the form once and never rescans inserted text, so an argument that itself contains %1
// stays as it is. A placeholder is a single digit: %10 reads as %1 followed by 0. One with no
// matching argument, such as %3 when two are given, is copied literally.
std::string FillExpressionForm(std::string_view form, const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
            const std::size_t k = static_cast<std::size_t>(form[i + 1] - '1');
            if (k < arguments.size()) {
                text += arguments[k];
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

std::string ExpressionNumberText(long double x) {
    // Fixed notation for the magnitudes a grid or a node has, as 0.5 or 100000.
    const long double magnitude = fabsl(x);
    // An infinity or a NaN fails both tests and takes the general format, as do very small and
    // very large values.
    const bool fixed = magnitude == 0 || (magnitude >= 1e-5L && magnitude < 1e15L);
    char buffer[96];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, x,
                      fixed ? std::chars_format::fixed : std::chars_format::general);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// ---- evaluation ----

void TExpression::Evaluate(const long double* x, long double* y, std::size_t count,
                           long double* scratch) const {
    // A binary step writes its result over the lower operand and releases the upper slot. For 1 +
    // 2*x at x = 3 the slots go 1; 1 2; 1 2 3; 1 6; 7. The program must leave one value in slot 0,
    // and scratch must cover its deepest point, which m_maxStack records.
    std::size_t top = 0; // slots in use; slot s holds count values at scratch + s·count
    const auto slot = [&](std::size_t s) { return scratch + s * count; };
    for (const TInstruction& step : m_code) {
        switch (step.Op) {
        case TOp::Number: {
            // A constant is spread over the whole block, so the binary loops need no special case
            // for a scalar operand.
            std::fill_n(slot(top++), count, step.Value);
            break;
        }
        case TOp::X: {
            std::copy_n(x, count, slot(top++));
            break;
        }
        case TOp::Negate: {
            long double* a = slot(top - 1);
            for (std::size_t i = 0; i < count; ++i) {
                a[i] = -a[i];
            }
            break;
        }
        case TOp::Add:
        case TOp::Subtract:
        case TOp::Multiply:
        case TOp::Divide:
        case TOp::Power: {
            long double* a = slot(top - 2);
            const long double* b = slot(top - 1);
            --top;
            // The operation is chosen once per step, outside the loops over the points. Here a is
            // the left operand and b the right; Diagnose names them the other way round.
            switch (step.Op) {
            case TOp::Add:
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = a[i] + b[i];
                }
                break;
            case TOp::Subtract:
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = a[i] - b[i];
                }
                break;
            case TOp::Multiply:
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = a[i] * b[i];
                }
                break;
            case TOp::Divide:
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = a[i] / b[i];
                }
                break;
            default:
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = powl(a[i], b[i]);
                }
                break;
            }
            break;
        }
        case TOp::Function: {
            const TFunctionInfo& info = kFunctions[step.Function];
            if (info.Arity == 1) {
                long double* a = slot(top - 1);
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = Apply1(info.Fn, a[i]);
                }
            } else {
                long double* a = slot(top - 2);
                const long double* b = slot(top - 1);
                --top;
                for (std::size_t i = 0; i < count; ++i) {
                    a[i] = Apply2(info.Fn, a[i], b[i]);
                }
            }
            break;
        }
        case TOp::Member: {
            long double* a = slot(top - 1);
            // For a Member step, Function indexes kMembers rather than kFunctions, and Value holds
            // the index n of the member.
            const TSeries series = kMembers[step.Function].Series;
            for (std::size_t i = 0; i < count; ++i) {
                a[i] = ApplyMember(series, step.Value, a[i]);
            }
            break;
        }
        }
    }
    // y is first written here, after the last read of x, and that is what lets both be the same
    // array.
    std::copy_n(slot(0), count, y);
}

long double TExpression::Value(long double x) const {
    std::vector<long double> scratch(ScratchSize(1));
    long double y = 0;
    Evaluate(&x, &y, 1, scratch.data());
    return y;
}

void TExpression::Diagnose(long double x) const {
    // Underflow and inexact results are left out on purpose of the mask: exp(-20000) may round to
    // 0 without counting as a fault.
    constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    std::vector<long double> stack;
    stack.reserve(m_maxStack);
    const std::string where = ExpressionNumberText(x);
    for (const TInstruction& step : m_code) {
        // The operands, for the message's choice.
        const std::size_t top = stack.size();
        // a is the top of the stack, so the right operand of a binary step or the argument of a
        // unary one, and b is the left operand. For 1/x at x = 0, a = 0 and b = 1. Both are
        // copies, so they still hold the operands after the step has overwritten the stack.
        const long double a = top >= 1 ? stack[top - 1] : 0.0L;
        const long double b = top >= 2 ? stack[top - 2] : 0.0L;
        // The flags are sticky; without clearing them before each step, an earlier one could be
        // blamed on this operation.
        std::feclearexcept(kFaults);
        switch (step.Op) {
        case TOp::Number:
            stack.push_back(step.Value);
            break;
        case TOp::X:
            stack.push_back(x);
            break;
        case TOp::Negate:
            stack[top - 1] = -a;
            break;
        case TOp::Add:
        case TOp::Subtract:
        case TOp::Multiply:
        case TOp::Divide:
        case TOp::Power: {
            // pop_back removes the element above this one, so the reference stays valid.
            long double& result = stack[top - 2];
            stack.pop_back();
            if (step.Op == TOp::Add) {
                result = b + a;
            } else if (step.Op == TOp::Subtract) {
                result = b - a;
            } else if (step.Op == TOp::Multiply) {
                result = b * a;
            } else if (step.Op == TOp::Divide) {
                result = b / a;
            } else {
                result = powl(b, a);
            }
            break;
        }
        case TOp::Function:
            if (kFunctions[step.Function].Arity == 1) {
                stack[top - 1] = Apply1(kFunctions[step.Function].Fn, a);
            } else {
                // After the pop the stack has top − 1 values, so index top − 2 is its last
                // element, where the result belongs.
                stack.pop_back();
                stack[top - 2] = Apply2(kFunctions[step.Function].Fn, b, a);
            }
            break;
        case TOp::Member:
            stack[top - 1] = ApplyMember(kMembers[step.Function].Series, step.Value, a);
            break;
        }
        const int raised = std::fetestexcept(kFaults);
        std::feclearexcept(kFaults);
        if (raised == 0) {
            continue;
        }
        std::string name;
        if (step.Op == TOp::Function) {
            name = kFunctions[step.Function].Name;
        } else if (step.Op == TOp::Member) {
            name = kMembers[step.Function].Name;
        } else {
            name = OperatorName(step.Op);
        }
        // Without x in the expression the abscissa means nothing to the user, so the message gives
        // the column instead. The test is on the whole expression: in x + log(-1) the fault is
        // reported with the value of x, although the logarithm does not depend on it.
        if (!m_usesX) {
            const char* form = (raised & FE_INVALID)     ? kConstantInvalid
                               : (raised & FE_DIVBYZERO) ? kConstantPole
                                                         : kConstantOverflow;
            throw EExpressionError(form, {name, Column(step.Column)});
        }
        const bool logarithm =
            step.Op == TOp::Function && (kFunctions[step.Function].Fn == TFn::Log ||
                                         kFunctions[step.Function].Fn == TFn::Log10);
        const bool root = step.Op == TOp::Function && kFunctions[step.Function].Fn == TFn::Sqrt;
        // The operand is looked at before the flags, for a more exact message: log(x) at x = -1
        // gives kOfNegative with "log" and "-1", where FE_INVALID alone would give kDomain.
        if ((logarithm || root) && a < 0) {
            throw EExpressionError(kOfNegative, {name, where});
        }
        if (logarithm && a == 0) {
            throw EExpressionError(kOfZero, {name, where});
        }
        // This has to come before the flag tests, because 0/0 raises FE_INVALID and 1/0 raises
        // FE_DIVBYZERO, and both should read as a division by zero.
        if (step.Op == TOp::Divide && a == 0) {
            throw EExpressionError(kDivisionByZero, {where});
        }
        // What remains is sorted by flag, with overflow last: acos(2) ends in kDomain, 0^(-1) in
        // kPole and exp(20000) in kOverflow.
        if (raised & FE_INVALID) {
            throw EExpressionError(kDomain, {name, where});
        }
        if (raised & FE_DIVBYZERO) {
            throw EExpressionError(kPole, {name, where});
        }
        throw EExpressionError(kOverflow, {name, where});
    }
}

long double TExpression::CheckedValue(long double x) const {
    // Flags left by earlier work would look like a fault of this expression, so they are cleared
    // first. The slower run by single steps is paid for only when the quick one has raised
    // something.
    ClearMathFlags();
    const long double y = Value(x);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
        Diagnose(x);
        CheckMathFlags(); // a fault the steps alone do not show: the plain error
    }
    return y;
}

// Dependence on x is judged by the text, not by the value, so x - x is refused although it is
// constant. The 0 passed as the abscissa is never read, because such a program has no X step.
long double ConstantExpressionValue(std::string_view text) {
    const TExpression expression = TExpression::Parse(text);
    if (expression.UsesX()) {
        throw EExpressionError(kConstantDependsOnX, {});
    }
    return expression.CheckedValue(0.0L);
}
