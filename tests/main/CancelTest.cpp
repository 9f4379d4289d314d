#include "MainFormTestSupport.h"

#include "Progress.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The progress dialog appears at once and the user cancels it straight away.
class CancelTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        TProgressOptions::Of(Form1).DelayMs = 0;
        TProgressOptions::Of(Form1).OnShown = [this](QProgressDialog& dialog) {
            ++Shown;
            Caption = dialog.windowTitle().toStdString();
            dialog.cancel();
        };
    }
    int Shown = 0;
    std::string Caption;
};

TEST_F(CancelTest, CancellingAFamilyPlotKeepsWhatIsDrawnAndDropsTheSamples) {
    Form().edMaxIndP->SetText("50");
    Form().Button1->click();
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Caption, Application->Title()); // as every other box of the program
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_TRUE(PolyData.Empty());
    EXPECT_FALSE(Cleared(Bitmap())); // member 1 stands
    EXPECT_EQ(PlotPanel->Caption(), kCurvixDefaultCaption);
    // The window goes on working.
    TProgressOptions::Of(Form1).OnShown = nullptr;
    Form().edMaxIndP->SetText("3");
    Form().Button1->click();
    EXPECT_EQ(PlotPanel->Caption(), "Полином Чебышева с индексом : 3");
}

TEST_F(CancelTest, CancellingAnOrthogonalityCheckChangesNoResult) {
    RunWindowCheck(Form(), 2, "100", "100", "400000");
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(Form().edConv->Text(), "edConv");
    EXPECT_EQ(Form().stxtConv->Caption(), "");
    EXPECT_EQ(Form().stxtReportI->Caption(), "");
    EXPECT_TRUE(Cleared(Bitmap()));
}

// Cancels at the first step of a chosen phase of the progress, counted from the dialog's
// appearance. A phase starts where the total changes or the count starts again (how many steps a
// phase takes depends on the machine's speed; where the phases start does not).
class CancelInPhaseTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        TProgressOptions::Of(Form1).DelayMs = 0;
        TProgressOptions::Of(Form1).OnStep = [this](QProgressDialog& dialog, std::uint64_t done,
                                                    std::uint64_t total) {
            if (Phases == 0 || total != Last.second || done < Last.first) {
                ++Phases;
                if (Phases == CancelAt) {
                    dialog.cancel();
                }
            }
            Last = {done, total};
            ++StepsInPhase;
            if (Phases != LastPhase) {
                LastPhase = Phases;
                StepsInPhase = 1;
            }
        };
    }
    // Runs the command, cancelling at the first step of phase `phase` (0: never); the phases seen.
    std::size_t Run(std::size_t phase, const std::function<void()>& command) {
        CancelAt = phase;
        Phases = 0;
        LastPhase = 0;
        StepsInPhase = 0;
        command();
        return Phases;
    }

    std::size_t CancelAt = 0;
    std::size_t Phases = 0;
    std::size_t LastPhase = 0;
    std::size_t StepsInPhase = 0;
    std::pair<std::uint64_t, std::uint64_t> Last;
};

TEST_F(CancelInPhaseTest, AFamilyPlotCancelledInAnyPhaseKeepsTheDrawingAndDropsTheSamples) {
    // Large enough for several steps in every phase: abscissae, sampling, range scan, drawing.
    Form().CbBoxSelPoly->SetItemIndex(1);
    Form().edMaxIndX->SetText("600000");
    Form().edMaxIndP->SetText("2");
    const auto command = [this] { Form().Button1->click(); };
    const std::size_t phases = Run(0, command);
    ASSERT_GE(phases, 4u);
    const QImage whole = Bitmap();
    for (std::size_t phase = 1; phase <= phases; ++phase) {
        SCOPED_TRACE(phase);
        Run(phase, command);
        // The cancel ended the command at once, at that phase's first step.
        EXPECT_EQ(Phases, phase);
        EXPECT_EQ(StepsInPhase, 1u);
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_TRUE(PolyData.Empty());
        // Nothing of the cancelled run is left to spoil the next one.
        Run(0, command);
        EXPECT_EQ(Bitmap(), whole);
    }
}

