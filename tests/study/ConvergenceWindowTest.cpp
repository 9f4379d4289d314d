#include "StudyTestSupport.h"

#include "ChartTestSupport.h"
#include "ConvergenceChart.h"
#include "ConvergenceTable.h"
#include "ConvergenceWindow.h"
#include "IntField.h"
#include "NumberText.h"
#include "ProductCheck.h"
#include "Progress.h"
#include "StudyGroup.h"
#include "StudyNames.h"
#include "SysUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

constexpr int kSine = 0, kCosine = 1, kLegendre = 2, kChebyshev = 3, kSquare = 4;
constexpr TQuadRule kTrapezoid = TQuadRule::Trapezoid, kSimpson = TQuadRule::Simpson;
using Q = TConvergenceModel::TQuantity;

std::string Hex(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

class ConvergenceTest : public StudyTest {
  protected:
    void SetUp() override { StudyTest::SetUp(); }

    // Sets the main window's inputs for the check.
    void MainInputs(int series, const std::string& n, const std::string& m) {
        Form().cbBoxSeries->SetItemIndex(series);
        Form().edIndN->SetText(n);
        Form().edIndM->SetText(m);
    }
    // Opens the window through the group's button, answering its save dialogs with Answer.
    TConvergenceWindow& Open() {
        Group->ConvergenceButton()->click();
        TConvergenceWindow* window = Group->ConvergenceWindow();
        EXPECT_NE(window, nullptr);
        window->AskFileName = [this](const QString& proposed, const QString& filters, QString&) {
            Proposed = proposed;
            AskedFilter = filters;
            return Answer;
        };
        return *window;
    }
    // Presses "Выполнить" and waits for the run's end.
    void Run(TConvergenceWindow& window, int first, int last) {
        window.FirstBox()->setValue(first);
        window.LastBox()->setValue(last);
        PressRunAndWait(window);
    }
    TConvergenceWindow& OpenAndRun(int series, const std::string& n, const std::string& m,
                                   int first, int last) {
        MainInputs(series, n, m);
        TConvergenceWindow& window = Open();
        Run(window, first, last);
        return window;
    }
    static std::string Cell(const TConvergenceWindow& window, int row, int column) {
        const QModelIndex index = window.Model().index(row, column);
        return index.data().toString().toStdString();
    }
    std::string Read(const QString& name) const {
        QFile file(Folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll().toStdString();
    }

    QString Answer, Proposed, AskedFilter;
};

TEST_F(ConvergenceTest, OpensFromTheThirdGroupWithTheMainWindowsInputs) {
    TButton* button = Group->ConvergenceButton();
    EXPECT_EQ(button->parentWidget(), Group->Panel());
    EXPECT_EQ(button->geometry(), QRect(9, 34, 175, 25));
    EXPECT_EQ(button->Caption(), "Сходимость квадратур…");
    EXPECT_EQ(button->accessibleName().toStdString(), button->Caption());
    QWidget* next = Group->SaveButton()->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, button);

    MainInputs(kLegendre, "3", "4");
    TConvergenceWindow& window = Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), "Сходимость квадратур");
    // The main window's series, then "Своя функция f(x)".
    EXPECT_EQ(window.SeriesBox()->count(), Form().cbBoxSeries->ItemCount() + 1);
    EXPECT_EQ(window.SeriesBox()->currentIndex(), kLegendre);
    EXPECT_EQ(window.NBox()->Value(), 3);
    EXPECT_EQ(window.MBox()->Value(), 4);
    EXPECT_EQ(window.FirstBox()->Value(), 32);
    EXPECT_EQ(window.LastBox()->Value(), 65536);
    for (int i = 0; i < Form().cbBoxSeries->ItemCount(); ++i) { // the series as item data
        EXPECT_EQ(window.SeriesBox()->itemData(i).toInt(), static_cast<int>(*SeriesOfIndex(i)));
    }
    EXPECT_EQ(window.SeriesBox()->itemData(window.SeriesBox()->count() - 1).toInt(),
              TConvergenceWindow::kFunctionItem);
    for (QPushButton* b :
         {window.RunButton(), window.SaveTableButton(), window.SaveChartButton()}) {
        EXPECT_EQ(b->accessibleName(), b->text());
    }
    EXPECT_EQ(window.RunButton()->text(), "Выполнить");
    EXPECT_EQ(window.SaveTableButton()->text(), "Сохранить таблицу…");
    EXPECT_EQ(window.SaveChartButton()->text(), "Сохранить график…");
    EXPECT_FALSE(window.SaveTableButton()->isEnabled()); // nothing to save yet

    // Pressed again: the same window, with the inputs taken again; what it cannot read (no
    // item picked, not a number, negative) leaves its own.
    MainInputs(kChebyshev, "$10", "7");
    EXPECT_EQ(&Open(), &window);
    EXPECT_EQ(window.SeriesBox()->currentIndex(), kChebyshev);
    EXPECT_EQ(window.NBox()->Value(), 16);
    EXPECT_EQ(window.MBox()->Value(), 7);
    Type(Form().cbBoxSeries, "что-то своё");
    Form().edIndN->SetText("x");
    Form().edIndM->SetText("-2");
    Open();
    EXPECT_EQ(window.SeriesBox()->currentIndex(), kChebyshev);
    EXPECT_EQ(window.NBox()->Value(), 16);
    EXPECT_EQ(window.MBox()->Value(), 7);

    // No resolution between the first and the last: a box, no run.
    Run(window, 64, 32);
    EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"Необходимо: последнее R >= первого R"});
    EXPECT_EQ(window.Model().rowCount(), 0);
}

