// The study tools in English, and their keys. Under Russian every text is the one the other tests
// check; here the same windows are built after switching to English.
#include "StudyTestSupport.h"

#include "ChartTestSupport.h"

#include "CoefficientsWindow.h"
#include "ConvergenceChart.h"
#include "ConvergenceTable.h"
#include "ConvergenceWindow.h"
#include "GramHeatMap.h"
#include "IntField.h"
#include "Language.h"
#include "OrthogonalityMatrix.h"
#include "Progress.h"
#include "SaveFile.h"
#include "StudyNames.h"
#include "SysUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The range is the basic Cyrillic block, which holds all Russian letters, ё (U+0451) included.
// Dashes, quotation marks and mathematical signs lie outside it, so a text counts as Russian by
// its letters alone.
bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04ff) {
            return true;
        }
    }
    return false;
}

// Every text a window shows of its own: its title, and its controls' texts, list items, header
// labels, actions, tool tips and accessible names.
QStringList ShownTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren leaves out the window itself, whose own name, tip and actions are wanted too.
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        texts << widget->accessibleName() << widget->toolTip();
        for (const QAction* action : widget->actions()) {
            texts << action->text();
        }
        // One branch for each kind of control. A control of no kind listed, a line edit for
        // example, adds only its name, tip and actions, so what a user typed is not taken for a
        // text of the program.
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (auto* chart = qobject_cast<QCustomPlot*>(widget)) {
            for (const TChartText& text : ChartTexts(*chart)) {
                texts << text.Text;
            }
        } else if (const auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
            }
        } else if (const auto* table = qobject_cast<QTableView*>(widget)) {
            // Reads the column headers only; texts in the cells are not covered by this search.
            // The table must already have a model.
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                texts << table->model()->headerData(column, Qt::Horizontal).toString();
            }
        }
    }
    return texts;
}

// Gives the texts themselves and not a yes or no, so that a failed expectation can print which
// ones were left in Russian.
QStringList RussianTexts(QWidget& window) {
    QStringList russian;
    for (const QString& text : ShownTexts(window)) {
        if (HasCyrillic(text)) {
            russian << text;
        }
    }
    return russian;
}

// A key pressed in the control, which has the focus as a typed key's receiver has.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes straight to the control, and sendEvent returns only when its handlers are
    // done, so a caller can check the effect on the next line.
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

// Takes the windows the group opens and every box in English; Russian again afterwards, for the
// other tests.
class EnglishTest : public StudyTest {
  protected:
    void SetUp() override {
        // Comes before the base set-up, because the windows take their texts as they are built. It
        // is fatal, as nothing after it would mean anything in the wrong language.
        ASSERT_TRUE(UseLanguage(TLanguage::English));
        StudyTest::SetUp();
    }
    void TearDown() override {
        StudyTest::TearDown();
        // Set whatever language the test ended in, as a test may switch in its middle.
        UseLanguage(TLanguage::Russian);
    }

    // A check of the main window, so that there is a plot to save.
    void Check(int series, const char* n, const char* m, const char* intervals) {
        RunWindowCheck(Form(), series, n, m, intervals);
    }
    // Answers a save dialog with the file, keeping the filters it listed and the one proposed.
    TAskSaveFileName Answering(const QString& path) {
        // Leaving filter alone accepts the proposed format, and an empty path is a cancelled
        // dialog. The path is copied into the callback, so the caller may pass a temporary string.
        return [this, path](const QString&, const QString& filters, QString& filter) {
            Filters = filters;
            Proposed = filter;
            return path;
        };
    }
    void ExpectSaveErrorBox(const QString& path, const std::string& reason) {
        // A fatal failure leaves only this helper, not the test that called it. On success the
        // recorder is emptied at the end, so that the next failed save in the same test again
        // finds exactly one box.
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
        EXPECT_EQ(Recorder.Boxes[0].Text,
                  "Could not save the file “" + path.toStdString() + "”:\r\n" + reason + ".");
        Recorder.Clear();
    }

    QString Filters, Proposed;
};

