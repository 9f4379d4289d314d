// `integrate` and `convergence --function` through the real executable: the numbers are the
// library's bit for bit, and every refusal of a typed expression is a message in the user's
// language with exit status 1 (2 for a usage error), never a signal.
#include "CliTestSupport.h"
#include "OwnIntegrand.h"
#include "SysUtils.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the executable and repeats its work in this process with IntegrateIntegrand, then compares
// the whole output as text: value, exact value, difference and the caption of the rule that ran.
TEST(IntegrateSubcommand, FourLinesLikeTheCheck) {
    // Text and the typed expression must stay equal, as must the other fields and their options.
    // The exact values are integrals over [-1, 1]: 1/(1+25x²) gives (2/5)·atan 5, and x² under the
    // weight 1/√(1-x²) gives π/2.
    const struct {
        QStringList Arguments;
        const char* Text;
        TWeight Weight;
        TQuadRule Rule;
        std::int32_t Intervals;
        std::optional<long double> Exact;
        const char* RuleRan;
    } cases[] = {
        {{"--function", "exp(x)", "--rule", "gauss-legendre", "-R", "12"},
         "exp(x)",
         TWeight::One,
         TQuadRule::GaussLegendre,
         12,
         std::nullopt,
         "Гаусса–Лежандра"},
        {{"--function", "1/(1+25*x^2)", "--exact", "0.4*atan(5)", "--rule", "simpson", "-R", "101"},
         "1/(1+25*x^2)",
         TWeight::One,
         TQuadRule::Simpson,
         101,
         0.4L * atanl(5.0L),
         "Трапеций"}, // an odd count hands over
        {{"--function", "x^2", "--weight", "chebyshev", "--rule", "clenshaw-curtis", "-R", "8",
          "--exact", "pi/2"},
         "x^2",
         TWeight::Chebyshev,
         TQuadRule::ClenshawCurtis,
         8,
         std::numbers::pi_v<long double> / 2,
         "Кленшоу–Кёртиса без концов"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // No language is passed, so the run has the C locale and answers with the Russian captions
        // of RuleRan.
        const TRun run = Orthopoly(QStringList{"integrate"} + c.Arguments);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const TIntegrand integrand{TExpression::Parse(c.Text), c.Weight};
        const TQuadResult result = IntegrateIntegrand(integrand, c.Rule, c.Intervals);
        // Without --exact the second line is the library's own reference value, so the test falls
        // back to the same function.
        const long double exact = c.Exact ? *c.Exact : IntegrandReference(integrand).Value;
        // The difference is taken in long double before it is formatted; subtracting the two
        // printed numbers could give other digits.
        EXPECT_EQ(run.Out, FloatToStr(result.Value) + "\n" + FloatToStr(exact) + "\n" +
                               FloatToStr(result.Value - exact) + "\n" + c.RuleRan + "\n");
    }
    // The rule that ran in English too, where no application translates.
    const TRun english = Orthopoly({"integrate", "--function", "x^2", "--weight", "chebyshev",
                                    "--rule", "clenshaw-curtis", "-R", "8", "--quiet"},
                                   QStringLiteral("en_US.UTF-8"));
    // Split drops the empty piece after the final line break, so back() is the caption line.
    EXPECT_EQ(Split(english.Out, "\n").back(), "Clenshaw–Curtis without the ends");
    EXPECT_TRUE(english.Err.empty()) << english.Err;
}

TEST(ConvergenceSubcommand, AFunctionsRowsCarryEveryBitAndNameTheReference) {
    // The order must match the list given to --rules below, because rows and results are paired by
    // index k.
    const std::vector<TQuadRule> rules = {TQuadRule::LMMR, TQuadRule::GaussLegendre};
    const TIntegrand integrand{TExpression::Parse("abs(x)^3"), TWeight::One};
    for (const bool withExact : {false, true}) {
        SCOPED_TRACE(withExact ? "exact" : "reference");
        QStringList arguments = {"convergence", "--function", "abs(x)^3",
                                 "--first",     "16",         "--last",
                                 "64",          "--rules",    "lmmr-simpson,gauss-legendre"};
        // The integral of |x|³ over [-1, 1] is 2·(1/4) = 0.5, which binary holds exactly, so the
        // typed text and the literal have the same bits.
        if (withExact) {
            arguments << "--exact"
                      << "0.5";
        }
        const TRun run = Orthopoly(arguments);
        ASSERT_EQ(run.Status, 0) << run.Err;
        // RFC 4180 lines end in CR LF.
        const std::vector<std::string> lines = Split(run.Out, "\r\n");
        // One header and a row for each rule at R = 16, 32 and 64: 1 + 3·2 = 7 lines.
        ASSERT_EQ(lines.size(), 1u + 3 * rules.size());
        EXPECT_EQ(lines[0], std::string("series,N,M,R,rule,rule_ran,value,") +
                                (withExact ? "exact" : "reference") + ",difference,order");
        // The same number is expected in column 7 of each row, and the header names it "exact" or
        // "reference" by where it came from.
        const long double compared = withExact ? 0.5L : IntegrandReference(integrand).Value;
        std::size_t line = 1;
        for (const std::int32_t r : {16, 32, 64}) {
            const auto results = IntegrandResults(integrand, r, rules, 32);
            // Rows go by R first and by rule within it; line runs on across both loops and starts
            // at 1 to pass the header.
            for (std::size_t k = 0; k < rules.size(); ++k, ++line) {
                const std::vector<std::string> cells = Split(lines[line], ",");
                // The header has ten columns, but Split loses an empty last cell. A row without a
                // value ends in ",,", for its difference and its order, and comes back as nine
                // cells.
                ASSERT_GE(cells.size(), 9u) << lines[line];
                EXPECT_EQ(cells[0], "function");
                EXPECT_EQ(cells[1], "");
                EXPECT_EQ(cells[2], "");
                EXPECT_EQ(cells[3], std::to_string(r));
                EXPECT_TRUE(SameBits(std::strtold(cells[7].c_str(), nullptr), compared));
                // At R = 16 the composite LMMR rule has no result while Gauss–Legendre has one.
                // The row is still printed, with its value left empty, so the line count above
                // holds.
                if (!results[k]) {
                    EXPECT_EQ(cells[6], "") << "a composite rule below 32 intervals";
                    continue;
                }
                EXPECT_TRUE(SameBits(std::strtold(cells[6].c_str(), nullptr), results[k]->Value));
            }
        }
    }
}

TEST(IntegrandSubcommands, RefusalsAreMessagesInTheUsersLanguage) {
    // 60001 characters, nested 30000 deep. The expected answer is the limit of 1000 characters,
    // which has to come before a descent into the parentheses could use up the stack.
    const QString deep = QString(30000, QLatin1Char('(')) + "x" + QString(30000, QLatin1Char(')'));
    // Status 1 goes with a one-line message, status 2 with a second line that points to --help.
    // Columns count from 1: "exp(x" has five characters, so the missing parenthesis is reported at
    // column 6. The 1/x case needs a node at x = 0, which Gauss–Legendre has only for an odd
    // number of nodes.
    const struct {
        QStringList Arguments;
        int Status;
        std::string Russian;
        std::string English;
    } cases[] = {
        {{"integrate", "--function", "exp(x", "--rule", "simpson", "-R", "64"},
         1,
         "orthopoly: --function: нет «)» в столбце 6\n",
         "orthopoly: --function: missing ')' at column 6\n"},
        {{"coeffs", "--basis", "chebyshev", "--function", "exp(1000000)", "-n", "20"},
         1,
         "orthopoly: --function: exp: переполнение (столбец 1)\n",
         "orthopoly: --function: exp: overflow (column 1)\n"},
        {{"integrate", "--function", "log(x)", "--rule", "simpson", "-R", "64"},
         1,
         "orthopoly: log от отрицательного числа при x = -1\n",
         "orthopoly: log of a negative number at x = -1\n"},
        {{"convergence", "--function", "1/x", "--exact", "0", "--rules", "gauss-legendre",
          "--first", "2", "--last", "2"},
         1,
         "orthopoly: деление на ноль при x = 0\n",
         "orthopoly: division by zero at x = 0\n"},
        {{"integrate", "--function", "x", "--exact", "2*x", "--rule", "simpson", "-R", "64"},
         1,
         "orthopoly: --exact: значение не должно зависеть от x\n",
         "orthopoly: --exact: the value must not depend on x\n"},
        {{"integrate", "--function", deep, "--rule", "simpson", "-R", "64"},
         1,
         "orthopoly: --function: выражение длиннее 1000 знаков\n",
         "orthopoly: --function: the expression is longer than 1000 characters\n"},
        {{"integrate", "--function", "foo(x)", "--rule", "gauss-legendre", "-R", "4"},
         1,
         "orthopoly: --function: неизвестное имя «foo» в столбце 1\n",
         "orthopoly: --function: unknown name 'foo' at column 1\n"},
        {{"integrate", "--function", "x", "--rule", "simpson", "-R", "16"},
         1,
         "orthopoly: -R 16 вне допустимых значений: нужно целое от 32 до 2147483646\n",
         "orthopoly: -R 16 is out of range: a whole number from 32 to 2147483646 is needed\n"},
        {{"integrate", "--function", "x", "--rule", "gauss-legendre", "-R", "0"},
         1,
         "orthopoly: -R 0 вне допустимых значений: нужно целое от 1 до 2147483646\n",
         "orthopoly: -R 0 is out of range: a whole number from 1 to 2147483646 is needed\n"},
        {{"convergence", "--function", "x", "--series", "legendre"},
         2,
         "orthopoly: параметр --series не сочетается с --function\n"
         "Справка: orthopoly convergence --help\n",
         "orthopoly: option --series does not go with --function\n"
         "Try: orthopoly convergence --help\n"},
        {{"convergence", "--series", "legendre", "-N", "1", "-M", "1", "--exact", "0"},
         2,
         "orthopoly: параметр --exact нужен только с --function\n"
         "Справка: orthopoly convergence --help\n",
         "orthopoly: option --exact goes only with --function\n"
         "Try: orthopoly convergence --help\n"},
        {{"integrate", "--function", "x", "--weight", "legendre", "--rule", "simpson", "-R", "64"},
         2,
         "orthopoly: неизвестный вес «legendre»; возможны: one, chebyshev\n"
         "Справка: orthopoly integrate --help\n",
         "orthopoly: unknown weight 'legendre'; one of: one, chebyshev\n"
         "Try: orthopoly integrate --help\n"},
    };
    for (const auto& c : cases) {
        for (const char* locale : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
            // Cut to 80 characters, or the nested case would put its 60001 characters into each
            // failure message.
            SCOPED_TRACE(std::string(locale) + ": " + c.Arguments.join(' ').left(80).toStdString());
            const TRun run = Orthopoly(c.Arguments, QString::fromUtf8(locale));
            EXPECT_FALSE(run.Crashed);
            EXPECT_EQ(run.Status, c.Status);
            // The whole of standard error is compared, so an additional warning fails the case
            // too. The first letter of the locale picks the text: 'e' for en_US, otherwise
            // Russian.
            EXPECT_EQ(run.Err, locale[0] == 'e' ? c.English : c.Russian);
            // A refusal leaves standard output empty, so a script that redirects it does not take
            // the message for data.
            EXPECT_TRUE(run.Out.empty());
        }
    }
}

} // namespace