// Every value, difference and rule name of the table is what the main window's check shows for
// the same inputs, and every value is its full 80 bits.
TEST_F(ConvergenceTest, EveryCellIsTheMainWindowsCheck) {
    const struct {
        int series;
        const char* n;
        const char* m;
    } cases[] = {
        {kSine, "2", "3"},     {kCosine, "4", "4"},    {kLegendre, "3", "3"},
        {kLegendre, "2", "4"}, {kChebyshev, "2", "5"}, {kChebyshev, "0", "0"},
        {kSquare, "1", "3"}, // not orthogonal: the cross value is not 0
        {kSquare, "2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.series) + ": " + c.n + "·" + c.m);
        TConvergenceWindow& window = OpenAndRun(c.series, c.n, c.m, 33, 132);
        ASSERT_TRUE(Recorder.Boxes.empty());
        const TConvergenceModel& model = window.Model();
        ASSERT_EQ(model.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const std::int32_t r = 33 << row;
            EXPECT_EQ(Cell(window, row, 0), std::to_string(r));
            for (const TQuadRule rule : model.Rules()) {
                if (!IsCompositeRule(rule)) {
                    continue; // the main window has no Gauss-type rule
                }
                SCOPED_TRACE("R = " + std::to_string(r) + ", rule " + QuadRuleInfo(rule).Key);
                MainInputs(c.series, c.n, c.m);
                Form().edMaxIndX->SetText(std::to_string(r));
                Form().CbBoxMethod->SetItemIndex(IndexOfRule(rule));
                Form().butConv->click();
                EXPECT_EQ(Cell(window, row, model.Column(rule, Q::Value)), Form().edConv->Text());
                EXPECT_EQ(Cell(window, row, model.Column(rule, Q::Error)),
                          Form().stxtAbsErrConvL->Caption());
                // The rule that ran is the main window's, which keeps its own spelling; the
                // window names it properly, and only after a hand-over.
                ASSERT_TRUE(model.Result(static_cast<std::size_t>(row), rule).Ran);
                const TRuleRan ran = *model.Result(static_cast<std::size_t>(row), rule).Ran;
                EXPECT_EQ(Form().stxtReportI->Caption(), RuleCaption(ran.Rule));
                EXPECT_EQ(Cell(window, row, model.Column(rule, Q::Ran)),
                          ran.Rule == rule ? std::string() : RanRuleText(ran).toStdString());

                TCommandProgress progress(Form1);
                const std::optional<TQuadResult> check =
                    ComputeProductIntegral({.Series = SeriesOfIndex(c.series),
                                            .N = std::stoi(c.n),
                                            .M = std::stoi(c.m),
                                            .Intervals = r,
                                            .Rule = rule},
                                           progress);
                ASSERT_TRUE(check.has_value());
                const long double cell = model.Result(static_cast<std::size_t>(row), rule).Value;
                EXPECT_TRUE(SameBits(cell, check->Value))
                    << Hex(cell) << " vs " << Hex(check->Value);
            }
        }
    }
}

TEST_F(ConvergenceTest, OrdersAndHandOversFollowTheRules) {
    // Legendre P₃²: smooth, so the trapezoid converges as h² and Simpson as h⁴.
    TConvergenceWindow& window = OpenAndRun(kLegendre, "3", "3", 256, 512);
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Cell(window, 0, model.Column(kTrapezoid, Q::Order)), ""); // no row before
    EXPECT_NEAR(static_cast<double>(*model.Order(1, kTrapezoid)), 2, 0.01);
    EXPECT_NEAR(static_cast<double>(*model.Order(1, kSimpson)), 4, 0.01);
    EXPECT_EQ(Cell(window, 1, model.Column(kSimpson, Q::Order)),
              OrderText(*model.Order(1, kSimpson)));

    // At an odd R Simpson's rule hands over to the trapezoid, and its value is the trapezoid's.
    Run(window, 33, 66);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Cell(window, 0, model.Column(kSimpson, Q::Ran)), "Трапеций");
    EXPECT_EQ(Cell(window, 0, model.Column(kSimpson, Q::Value)),
              Cell(window, 0, model.Column(kTrapezoid, Q::Value)));
    EXPECT_EQ(Cell(window, 1, model.Column(kSimpson, Q::Ran)), "");
    // An order compares a rule with itself: not Simpson at 66 with the trapezoid at 33.
    EXPECT_FALSE(model.Order(1, kSimpson).has_value());
    EXPECT_EQ(Cell(window, 1, model.Column(kSimpson, Q::Order)), "—");
    EXPECT_NEAR(static_cast<double>(*model.Order(1, kTrapezoid)), 2, 0.05);
    for (const TQuadRule rule : model.Rules()) {
        if (rule != kSimpson) {
            EXPECT_EQ(Cell(window, 0, model.Column(rule, Q::Ran)), "") << QuadRuleInfo(rule).Key;
        }
    }
}