// Every English text a mathematician reads in the windows, their boxes and their pictures, in one
// table: no internal name of the program's code, one name for R in every window, square waves by
// their formula, "≥" where a bound is stated, log₁₀ for lg, and the abbreviated rules named in
// full in their tips.
TEST_F(EnglishTest, TheTextsReadAsAMathematicianWritesThem) {
    // Both windows are opened before the references are taken, as the group has no such window
    // until its button is pressed.
    Group->MatrixButton()->click();
    Group->ConvergenceButton()->click();
    TOrthogonalityMatrix& matrix = *Group->MatrixWindow();
    TConvergenceWindow& convergence = *Group->ConvergenceWindow();
    const auto tip = [this](int item) {
        return Form().CbBoxMethod->itemData(item, Qt::ToolTipRole).toString().toStdString();
    };
    // Gives the text of the last box an action raised, or an empty string if there was none, which
    // then fails the comparison in the table.
    const auto refusal = [this](const std::function<void()>& act) {
        Recorder.Clear();
        TApplication::Guard(act);
        const std::vector<std::string> texts = Recorder.Texts();
        // Valid values go back into the fields once the texts are copied. Otherwise the 16
        // intervals of one case would still be there to refuse the next.
        Form().edMaxIndX->SetText("512");
        Form().edIndM->SetText("5");
        return texts.empty() ? std::string() : texts.back();
    };
    // The texts are functions, so each is read when its row is reached and not when the table is
    // built. The order counts: the two rows about the start must come before the refusals, which
    // use the same window.
    const struct {
        const char* what;
        std::function<std::string()> text;
        const char* english;
    } cases[] = {
        {"the computed value's field at start", [this] { return Form().edConv->Text(); }, ""},
        {"the plot's header at start", [] { return PlotPanel->Caption(); }, "Plot"},
        {"the number of intervals", [this] { return Form().Label10->Caption(); }, "Intervals R"},
        {"the matrix window's intervals",
         [&] { return matrix.IntervalsBox()->accessibleName().toStdString(); }, "Intervals R"},
        {"the signed difference", [this] { return Form().Label8->Caption(); },
         "Difference (computed − exact)"},
        {"the square waves", [this] { return Form().cbBoxSeries->Item(4); },
         "Square waves sign(cos nπx)"},
        {"the tools' square waves",
         [&] { return convergence.SeriesBox()->itemText(4).toStdString(); },
         "Square waves sign(cos nπx)"},
        {"the heat map's scale",
         [] { return QCoreApplication::translate("TGramHeatMap", "lg|G − E|").toStdString(); },
         "log₁₀|G − E|"},
        {"too few intervals",
         [&] {
             return refusal([this] {
                 Form().edMaxIndX->SetText("16");
                 Form().Button1->click();
             });
         },
         "Required: Intervals R ≥ 32"},
        {"a negative index",
         [&] {
             // One negative index is enough: N keeps its valid value, and the box still states the
             // condition for both.
             return refusal([this] {
                 Form().edIndM->SetText("-1");
                 Form().butConv->click();
             });
         },
         "Required: (N ≥ 0) and (M ≥ 0)"},
        {"a plot panel's error",
         [&] {
             return refusal([] {
                 // A single point has no extent along either axis, so there is nothing to scale
                 // by.
                 TGraphArr one; // the last of its boxes comes from the panel itself
                 one.SetLength(1);
                 PlotPanel->Plot(one, clBlue);
             });
         },
         "Zero scale on one of the axes"},
        {"SMSS in full", [&] { return tip(2); },
         "SMSS-Simpson: Simpson's rule, for an odd number of intervals with a cubic formula on "
         "the third interval"},
        {"LMMR in full", [&] { return tip(3); },
         "LMMR-Simpson: the four-point cubic formula on every inner interval, a three-point "
         "formula on the two end intervals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text(), c.english);
    }
}

TEST_F(EnglishTest, TheGroupsCommandsSpeakEnglishAndFitTheirButtons) {
    EXPECT_EQ(Group->Panel()->accessibleName(), "Studies");
    const struct {
        TButton* Button;
        const char* Text;
    } buttons[] = {
        {Group->SaveButton(), "Save plot…"},
        {Group->ConvergenceButton(), "Quadrature convergence…"},
        {Group->MatrixButton(), "Orthogonality matrix…"},
        {Group->CoefficientsButton(), "Expansion coefficients…"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.Button->Caption(), b.Text);
        EXPECT_EQ(b.Button->accessibleName().toStdString(), b.Text);
        // The main window's sizes are fixed: the text with a margin on each side.
        const QFontMetrics metrics(b.Button->font());
        // The text is measured in the button's own font, and 12 pixels are added, 6 for each side.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(b.Text)) + 12, b.Button->width())
            << b.Text;
    }
    EXPECT_EQ(Group->SaveButton()->toolTip(), "Save the plot as a PNG, SVG or CSV file (Ctrl+S)");

    // The save dialog's filters, the format last saved in (kept in Russian by earlier versions),
    // and a save that fails.
    Check(2, "3", "4", "64");
    // Puts a Russian filter into the settings by hand. The English one is expected back, so the
    // kept value has to be recognised by its format and not by its wording.
    StudySettings().setValue("save/filter", "Данные CSV (*.csv)");
    const QString missing = Folder.filePath("missing/plot.png");
    Group->AskFileName = Answering(missing);
    Group->SaveButton()->click();
    EXPECT_EQ(Filters, "PNG image (*.png);;SVG drawing (*.svg);;CSV data (*.csv)");
    EXPECT_EQ(Proposed, "CSV data (*.csv)");
    ExpectSaveErrorBox(missing, "The folder does not exist");
    // A format saved in is proposed again, whatever the language it was saved under.
    Group->AskFileName = Answering(Folder.filePath("plot.svg"));
    // The callback keeps the proposed filter, which nothing so far has set to SVG. That SVG is
    // proposed afterwards therefore comes from the suffix of plot.svg.
    Group->SaveButton()->click();
    ASSERT_TRUE(Recorder.Boxes.empty());
    // The language changes while the windows stay as they are, which shows that the filters are
    // put into words at each save and not once at the start.
    ASSERT_TRUE(UseLanguage(TLanguage::Russian));
    Group->AskFileName = Answering(QString());
    // The empty path cancels this save; it is made only to see what the dialog proposes.
    Group->SaveButton()->click();
    EXPECT_EQ(Proposed, "Рисунок SVG (*.svg)");
}

// The convergence window on a typed function: its refusals, a fault at a point, the reference and
// the difference's header, in English.
TEST_F(EnglishTest, YourFunctionSpeaksEnglish) {
    Group->ConvergenceButton()->click();
    TConvergenceWindow& window = *Group->ConvergenceWindow();
    QComboBox& series = *window.SeriesBox();
    // The item is looked up by its data, so its place in the list does not matter here.
    series.setCurrentIndex(series.findData(TConvergenceWindow::kFunctionItem));
    EXPECT_EQ(series.currentText(), "Your function f(x)");
    // First and last R are equal, so a run computes one row only. That is enough here, as the
    // texts do not depend on the number of rows.
    const auto run = [&window](const char* f, const char* exact) {
        window.FunctionBox()->setEditText(QString::fromUtf8(f));
        window.ExactBox()->setText(QString::fromUtf8(exact));
        window.FirstBox()->setValue(32);
        window.LastBox()->setValue(32);
        PressRunAndWait(window);
    };
    // Three faults found at three stages. "exp(x" has 5 characters, so the parenthesis is missed
    // at column 6, counting from 1. An exact value that contains x is refused as not constant.
    // log(x) parses well and fails only when it is evaluated, at x = -1.
    run("exp(x", "");
    run("sin(x)", "x");
    run("log(x)", "0");
    EXPECT_EQ(Recorder.Texts(),
              (std::vector<std::string>{"f(x): missing ')' at column 6",
                                        "Exact value: the value must not depend on x",
                                        "log of a negative number at x = -1."}));
    Recorder.Clear();
    // With the exact value left empty the window works out a reference of its own. The summary
    // then speaks of a reference, and the error column is headed "V − reference" where a known
    // value gives "V − E".
    run("exp(x)", "");
    EXPECT_TRUE(Recorder.Boxes.empty());
    // Only the beginning is compared, since the digits after it come from the computation.
    EXPECT_TRUE(window.Summary()->text().startsWith("f(x) = exp(x), weight 1: reference ≈ "))
        << window.Summary()->text().toStdString();
    const TConvergenceModel& model = window.Model();
    EXPECT_EQ(model
                  .headerData(model.Column(TQuadRule::Simpson, TConvergenceModel::TQuantity::Error),
                              Qt::Horizontal)
                  .toString(),
              "Simpson\nV − reference");
}

TEST_F(EnglishTest, TheConvergenceWindowSpeaksEnglish) {
    // Filled in before the window is opened, because it takes its series and indices from here:
    // the summary checked further down names Legendre with N = 3 and M = 3, and the test never
    // sets them in the window itself.
    Form().cbBoxSeries->SetItemIndex(2);
    Form().edIndN->SetText("3");
    Form().edIndM->SetText("3");
    Group->ConvergenceButton()->click();
    TConvergenceWindow& window = *Group->ConvergenceWindow();
    EXPECT_EQ(window.windowTitle(), "Quadrature convergence");
    const struct {
        QWidget* Control;
        const char* Name; // its label's or caption's text
    } controls[] = {
        {window.SeriesBox(), "Functions"},
        {window.NBox(), "N"},
        {window.MBox(), "M"},
        {window.FirstBox(), "First R"},
        {window.LastBox(), "Last R"},
        {window.FunctionBox(), "f(x) ="},
        {window.ExactBox(), "Exact value"},
        {window.WeightBox(), "Weight"},
        {window.RunButton(), "Run"},
        {window.SaveTableButton(), "Save table…"},
        {window.SaveChartButton(), "Save chart…"},
        {window.Table(), "Convergence table"},
        {window.Chart(), "Convergence chart"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.Control->accessibleName().toStdString(), c.Name);
        // Only the buttons carry their name as a text of their own, so they are checked a second
        // time for what they show.
        if (const auto* button = qobject_cast<QPushButton*>(c.Control)) {
            EXPECT_EQ(button->text().toStdString(), c.Name);
        }
    }
    QStringList series;
    for (int i = 0; i < window.SeriesBox()->count(); ++i) {
        series << window.SeriesBox()->itemText(i);
    }
    EXPECT_EQ(series, (QStringList{"Fourier sine series", "Fourier cosine series",
                                   "Legendre polynomials", "Chebyshev polynomials",
                                   "Square waves sign(cos nπx)", "Your function f(x)"}));
    // At this upper bound the R + 1 points of a rule come to 2147483647, the largest signed 32-bit
    // integer.
    EXPECT_EQ(window.FirstBox()->toolTip(), "An integer from 1 to 2147483646");

    // A refused field and a refused range, in English.
    window.FirstBox()->setText("0");
    window.RunButton()->click();
    // This also replaces the refused 0, so the second press gets past the check of the field and
    // fails on the range, 32 being less than 64.
    window.FirstBox()->setValue(64);
    window.LastBox()->setValue(32);
    window.RunButton()->click();
    EXPECT_EQ(Recorder.Texts(),
              (std::vector<std::string>{"Required: “First R” is an integer from 1 to 2147483646",
                                        "Required: last R ≥ first R"}));
    Recorder.Clear();

    // A run at odd R, where Simpson's rule hands over to the trapezoid.
    window.FirstBox()->setValue(33);
    // R doubles from the first value to the last, so 33 and 66 give two rows, one odd and one
    // even.
    window.LastBox()->setValue(66);
    PressRunAndWait(window);
    ASSERT_TRUE(Recorder.Boxes.empty());
    const TConvergenceModel& model = window.Model();
    ASSERT_EQ(model.rowCount(), 2);
    const auto header = [&model](TQuadRule rule, TConvergenceModel::TQuantity quantity) {
        return model.headerData(model.Column(rule, quantity), Qt::Horizontal).toString();
    };
    using Q = TConvergenceModel::TQuantity;
    EXPECT_EQ(header(TQuadRule::Simpson, Q::Value), "Simpson\nV");
    EXPECT_EQ(header(TQuadRule::Trapezoid, Q::Order), "Trapezoid\norder p");
    EXPECT_EQ(header(TQuadRule::Simpson, Q::Ran), "Simpson\nrule used");
    EXPECT_EQ(header(TQuadRule::ClenshawCurtis, Q::Error), "Clenshaw–Curtis\nV − E");
    // Row 0 is R = 33, which is odd, so the column of the rule used names another rule than its
    // header.
    EXPECT_EQ(model.index(0, model.Column(TQuadRule::Simpson, Q::Ran)).data().toString(),
              "Trapezoid");
    // The exact value is taken from the model and formatted by the program's own function, so that
    // no digits are fixed in the test.
    const QString exact = QString::fromStdString(FloatToStr(model.Exact()));
    EXPECT_TRUE(RussianTexts(window).isEmpty()) << RussianTexts(window).join(" | ").toStdString();
    const QString summary = "Legendre polynomials, N = 3, M = 3: exact value E = " + exact;
    // The summary is searched for among all the labels by its full text, so a single differing
    // character leaves the flag false.
    bool summarised = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        summarised = summarised || label->text() == summary;
    }
    EXPECT_TRUE(summarised) << summary.toStdString();

    TConvergenceChart* chart = window.Chart();
    // The chart lays itself out when it is replotted. Before that the pixel positions asked for
    // below would not match what is drawn.
    chart->replot();
    // At R = 33 Simpson's rule hands over: its marker is the trapezoid's, and both are named.
    EXPECT_TRUE(chart->TextAt(chart->RuleLine(TQuadRule::Simpson)->dataPixelPosition(0).toPoint())
                    .contains("\nTrapezoid\nV = "));
    EXPECT_TRUE(chart->TextAt(chart->RuleLine(TQuadRule::Simpson)->dataPixelPosition(0).toPoint())
                    .contains("\nSimpson (rule used: Trapezoid)\nV = "));
    QStringList legend;
    for (const TQuadRule rule : model.Rules()) {
        legend << chart->RuleLine(rule)->name();
    }
    EXPECT_EQ(legend, (QStringList{"Trapezoid", "Simpson", "SMSS-Simpson", "LMMR-Simpson",
                                   "Gauss–Legendre", "Gauss–Chebyshev", "Clenshaw–Curtis"}));
    EXPECT_EQ(chart->FloorLine()->name(), "rounding 2⁻⁶³·max(|E|, 1)");
    QStringList titles;
    for (const QCPTextElement* title : chart->findChildren<QCPTextElement*>()) {
        titles << title->text();
    }
    EXPECT_EQ(titles, QStringList{"Difference |V − E| against the number of intervals R"});
    // Whole at the window's size and at 700 × 400, the English names being longer.
    window.FirstBox()->setValue(1);
    // Doubling from 1 to 65536, which is 2 to the power 16, gives 17 rows and so a long axis to
    // label.
    window.LastBox()->setValue(65536);
    PressRunAndWait(window);
    // Lets pending layout and paint events run, so that the texts are measured where they finally
    // stand.
    QApplication::processEvents();
    ExpectWholeTexts(*chart, "default size");
    // A second chart on the window's model, shown at a small size without disturbing the window's
    // own. The model belongs to the window and outlives this local chart.
    TConvergenceChart small(model);
    ShowAt(small, QSize(700, 400));
    ExpectWholeTexts(small, "700 × 400");
    // One column stands before the seven rules, which puts Clenshaw–Curtis, the last of them, at
    // 7. Its name is broken after the dash here, unlike in the full table.
    EXPECT_EQ(window.Table()->Differences()->model()->headerData(7, Qt::Horizontal).toString(),
              "Clenshaw–\nCurtis");
    EXPECT_EQ(window.Table()->tabText(2), "All columns");

    // Its save dialogs list English filters; a failed save says why in English.
    const QString missing = Folder.filePath("missing/table.csv");
    window.AskFileName = Answering(missing);
    window.SaveTable();
    EXPECT_EQ(Filters, "CSV data (*.csv)");
    ExpectSaveErrorBox(missing, "The folder does not exist");
    // The .csv path from above serves for the chart too: the save stops at the missing folder, and
    // the box names the path just as it was given.
    window.SaveChart();
    EXPECT_EQ(Filters, "PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");
    ExpectSaveErrorBox(missing, "The folder does not exist");
}

