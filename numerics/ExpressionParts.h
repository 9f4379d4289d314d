// The pieces the expression's parser and its evaluator share: the message forms, the functions
// and the series' members by name, and how each is applied.
#pragma once

#include "Expression.h"
#include "Orthogonality.h"

#include <cstdint>
#include <string>

namespace expression_parts {

// ---- the messages ----

// Refusals of the text.
constexpr const char* kEmpty = "пустое выражение";
// %1 is the limit itself, not the length of the text that was refused: with a limit of 100 the
// user reads "longer than 100 characters".
constexpr const char* kTooLong = "выражение длиннее %1 знаков";
// Two numbers go in, and their order matters: %1 is the deepest level allowed, %2 the column.
constexpr const char* kTooDeep = "вложенность глубже %1 уровней в столбце %2";
constexpr const char* kMissingParen = "нет «)» в столбце %1";
constexpr const char* kUnmatchedParen = "лишняя «)» в столбце %1";
constexpr const char* kUnexpectedChar = "непонятный знак «%1» в столбце %2";
constexpr const char* kExpectedOperand = "ожидалось число, x, имя или «(» в столбце %1";
constexpr const char* kExpectedOperator = "ожидался знак действия в столбце %1";
constexpr const char* kUnknownName = "неизвестное имя «%1» в столбце %2";
// %1 stands here twice, so filling the form must replace each occurrence. For "sin" at column 3
// the name appears both in the quotes and before the sample parentheses, and %2 becomes 3.
constexpr const char* kNeedsParen = "«%1» — функция, нужны скобки: %1(…) (столбец %2)";
constexpr const char* kNotFunction = "«%1» — не функция (столбец %2)";
// %2 is the number of arguments the function accepts, not the number it was given: "atan2" at
// column 5 gives %1 = atan2, %2 = 2, %3 = 5.
constexpr const char* kArgumentCount = "«%1» принимает аргументов: %2 (столбец %3)";
constexpr const char* kBadNumber = "неполное число в столбце %1";
constexpr const char* kNumberRange = "число вне диапазона в столбце %1";
constexpr const char* kIndexDependsOnX = "индекс «%1» не должен зависеть от x (столбец %2)";
// The upper bound, the largest std::int32_t, is spelled out in the text, so a change of the
// accepted range has to be made here as well.
constexpr const char* kIndexRange =
    "индекс «%1» должен быть целым числом от 0 до 2147483647 (столбец %2)";
constexpr const char* kDecimalComma = "десятичный разделитель — точка (столбец %1)";
// Takes no placeholder: the message concerns the value as a whole and points at no column.
constexpr const char* kConstantDependsOnX = "значение не должно зависеть от x";
// Faults at a point; %1 the function or operator, %2 the abscissa.
constexpr const char* kOfNegative = "%1 от отрицательного числа при x = %2";
constexpr const char* kOfZero = "%1 от нуля при x = %2";
// Numbered differently from its neighbours: no function is named, so %1 is the abscissa and there
// is no %2.
constexpr const char* kDivisionByZero = "деление на ноль при x = %1";
constexpr const char* kDomain = "%1: аргумент вне области определения при x = %2";
constexpr const char* kPole = "%1: бесконечное значение при x = %2";
constexpr const char* kOverflow = "%1: переполнение при x = %2";
// Faults of a value without x; %1 the function or operator, %2 its column.
constexpr const char* kConstantInvalid = "%1: недопустимая операция (столбец %2)";
constexpr const char* kConstantPole = "%1: бесконечное значение (столбец %2)";
constexpr const char* kConstantOverflow = "%1: переполнение (столбец %2)";

// Holds each form declared above, and has to be extended by hand when one is added. Positions do
// not follow the declarations throughout: kConstantDependsOnX comes before kDecimalComma here.
constexpr const char* kForms[] = {kEmpty,
                                  kTooLong,
                                  kTooDeep,
                                  kMissingParen,
                                  kUnmatchedParen,
                                  kUnexpectedChar,
                                  kExpectedOperand,
                                  kExpectedOperator,
                                  kUnknownName,
                                  kNeedsParen,
                                  kNotFunction,
                                  kArgumentCount,
                                  kBadNumber,
                                  kNumberRange,
                                  kIndexDependsOnX,
                                  kIndexRange,
                                  kConstantDependsOnX,
                                  kDecimalComma,
                                  kOfNegative,
                                  kOfZero,
                                  kDivisionByZero,
                                  kDomain,
                                  kPole,
                                  kOverflow,
                                  kConstantInvalid,
                                  kConstantPole,
                                  kConstantOverflow};

// ---- the functions ----

enum class TFn : std::uint8_t {
    // The enumerators run in the same order as the rows of kFunctions, so a value equals its row's
    // index: Sin is 0, Pow 21, Atan2 25. Insert a new function at the same place in both to keep
    // it so.
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
    Asinh,
    Acosh,
    Atanh,
    Exp,
    Log,
    Log10,
    Sqrt,
    Cbrt,
    Abs,
    Sign,
    Floor,
    Ceil,
    // From here on the functions take two arguments; those before take one.
    Pow,
    Min,
    Max,
    Hypot,
    Atan2
};

// Ties a function's enumerator to its spelling in the text and to its number of arguments.
struct TFunctionInfo {
    TFn Fn;
    const char* Name;
    // 1 or 2 in the table, matching the operands of Apply1 and Apply2.
    int Arity;
};

// Some names begin with another row's whole name ("log" and "log10", "atan" and "atan2"), so a
// lookup has to compare complete names, not prefixes.
constexpr TFunctionInfo kFunctions[] = {
    {TFn::Sin, "sin", 1},     {TFn::Cos, "cos", 1},     {TFn::Tan, "tan", 1},
    {TFn::Asin, "asin", 1},   {TFn::Acos, "acos", 1},   {TFn::Atan, "atan", 1},
    {TFn::Sinh, "sinh", 1},   {TFn::Cosh, "cosh", 1},   {TFn::Tanh, "tanh", 1},
    {TFn::Asinh, "asinh", 1}, {TFn::Acosh, "acosh", 1}, {TFn::Atanh, "atanh", 1},
    {TFn::Exp, "exp", 1},     {TFn::Log, "log", 1},     {TFn::Log10, "log10", 1},
    {TFn::Sqrt, "sqrt", 1},   {TFn::Cbrt, "cbrt", 1},   {TFn::Abs, "abs", 1},
    {TFn::Sign, "sign", 1},   {TFn::Floor, "floor", 1}, {TFn::Ceil, "ceil", 1},
    {TFn::Pow, "pow", 2},     {TFn::Min, "min", 2},     {TFn::Max, "max", 2},
    {TFn::Hypot, "hypot", 2}, {TFn::Atan2, "atan2", 2}};

// The series' members, by the letters the help names them with.
struct TMemberInfo {
    TSeries Series;
    const char* Name;
};
// Capital letters keep the members apart from the functions, whose names are all lower case. Each
// row carries its TSeries, so the rows need not follow that enum's order.
constexpr TMemberInfo kMembers[] = {{TSeries::Legendre, "P"},
                                    {TSeries::Chebyshev, "T"},
                                    {TSeries::Sine, "S"},
                                    {TSeries::Cosine, "C"},
                                    {TSeries::SquareWave, "R"}};

// One operand, hence for the functions whose Arity is 1.
long double Apply1(TFn fn, long double a);
long double Apply2(TFn fn, long double a, long double b);
// The index arrives as a long double, like any other operand; that type holds each integer from 0
// to 2147483647 exactly.
long double ApplyMember(TSeries series, long double index, long double a);
const char* OperatorName(TExpression::TOp op);
std::string Column(std::int32_t column);

} // namespace expression_parts
