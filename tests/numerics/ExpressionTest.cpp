// The typed expression: precedence against C++'s own operators in the same order, numbers read
// the same in every locale, every refusal as a message with its column, faults naming the
// operation and x, and random input that never ends in anything but a message.
#include "Expression.h"

#include "NumericsTestSupport.h"
#include "Orthogonality.h"
#include "Polynomials.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using numerics_test::SameBits;

namespace {

// Taken in long double because the cases that use pi are compared bit for bit; a constant rounded
// to double first would miss the low bits.
constexpr long double kPi = std::numbers::pi_v<long double>;

// One text evaluated at X and held against Expected. A text without x still gets an X, which then
// has no effect on the result.
struct TValueCase {
    const char* Name;
    const char* Text;
    long double X;
    long double Expected; // the same operations written in C++, in the same order
};

// Comparing bits instead of allowing a tolerance means that a grouping which changes only the last
// rounding still fails. Most cases use x = 0.375, so "x-1-2" must give (0.375 - 1) - 2 = -2.625,
// where grouping from the right would give 1.375.
TEST(ExpressionTest, PrecedenceAndFunctionsGiveTheBitsOfTheSameOperationsWrittenOut) {
    // Exact in binary, and opaque, so that the expected values come from the same library calls
    // at run time, not from the compiler's own correctly rounded folding.
    volatile long double opaque = 0.375L;
    // One read of the volatile is enough: x is an ordinary constant from here on, but the compiler
    // cannot know its value and so cannot fold expressions that use it.
    const long double x = opaque;
    // Operands are chosen so that a wrong grouping changes the value: 2^3^2 is 2^9 = 512 and not
    // 8^2 = 64, and -x^2 at 3 is -9 and not 9. In "pow(x, 1/3)" the quotient must be a long double
    // division, as an integer one would turn the power into 1.
    const TValueCase cases[] = {
        {"product before sum", "2+3*x", x, 2.0L + 3.0L * x},
        {"sum is left-associative", "x-1-2", x, (x - 1.0L) - 2.0L},
        {"quotient is left-associative", "1/x/3", x, (1.0L / x) / 3.0L},
        {"power is right-associative", "2^3^2", x, 512.0L},
        {"x^2^3 is x^8", "x^2^3", 2.0L, 256.0L},
        {"sign below power", "-x^2", 3.0L, -9.0L},
        {"sign of a literal below power", "-2^2", x, -4.0L},
        {"negative exponent", "2^-1", x, 0.5L},
        {"sign after product", "x*-x", x, x * -x},
        {"double sign", "--x", x, x},
        {"unary plus", "+x", x, x},
        {"parentheses", "(2+3)*x", x, (2.0L + 3.0L) * x},
        {"power of a product", "(2*x)^2", x, powl(2.0L * x, 2.0L)},
        {"blanks and tabs", " 2 *\tx ", x, 2.0L * x},
        {"fraction", "2.5", x, 2.5L},
        {"leading point", ".1", x, 0.1L},
        {"exponent", "1e-3", x, 1e-3L},
        {"exponent with capital and sign", "12.5E+2", x, 1250.0L},
        {"many digits, correctly rounded", "0.1000000000000000000000001", x,
         0.1000000000000000000000001L},
        {"pi", "pi", x, kPi},
        {"e", "e", x, std::numbers::e_v<long double>},
        {"sin", "sin(pi*x)", x, sinl(kPi * x)},
        {"nested calls", "exp(log(x)*2)", x, expl(logl(x) * 2.0L)},
        {"atan2 takes y first", "atan2(1, x)", x, atan2l(1.0L, x)},
        {"hypot", "hypot(3, 4)", x, 5.0L},
        {"min", "min(x, -1)", x, -1.0L},
        {"max", "max(x, -1)", x, x},
        {"pow", "pow(x, 1/3)", x, powl(x, 1.0L / 3.0L)},
        {"log10", "log10(x)", x, log10l(x)},
        {"abs and sign", "abs(-x)*sign(-x)", x, -x},
        {"floor and ceil", "floor(-x)+ceil(x)", x, 0.0L},
        {"cbrt", "cbrt(-27)", x, -3.0L},
        {"Legendre member", "P(7, x)", x, LegendreP(7, x)},
        {"Chebyshev member", "T(9, x)", x, ChebyshevT(9, x)},
        {"sine member", "S(3, x)", x, TrigFactor(TSeries::Sine, 3.0L, x)},
        {"cosine member", "C(3, x)", x, TrigFactor(TSeries::Cosine, 3.0L, x)},
        {"square-wave member", "R(2, x)", x, TrigFactor(TSeries::SquareWave, 2.0L, x)},
        {"index from an expression", "P(2*3, x)", x, LegendreP(6, x)},
        {"member of an expression", "P(2, 2*x-1)", x, LegendreP(2, 2.0L * x - 1.0L)},
    };
    // Cases are checked with EXPECT, so one wrong value does not hide the results of those after
    // it.
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TExpression f = TExpression::Parse(c.Text);
        EXPECT_TRUE(SameBits(f.CheckedValue(c.X), c.Expected));
    }
}