TEST_F(EnglishTest, TheCoefficientsWindowSpeaksEnglish) {
    Group->CoefficientsButton()->click();
    TCoefficientsWindow& window = *Group->CoefficientsWindow();
    EXPECT_EQ(window.windowTitle(), "Expansion coefficients");
    EXPECT_EQ(window.CountBox()->accessibleName(), "Number of coefficients n");
    EXPECT_EQ(window.BasisBox()->itemText(1), "Legendre P_k");
    window.FunctionBox()->setText("exp(x)");
    window.CountBox()->setText("64");
    PressRunAndWait(window);
    // Fatal, because a run that was refused leaves no expansion, and the caption would then be
    // judged for something that was not computed.
    ASSERT_NE(window.Chart()->Expansion(), nullptr);
    // Looks for the phrase only, as the number of terms beside it depends on the computation.
    EXPECT_TRUE(window.Caption()->text().contains("terms suffice"))
        << window.Caption()->text().toStdString();
    // Compared with an empty list, so that a failure prints the Russian texts it found.
    EXPECT_EQ(RussianTexts(window), QStringList());
}

TEST_F(EnglishTest, TheMatrixWindowSpeaksEnglish) {
    Group->MatrixButton()->click();
    TOrthogonalityMatrix& window = *Group->MatrixWindow();
    EXPECT_EQ(window.windowTitle(), "Orthogonality matrix");
    const struct {
        QWidget* Control;
        const char* Name;
    } controls[] = {
        {window.SeriesBox(), "Series"},
        {window.RuleBox(), "Rule"},
        {window.IntervalsBox(), "Intervals R"},
        {window.MaxIndexBox(), "Largest index K"},
        {window.RunButton(), "Run"},
        {window.SaveMatrixButton(), "Save matrix…"},
        {window.SavePictureButton(), "Save picture…"},
        {window.HeatMap(), "Heat map of |G − E|"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.Control->accessibleName().toStdString(), c.Name);
        if (const auto* button = qobject_cast<QPushButton*>(c.Control)) {
            EXPECT_EQ(button->text().toStdString(), c.Name);
        }
    }
    EXPECT_EQ(window.Caption()->text(), "No matrix computed yet.");
    EXPECT_EQ(window.Status()->text(),
              "Point at a cell; a double click shows the pair in the main window.");
    EXPECT_EQ(window.RuleBox()->itemText(0), "Trapezoid");

    // One more than the largest index allowed, 512.
    window.MaxIndexBox()->setText("513");
    window.RunButton()->click();
    EXPECT_EQ(Recorder.Texts(),
              std::vector<std::string>{"Required: “Largest index K” is an integer from 0 to 512"});
    Recorder.Clear();

    // The progress dialog of a run, which is cancelled.
    QString label, cancel;
    // Without a delay the dialog comes up as soon as the run reports progress, and the size chosen
    // below keeps the run going long enough for that.
    TProgressOptions::Of(&window).DelayMs = 0;
    // The texts are copied while the dialog is up, since it is gone by the time the run has ended.
    // The cancel comes last.
    TProgressOptions::Of(&window).OnShown = [&](QProgressDialog& dialog) {
        label = dialog.labelText();
        if (const auto* button = dialog.findChild<QPushButton*>()) {
            cancel = button->text();
        }
        dialog.cancel();
    };
    window.SeriesBox()->setCurrentIndex(2);
    window.RuleBox()->setCurrentIndex(1);
    window.IntervalsBox()->setValue(20000);
    window.MaxIndexBox()->setValue(200);
    PressRunAndWait(window);
    EXPECT_EQ(label, "Working…");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(window.Status()->text(), "Computation cancelled; the previous matrix is shown.");

    // The callback would cancel the next run as well, and that one has to finish.
    TProgressOptions::Of(&window).OnShown = nullptr;
    // An odd number of intervals makes Simpson's rule give way to the trapezoid, so the caption
    // has to name both the rule chosen and the rule used.
    window.IntervalsBox()->setValue(35);
    window.MaxIndexBox()->setValue(2);
    PressRunAndWait(window);
    ASSERT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(window.Caption()->text(),
              "Legendre polynomials; rule Simpson, used Trapezoid; R = 35; K = 2");
    const auto matrix = window.HeatMap()->Matrix();
    ASSERT_NE(matrix, nullptr);
    const QPoint cell = window.HeatMap()->CellRect(1, 2).center();
    // A move made up for the test, with no button held. The tool tip is set while the event is
    // handled, so it can be read right after sendEvent.
    QMouseEvent move(QEvent::MouseMove, cell, window.HeatMap()->mapToGlobal(cell), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.HeatMap(), &move);
    // With N = 1 and M = 2 the exact product is 0, so the difference equals the computed value and
    // the same number is expected twice.
    const long double g = matrix->Value(1, 2);
    EXPECT_EQ(window.HeatMap()->toolTip().toStdString(),
              "N = 1, M = 2\ncomputed: " + FloatToStr(g) +
                  "\nexact: 0\ndifference: " + FloatToStr(g));
    EXPECT_TRUE(RussianTexts(window).isEmpty()) << RussianTexts(window).join(" | ").toStdString();

    // A Gauss-type matrix: the main window's check cannot show its pairs.
    window.RuleBox()->setCurrentIndex(4);
    PressRunAndWait(window);
    // The refusal is a line in the status and not a box; a box would be counted with that of the
    // failed save below, where exactly one is expected.
    window.ShowPairInMainWindow(1, 2);
    EXPECT_EQ(window.Status()->text(),
              "The main window does not check with the Gauss–Legendre rule.");

    const QString missing = Folder.filePath("missing/matrix.csv");
    window.AskFileName = Answering(missing);
    window.SaveMatrix();
    EXPECT_EQ(Filters, "CSV data (*.csv)");
    ExpectSaveErrorBox(missing, "The folder does not exist");
}