TEST_F(ConvergenceTest, ZeroDifferencesShowZeroAndNoOrder) {
    // P₁² = x² on a binary grid: Simpson's rule is exact for it, the trapezoid is not.
    TConvergenceWindow& window = OpenAndRun(kLegendre, "1", "1", 32, 128);
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(window, row, model.Column(kSimpson, Q::Error)), "0") << row;
        EXPECT_EQ(Cell(window, row, model.Column(kSimpson, Q::Order)), row == 0 ? "" : "—");
        EXPECT_NE(Cell(window, row, model.Column(kTrapezoid, Q::Error)), "0") << row;
    }
    EXPECT_NE(Cell(window, 2, model.Column(kTrapezoid, Q::Order)), "—");
    // Zeros are left out of the chart; the other rules' differences are drawn as they are.
    EXPECT_EQ(window.Chart()->RuleLine(kSimpson)->dataCount(), 0);
    const QCPGraph* trapezoid = window.Chart()->RuleLine(kTrapezoid);
    ASSERT_EQ(trapezoid->dataCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(trapezoid->dataMainKey(row), 32 << row);
        EXPECT_EQ(
            trapezoid->dataMainValue(row),
            static_cast<double>(std::fabs(model.Error(static_cast<std::size_t>(row), kTrapezoid))));
    }
}

// Below R = 32 only the Gauss-type rules run: the composite rules' cells stay empty, in the table
// ("—"), the CSV (empty) and the chart (no point). Gauss–Legendre on R + 1 nodes is exact for P₅²
// (degree 10) once R + 1 > 5, and its exact zeros are left out of the chart.
TEST_F(ConvergenceTest, GaussTypeRulesRunFromOneIntervalAndCompositeRulesFromThirtyTwo) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 1, 64);
    ASSERT_TRUE(Recorder.Boxes.empty());
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.Rules().size(), 7u);
    ASSERT_EQ(model.rowCount(), 7); // 1, 2, 4, …, 64
    const long double exact = model.Exact();
    ASSERT_EQ(exact, 2.0L / 11);
    const std::vector<std::vector<std::string>> csv = model.CsvRows();
    int gaussPoints = 0;
    for (std::size_t row = 0; row < 7; ++row) {
        const std::int32_t r = model.Rows()[row].Intervals;
        SCOPED_TRACE(r);
        for (std::size_t place = 0; place < model.Rules().size(); ++place) {
            const TQuadRule rule = model.Rules()[place];
            SCOPED_TRACE(QuadRuleInfo(rule).Key);
            const std::vector<std::string>& cells = csv[1 + row * model.Rules().size() + place];
            const bool runs = !IsCompositeRule(rule) || r >= 32;
            ASSERT_EQ(model.Ran(row, rule), runs);
            if (!runs) {
                for (const Q q : {Q::Value, Q::Error, Q::Order}) {
                    EXPECT_EQ(Cell(window, static_cast<int>(row), model.Column(rule, q)), "—");
                }
                EXPECT_EQ(Cell(window, static_cast<int>(row), model.Column(rule, Q::Ran)), "");
                EXPECT_EQ(cells[4], QuadRuleInfo(rule).Key);
                for (const std::size_t empty : {5u, 6u, 8u, 9u}) {
                    EXPECT_EQ(cells[empty], "") << empty;
                }
                continue;
            }
            EXPECT_EQ(cells[6], ShortestText(model.Result(row, rule).Value));
        }
        const long double error = std::fabs(model.Error(row, TQuadRule::GaussLegendre));
        if (r + 1 > 5) {
            EXPECT_LE(error, 32 * LDBL_EPSILON); // 32 ulps of the larger of E and 1
        } else {
            EXPECT_GT(error, 1e-6L); // too few nodes for degree 10
        }
        gaussPoints += error > 0 ? 1 : 0;
    }
    // The composite rules' lines start at 32; Gauss–Legendre's leaves out its exact zeros.
    EXPECT_EQ(window.Chart()->RuleLine(kTrapezoid)->dataCount(), 2);
    EXPECT_EQ(window.Chart()->RuleLine(TQuadRule::GaussLegendre)->dataCount(), gaussPoints);
    EXPECT_EQ(window.Chart()->RuleLine(TQuadRule::GaussChebyshev)->dataCount(), 7);
}

