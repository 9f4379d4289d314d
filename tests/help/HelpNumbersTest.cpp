// The numbers the help pages quote, computed again as the program computes them: a page that no
// longer says what the program shows fails here, in either language.
#include "ConvergenceModel.h"
#include "ConvergenceRows.h"
#include "ExpansionCoefficients.h"
#include "Expression.h"
#include "HelpTopic.h"
#include "Language.h"
#include "NumberText.h"
#include "OwnIntegrand.h"
#include "Polynomials.h"
#include "SysUtils.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

const TLanguage kLanguages[] = {TLanguage::Russian, TLanguage::English};

// A page's text with every run of blanks and line breaks made one blank, as a reader sees it.
QString PageText(TLanguage language, const char* page) {
    QFile file(HelpFolder(language) + u'/' + QLatin1StringView(page));
    // EXPECT rather than ASSERT, since this function returns a value. A page that cannot be read
    // counts as a failure and yields an empty text, in which the later searches find nothing.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    // A phrase wrapped in the page's source still matches. A line break between two table cells
    // becomes a blank, however, so the cells of a quoted row must follow each other directly in
    // the source.
    return QString::fromUtf8(file.readAll()).simplified();
}

// The pages' own notation: a decimal comma in Russian, a true minus sign.
QString Localized(const std::string& text, TLanguage language) {
    QString result = QString::fromStdString(text);
    // Every hyphen and full stop of the text is replaced, so only numbers and markup without these
    // characters may pass through here.
    result.replace(u'-', QChar(0x2212));
    if (language == TLanguage::Russian) {
        result.replace(u'.', u',');
    }
    return result;
}

// value with the decimals given: as m·10<sup>e</sup>, or in plain decimals.
QString Scientific(long double value, int decimals, TLanguage language) {
    char text[64];
    // The L is required for long double. For 0.00001234 with two decimals this writes "1.23e-05";
    // stoi reads the exponent as -5 without its leading zero, and the result is
    // 1.23·10<sup>−5</sup>, with a decimal comma in Russian.
    std::snprintf(text, sizeof text, "%.*Le", decimals, value);
    const std::string written(text);
    const std::size_t e = written.find('e');
    const int exponent = std::stoi(written.substr(e + 1));
    return Localized(written.substr(0, e) + "·10<sup>" + std::to_string(exponent) + "</sup>",
                     language);
}
QString Fixed(long double value, int decimals, TLanguage language) {
    // snprintf cuts its output to 63 characters, far more than the orders written with it need.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    return Localized(text, language);
}

// A convergence study of one rule from R = first to last, as the window runs it.
struct TStudy {
    explicit TStudy(TSeries series, std::int32_t n, std::int32_t m, std::int32_t first,
                    std::int32_t last, TQuadRule rule)
        : Rule(rule), Model(std::make_unique<TConvergenceModel>(std::vector<TQuadRule>{rule})) {
        // Restart names the series and the pair n, m before the first row is appended.
        Model->Restart(series, n, m);
        ComputeConvergenceRows(
            {series, n, m, DoublingResolutions(first, last)}, Model->Rules(),
            [this](TConvergenceRow row) { Model->Append(row); },
            [](std::uint64_t, std::uint64_t) {});
    }
    // Finds the row by its R, so the tests can ask for the R a page names rather than for an
    // index. A missing R is recorded as a failure and row 0 stands in, which lets the remaining
    // checks run.
    std::size_t Row(std::int32_t intervals) const {
        for (std::size_t row = 0; row < Model->Rows().size(); ++row) {
            if (Model->Rows()[row].Intervals == intervals) {
                return row;
            }
        }
        ADD_FAILURE() << "no row for R = " << intervals;
        return 0;
    }
    long double Error(std::int32_t intervals) const { return Model->Error(Row(intervals), Rule); }
    long double Order(std::int32_t intervals) const {
        // A missing order becomes NAN, which Fixed writes as "nan". A page that quotes a number
        // there then fails its check.
        return Model->Order(Row(intervals), Rule).value_or(NAN);
    }
    // The orders at R = first, 2·first, … last, as a page lists them: "0.33, 2.99, −1.16".
    QString Orders(std::int32_t first, std::int32_t last, TLanguage language) const {
        // From 64 to 1024 this gives five orders, at 64, 128, 256, 512 and 1024. first must be
        // positive, as doubling zero would not end the loop. The joined text also fixes the order
        // in which the page lists them.
        QStringList orders;
        for (std::int32_t r = first; r <= last; r *= 2) {
            orders << Fixed(Order(r), 2, language);
        }
        return orders.join(QStringLiteral(", "));
    }
    TQuadRule Rule;
    std::unique_ptr<TConvergenceModel> Model;
};