// The locale belongs to the whole process, so the order matters: remember the current one, switch,
// parse, switch back, and only then compare the parsed values.
TEST(ExpressionTest, NumbersReadWithAFullStopUnderACommaLocale) {
    // A null locale argument only asks for the current name. The result is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so the early return of this ASSERT has
    // nothing to restore.
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "the test needs ru_RU.UTF-8";
    // The locale's own separator is a comma: a locale-bound reader would stop at the full stop.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    const long double half = TExpression::Parse("2.5").CheckedValue(0);
    const long double small = TExpression::Parse("1.25e-3").CheckedValue(0);
    // "2,5" must be refused even here, where the locale itself would read it as two and a half.
    bool commaRefused = false;
    try {
        TExpression::Parse("2,5");
    } catch (const EExpressionError&) {
        commaRefused = true;
    }
    // Without this, tests run later in the same process would inherit the comma.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_TRUE(SameBits(half, 2.5L));
    EXPECT_TRUE(SameBits(small, 1.25e-3L));
    EXPECT_TRUE(commaRefused);
}

// Text and Message are strings rather than pointers because several texts are built at run time,
// the longest from 60001 characters.
struct TRefusalCase {
    const char* Name;
    std::string Text;
    std::string Message;
};

// Columns count from 1, and something missing at the end is reported one past the last character:
// "exp(x" has five characters, so its missing parenthesis is in column 6.
TEST(ExpressionTest, EveryRefusalIsAMessageNamingWhereAndWhat) {
    // Longer than the 100 levels allowed. The refusal comes on the way in, right after the 101st
    // opening: column 102 for parentheses or signs of one character each.
    const std::string deep(150, '(');
    // Whole messages are expected, so a change of wording, column or limit must be made here too.
    // Limits are tried just outside where that matters: 2^31 is one more than the largest index,
    // 2147483647. The text of 30000 parentheses also breaks the nesting limit, yet must be refused
    // for its length, which fixes the order of those two checks.
    const TRefusalCase cases[] = {
        {"empty", "", "пустое выражение"},
        {"blank", "   ", "пустое выражение"},
        {"missing parenthesis", "exp(x", "нет «)» в столбце 6"},
        {"missing parentheses", "((((x", "нет «)» в столбце 6"},
        {"unmatched parenthesis", "x)", "лишняя «)» в столбце 2"},
        {"unknown function", "foo(x)", "неизвестное имя «foo» в столбце 1"},
        {"names are case-sensitive", "1+Sin(x)", "неизвестное имя «Sin» в столбце 3"},
        {"unknown variable", "x*y", "неизвестное имя «y» в столбце 3"},
        {"no implicit product", "2 x", "ожидался знак действия в столбце 3"},
        {"operand missing at the end", "2+", "ожидалось число, x, имя или «(» в столбце 3"},
        {"empty parentheses", "()", "ожидалось число, x, имя или «(» в столбце 2"},
        {"two operators", "2*/x", "ожидалось число, x, имя или «(» в столбце 3"},
        {"function without parentheses", "sin x",
         "«sin» — функция, нужны скобки: sin(…) (столбец 1)"},
        {"too few arguments", "pow(x)", "«pow» принимает аргументов: 2 (столбец 1)"},
        {"too many arguments", "sin(1, 2)", "«sin» принимает аргументов: 1 (столбец 1)"},
        {"member with one argument", "P(3)", "«P» принимает аргументов: 2 (столбец 1)"},
        {"x is no function", "x(2)", "«x» — не функция (столбец 1)"},
        {"incomplete exponent", "1e+", "неполное число в столбце 1"},
        {"lone point", "2*.", "неполное число в столбце 3"},
        {"number too large", "1e5000", "число вне диапазона в столбце 1"},
        {"number too small", "x+1e-5000", "число вне диапазона в столбце 3"},
        {"typographic minus, counted in characters", "x − 1", "непонятный знак «−» в столбце 3"},
        {"pi as a letter", "2*π", "непонятный знак «π» в столбце 3"},
        {"comma as a decimal separator", "x+2,5", "десятичный разделитель — точка (столбец 4)"},
        {"index depends on x", "P(x, x)", "индекс «P» не должен зависеть от x (столбец 1)"},
        {"negative index", "T(-1, x)",
         "индекс «T» должен быть целым числом от 0 до 2147483647 (столбец 1)"},
        {"fractional index", "P(2.5, x)",
         "индекс «P» должен быть целым числом от 0 до 2147483647 (столбец 1)"},
        {"index beyond 32 bits", "P(2^31, x)",
         "индекс «P» должен быть целым числом от 0 до 2147483647 (столбец 1)"},
        {"index faults", "P(log(-1), x)", "log: недопустимая операция (столбец 3)"},
        {"deep parentheses", deep + "x" + std::string(150, ')'),
         "вложенность глубже 100 уровней в столбце 102"},
        {"30 000 deep, refused by length", std::string(30000, '(') + "x" + std::string(30000, ')'),
         "выражение длиннее 1000 знаков"},
        {"deep signs", std::string(150, '-') + "x", "вложенность глубже 100 уровней в столбце 102"},
        {"deep powers",
         "x" +
             [] {
                 // Each "^x" adds two characters after the first x, so the 101st "^" stands in
                 // column 202 and its operand in 203, the column expected. Since powers group from
                 // the right, each one nests inside the one before.
                 std::string chain;
                 for (int i = 0; i < 150; ++i) {
                     chain += "^x";
                 }
                 return chain;
             }(),
         "вложенность глубже 100 уровней в столбце 203"},
        {"deep calls",
         [] {
             // Every "sin(" takes four characters: 101 of them fill columns 1 to 404, and the
             // refusal names column 405.
             std::string calls;
             for (int i = 0; i < 150; ++i) {
                 calls += "sin(";
             }
             return calls + "x" + std::string(150, ')');
         }(),
         "вложенность глубже 100 уровней в столбце 405"},
    };
    for (const TRefusalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            TExpression::Parse(c.Text);
            ADD_FAILURE() << "accepted";
        } catch (const EExpressionError& error) {
            EXPECT_EQ(error.what(), c.Message);
            // The message is also rebuilt from its form and arguments, and both routes must give
            // the same text, so a change to one has to be matched in the other.
            EXPECT_EQ(FillExpressionForm(error.Form(), error.Arguments()), c.Message);
        }
    }
}

