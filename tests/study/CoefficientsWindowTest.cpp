/*
 * Drives the coefficients window through its own widgets, as a user would, and compares what it
 * shows and saves with direct calls to ExpansionCoefficients and ChopPoint. Open clicks the button
 * and replaces the file dialog, Run fills in the inputs, and Press starts the calculation and
 * waits until it ends. Message boxes are collected in Recorder, where the tests look for them.
 * Coefficients leave the window as text and are read back for a comparison by bits, so the text
 * must lose no precision.
 */
#include "StudyTestSupport.h"

#include "CoefficientsWindow.h"
#include "ExpansionCoefficients.h"
#include "Expression.h"
#include "IntField.h"
#include "NumberText.h"
#include "Progress.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTableView>

namespace {

class CoefficientsWindowTest : public StudyTest {
  protected:
    // Clicks the button in the group and returns the window behind it. Calling it again yields the
    // same window, which the first test relies on.
    TCoefficientsWindow& Open() {
        Group->CoefficientsButton()->click();
        TCoefficientsWindow* window = Group->CoefficientsWindow();
        EXPECT_NE(window, nullptr);
        // Takes the place of the file dialog, which would otherwise wait for a user. It notes the
        // name the window proposes and replies with Answer, so a test sets Answer before it clicks
        // a save button.
        window->AskFileName = [this](const QString& proposed, const QString&, QString&) {
            Proposed = proposed;
            return Answer;
        };
        // Lets the pending show and layout events run before a test looks at the widgets.
        QApplication::processEvents();
        return *window;
    }
    // Types the inputs as a user does, presses "Выполнить" and waits for the run's end.
    static void Run(TCoefficientsWindow& window, const char* function, TBasis basis, int n) {
        // Entry 0 is the function typed as text. Entry 1, used by the saving test, takes a series
        // and an index instead.
        window.SourceBox()->setCurrentIndex(0);
        window.FunctionBox()->setText(QString::fromUtf8(function));
        // Looks the entry up by the enum value stored with it, so the order of the list does not
        // matter.
        window.BasisBox()->setCurrentIndex(window.BasisBox()->findData(static_cast<int>(basis)));
        window.CountBox()->setText(QString::number(n));
        Press(window);
    }
    // Separate from Run for tests that fill in the inputs themselves, such as a count given as
    // text or a series with an index.
    static void Press(TCoefficientsWindow& window) { PressRunAndWait(window); }