TEST(HelpNumbers, PagesQuoteWhatTheProgramComputes) {
    using enum TQuadRule;
    // The order-½ table and the early orders of a higher pair.
    const TStudy simpson(TSeries::Chebyshev, 1, 1, 32, 524288, Simpson);
    // The studies begin at 32 although the orders quoted below begin at 64: an order compares a
    // row with the one before it, so the first row has none.
    const TStudy trapezoid55(TSeries::Chebyshev, 5, 5, 32, 1024, Trapezoid);
    const TStudy simpson55(TSeries::Chebyshev, 5, 5, 32, 1024, Simpson);
    // The Gauss-type rules on other series than their own.
    const TStudy sines(TSeries::Sine, 3, 3, 32, 4096, GaussChebyshev);
    const TStudy cosines(TSeries::Cosine, 3, 3, 32, 4096, GaussChebyshev);
    const TStudy curtis(TSeries::Sine, 3, 3, 32, 64, ClenshawCurtis);
    const TStudy legendre(TSeries::Chebyshev, 1, 1, 128, 1024, GaussLegendre);
    const TStudy lmmr(TSeries::Sine, 3, 3, 512, 512, LMMR);
    // The rounding floor.
    const TStudy bound(TSeries::Sine, 3, 3, 32, 65536, Trapezoid);
    // The largest error by size over all rows. The check that follows asks for -worst, so the
    // error at the last R must be that largest one and also negative.
    long double worst = 0;
    for (std::size_t row = 0; row < bound.Model->Rows().size(); ++row) {
        worst = std::max(worst, std::fabs(bound.Model->Error(row, Trapezoid)));
    }
    EXPECT_EQ(bound.Error(65536), -worst) << "the largest at the last R, as the page says";
    // Compared exactly: at these R the sum must hit the integral's value to the last bit.
    for (const std::int32_t r : {32, 64, 256}) {
        EXPECT_EQ(bound.Error(r), 0) << r;
    }

    for (const TLanguage language : kLanguages) {
        SCOPED_TRACE(language == TLanguage::English ? "English" : "Russian");
        const QString rules = PageText(language, "rules.html");
        const QString series = PageText(language, "series.html");
        const QString convergence = PageText(language, "convergence.html");
        const QString cell = QStringLiteral("<td align=\"right\">%1</td>");
        // The page's table shows every second row of the study: R = 32, 128, 512 and so on to
        // 524288, eight rows. The orders remain those between R and its half, since the study
        // itself doubles R.
        for (std::int32_t r = 32; r <= 524288; r *= 4) {
            const QString row =
                cell.arg(r) + cell.arg(Scientific(simpson.Error(r), 3, language)) +
                cell.arg(r == 32 ? QStringLiteral("—") : Fixed(simpson.Order(r), 2, language));
            EXPECT_TRUE(rules.contains(row)) << row.toStdString();
        }
        // The number of decimals belongs to the check: each value is rounded as the page rounds
        // it. A change to the digits on a page therefore needs the same change here.
        const QString quoted[][2] = {
            {rules, trapezoid55.Orders(64, 1024, language)},
            {rules, simpson55.Orders(64, 1024, language)},
            {rules, Scientific(trapezoid55.Error(128), 2, language)},
            {rules, Scientific(trapezoid55.Error(256), 2, language)},
            {rules, Scientific(simpson55.Error(128), 2, language)},
            {rules, Scientific(simpson55.Error(256), 2, language)},
            {rules, Scientific(sines.Error(32), 2, language)},
            {rules, Scientific(sines.Error(2048), 1, language)},
            {rules, Scientific(cosines.Error(32), 1, language)},
            {rules, Scientific(cosines.Error(4096), 1, language)},
            {rules, Scientific(curtis.Error(32), 2, language)},
            {rules, Scientific(curtis.Error(64), 1, language)},
            {rules, Scientific(legendre.Error(128), 2, language)},
            {rules, Scientific(legendre.Error(1024), 2, language)},
            {rules, Scientific(lmmr.Error(512), 1, language)},
            {convergence, Scientific(worst, 2, language)},
            {series, Localized(ShortestText(LegendreP(3, 1.0L)), language)},
            {series, Localized(ShortestText(LegendreP(8, 1.0L)), language)},
        };
        for (const auto& [page, number] : quoted) {
            // Only the number is printed on failure; the first element holds the text of a whole
            // page.
            EXPECT_TRUE(page.contains(number)) << number.toStdString();
        }
    }
    // The pages' claims about these numbers.
    EXPECT_EQ(sines.Error(4096), 0);
    // Every Legendre polynomial is exactly 1 at x = 1, so these differences are rounding of the
    // recurrence or sum behind LegendreP. Just below 1, numbers with a 64-bit mantissa lie 2^-64
    // apart: P3 comes out one step low and P8 ten. A long double of another width would not give
    // these values.
    EXPECT_EQ(LegendreP(3, 1.0L), 1.0L - std::ldexp(1.0L, -64));
    EXPECT_EQ(LegendreP(8, 1.0L), 1.0L - 10 * std::ldexp(1.0L, -64));
}