TEST_F(ConvergenceTest, ChartDrawsTheDifferencesOnLogAxesWithReferenceSlopes) {
    MainInputs(kLegendre, "5", "5");
    TConvergenceWindow& window = Open();
    const TConvergenceModel& model = window.Model();
    TConvergenceChart* chart = window.Chart();
    for (const QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
        EXPECT_EQ(axis->scaleType(), QCPAxis::stLogarithmic);
        EXPECT_EQ(axis->numberFormat(), "eb"); // 10ⁿ, the exponent raised
    }
    for (const int last : {4096, 65536}) {
        SCOPED_TRACE(last);
        Run(window, 32, last);
        QApplication::processEvents();
        chart->replot();
        const int rows = model.rowCount();
        const double halvings = rows - 1;

        std::set<QRgb> colors;
        std::set<int> shapes;
        double first = 0;
        const QRect plot = chart->axisRect()->rect();
        for (const TQuadRule rule : model.Rules()) {
            SCOPED_TRACE(QuadRuleInfo(rule).Key);
            const QCPGraph* line = chart->RuleLine(rule);
            EXPECT_EQ(line->name().toStdString(), QuadRuleInfo(rule).Name);
            EXPECT_TRUE(chart->legend->hasItemWithPlottable(line));
            colors.insert(line->pen().color().rgb());
            shapes.insert(line->scatterStyle().shape());
            // Small enough not to hide each other, and whole inside the plot.
            const double size = line->scatterStyle().size();
            EXPECT_LE(size, 8);
            for (int i = 0; i < line->dataCount(); ++i) {
                const QPointF at = line->dataPixelPosition(i);
                EXPECT_TRUE(
                    QRectF(plot).adjusted(size / 2, size / 2, -size / 2, -size / 2).contains(at))
                    << at.x() << ", " << at.y();
            }
            if (!IsCompositeRule(rule)) {
                continue; // exact for P₅² from R = 32 on: its zeros are left out
            }
            ASSERT_EQ(line->dataCount(), rows);
            first = std::max(first, line->dataMainValue(0));
        }
        // A colour and a marker shape each: apart in grey too.
        EXPECT_EQ(colors.size(), model.Rules().size());
        EXPECT_EQ(shapes.size(), model.Rules().size());
        const std::pair<int, Qt::PenStyle> slopes[] = {{2, Qt::DashLine}, {4, Qt::DotLine}};
        for (const auto& [order, style] : slopes) {
            SCOPED_TRACE(order);
            const QCPGraph* reference = chart->ReferenceLine(order);
            // The legend draws an entry with its line's pen: dashed and dotted there too.
            EXPECT_EQ(reference->pen().style(), style);
            EXPECT_TRUE(chart->legend->hasItemWithPlottable(reference));
            ASSERT_EQ(reference->dataCount(), 2);
            EXPECT_EQ(reference->dataMainKey(0), 32);
            EXPECT_EQ(reference->dataMainValue(0), first);
            EXPECT_EQ(reference->dataMainKey(1), last);
            EXPECT_DOUBLE_EQ(reference->dataMainValue(0) / reference->dataMainValue(1),
                             std::exp2(halvings * order));
        }
        // The rounding level of E = 2/11: 2⁻⁶³, level across the whole axis and in view.
        const QCPGraph* floor = chart->FloorLine();
        EXPECT_TRUE(chart->legend->hasItemWithPlottable(floor));
        EXPECT_NE(floor->pen().style(), Qt::SolidLine);
        ASSERT_EQ(floor->dataCount(), 2);
        EXPECT_EQ(floor->dataMainValue(0), std::ldexp(1.0, -63));
        EXPECT_EQ(floor->dataMainValue(1), std::ldexp(1.0, -63));
        EXPECT_LT(floor->dataMainKey(0), chart->xAxis->range().lower);
        EXPECT_GT(floor->dataMainKey(1), chart->xAxis->range().upper);
        EXPECT_TRUE(chart->yAxis->range().contains(std::ldexp(1.0, -63)));
    }
    EXPECT_EQ(TConvergenceChart::RoundingLevel(-3), 3 * LDBL_EPSILON);
    EXPECT_EQ(TConvergenceChart::RoundingLevel(0.5L), LDBL_EPSILON);
}

