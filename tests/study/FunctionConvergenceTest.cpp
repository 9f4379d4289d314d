// The convergence window on a typed function: the item at the end of the series list, its
// fields, the values every rule gives (the library's bit for bit), the reference when no exact
// value is typed, refusals as boxes, and the last functions kept for the next time.
#include "StudyTestSupport.h"

#include "ConvergenceChart.h"
#include "ConvergenceWindow.h"
#include "IntField.h"
#include "OwnIntegrand.h"
#include "StudyGroup.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

class FunctionConvergenceTest : public StudyTest {
  protected:
    TConvergenceWindow& Open() {
        Group->ConvergenceButton()->click();
        TConvergenceWindow* window = Group->ConvergenceWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Items are picked by the data they carry, so neither their order nor their translated text
    // matters here. An empty exact text leaves the window to work out a reference value itself.
    // Call this before Run, which sets only the range of intervals and starts the calculation.
    static void ChooseFunction(TConvergenceWindow& window, const QString& f, const QString& exact,
                               TWeight weight) {
        QComboBox& series = *window.SeriesBox();
        series.setCurrentIndex(series.findData(TConvergenceWindow::kFunctionItem));
        window.FunctionBox()->setEditText(f);
        window.ExactBox()->setText(exact);
        window.WeightBox()->setCurrentIndex(window.WeightBox()->findData(static_cast<int>(weight)));
    }
    static void Run(TConvergenceWindow& window, int first, int last) {
        window.FirstBox()->setValue(first);
        window.LastBox()->setValue(last);
        PressRunAndWait(window);
    }
};

// Checks the calculated table against direct library calls, and that the fields follow the choice
// in the series list: N and M are off while a function is chosen, and its own field is shown.
TEST_F(FunctionConvergenceTest, EveryRuleGivesTheLibrarysValueAndNAndMAreDisabled) {
    TConvergenceWindow& window = Open();
    EXPECT_TRUE(window.NBox()->isEnabled());
    ChooseFunction(window, QStringLiteral("P(3, x)*P(5, x)"), QStringLiteral("0"), TWeight::One);
    EXPECT_FALSE(window.NBox()->isEnabled());
    EXPECT_FALSE(window.MBox()->isEnabled());
    EXPECT_TRUE(window.FunctionBox()->isVisibleTo(&window));
    Run(window, 16, 64);
    EXPECT_TRUE(Recorder.Boxes.empty());
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.Rows().size(), 3u);
    EXPECT_TRUE(model.Results().Function());
    EXPECT_FALSE(model.Results().Reference());
    const TIntegrand integrand{TExpression::Parse("P(3, x)*P(5, x)"), TWeight::One};
    for (const TConvergenceRow& row : model.Rows()) {
        // The library is given the row's own interval count and the model's own rules, so index k
        // means the same rule in both lists.
        const auto expected =
            IntegrandResults(integrand, row.Intervals, model.Rules(), kCompositeMinIntervals);
        ASSERT_EQ(row.Results.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(std::to_string(row.Intervals) + ", rule " + std::to_string(k));
            // A rule may have no result for a row. Presence has to agree first, because the next
            // step dereferences both sides.
            ASSERT_EQ(row.Results[k].has_value(), expected[k].has_value());
            if (expected[k]) {
                // There is no tolerance, so even a different order of summation in the window's
                // path could fail this.
                EXPECT_TRUE(SameBits(row.Results[k]->Value, expected[k]->Value));
            }
        }
    }
    // Back to a series: N and M again.
    window.SeriesBox()->setCurrentIndex(0);
    // Changing the list item is enough to restore the fields; no run is needed.
    EXPECT_TRUE(window.NBox()->isEnabled());
    EXPECT_FALSE(window.FunctionBox()->isVisibleTo(&window));
}