TEST_F(EnglishTest, EveryReasonASaveFailsForIsSaidInEnglish) {
    const struct {
        int Error;
        const char* Reason;
    } reasons[] = {
        {ENOSPC, "Not enough space on the disk"},
        {EROFS, "The file system is read-only"},
        {ENAMETOOLONG, "The file name is too long"},
        {EACCES, "Access to the file is denied"},
        {EISDIR, "This is the name of a folder, not of a file"},
        {EIO, "Input/output error"},
        {4000, "System error number 4000"},
    };
    // 4000 is no error number of the system, so it gets the general text with the number in it.
    for (const auto& r : reasons) {
        EXPECT_EQ(SystemErrorText(r.Error), r.Reason);
    }
    // Linux numbers its errors up to 133. Their wording is not compared here, only that no Russian
    // text is left among them.
    for (int error = 1; error < 134; ++error) {
        const std::string text = SystemErrorText(error);
        EXPECT_FALSE(HasCyrillic(QString::fromStdString(text))) << error << ": " << text;
    }
    // Through a save: a write that fails as a full disk does.
    Check(2, "3", "4", "64");
    const TWriteCall write = SaveFileWriteCall();
    // Fails in the way the system's write does, with errno set before -1 is returned, because the
    // reason in the box is taken from errno.
    SaveFileWriteCall() = [](int, const void*, std::size_t) {
        errno = EDQUOT;
        return ssize_t{-1};
    };
    const QString path = Folder.filePath("plot.csv");
    // Answering would keep the proposed filter; this callback picks CSV itself.
    Group->AskFileName = [path](const QString&, const QString&, QString& filter) {
        filter = "CSV data (*.csv)";
        return path;
    };
    Group->SaveButton()->click();
    // The replaced call is shared by the whole process, so it is put back before anything is
    // checked and a failed check cannot leave it in place.
    SaveFileWriteCall() = write;
    ExpectSaveErrorBox(path, "Disk quota exceeded");
}