// The wheel zooms about the pointer, dragging pans, and a double click or the button shows the
// whole chart again; hovering a marker names it.
TEST_F(ConvergenceTest, TheChartZoomsPansReturnsAndNamesTheMarkerUnderThePointer) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "3", "3", 32, 4096);
    QApplication::processEvents();
    TConvergenceChart* chart = window.Chart();
    chart->replot();
    const QCPRange wholeR = chart->xAxis->range();
    const QCPRange wholeError = chart->yAxis->range();
    const QPoint centre = chart->axisRect()->rect().center();
    const auto logSpan = [](const QCPRange& range) {
        return std::log10(range.upper / range.lower);
    };

    QWheelEvent wheel(centre, chart->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    EXPECT_LT(logSpan(chart->xAxis->range()), logSpan(wholeR) * 0.95);
    EXPECT_LT(logSpan(chart->yAxis->range()), logSpan(wholeError) * 0.95);

    const QCPRange zoomed = chart->xAxis->range();
    const auto mouse = [chart](QEvent::Type type, QPoint at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, chart->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    };
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, centre + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(chart->xAxis->range().lower, zoomed.lower); // dragged right: smaller R in view
    EXPECT_NEAR(logSpan(chart->xAxis->range()), logSpan(zoomed), 1e-9);

    mouse(QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(chart->xAxis->range(), wholeR);
    EXPECT_EQ(chart->yAxis->range(), wholeError);
    QApplication::sendEvent(chart, &wheel);
    ASSERT_NE(chart->xAxis->range(), wholeR);
    EXPECT_EQ(window.WholeChartButton()->accessibleName(), window.WholeChartButton()->text());
    window.WholeChartButton()->click();
    EXPECT_EQ(chart->xAxis->range(), wholeR);
    EXPECT_EQ(chart->yAxis->range(), wholeError);

    // Simpson's marker at R = 128 (the third row): R, rule, value and difference in full, and
    // SMSS's on the same spot (the two agree at even R) with it.
    chart->replot();
    const TConvergenceModel& model = window.Model();
    const auto block = [&model](TQuadRule rule) {
        return std::string("\n") + QuadRuleInfo(rule).Name +
               "\nV = " + FloatToStr(model.Result(2, rule).Value) +
               "\nV − E = " + FloatToStr(model.Error(2, rule));
    };
    ASSERT_EQ(model.Error(2, kSimpson), model.Error(2, TQuadRule::SMSS));
    const QPoint marker = chart->RuleLine(kSimpson)->dataPixelPosition(2).toPoint();
    EXPECT_EQ(chart->TextAt(marker).toStdString(),
              "R = 128" + block(kSimpson) + block(TQuadRule::SMSS));
    EXPECT_EQ(chart->TextAt(chart->axisRect()->rect().topRight() + QPoint(-3, 3)), "");
    // A hidden rule's markers say nothing.
    window.RuleBox(kSimpson)->click();
    EXPECT_EQ(chart->TextAt(marker).toStdString(), "R = 128" + block(TQuadRule::SMSS));
}

// A check box per rule, named by its caption, shows or hides the rule's columns, line and legend
// entry at once; the axes and the reference lines then follow the rules shown, and the choice
// holds for the next window.
TEST_F(ConvergenceTest, RuleBoxesChooseWhatTheTableAndTheChartShowAndAreKept) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 32, 1024);
    const TConvergenceModel& model = window.Model();
    TConvergenceChart* chart = window.Chart();
    const auto markerShown = [chart](QCPGraph* line) {
        return chart->legend->hasItemWithPlottable(line);
    };
    for (const TQuadRule rule : model.Rules()) {
        QCheckBox* box = window.RuleBox(rule);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text().toStdString(), QuadRuleInfo(rule).Name);
        EXPECT_EQ(box->accessibleName(), box->text());
    }
    const double trapezoidFirst = chart->RuleLine(kTrapezoid)->dataMainValue(0);
    ASSERT_EQ(chart->ReferenceLine(2)->dataMainValue(0), trapezoidFirst); // the largest of row 0

    const std::vector<TQuadRule> hidden = {kTrapezoid, TQuadRule::GaussLegendre};
    for (const TQuadRule rule : hidden) {
        window.RuleBox(rule)->click();
    }
    double first = 0;
    for (const TQuadRule rule : model.Rules()) {
        SCOPED_TRACE(QuadRuleInfo(rule).Key);
        const bool shown = std::find(hidden.begin(), hidden.end(), rule) == hidden.end();
        EXPECT_EQ(model.Shown(rule), shown);
        for (const Q q : {Q::Value, Q::Error, Q::Order}) {
            EXPECT_EQ(window.Table()->All()->isColumnHidden(model.Column(rule, q)), !shown);
        }
        const int place = static_cast<int>(
            std::find(model.Rules().begin(), model.Rules().end(), rule) - model.Rules().begin());
        EXPECT_EQ(window.Table()->Differences()->isColumnHidden(1 + place), !shown);
        EXPECT_EQ(window.Table()->Orders()->isColumnHidden(1 + place), !shown);
        EXPECT_EQ(chart->RuleLine(rule)->visible(), shown);
        EXPECT_EQ(markerShown(chart->RuleLine(rule)), shown);
        if (shown && chart->RuleLine(rule)->dataCount() > 0 &&
            model.Rows()[0].Intervals == chart->RuleLine(rule)->dataMainKey(0)) {
            first = std::max(first, chart->RuleLine(rule)->dataMainValue(0));
        }
    }
    EXPECT_LT(first, trapezoidFirst);
    EXPECT_EQ(chart->ReferenceLine(2)->dataMainValue(0), first);
    EXPECT_LT(chart->yAxis->range().upper, trapezoidFirst * 10);
    // Nothing of a hidden rule is left on the screen: not one pixel of its colour.
    QApplication::processEvents();
    const QImage screen = chart->grab().toImage();
    for (const TQuadRule rule : model.Rules()) {
        const QRgb color = chart->RuleLine(rule)->pen().color().rgb();
        int pixels = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                pixels += (screen.pixel(x, y) | 0xff000000) == color ? 1 : 0;
            }
        }
        const bool shown = std::find(hidden.begin(), hidden.end(), rule) == hidden.end();
        EXPECT_EQ(pixels > 0, shown) << QuadRuleInfo(rule).Key << ": " << pixels;
    }
    // Every rule's results stay: the CSV file keeps all seven.
    EXPECT_EQ(model.CsvRows().size(), 1 + model.Rows().size() * model.Rules().size());

    TConvergenceWindow next(nullptr, LinkToMainWindow(Form()));
    for (const TQuadRule rule : model.Rules()) {
        const bool shown = std::find(hidden.begin(), hidden.end(), rule) == hidden.end();
        EXPECT_EQ(next.RuleBox(rule)->isChecked(), shown) << QuadRuleInfo(rule).Key;
        EXPECT_EQ(next.Model().Shown(rule), shown);
        EXPECT_EQ(next.Chart()->RuleLine(rule)->visible(), shown);
    }
    next.RuleBox(kTrapezoid)->click();
    EXPECT_TRUE(
        TConvergenceWindow(nullptr, LinkToMainWindow(Form())).RuleBox(kTrapezoid)->isChecked());
}

// At the window's own size, and at 700 × 400, the chart shows every text whole: title, axis
// titles and tick labels, and the legend's names; the English texts are checked the same way in
// LanguageTest. The first R may be 1.
TEST_F(ConvergenceTest, TheChartIsReadableAtTheDefaultSizeAndSmaller) {
    TConvergenceWindow& window = Open();
    QApplication::processEvents();
    ExpectWholeTexts(*window.Chart(), "before a run");
    for (const int first : {1, 32}) {
        Run(window, first, 65536);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(1200, 640));
        // Half the width, but for the splitter's handle.
        EXPECT_GE(window.Chart()->width() * 2 + window.Results()->handleWidth() + 1,
                  window.Results()->width());
        ExpectWholeTexts(*window.Chart(), "default size, first R " + std::to_string(first));
        TConvergenceChart small(window.Model());
        ShowAt(small, QSize(700, 400));
        ExpectWholeTexts(small, "700 × 400, first R " + std::to_string(first));
    }
    bool labelled = false;
    for (const TChartText& text : ChartTexts(*window.Chart())) {
        labelled = labelled || text.Text == QStringLiteral("104");
    }
    EXPECT_TRUE(labelled) << "R's labels as 10ⁿ";
}