TEST_F(FunctionConvergenceTest, WithoutAnExactValueTheReferenceIsShownAndNamed) {
    TConvergenceWindow& window = Open();
    ChooseFunction(window, QStringLiteral("exp(x)"), QString(), TWeight::One);
    Run(window, 4, 8);
    EXPECT_TRUE(Recorder.Boxes.empty());
    const TConvergenceModel& model = window.Model();
    EXPECT_TRUE(model.Results().Reference());
    // The reference has to be the one the library gives for the same expression and weight, to the
    // last bit.
    EXPECT_TRUE(SameBits(model.Exact(),
                         IntegrandReference({TExpression::Parse("exp(x)"), TWeight::One}).Value));
    EXPECT_TRUE(window.Summary()->text().contains(QStringLiteral("опорное значение ≈")));
    EXPECT_NE(
        model.Header(model.Column(TQuadRule::GaussLegendre, TConvergenceModel::TQuantity::Error))
            .find("V − опорное"),
        std::string::npos);
    // The chart names the same difference, and a series' run names E again.
    EXPECT_EQ(window.Chart()->yAxis->label(), QStringLiteral("|V − опорное|"));
    // The first CSV row holds the headings and the next one the first data row, where "function"
    // stands in place of a series and the second cell stays empty.
    EXPECT_EQ(model.CsvRows().front()[7], "reference");
    EXPECT_EQ(model.CsvRows()[1][0], "function");
    EXPECT_EQ(model.CsvRows()[1][1], "");
    // A reference that cannot resolve the table's smallest differences says so; e^x's can.
    const QString warning = QStringLiteral("больше, чем различает таблица");
    EXPECT_FALSE(window.Summary()->text().contains(warning))
        << window.Summary()->text().toStdString();
    // The slope of this function is unbounded at 0, so quadrature converges slowly there and the
    // reference stays too coarse for the table. The smooth exponential above has no such trouble.
    ChooseFunction(window, QStringLiteral("sqrt(abs(x))"), QString(), TWeight::One);
    Run(window, 4, 4);
    EXPECT_TRUE(window.Summary()->text().contains(warning))
        << window.Summary()->text().toStdString();
    // The axis label is checked after a new run, which replaces the function's results with those
    // of a series.
    window.SeriesBox()->setCurrentIndex(0);
    Run(window, 32, 32);
    EXPECT_EQ(window.Chart()->yAxis->label(), QStringLiteral("|V − E|"));
}

// Covers two kinds of refusal: texts rejected before a run starts, and a function that parses but
// fails while being evaluated. The first kind comes first, while the table is still empty, so a
// row count of 0 shows that nothing ran.
TEST_F(FunctionConvergenceTest, RefusalsAreBoxesAndNothingRuns) {
    TConvergenceWindow& window = Open();
    const struct {
        const char* Function;
        const char* Exact;
        const char* Message;
    } cases[] = {
        {"exp(x", "", "f(x): нет «)» в столбце 6"},
        {"sin(x)", "x", "Точное значение: значение не должно зависеть от x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Function);
        // Without this the previous case's box would still be recorded, and the comparison with a
        // list of one message would fail.
        Recorder.Clear();
        ChooseFunction(window, QString::fromUtf8(c.Function), QString::fromUtf8(c.Exact),
                       TWeight::One);
        // The button is clicked directly, not through Run, since a refused text starts no
        // calculation to wait for. "exp(x" has five characters, so the missing bracket is reported
        // at column 6, one past the end.
        window.RunButton()->click();
        EXPECT_FALSE(window.Running());
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{c.Message});
        EXPECT_EQ(window.Model().rowCount(), 0);
    }
    // A fault at a grid point ends the run with its message.
    Recorder.Clear();
    // The text itself is valid, so the fault appears only when the rule reaches a negative point,
    // here the left end, x = -1. That needs a real run and a wait for its end.
    ChooseFunction(window, QStringLiteral("log(x)"), QStringLiteral("0"), TWeight::One);
    Run(window, 32, 32);
    ASSERT_EQ(Recorder.Texts().size(), 1u);
    EXPECT_NE(Recorder.Texts()[0].find("log от отрицательного числа при x = -1"), std::string::npos)
        << Recorder.Texts()[0];
}

TEST_F(FunctionConvergenceTest, TheLastFunctionsAreKeptBesideTheExamples) {
    {
        TConvergenceWindow& window = Open();
        const QComboBox& box = *window.FunctionBox();
        EXPECT_GE(box.findText(QStringLiteral("1/(1+25*x^2)")), 0);
        EXPECT_GE(box.findText(QStringLiteral("abs(x)^3")), 0);
        // The exact value is typed as an expression: the integral of cosh from -1 to 1 is sinh(1)
        // - sinh(-1) = 2*sinh(1).
        ChooseFunction(window, QStringLiteral("cosh(x)"), QStringLiteral("2*sinh(1)"),
                       TWeight::One);
        Run(window, 4, 4);
        // The function just run stands first in the list, ahead of the examples.
        EXPECT_EQ(box.itemText(0), QStringLiteral("cosh(x)"));
    }
    // A separate QSettings object with the same names sees the stored list. Asking for item 0
    // through value() gives an empty string if the list is empty, so a missing entry fails the
    // comparison and does not crash the test.
    EXPECT_EQ(QSettings("Orthopoly", "Orthopoly")
                  .value(QStringLiteral("convergence/functions"))
                  .toStringList()
                  .value(0),
              QStringLiteral("cosh(x)"));
}

} // namespace