// The worked examples of the coefficients page: e^x, Runge's function and |x|, as the window and
// `orthopoly coeffs` compute them.
TEST(HelpNumbers, TheCoefficientsPageQuotesWhatTheProgramComputes) {
    const auto expand = [](TBasis basis, const char* f, std::int32_t n) {
        return ExpansionCoefficients(basis, TExpression::Parse(f), n);
    };
    const std::vector<long double> expChebyshev = expand(TBasis::Chebyshev, "exp(x)", 64);
    const std::vector<long double> expLegendre = expand(TBasis::Legendre, "exp(x)", 64);
    // Runge's function has poles at ±i/5, close to the interval, so its coefficients shrink only
    // by a factor of about 1.22 per degree. They need some 220 degrees to fall to 10^-19, where
    // e^x is done long before 64.
    const std::vector<long double> runge = expand(TBasis::Chebyshev, "1/(1+25*x^2)", 400);
    const std::vector<long double> kink = expand(TBasis::Chebyshev, "abs(x)", 1000);
    const TChop expChop = ChopPoint(expChebyshev);
    const TChop legendreChop = ChopPoint(expLegendre);
    const TChop rungeChop = ChopPoint(runge);
    // The term counts quoted below mean something only for expansions that have reached their
    // plateau, so the test ends here if one has not.
    ASSERT_TRUE(expChop.Resolved && legendreChop.Resolved && rungeChop.Resolved);
    // The coefficients of |x| fall only like 1/k², to about 10^-6 at k = 1000, which is far above
    // the rounding level.
    EXPECT_FALSE(ChopPoint(kink).Resolved) << "the page says |x| has no plateau";
    // The page's claims: the odd coefficients of an even function vanish, and the first of e^x is
    // the extended value nearest I₀(1) = 1.26606587775200833559824462521… (A&S table 9.8).
    EXPECT_EQ(runge[1], 0);
    // An exact comparison: the compiler rounds the literal to the nearest long double, and the
    // computed coefficient must be that same number.
    EXPECT_EQ(expChebyshev[0], 1.26606587775200833559824462521L);
    for (const TLanguage language : kLanguages) {
        SCOPED_TRACE(language == TLanguage::English ? "English" : "Russian");
        const QString page = PageText(language, "coefficients.html");
        // The Russian text is the bare stem, so it matches whichever case ending the number before
        // it calls for.
        const QString terms =
            language == TLanguage::English ? QStringLiteral("%1 terms") : QStringLiteral("%1 член");
        const QString quoted[] = {
            Localized(ShortestText(expChebyshev[0]), language),
            Scientific(expChebyshev[16], 2, language),
            terms.arg(expChop.Terms),
            QString::number(legendreChop.Terms) + (language == TLanguage::English
                                                       ? QStringLiteral(" terms suffice")
                                                       : QStringLiteral(" членов")),
            Scientific(runge[100], 2, language),
            QStringLiteral("k = %1").arg(rungeChop.Terms),
            Scientific(kink[100], 3, language),
        };
        for (const QString& number : quoted) {
            EXPECT_TRUE(page.contains(number)) << number.toStdString();
        }
    }
}

// The differences of Gauss–Legendre and Clenshaw–Curtis on a typed function, as the window and
// `convergence --function` give them.
struct TFunctionStudy {
    TFunctionStudy(const char* f, const char* exact, std::int32_t first, std::int32_t last) {
        const std::vector<TQuadRule> rules = {TQuadRule::GaussLegendre, TQuadRule::ClenshawCurtis};
        TConvergenceJob job;
        job.Resolutions = DoublingResolutions(first, last);
        job.Integrand = TIntegrand{TExpression::Parse(f), TWeight::One};
        Results = TConvergenceResults(rules);
        // The exact integral is given as text, such as "pi/2", and evaluated here. The flag is
        // false for such a closed form; the computed references in the test below pass true.
        Results.RestartFunction(ConstantExpressionValue(exact), false);
        ComputeConvergenceRows(
            job, rules, [this](TConvergenceRow row) { Results.Append(row); },
            [](std::uint64_t, std::uint64_t) {});
    }
    // The page's table row: nodes, then the two differences (0 as it is).
    QString Row(std::size_t row, TLanguage language) const {
        const QString cell = QStringLiteral("<td align=\"right\">%1</td>");
        // The table counts nodes, not intervals: R = 16 stands in the row of 17 nodes.
        QString text = cell.arg(Results.Rows()[row].Intervals + 1);
        for (const TQuadRule rule : Results.Rules()) {
            const long double difference = Results.Error(row, rule);
            // Scientific would write a zero difference as 0.00·10<sup>0</sup>, which is not how
            // the page shows it.
            text += cell.arg(difference == 0 ? QStringLiteral("0")
                                             : Scientific(difference, 2, language));
        }
        // The closing tag ties the cells to the end of the table row, so the page cannot have a
        // further column unnoticed.
        return text + QStringLiteral("</tr>");
    }
    TConvergenceResults Results;
};