// At the window's own size every shown rule's difference and order is in view on its tab, without
// scrolling sideways; the tab of all columns keeps every digit.
TEST_F(ConvergenceTest, TheTableShowsEveryRulesDifferenceWithoutScrollingSideways) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 1, 65536);
    QApplication::processEvents();
    TConvergenceTable* table = window.Table();
    EXPECT_EQ(table->currentWidget(), table->Differences());
    const TConvergenceModel& model = window.Model();
    for (QTableView* view : {table->Differences(), table->Orders()}) {
        table->setCurrentWidget(view);
        QApplication::processEvents();
        SCOPED_TRACE(view->accessibleName().toStdString());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        ASSERT_EQ(view->model()->columnCount(), 1 + static_cast<int>(model.Rules().size()));
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            EXPECT_FALSE(view->isColumnHidden(column));
            EXPECT_LE(view->columnViewportPosition(column) + view->columnWidth(column),
                      view->viewport()->width());
        }
    }
    // The difference to three digits, all of them in its tooltip and on the tab of all columns.
    const QModelIndex cell = table->Differences()->model()->index(10, 1); // R = 1024, trapezoid
    const long double error = model.Error(10, kTrapezoid);
    EXPECT_EQ(cell.data().toString().toStdString(), ShortDifferenceText(error));
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().toStdString(), FloatToStr(error));
    EXPECT_EQ(Cell(window, 10, model.Column(kTrapezoid, Q::Error)), FloatToStr(error));
    EXPECT_EQ(table->Orders()->model()->index(10, 1).data().toString().toStdString(),
              Cell(window, 10, model.Column(kTrapezoid, Q::Order)));
    EXPECT_EQ(table->Differences()->model()->headerData(5, Qt::Horizontal).toString(),
              "Гаусса–\nЛежандра");
}

// Three significant digits for an order and for a short difference, in the user's separator.
TEST(ConvergenceTexts, OrdersAndShortDifferencesHaveThreeSignificantDigits) {
    const struct {
        long double Value;
        const char* Order;
        const char* Difference;
    } cases[] = {
        {2.0L, "2.00", "2.00"},
        {0.5L, "0.500", "0.500"},
        {54.49L, "54.5", "54.5"},
        {-1.3219L, "-1.32", "-1.32"},
        {9.996L, "10.0", "10.0"},
        {123.6L, "124", "124"},
        {0, "0.00", "0"},
        {0.00012345L, "0.000123", "0.000123"},
        {-1.2345e-5L, "-0.0000123", "-1.23E-5"},
        {1.2345e-10L, "0.000000000123", "1.23E-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Order);
        EXPECT_EQ(OrderText(c.Value), c.Order);
        EXPECT_EQ(ShortDifferenceText(c.Value), c.Difference);
    }
    SetDecimalSeparator(",");
    EXPECT_EQ(OrderText(2), "2,00");
    EXPECT_EQ(ShortDifferenceText(-1.2345e-10L), "-1,23E-10");
    SetDecimalSeparator(".");
}

// An order where either difference is at the rounding floor (|e| ≤ 64·2⁻⁶³·max(|E|, 1)) is noise:
// the table shows "—" and the CSV leaves it empty, while the orders above the floor stay.
TEST_F(ConvergenceTest, OrdersAtTheRoundingFloorAreEmpty) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 1, 1024);
    const TConvergenceModel& model = window.Model();
    const long double floor = 64 * LDBL_EPSILON; // E = 2/11 < 1
    const std::vector<std::vector<std::string>> csv = model.CsvRows();
    int empty = 0, shown = 0;
    for (std::size_t row = 1; row < model.Rows().size(); ++row) {
        for (std::size_t place = 0; place < model.Rules().size(); ++place) {
            const TQuadRule rule = model.Rules()[place];
            if (!model.Ran(row - 1, rule) || !model.Ran(row, rule)) {
                continue;
            }
            SCOPED_TRACE(QuadRuleInfo(rule).Key + std::string(" ") + std::to_string(row));
            const bool atFloor = std::fabs(model.Error(row - 1, rule)) <= floor ||
                                 std::fabs(model.Error(row, rule)) <= floor;
            const std::string text =
                Cell(window, static_cast<int>(row), model.Column(rule, Q::Order));
            const std::string& cell = csv[1 + row * model.Rules().size() + place][9];
            if (atFloor) {
                ++empty;
                EXPECT_FALSE(model.Order(row, rule).has_value());
                EXPECT_EQ(text, "—");
                EXPECT_EQ(cell, "");
            } else if (model.Order(row, rule)) {
                ++shown;
                EXPECT_EQ(text, OrderText(*model.Order(row, rule)));
                EXPECT_TRUE(SameBits(ReadBack(cell), *model.Order(row, rule)));
            }
        }
    }
    // Gauss–Legendre and Clenshaw–Curtis reach the floor here; the composite rules do not.
    EXPECT_GE(empty, 10);
    EXPECT_GE(shown, 20);
}