// The study windows spell the names properly in Russian too; the main window keeps its own.
TEST_F(StudyTest, TheToolWindowsNameTheSeriesProperly) {
    const QStringList series{"SIN - ряда Фурье", "COS - ряда Фурье", "Полиномов Лежандра",
                             "Полиномов Чебышева", "Ряда Радемахера"};
    Group->ConvergenceButton()->click();
    Group->MatrixButton()->click();
    // The convergence window also takes a function of the user's own.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {Group->ConvergenceWindow()->SeriesBox(), series + QStringList{"Своя функция f(x)"}},
        {Group->MatrixWindow()->SeriesBox(), series}};
    // The order is compared along with the names, so an item added or moved in one window's list
    // fails here.
    for (const auto& [list, expected] : lists) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(RanRuleText({TQuadRule::Simpson}), "Симпсона");
    EXPECT_EQ(RanRuleText({.Rule = TQuadRule::ClenshawCurtis, .WithoutEnds = true}),
              "Кленшоу–Кёртиса без концов");
    ASSERT_TRUE(UseLanguage(TLanguage::English));
    // The name is looked up at each call, so the new language takes effect at once and no window
    // has to be built again.
    EXPECT_EQ(RanRuleText({TQuadRule::LMMR}), "LMMR-Simpson");
    EXPECT_EQ(RanRuleText({.Rule = TQuadRule::ClenshawCurtis, .WithoutEnds = true}),
              "Clenshaw–Curtis without the ends");
    // Only EnglishTest returns to Russian in its own TearDown, so a test on the plain fixture that
    // switches has to switch back itself.
    UseLanguage(TLanguage::Russian);
}