TEST_F(CancelInPhaseTest, AnOrthogonalityCheckCancelledInAnyPhaseChangesNoResult) {
    Form().cbBoxSeries->SetItemIndex(2);
    Form().edIndN->SetText("3");
    Form().edIndM->SetText("5");
    Form().edMaxIndX->SetText("600000");
    const auto command = [this] { Form().butConv->click(); };
    const std::size_t phases = Run(0, command);
    ASSERT_GE(phases, 3u);
    const std::string value = Form().edConv->Text();
    for (std::size_t phase = 1; phase <= phases; ++phase) {
        SCOPED_TRACE(phase);
        Form().edConv->SetText("before");
        Form().stxtConv->SetCaption("before");
        Run(phase, command);
        EXPECT_EQ(Phases, phase);
        EXPECT_EQ(StepsInPhase, 1u);
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_EQ(Form().edConv->Text(), "before");
        EXPECT_EQ(Form().stxtConv->Caption(), "before");
    }
    Run(0, command);
    EXPECT_EQ(Form().edConv->Text(), value);
}

} // namespace

// A command lets events through while it works; whatever presses another command meanwhile (an
// accessibility action reaches a button past the dialog) is ignored, and closing the window
// cancels the command and closes the window once it has ended.
class CommandInCommandTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        TProgressOptions::Of(Form1).DelayMs = 0;
        TProgressOptions::Of(Form1).OnShown = [this](QProgressDialog&) { ++Shown; };
        TProgressOptions::Of(Form1).OnStep = [this](QProgressDialog&, std::uint64_t,
                                                    std::uint64_t) {
            ++Steps;
            if (Steps == 1 && Nested) {
                EXPECT_TRUE(CommandRunning(Form1));
                Nested();
                ++NestedRuns;
            }
        };
    }
    int Shown = 0;
    int Steps = 0;
    int NestedRuns = 0;
    std::function<void()> Nested;
};

TEST_F(CommandInCommandTest, PressesDuringACommandAreIgnored) {
    // Each press would show itself: a box for the unreadable N, a reset panel, a dialog of its own.
    const auto pressBoth = [this] {
        Form().edIndN->SetText("x");
        Form().butConv->click();
        Form().Button1->click();
        Form().edIndN->SetText("3");
    };
    Nested = pressBoth;
    Form().edMaxIndP->SetText("6");
    Form().Button1->click();
    EXPECT_EQ(NestedRuns, 1);
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(PlotPanel->Caption(), "Полином Чебышева с индексом : 6");
    EXPECT_FALSE(CommandRunning(Form1));

    Shown = 0;
    Steps = 0;
    Nested = [this, pressBoth] {
        Form().edMaxIndP->SetText("2");
        pressBoth();
    };
    RunWindowCheck(Form(), 2, "3", "3", "2000000");
    EXPECT_EQ(NestedRuns, 2);
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(PlotPanel->Caption(), "График произведения полиномов Pn * Pm");
    EXPECT_FALSE(Form().stxtConv->Caption().empty());
    EXPECT_EQ(ShownPlot().N, 3);

    // Once the command has ended, the buttons work again.
    Nested = nullptr;
    Form().Button1->click();
    EXPECT_EQ(PlotPanel->Caption(), "Полином Чебышева с индексом : 2");
}

TEST_F(CommandInCommandTest, ClosingTheWindowCancelsTheCommandAndThenCloses) {
    Form1->show();
    int stepsAfterClose = -1;
    Nested = [&] {
        Form1->close();
        // Held back until the command has ended.
        EXPECT_TRUE(Form1->isVisible());
        stepsAfterClose = Steps;
    };
    Form().edMaxIndP->SetText("50");
    Form().edMaxIndX->SetText("100000");
    Form().Button1->click();
    EXPECT_EQ(Steps, stepsAfterClose); // the next step cancelled
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_TRUE(PolyData.Empty());
    EXPECT_EQ(PlotPanel->Caption(), kCurvixDefaultCaption);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