// What was typed stays as it was typed: an entry out of range or unreadable is refused with a box
// naming the field and its range, and nothing runs.
TEST_F(ConvergenceTest, FieldsRefuseWhatTheyCannotTakeAndKeepItShown) {
    MainInputs(kLegendre, "2", "3");
    TConvergenceWindow& window = Open();
    const struct {
        TIntField* field;
        const char* typed;
        const char* message;
    } cases[] = {
        {window.LastBox(), "2147483647",
         "Необходимо: «Последнее R» — целое число от 1 до 2147483646"},
        {window.LastBox(), "99999999999",
         "Необходимо: «Последнее R» — целое число от 1 до 2147483646"},
        {window.FirstBox(), "0", "Необходимо: «Первое R» — целое число от 1 до 2147483646"},
        {window.NBox(), "-5", "Необходимо: «N» — целое число от 0 до 2147483647"},
        {window.MBox(), "x7", "Необходимо: «M» — целое число от 0 до 2147483647"},
        {window.MBox(), "", "Необходимо: «M» — целое число от 0 до 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Recorder.Clear();
        const QString before = c.field->text();
        const QColor normal = c.field->palette().color(QPalette::Base);
        c.field->selectAll();
        c.field->insert(QString::fromUtf8(c.typed));
        EXPECT_NE(c.field->palette().color(QPalette::Base), normal); // red while it is wrong
        window.RunButton()->click();
        EXPECT_FALSE(window.Running());
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(c.field->text().toStdString(), c.typed);
        EXPECT_EQ(window.Model().rowCount(), 0);
        c.field->setText(before);
        EXPECT_EQ(c.field->palette().color(QPalette::Base), normal);
    }
    // The values shown are the values run.
    Recorder.Clear();
    window.NBox()->setText(" 3");
    Run(window, 32, 64);
    EXPECT_TRUE(Recorder.Boxes.empty());
    ASSERT_EQ(window.Model().rowCount(), 2);
    EXPECT_EQ(window.Model().Exact(), ExactIntegral(TSeries::Legendre, 3, 3));
    EXPECT_EQ(window.Model().Rows()[1].Intervals, 64);
}

TEST_F(ConvergenceTest, CopyGivesTheSelectedCellsAsTheyAreShown) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "3", "3", 33, 132);
    window.Table()->setCurrentWidget(window.Table()->All());
    QTableView* table = window.Table()->All();
    const TConvergenceModel& model = window.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            EXPECT_EQ(index.data(Qt::AccessibleTextRole), index.data(Qt::DisplayRole));
        }
    }
    // Rows 0 and 1, the columns R … the rule Simpson's rule handed over to; the trapezoid's
    // column of hand-overs is empty and hidden, and not copied.
    const int right = model.Column(kSimpson, Q::Ran);
    EXPECT_TRUE(table->isColumnHidden(model.Column(kTrapezoid, Q::Ran)));
    EXPECT_FALSE(table->isColumnHidden(right));
    table->selectionModel()->select(QItemSelection(model.index(0, 0), model.index(1, right)),
                                    QItemSelectionModel::ClearAndSelect);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(table, &press);
    std::string expected;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column <= right; ++column) {
            if (!table->isColumnHidden(column)) {
                expected += (column == 0 ? "" : "\t") + Cell(window, row, column);
            }
        }
        expected += "\n";
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    EXPECT_NE(expected.find("Трапеций"), std::string::npos); // the hand-over at R = 33
}

TEST_F(ConvergenceTest, CancelKeepsTheFinishedRows) {
    // Long enough that the run cannot end by itself before the cancel arrives: each doubling
    // doubles the work of a row, and the last rows take seconds.
    MainInputs(kLegendre, "400", "400");
    TConvergenceWindow& window = Open();
    TProgressOptions::Of(&window).DelayMs = 0;
    const TConvergenceModel& model = window.Model();
    bool cancelled = false;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &window, [&] {
        if (!cancelled && model.rowCount() >= 3 && window.Progress() != nullptr) {
            QPushButton* cancel = window.Progress()->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_TRUE(window.Progress()->isVisible());
            cancel->click();
            cancelled = true;
            // Until the work has returned, the dialog stays up and says so, no longer blocking
            // the window (which may be closed meanwhile).
            ASSERT_NE(window.Progress(), nullptr);
            EXPECT_TRUE(window.Progress()->isVisible());
            EXPECT_EQ(window.Progress()->labelText(), "Вычисление прерывается…");
            EXPECT_FALSE(cancel->isEnabled());
            EXPECT_EQ(window.Progress()->windowModality(), Qt::NonModal);
        }
    });
    Run(window, 32, 1 << 22);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(Recorder.Boxes.empty());
    const int rows = model.rowCount();
    EXPECT_GE(rows, 3);
    EXPECT_LT(rows, 18);
    EXPECT_EQ(window.Progress(), nullptr);
    EXPECT_TRUE(window.RunButton()->isEnabled());
    EXPECT_TRUE(window.SaveTableButton()->isEnabled());
    // The rows kept are whole and in order.
    const TConvergenceRow& last = model.Rows().back();
    EXPECT_EQ(last.Intervals, 32 << (rows - 1));
    const TConvergenceRow again =
        ComputeConvergenceRow(TSeries::Legendre, 400, 400, last.Intervals, model.Rules());
    ASSERT_EQ(again.Results.size(), last.Results.size());
    for (std::size_t rule = 0; rule < again.Results.size(); ++rule) {
        ASSERT_TRUE(last.Results[rule] && again.Results[rule]) << rule;
        EXPECT_TRUE(SameBits(last.Results[rule]->Value, again.Results[rule]->Value)) << rule;
    }
}