    // Answer is read at the moment a name is asked for, so it can change between two saves in the
    // same test.
    QString Answer, Proposed;
};

TEST_F(CoefficientsWindowTest, TheFourthButtonOpensOneToolWindow) {
    TButton* button = Group->CoefficientsButton();
    EXPECT_EQ(button->parentWidget(), Group->Panel());
    EXPECT_EQ(button->geometry(), QRect(9, 90, 175, 25));
    EXPECT_EQ(button->Caption(), "Коэффициенты разложения…");
    EXPECT_EQ(button->accessibleName().toStdString(), button->Caption());
    QWidget* next = Group->MatrixButton()->nextInFocusChain();
    // The focus chain also holds widgets that Tab passes over, so the loop walks on to the next
    // one that takes focus by Tab.
    while (!(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, button);
    // Every control lies inside the main window's client area.
    EXPECT_LE(Group->Panel()->geometry().bottom(), Form().height());

    TCoefficientsWindow& window = Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    // The window must not block the main window, which stays usable beside it.
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QString("Коэффициенты разложения"));
    for (QWidget* input : std::initializer_list<QWidget*>{
             window.SourceBox(), window.FunctionBox(), window.SeriesBox(), window.IndexBox(),
             window.BasisBox(), window.CountBox(), window.Table(), window.Chart()}) {
        EXPECT_FALSE(input->accessibleName().isEmpty()) << input->metaObject()->className();
    }
    EXPECT_FALSE(window.SaveCoefficientsButton()->isEnabled()); // nothing to save yet
    // A second click must bring back the existing window instead of creating another.
    EXPECT_EQ(&Open(), &window);
}

// The table and the chart show the numerics' coefficients bit for bit, with the chop point.
TEST_F(CoefficientsWindowTest, ShowsTheCoefficientsAndTheirPlateau) {
    TCoefficientsWindow& window = Open();
    const struct {
        const char* f;
        TBasis basis;
        int n;
    } cases[] = {{"exp(x)", TBasis::Chebyshev, 64}, {"1/(1+25*x^2)", TBasis::Legendre, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        Run(window, c.f, c.basis, c.n);
        EXPECT_TRUE(Recorder.Boxes.empty());
        // The reference is computed by the same numerics that the window uses, so the test checks
        // how the window passes values on, not the mathematics.
        const std::vector<long double> a =
            ExpansionCoefficients(c.basis, TExpression::Parse(c.f), c.n);
        const TChop chop = ChopPoint(a);
        ASSERT_TRUE(chop.Resolved);
        const QAbstractItemModel& model = *window.Table()->model();
        ASSERT_EQ(model.rowCount(), c.n);
        for (int k = 0; k < c.n; ++k) {
            EXPECT_EQ(model.index(k, 0).data().toInt(), k);
            // The cell text must have enough digits to restore the very same long double.
            // Closeness is not enough.
            EXPECT_TRUE(SameBits(ReadBack(model.index(k, 1).data().toString().toStdString()),
                                 a[static_cast<std::size_t>(k)]))
                << k;
        }
        // Zero coefficients get no point, so the chart may hold fewer than n. The second function
        // is even, for example, so its odd coefficients vanish in exact arithmetic.
        EXPECT_EQ(window.Chart()->Points()->dataCount(),
                  std::count_if(a.begin(), a.end(), [](long double v) { return v != 0; }));
        EXPECT_TRUE(window.Chart()->ChopLine()->visible());
        // Terms is a count and k starts at 0, so the line falls between the last term kept and the
        // first one dropped: with 20 terms it stands at 19.5, between 19 and 20.
        EXPECT_EQ(window.Chart()->ChopLine()->point1->coords().x(),
                  static_cast<double>(chop.Terms) - 0.5);
        EXPECT_TRUE(window.Chart()->RoundingLine()->visible());
        EXPECT_TRUE(
            window.Caption()->text().contains(QStringLiteral("число членов — %1").arg(chop.Terms)))
            << window.Caption()->text().toStdString();
    }
    // |x| falls as 1/k²: no plateau within 200 terms, and the chart says so by leaving it out.
    Run(window, "abs(x)", TBasis::Chebyshev, 200);
    EXPECT_FALSE(window.Chart()->ChopLine()->visible());
    EXPECT_TRUE(window.Caption()->text().contains(QStringLiteral("плато не найдено")));
}

TEST_F(CoefficientsWindowTest, RefusesBadInputWithABoxAndKeepsWhatWasShown) {
    TCoefficientsWindow& window = Open();
    Run(window, "exp(x)", TBasis::Chebyshev, 32);
    // Kept for the comparison after each refusal: the chart must still hold this same expansion,
    // not a new one with equal values.
    const auto shown = window.Chart()->Expansion();
    ASSERT_NE(shown, nullptr);
    // The upper bound in the message depends on the basis: 10000 for Legendre, the largest 32-bit
    // integer for Chebyshev. The count in the last row is therefore within range and is refused
    // for lack of memory instead. "exp(x" has five characters, so column 6 is the place just past
    // its end. 1/x parses and fails when it is evaluated at 0.
    const struct {
        const char* f;
        TBasis basis;
        const char* n;
        std::string message;
    } cases[] = {
        {"exp(x)", TBasis::Chebyshev, "0",
         "Необходимо: «Число коэффициентов n» — целое число от 1 до 2147483647"},
        {"exp(x)", TBasis::Legendre, "10001",
         "Необходимо: «Число коэффициентов n» — целое число от 1 до 10000"},
        {"exp(x", TBasis::Chebyshev, "32", "f(x): нет «)» в столбце 6"},
        {"1/x", TBasis::Legendre, "33", "деление на ноль при x = 0."},
        {"x", TBasis::Chebyshev, "2147483647", EOutOfMemory().Message() + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f + std::string(" ") + c.n);
        // Empties the record, so that the comparison below proves exactly one box for this case.
        Recorder.Clear();
        window.FunctionBox()->setText(QString::fromUtf8(c.f));
        window.BasisBox()->setCurrentIndex(window.BasisBox()->findData(static_cast<int>(c.basis)));
        window.CountBox()->setText(QString::fromUtf8(c.n));
        Press(window);
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{c.message});
        // The refused text stays in the field, where the user can correct it.
        EXPECT_EQ(window.CountBox()->text().toStdString(), c.n);
        EXPECT_EQ(window.Chart()->Expansion(), shown);
    }
}

// Cancel stops the run and keeps the last finished expansion; closing the window stops it too.
TEST_F(CoefficientsWindowTest, CancelKeepsWhatWasShownAndClosingStopsTheRun) {
    TCoefficientsWindow& window = Open();
    Run(window, "exp(x)", TBasis::Chebyshev, 32);
    const auto shown = window.Chart()->Expansion();
    ASSERT_NE(shown, nullptr);
    // Without a delay the progress dialog appears at once, so the handler below gets its chance
    // before the calculation ends.
    TProgressOptions::Of(&window).DelayMs = 0;
    TProgressOptions::Of(&window).OnShown = [](QProgressDialog& dialog) { dialog.cancel(); };
    // Tenths of a second of O(n²) sums, which would end in a new expansion without the cancel.
    Run(window, "sin(x)*exp(x)*cos(x)*log(2+x)", TBasis::Legendre, 10000);
    EXPECT_FALSE(window.Running());
    // A cancelled run must not put a partial or new expansion in place of the finished one.
    EXPECT_EQ(window.Chart()->Expansion(), shown);
    EXPECT_TRUE(window.RunButton()->isEnabled());
    EXPECT_TRUE(Recorder.Boxes.empty());

    // Replaces the cancelling handler, so the second run is ended by closing the window while its
    // progress dialog is open.
    TProgressOptions::Of(&window).OnShown = [&window](QProgressDialog& dialog) {
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        window.close();
    };
    Run(window, "sin(x)*exp(x)*cos(x)*log(2+x)", TBasis::Legendre, 10000);
    // Closing hides the window without destroying it, so its chart can still be read below.
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Running());
    EXPECT_EQ(window.Chart()->Expansion(), shown);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(CoefficientsWindowTest, SavesTheTableAndTheChartAndRemembersTheChoices) {
    TCoefficientsWindow& window = Open();
    window.SourceBox()->setCurrentIndex(1);
    window.SeriesBox()->setCurrentIndex(
        window.SeriesBox()->findData(static_cast<int>(TSeries::Legendre)));
    window.IndexBox()->setText("7");
    window.BasisBox()->setCurrentIndex(
        window.BasisBox()->findData(static_cast<int>(TBasis::Legendre)));
    window.CountBox()->setText("20");
    Press(window);
    // The series chosen by name and index must give the same coefficients, bit for bit, as the
    // typed expression P(7, x).
    const std::vector<long double> a =
        ExpansionCoefficients(TBasis::Legendre, TExpression::Parse("P(7, x)"), 20);

    // The answer has no extension, yet the file is opened as p7.csv below, so the window has to
    // add it.
    Answer = Folder.filePath("p7");
    window.SaveCoefficientsButton()->click();
    EXPECT_TRUE(Proposed.endsWith("coefficients_legendre_n20.csv")) << Proposed.toStdString();
    QFile file(Folder.filePath("p7.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> lines = Split(file.readAll().toStdString(), "\r\n");
    ASSERT_EQ(lines.size(), 22u); // header, 20 rows, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "k,coefficient");
    for (std::size_t k = 0; k < 20; ++k) {
        // Splitting at commas relies on the numbers being written without a decimal comma.
        const std::vector<std::string> cells = Split(lines[k + 1], ",");
        EXPECT_EQ(cells[0], std::to_string(k));
        EXPECT_TRUE(SameBits(ReadBack(cells[1]), a[k])) << k;
    }
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf"}) {
        SCOPED_TRACE(name);
        Answer = Folder.filePath(name);
        window.SaveChartButton()->click();
        EXPECT_TRUE(Recorder.Boxes.empty());
        // A size above 1000 bytes rules out an empty or barely started file. For the PNG, the
        // check after the loop also proves that it decodes.
        EXPECT_GT(QFile(Answer).size(), 1000);
    }
    EXPECT_FALSE(QImage(Folder.filePath("chart.png")).isNull());

    // A new window (after the program starts again) has the same choices.
    window.close();
    // Built directly, without a parent or a link to the main window, so the choices it shows must
    // come from what the first window stored.
    TCoefficientsWindow again(nullptr, TMainWindowLink{});
    EXPECT_EQ(again.SourceBox()->currentIndex(), 1);
    EXPECT_EQ(again.SeriesBox()->currentData().toInt(), static_cast<int>(TSeries::Legendre));
    EXPECT_EQ(again.IndexBox()->Value(), 7);
    EXPECT_EQ(again.BasisBox()->currentData().toInt(), static_cast<int>(TBasis::Legendre));
    EXPECT_EQ(again.CountBox()->Value(), 20);
    // The limit of the count depends on the basis, so restoring Legendre must bring its maximum
    // back along with the list entry.
    EXPECT_EQ(again.CountBox()->maximum(), kMaxLegendreCoefficients);
}

} // namespace