// A null Message marks a text that must evaluate at X without a fault.
struct TFaultCase {
    const char* Text;
    long double X;
    const char* Message;
};

// The first faulting operation must be named even when later ones would hide or change the result:
// exp(x)-exp(x) at 1e5 would end as infinity minus infinity, but the overflow of exp is reported.
// In x*1e4000*1e4000 the first product still fits an extended long double and the second, 1e8000,
// does not, so the fault is the product's.
TEST(ExpressionTest, AFaultNamesTheFirstOperationThatFaultsAndX) {
    const TFaultCase cases[] = {
        {"log(x)", -1.0L, "log от отрицательного числа при x = -1"},
        {"log10(x)", 0.0L, "log10 от нуля при x = 0"},
        {"sqrt(x)*0", -0.5L, "sqrt от отрицательного числа при x = -0.5"},
        {"1/x", 0.0L, "деление на ноль при x = 0"},
        {"x/x", 0.0L, "деление на ноль при x = 0"},
        {"exp(x)", 20000.0L, "exp: переполнение при x = 20000"},
        {"asin(x)", 1.5L, "asin: аргумент вне области определения при x = 1.5"},
        {"atanh(x)", 1.0L, "atanh: бесконечное значение при x = 1"},
        {"pow(x, 0.5)", -1.0L, "pow: аргумент вне области определения при x = -1"},
        {"x^-1", 0.0L, "^: бесконечное значение при x = 0"},
        {"x*1e4000*1e4000", 1.0L, "*: переполнение при x = 1"},
        {"exp(x)-exp(x)", 1e5L, "exp: переполнение при x = 100000"},
        {"x+1", 1.0L, nullptr},
    };
    for (const TFaultCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Parsed outside the try: these texts are valid, and only their evaluation may raise the
        // expected error.
        const TExpression f = TExpression::Parse(c.Text);
        try {
            f.CheckedValue(c.X);
            EXPECT_EQ(c.Message, nullptr) << "no fault reported";
        } catch (const EExpressionError& error) {
            // Stops here on a fault in a case that expects none, showing the fault's own text
            // instead of comparing it with a null pointer.
            ASSERT_NE(c.Message, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

// With no x to report, a fault here gives the column of its operation instead: the "/" of "1/0" is
// in column 2, and the name sqrt starts in column 1.
TEST(ExpressionTest, AValueWithoutXIsEvaluatedOnceAndRefusesX) {
    EXPECT_TRUE(SameBits(ConstantExpressionValue("2*sinh(1)"), 2.0L * sinhl(1.0L)));
    const struct {
        const char* Text;
        const char* Message;
    } refused[] = {{"2*x", "значение не должно зависеть от x"},
                   {"1/0", "/: бесконечное значение (столбец 2)"},
                   {"sqrt(-1)", "sqrt: недопустимая операция (столбец 1)"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Text);
        try {
            ConstantExpressionValue(c.Text);
            ADD_FAILURE() << "accepted";
        } catch (const EExpressionError& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

// A random expression of the grammar, depth levels deep at most.
std::string RandomExpression(std::mt19937_64& random, int depth) {
    // x is listed twice, so a fifth of the leaves depend on it. The 0 helps to provoke divisions
    // by zero and logarithms of zero.
    static const char* const kLeaves[] = {"x",    "x",    "2", "0.5", "1e3",
                                          "3.25", "1e-2", "0", "pi",  "e"};
    static const char* const kOperators[] = {"+", "-", "*", "/", "^"};
    static const char* const kFunctions1[] = {
        "sin",   "cos", "tan", "asin",  "acos", "atan", "sinh", "cosh", "tanh",  "asinh", "acosh",
        "atanh", "exp", "log", "log10", "sqrt", "cbrt", "abs",  "sign", "floor", "ceil"};
    static const char* const kFunctions2[] = {"pow", "min", "max", "hypot", "atan2"};
    static const char* const kMembers[] = {"P", "T", "S", "C", "R"};
    const auto pick = [&random](const auto& table) {
        return std::string(table[random() % std::size(table)]);
    };
    // At depth 0 only a leaf can be chosen, which ends the recursion. Above that, one draw in
    // seven is a leaf and two in seven are a binary operator.
    switch (depth <= 0 ? 0 : random() % 7) {
    case 0:
        return pick(kLeaves);
    case 1:
    case 2:
        // The operands are joined without parentheses, so the parser may group them differently:
        // "x+2" and "3" joined by "*" read as x+2*3. That is harmless here, as no expected value
        // is derived from the generated structure.
        return RandomExpression(random, depth - 1) + pick(kOperators) +
               RandomExpression(random, depth - 1);
    case 3:
        return "-" + RandomExpression(random, depth - 1);
    case 4:
        return "(" + RandomExpression(random, depth - 1) + ")";
    case 5:
        return pick(kFunctions1) + "(" + RandomExpression(random, depth - 1) + ")";
    default:
        if (random() % 2 == 0) {
            return pick(kFunctions2) + "(" + RandomExpression(random, depth - 1) + ", " +
                   RandomExpression(random, depth - 1) + ")";
        }
        // The index is written as a literal from 0 to 11, because an index that depends on x or is
        // not a whole number would be refused.
        return pick(kMembers) + "(" + std::to_string(random() % 12) + ", " +
               RandomExpression(random, depth - 1) + ")";
    }
}

// Random texts: a third from the grammar, a third from the grammar with one character deleted or
// one piece inserted, a third pieces strung together. Parsing ends in a program or a message,
// never anything else, and a program gives at every x the same bits evaluated in a block as
// alone, or a message naming its fault.
TEST(ExpressionTest, RandomTextsEndInAValueOrAMessage) {
    // Unclosed calls, a lone "1e", ".." and the unknown name y lead to refusals, while ")" appears
    // twice to give opened parentheses a better chance of closing. Two factors of 9e4000 overflow
    // an extended long double.
    static const char* const kPieces[] = {
        "x",    "x",    "2",      "0.5",  "1e3",    "pi",  "e",    "+",      "-",     "*",
        "/",    "^",    "(",      ")",    ")",      ",",   "sin(", "log(",   "sqrt(", "pow(",
        "P(3,", "T(2,", "atan2(", "abs(", "1/",     "x^2", " ",    "y",      "−",     "1e",
        "..",   "S(1,", "max(",   "exp(", "acosh(", "0",   "R(4,", "floor(", "C(0,",  "9e4000"};
    // The fixed seed lets a failing run be repeated with the same build; the trace below shows the
    // text itself.
    std::mt19937_64 random(123242);
    // Points picked to meet the edges of domains: 0 for quotients and logarithms, -1 and 1 for
    // atanh, 3 for asin and acos, and negative values for sqrt.
    const long double xs[] = {-1.0L, -0.625L, 0.0L, 0.25L, 1.0L, 3.0L};
    int parsed = 0;
    int faults = 0;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        if (i % 3 == 2) {
            // At least one piece, at most 24.
            const std::size_t pieces = 1 + random() % 24;
            for (std::size_t k = 0; k < pieces; ++k) {
                text += kPieces[random() % std::size(kPieces)];
            }
        } else {
            // Five levels give at most 407 characters: a leaf has up to 4, and each level at most
            // doubles the length and adds 9, as in "atan2(", ", " and ")". The texts therefore
            // stay under the limit of 1000.
            text = RandomExpression(random, 5);
            if (i % 3 == 1) {
                // The generated text has at least one character, so the remainder is defined and
                // the position lies inside the text. Erasing from a text of one character leaves
                // it empty, which Parse must answer with a message.
                const std::size_t at = random() % text.size();
                if (random() % 2 == 0) {
                    text.erase(at, 1);
                } else {
                    text.insert(at, kPieces[random() % std::size(kPieces)]);
                }
            }
        }
        SCOPED_TRACE(text);
        // Declared outside the try so that the parsed program is still there for the evaluation
        // below.
        TExpression f;
        try {
            // Only EExpressionError counts as a refusal; an exception of another type is not
            // caught here and fails the test.
            f = TExpression::Parse(text);
        } catch (const EExpressionError& error) {
            EXPECT_FALSE(std::string(error.what()).empty());
            continue;
        }
        ++parsed;
        std::vector<long double> block(std::size(xs));
        // The caller provides the working space, whose size depends on both the program and the
        // number of points in the block.
        std::vector<long double> scratch(f.ScratchSize(block.size()));
        // This call stands outside any try, so a fault at one point must not throw: the block has
        // to run through all six points.
        f.Evaluate(xs, block.data(), block.size(), scratch.data());
        for (std::size_t k = 0; k < std::size(xs); ++k) {
            try {
                // A faulting point throws here before the comparison, so what the block holds at
                // that point is left unchecked.
                const long double alone = f.CheckedValue(xs[k]);
                EXPECT_TRUE(SameBits(block[k], alone));
            } catch (const EExpressionError& error) {
                EXPECT_FALSE(std::string(error.what()).empty());
                ++faults;
            }
        }
    }
    // The walk reaches the evaluator and its faults, not only the refusals.
    EXPECT_GT(parsed, 100);
    // Faults are counted per point and not per text, so a single text can add up to six.
    EXPECT_GT(faults, 10);
}

} // namespace
