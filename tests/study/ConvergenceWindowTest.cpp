#include "StudyTestSupport.h"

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
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>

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
        window.RunButton()->click();
        if (window.Running()) {
            QEventLoop loop;
            QObject::connect(&window, &TConvergenceWindow::RunEnded, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    TConvergenceWindow& OpenAndRun(int series, const std::string& n, const std::string& m,
                                   int first, int last) {
        MainInputs(series, n, m);
        TConvergenceWindow& window = Open();
        Run(window, first, last);
        return window;
    }
    static std::string Cell(const TConvergenceWindow& window, int row, int column) {
        const QModelIndex index = window.Table()->model()->index(row, column);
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
    EXPECT_EQ(button->geometry(), QRect(9, 43, 175, 25));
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
    EXPECT_EQ(window.SeriesBox()->count(), Form().cbBoxSeries->ItemCount());
    EXPECT_EQ(window.SeriesBox()->currentIndex(), kLegendre);
    EXPECT_EQ(window.NBox()->Value(), 3);
    EXPECT_EQ(window.MBox()->Value(), 4);
    EXPECT_EQ(window.FirstBox()->Value(), 32);
    EXPECT_EQ(window.LastBox()->Value(), 65536);
    for (int i = 0; i < window.SeriesBox()->count(); ++i) { // the series as item data
        EXPECT_EQ(window.SeriesBox()->itemData(i).toInt(), static_cast<int>(*SeriesOfIndex(i)));
    }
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
              FloatToStr(*model.Order(1, kSimpson)));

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
    EXPECT_EQ(window.Chart()->RuleLine(kSimpson)->count(), 0);
    const QList<QPointF> trapezoid = window.Chart()->RuleLine(kTrapezoid)->points();
    ASSERT_EQ(trapezoid.size(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(trapezoid[row].x(), 32 << row);
        EXPECT_EQ(trapezoid[row].y(), static_cast<double>(std::fabs(
                                          model.Error(static_cast<std::size_t>(row), kTrapezoid))));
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
    EXPECT_EQ(window.Chart()->RuleLine(kTrapezoid)->count(), 2);
    EXPECT_EQ(window.Chart()->RuleLine(TQuadRule::GaussLegendre)->count(), gaussPoints);
    EXPECT_EQ(window.Chart()->RuleLine(TQuadRule::GaussChebyshev)->count(), 7);
}

TEST_F(ConvergenceTest, ChartDrawsTheDifferencesOnLogAxesWithReferenceSlopes) {
    MainInputs(kLegendre, "5", "5");
    TConvergenceWindow& window = Open();
    const TConvergenceModel& model = window.Model();
    TConvergenceChart* chart = window.Chart();
    const QList<QAbstractAxis*> axes = chart->chart()->axes();
    ASSERT_EQ(axes.size(), 2);
    for (QAbstractAxis* axis : axes) {
        EXPECT_EQ(axis->type(), QAbstractAxis::AxisTypeLogValue);
    }
    const auto* axisR = static_cast<QLogValueAxis*>(chart->chart()->axes(Qt::Horizontal)[0]);
    const auto* axisError = static_cast<QLogValueAxis*>(chart->chart()->axes(Qt::Vertical)[0]);
    // The second run reaches smaller differences: the plot must follow its axes there too, where
    // the ends of the range differ by less than 1e-12.
    for (const int last : {4096, 65536}) {
        SCOPED_TRACE(last);
        Run(window, 32, last);
        const int rows = model.rowCount();
        const double halvings = rows - 1;
        QLineSeries* trapezoid = chart->RuleLine(kTrapezoid);
        const QRectF area = chart->chart()->plotArea();
        const QPointF bottomLeft = chart->chart()->mapToValue(area.bottomLeft(), trapezoid);
        const QPointF topRight = chart->chart()->mapToValue(area.topRight(), trapezoid);
        // The plot maps through logarithms: equal to a few ulps of the exponent.
        const auto sameOnLog = [](double plotted, double axis) {
            EXPECT_NEAR(std::log2(plotted), std::log2(axis), 1e-9) << plotted << " vs " << axis;
        };
        sameOnLog(bottomLeft.x(), axisR->min());
        sameOnLog(topRight.x(), axisR->max());
        sameOnLog(bottomLeft.y(), axisError->min());
        sameOnLog(topRight.y(), axisError->max());

        std::set<QRgb> colors;
        double first = 0;
        for (const TQuadRule rule : model.Rules()) {
            QLineSeries* line = chart->RuleLine(rule);
            EXPECT_TRUE(line->pointsVisible());
            EXPECT_EQ(line->name().toStdString(), QuadRuleInfo(rule).Name);
            colors.insert(line->pen().color().rgb());
            if (!IsCompositeRule(rule)) {
                continue; // exact for P₅² from R = 32 on: its zeros are left out
            }
            ASSERT_EQ(line->count(), rows);
            first = std::max(first, line->at(0).y());
            for (int row = 0; row < rows; ++row) {
                EXPECT_GE(line->at(row).y(), axisError->min());
                EXPECT_LE(line->at(row).y(), axisError->max());
            }
        }
        EXPECT_EQ(colors.size(), model.Rules().size());
        EXPECT_TRUE(chart->chart()->legend()->isVisible());
        for (const int order : {2, 4}) {
            SCOPED_TRACE(order);
            QLineSeries* reference = chart->ReferenceLine(order);
            EXPECT_EQ(reference->pen().style(), Qt::DashLine);
            ASSERT_EQ(reference->count(), 2);
            EXPECT_EQ(reference->at(0), QPointF(32, first));
            EXPECT_EQ(reference->at(1).x(), last);
            EXPECT_DOUBLE_EQ(reference->at(0).y() / reference->at(1).y(),
                             std::exp2(halvings * order));
        }
    }
}

// A check box per rule, named by its caption, shows or hides the rule's columns, line and legend
// entry at once; the axes and the reference lines then follow the rules shown, and the choice
// holds for the next window.
TEST_F(ConvergenceTest, RuleBoxesChooseWhatTheTableAndTheChartShowAndAreKept) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 32, 1024);
    const TConvergenceModel& model = window.Model();
    TConvergenceChart* chart = window.Chart();
    const auto markerShown = [chart](QLineSeries* line) {
        return chart->chart()->legend()->markers(line).value(0)->isVisible();
    };
    for (const TQuadRule rule : model.Rules()) {
        QCheckBox* box = window.RuleBox(rule);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text().toStdString(), QuadRuleInfo(rule).Name);
        EXPECT_EQ(box->accessibleName(), box->text());
    }
    const double trapezoidFirst = chart->RuleLine(kTrapezoid)->at(0).y();
    ASSERT_EQ(chart->ReferenceLine(2)->at(0).y(), trapezoidFirst); // the largest of the first row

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
            EXPECT_EQ(window.Table()->isColumnHidden(model.Column(rule, q)), !shown);
        }
        EXPECT_EQ(chart->RuleLine(rule)->isVisible(), shown);
        EXPECT_EQ(markerShown(chart->RuleLine(rule)), shown);
        if (shown && chart->RuleLine(rule)->count() > 0 &&
            model.Rows()[0].Intervals == chart->RuleLine(rule)->at(0).x()) {
            first = std::max(first, chart->RuleLine(rule)->at(0).y());
        }
    }
    EXPECT_LT(first, trapezoidFirst);
    EXPECT_EQ(chart->ReferenceLine(2)->at(0).y(), first);
    const auto* axisError = static_cast<QLogValueAxis*>(chart->chart()->axes(Qt::Vertical)[0]);
    EXPECT_LT(axisError->max(), trapezoidFirst * 10);
    // Every rule's results stay: the CSV file keeps all seven.
    EXPECT_EQ(model.CsvRows().size(), 1 + model.Rows().size() * model.Rules().size());

    TConvergenceWindow next(nullptr, LinkToMainWindow(Form()));
    for (const TQuadRule rule : model.Rules()) {
        const bool shown = std::find(hidden.begin(), hidden.end(), rule) == hidden.end();
        EXPECT_EQ(next.RuleBox(rule)->isChecked(), shown) << QuadRuleInfo(rule).Key;
        EXPECT_EQ(next.Model().Shown(rule), shown);
        EXPECT_EQ(next.Chart()->RuleLine(rule)->isVisible(), shown);
    }
    next.RuleBox(kTrapezoid)->click();
    EXPECT_TRUE(
        TConvergenceWindow(nullptr, LinkToMainWindow(Form())).RuleBox(kTrapezoid)->isChecked());
}