// Closing the window cancels its run and waits for it; the rows finished stay.
TEST_F(ConvergenceTest, ClosingTheWindowCancelsItsRun) {
    MainInputs(kLegendre, "400", "400");
    TConvergenceWindow& window = Open();
    const TConvergenceModel& model = window.Model();
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &window, [&] {
        if (model.rowCount() == 2) {
            window.close();
        }
    });
    Run(window, 32, 1 << 22);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Running());
    EXPECT_GE(model.rowCount(), 2);
    EXPECT_LT(model.rowCount(), 18);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(ConvergenceTest, SavesTheTableAsCsvThatReadsBackBitForBit) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "set-up makes this locale";
    SetDecimalSeparator(",");

    TConvergenceWindow& window = OpenAndRun(kChebyshev, "3", "3", 33, 264);
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.rowCount(), 4);
    Answer = Folder.filePath("table"); // typed without a suffix
    window.SaveTableButton()->click();
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(AskedFilter, "Данные CSV (*.csv)");
    EXPECT_TRUE(Proposed.endsWith("convergence_chebyshev_N3_M3_R33-264.csv"))
        << Proposed.toStdString();
    std::vector<std::string> lines = Split(Read("table.csv"), "\r\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    // Long form: one row per (R, rule), keys for the series and the rules.
    ASSERT_EQ(lines.size(), 1 + 4 * model.Rules().size());
    EXPECT_EQ(lines[0], "series,N,M,R,rule,rule_ran,value,exact,difference,order");
    std::size_t line = 1;
    for (std::size_t row = 0; row < 4; ++row) {
        for (const TQuadRule rule : model.Rules()) {
            SCOPED_TRACE(lines[line]);
            const std::vector<std::string> cells = Split(lines[line++], ",");
            ASSERT_EQ(cells.size(), 10u);
            EXPECT_EQ(cells[0], "chebyshev");
            EXPECT_EQ(cells[1], "3");
            EXPECT_EQ(cells[2], "3");
            EXPECT_EQ(cells[3], std::to_string(model.Rows()[row].Intervals));
            EXPECT_EQ(cells[4], QuadRuleInfo(rule).Key);
            // Simpson's rule hands over to the trapezoid at the odd R = 33 only; Clenshaw–Curtis
            // leaves out its ends, where the Chebyshev weight is infinite.
            EXPECT_EQ(cells[5], row == 0 && rule == kSimpson        ? "trapezoid"
                                : rule == TQuadRule::ClenshawCurtis ? "clenshaw-curtis-without-ends"
                                                                    : cells[4]);
            EXPECT_TRUE(SameBits(ReadBack(cells[6]), model.Result(row, rule).Value));
            EXPECT_TRUE(SameBits(ReadBack(cells[7]), model.Exact()));
            EXPECT_TRUE(SameBits(ReadBack(cells[8]), model.Error(row, rule)));
            const std::optional<long double> order = model.Order(row, rule);
            if (order) {
                EXPECT_TRUE(SameBits(ReadBack(cells[9]), *order));
            } else {
                EXPECT_EQ(cells[9], "");
            }
        }
    }
    // No order across the hand-over: R = 66 compares Simpson with the trapezoid of R = 33.
    EXPECT_EQ(Split(lines[1 + model.Rules().size() + 1], ",")[9], "");

    // The chart at a readable size of its own, whatever its size on the screen.
    window.resize(700, 400);
    QApplication::processEvents();
    Answer = Folder.filePath("chart.png");
    window.SaveChartButton()->click();
    EXPECT_EQ(AskedFilter, "Рисунок PNG (*.png);;Рисунок SVG (*.svg);;Документ PDF (*.pdf)");
    EXPECT_EQ(QFileInfo(Proposed).absolutePath(), QFileInfo(Folder.path()).absoluteFilePath());
    const QImage chart(Folder.filePath("chart.png"));
    EXPECT_EQ(chart.size(), QSize(1200, 800));
    EXPECT_LT(window.Chart()->width(), 1000);
    // Vectors for papers: an SVG drawing and a PDF page of the same size, texts as texts.
    for (const char* name : {"chart.svg", "chart.pdf"}) {
        SCOPED_TRACE(name);
        Answer = Folder.filePath(name);
        window.SaveChartButton()->click();
        EXPECT_TRUE(Recorder.Boxes.empty());
        const std::string bytes = Read(name);
        if (QByteArray(name).endsWith(".svg")) {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("viewBox=\"0 0 1200 800\""), std::string::npos);
            EXPECT_NE(bytes.find("Симпсона"), std::string::npos);
            EXPECT_EQ(bytes.find("<image"), std::string::npos); // no picture inside
        } else {
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
            EXPECT_NE(bytes.find("/MediaBox [0 0 900.000000 600.000000]"), std::string::npos);
        }
    }

    // A folder that does not exist: a box names the file, nothing is written.
    Answer = Folder.filePath("missing/table.csv");
    window.SaveTableButton()->click();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    EXPECT_NE(Recorder.Boxes[0].Text.find(Folder.filePath("missing/table.csv").toStdString()),
              std::string::npos)
        << Recorder.Boxes[0].Text;
    EXPECT_FALSE(QFile::exists(Folder.filePath("missing")));

    SetDecimalSeparator(".");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