// Return runs (or presses the focused button), Esc closes and stops the run; in both tools.
TEST_F(StudyTest, ReturnRunsAndEscapeCloses) {
    int asked = 0;
    // Each dialog is counted and answered with an empty path, which cancels it, so nothing is
    // written.
    const TAskSaveFileName ask = [&asked](const QString&, const QString&, QString&) {
        ++asked;
        return QString();
    };

    Form().cbBoxSeries->SetItemIndex(2);
    Group->ConvergenceButton()->click();
    TConvergenceWindow& convergence = *Group->ConvergenceWindow();
    convergence.AskFileName = ask;
    convergence.FirstBox()->setValue(32);
    convergence.LastBox()->setValue(64);
    {
        QEventLoop loop;
        // Connected before the key starts the run, so its end cannot be missed. The end arrives as
        // a posted event, which is handled only once exec runs, and the check that the window is
        // running can come in between.
        QObject::connect(&convergence, &TConvergenceWindow::RunEnded, &loop, &QEventLoop::quit);
        Key(convergence.NBox(), Qt::Key_Return);
        ASSERT_TRUE(convergence.Running());
        loop.exec();
    }
    EXPECT_EQ(convergence.Model().rowCount(), 2);
    // QApplication::focusWidget knows only the focus of the active window, so the check below
    // needs this window to be active.
    convergence.activateWindow();
    // With a button in focus, Enter presses that button: one dialog is asked for and no run
    // starts. In the series list the same key starts a run, and the keypad's modifier does not
    // make it another key.
    Key(convergence.SaveTableButton(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(QApplication::focusWidget(), convergence.SaveTableButton());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(convergence.Running());
    convergence.LastBox()->setValue(1 << 22); // seconds of work: only a cancel ends it soon
    Key(convergence.SeriesBox(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(convergence.Running());
    {
        QEventLoop loop;
        QObject::connect(&convergence, &TConvergenceWindow::RunEnded, &loop, &QEventLoop::quit);
        Key(convergence.LastBox(), Qt::Key_Escape);
        // The window is hidden at once, while the end of its run is still on its way and needs the
        // loop below.
        EXPECT_FALSE(convergence.isVisible());
        loop.exec(); // the end of the cancelled run, posted while the window closed
    }
    EXPECT_FALSE(convergence.Running());
    // From 32 to 1 << 22, that is from 2 to the power 5 up to 2 to the power 22, a full run has 18
    // rows. Fewer show that it was cut short.
    EXPECT_LT(convergence.Model().rowCount(), 18);

    Group->MatrixButton()->click();
    TOrthogonalityMatrix& matrix = *Group->MatrixWindow();
    matrix.IntervalsBox()->setValue(64);
    matrix.MaxIndexBox()->setValue(2);
    {
        QEventLoop loop;
        // The matrix is computed off the window's thread too, so its end is awaited in the same
        // way, with the connection made before the key.
        QObject::connect(&matrix, &TOrthogonalityMatrix::RunEnded, &loop, &QEventLoop::quit);
        Key(matrix.MaxIndexBox(), Qt::Key_Return);
        ASSERT_TRUE(matrix.Running());
        loop.exec();
    }
    ASSERT_NE(matrix.HeatMap()->Matrix(), nullptr);
    EXPECT_EQ(matrix.HeatMap()->Matrix()->MaxIndex, 2);
    // A modifier makes it another key.
    Key(matrix.MaxIndexBox(), Qt::Key_Return, Qt::ControlModifier);
    // A run that had started would show here already, as the plain Return above has the window
    // running as soon as the key is handled.
    EXPECT_FALSE(matrix.Running());
    // Here Esc finds nothing to stop, and the window closes all the same.
    Key(matrix.RuleBox(), Qt::Key_Escape);
    EXPECT_FALSE(matrix.isVisible());
    EXPECT_TRUE(Recorder.Boxes.empty());
}

} // namespace