// At the window's own size the chart shows every text whole: title, axis titles and labels,
// and the legend's names.
TEST_F(ConvergenceTest, TheChartIsReadableAtTheDefaultSize) {
    TConvergenceWindow& window = OpenAndRun(kLegendre, "5", "5", 32, 65536);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(1200, 640));
    // Half the width, but for the splitter's handle.
    EXPECT_GE(window.Chart()->width() * 2 + window.Results()->handleWidth() + 1,
              window.Results()->width());
    std::vector<std::string> texts;
    for (QGraphicsItem* item : window.Chart()->chart()->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
            texts.push_back(text->toPlainText().toStdString());
        }
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("…"), std::string::npos) << text;
        EXPECT_EQ(text.find("..."), std::string::npos) << text;
    }
    const auto shown = [&](const std::string& wanted) {
        return std::find(texts.begin(), texts.end(), wanted) != texts.end();
    };
    for (QLegendMarker* marker : window.Chart()->chart()->legend()->markers()) {
        EXPECT_TRUE(shown(marker->label().toStdString())) << marker->label().toStdString();
    }
    for (const TQuadRule rule : window.Model().Rules()) {
        EXPECT_TRUE(shown(QuadRuleInfo(rule).Name)) << QuadRuleInfo(rule).Name;
    }
    EXPECT_TRUE(shown(window.Chart()->chart()->title().toStdString()));
    EXPECT_TRUE(shown("R"));
    EXPECT_TRUE(shown("|V − E|"));
    EXPECT_TRUE(shown("65536") || shown("32768") || shown("16384")) << "R's labels";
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
    TConvergenceTable* table = window.Table();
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
    EXPECT_EQ(AskedFilter, "Рисунок PNG (*.png)");
    EXPECT_EQ(QFileInfo(Proposed).absolutePath(), QFileInfo(Folder.path()).absoluteFilePath());
    const QImage chart(Folder.filePath("chart.png"));
    EXPECT_GE(chart.width(), 1000);
    EXPECT_GE(chart.height(), 700);
    EXPECT_LT(window.Chart()->width(), 1000);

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
