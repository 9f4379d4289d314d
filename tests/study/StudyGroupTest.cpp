#include "StudyTestSupport.h"

#include "ConvergenceWindow.h"
#include "GramHeatMap.h"
#include "IntField.h"
#include "OrthogonalityMatrix.h"
#include "Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QShortcut>
#include <QSpinBox>
#include <QWindow>

#include <functional>

namespace {

class StudyGroupTest : public StudyTest {
  protected:
    void SetUp() override {
        StudyTest::SetUp();
        Group->AskFileName = [this](const QString&, const QString&, QString&) {
            ++Asked;
            return QString();
        };
    }
    void PlotFamily(const std::string& members) {
        Form().edMaxIndP->SetText(members);
        Form().Button1->click();
    }
    int Asked = 0;
};

// While a command of the main window runs, none of the group's commands starts, however it is
// pressed: its buttons, Ctrl+S, or a double click in the matrix window that runs the check.
TEST_F(StudyGroupTest, NoToolStartsDuringAMainWindowCommand) {
    Group->MatrixButton()->click();
    TOrthogonalityMatrix* matrix = Group->MatrixWindow();
    ASSERT_NE(matrix, nullptr);
    matrix->IntervalsBox()->setValue(64);
    matrix->MaxIndexBox()->setValue(3);
    PressRunAndWait(*matrix);
    const auto shownMatrix = matrix->HeatMap()->Matrix();
    ASSERT_NE(shownMatrix, nullptr);
    PlotFamily("2");
    ASSERT_TRUE(Group->SaveButton()->isEnabled());

    auto* shortcut = Form().findChild<QShortcut*>();
    ASSERT_NE(shortcut, nullptr);
    int shown = 0;
    int steps = 0;
    TProgressOptions::Of(Form1).DelayMs = 0;
    TProgressOptions::Of(Form1).OnShown = [&](QProgressDialog&) { ++shown; };
    TProgressOptions::Of(Form1).OnStep = [&](QProgressDialog&, std::uint64_t, std::uint64_t) {
        if (++steps != 1) {
            return;
        }
        Group->SaveButton()->click();
        emit shortcut->activated();
        Group->ConvergenceButton()->click();
        matrix->MaxIndexBox()->setValue(2);
        matrix->RunButton()->click();
        matrix->ShowPairInMainWindow(2, 1);
    };
    PlotFamily("7");
    EXPECT_GT(steps, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Group->ConvergenceWindow(), nullptr);
    EXPECT_EQ(matrix->HeatMap()->Matrix(), shownMatrix);
    EXPECT_EQ(ShownPlot().Kind, TShownPlot::TKind::Family);
    EXPECT_EQ(ShownPlot().Members, 7);
    EXPECT_TRUE(Recorder.Boxes.empty());

    // Afterwards they start again.
    TProgressOptions::Of(Form1).OnStep = nullptr;
    Group->SaveButton()->click();
    emit shortcut->activated();
    EXPECT_EQ(Asked, 2);
}

// Closing the main window stops the tools' work and waits for it: a convergence run on its
// thread, a matrix computed under its progress dialog.
TEST_F(StudyGroupTest, ClosingTheMainWindowStopsTheToolsWork) {
    Form1->show();
    Form().cbBoxSeries->SetItemIndex(2);
    Form().edIndN->SetText("400");
    Form().edIndM->SetText("400");
    Group->ConvergenceButton()->click();
    TConvergenceWindow* convergence = Group->ConvergenceWindow();
    ASSERT_NE(convergence, nullptr);
    int ended = 0;
    QObject::connect(convergence, &TConvergenceWindow::RunEnded, convergence, [&] { ++ended; });
    convergence->FirstBox()->setValue(32);
    convergence->LastBox()->setValue(1 << 22); // seconds of work: only a cancel ends it soon
    convergence->RunButton()->click();
    ASSERT_TRUE(convergence->Running());

    Group->MatrixButton()->click();
    TOrthogonalityMatrix* matrix = Group->MatrixWindow();
    ASSERT_NE(matrix, nullptr);
    matrix->IntervalsBox()->setValue(20000);
    matrix->MaxIndexBox()->setValue(200); // hundreds of millions of products
    TProgressOptions::Of(matrix).DelayMs = 0;
    int endedAtClose = -1;
    bool mainWindowFree = false;
    TProgressOptions::Of(matrix).OnShown = [&](QProgressDialog& dialog) {
        // The dialog blocks its tool only: the main window stays open to the window manager's
        // close, which Qt would drop for a window that a modal dialog blocks.
        QWindow* shown = dialog.windowHandle();
        mainWindowFree = dialog.windowModality() == Qt::WindowModal &&
                         QGuiApplication::modalWindow() == shown &&
                         shown->transientParent() == matrix->windowHandle() &&
                         matrix->windowHandle()->transientParent() == nullptr &&
                         Form1->windowHandle()->transientParent() == nullptr;
        Form1->close();
        // Both runs have ended while the window closed: their ends are posted already.
        QCoreApplication::sendPostedEvents();
        endedAtClose = ended;
    };
    matrix->RunButton()->click();
    // The matrix runs off the window's thread: its dialog appears at the next poll.
    QElapsedTimer clock;
    clock.start();
    while (Form1->isVisible() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(matrix->isVisible());
    EXPECT_FALSE(convergence->isVisible());
    EXPECT_EQ(matrix->HeatMap()->Matrix(), nullptr);
    EXPECT_TRUE(matrix->Status()->text().startsWith("Вычисление отменено"));
    EXPECT_EQ(endedAtClose, 1);
    EXPECT_TRUE(mainWindowFree);
    EXPECT_FALSE(convergence->Running());
    EXPECT_LT(convergence->Model().rowCount(), 18);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

} // namespace