TEST(HelpNumbers, TheFunctionPageQuotesWhatTheProgramComputes) {
    // Each function comes with its integral from -1 to 1. R doubles from the first number to the
    // second, so exp(x) has the rows 4, 8 and 16, and the less smooth or more peaked functions go
    // on to 64.
    const TFunctionStudy studies[] = {
        {"exp(x)", "2*sinh(1)", 4, 16},
        {"1/(1+25*x^2)", "0.4*atan(5)", 16, 64},
        {"abs(x)^3", "0.5", 16, 64},
        {"sqrt(1-x^2)", "pi/2", 16, 64},
    };
    // With the Chebyshev weight the integral of 1 is pi and that of x^2 is pi/2. Gauss–Chebyshev
    // integrates x^2 exactly, so the difference from pi/2 quoted below is rounding alone.
    const long double pi = std::numbers::pi_v<long double>;
    // Gauss–Chebyshev's exactness with the Chebyshev weight.
    const TQuadResult chebyshev = IntegrateIntegrand(
        {TExpression::Parse("x^2"), TWeight::Chebyshev}, TQuadRule::GaussChebyshev, 2);
    // References the caption warns of: a kink inside, and a singular factor typed into f (whose
    // error the estimate understates), against the same factor as the weight.
    const auto reference = [](const char* f, TWeight weight) {
        return IntegrandReference({TExpression::Parse(f), weight});
    };
    // No rows are needed: the results only learn the reference value, and then tell whether the
    // reference's own error estimate is as small as rounding allows. If it is larger, the caption
    // warns.
    const auto warned = [](const TReference& r) {
        TConvergenceResults results;
        results.RestartFunction(r.Value, true);
        return !results.AtRoundingFloor(r.Error);
    };
    const TReference kink = reference("sqrt(abs(x))", TWeight::One);
    const TReference typed = reference("1/sqrt(1-x^2)", TWeight::One);
    const TReference weighted = reference("1", TWeight::Chebyshev);
    EXPECT_TRUE(warned(kink));
    // The integral of sqrt(|x|) from -1 to 1 is 2 · 2/3 = 4/3.
    EXPECT_GT(std::fabs(kink.Value - 4.0L / 3), 1e-9L) << "a kink inside is beyond tanh-sinh";
    EXPECT_TRUE(warned(typed));
    // The true error must exceed a hundred times its estimate, which is what the page says of a
    // singular factor typed into f.
    EXPECT_LT(typed.Error, std::fabs(typed.Value - pi) / 100) << "of too little";
    // pi lies between 2 and 4, where numbers with a 64-bit mantissa are 2^-62 apart.
    EXPECT_LE(std::fabs(weighted.Value - pi), std::ldexp(1.0L, -62))
        << "one unit in the last place";
    for (const TLanguage language : kLanguages) {
        SCOPED_TRACE(language == TLanguage::English ? "English" : "Russian");
        const QString page = PageText(language, "function.html");
        for (const TFunctionStudy& study : studies) {
            // Every computed row must be on the page, so extending a study above calls for more
            // rows in both languages.
            for (std::size_t row = 0; row < study.Results.Rows().size(); ++row) {
                const QString expected = study.Row(row, language);
                EXPECT_TRUE(page.contains(expected)) << expected.toStdString();
            }
        }
        for (const QString& number :
             {Localized(FloatToStr(chebyshev.Value), language),
              Scientific(chebyshev.Value - pi / 2, 2, language),
              Localized(FloatToStr(kink.Value), language), Scientific(kink.Error, 2, language),
              Scientific(typed.Value - pi, 1, language), Scientific(typed.Error, 1, language)}) {
            EXPECT_TRUE(page.contains(number)) << number.toStdString();
        }
    }
}

} // namespace
