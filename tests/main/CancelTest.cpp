#include "MainFormTestSupport.h"

#include "Progress.h"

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
    EXPECT_EQ(PlotPanel->Caption(), CurvixDefaultCaption);
    // The window goes on working.
    TProgressOptions::Of(Form1).OnShown = nullptr;
    Form().edMaxIndP->SetText("3");
    Form().Button1->click();
    EXPECT_EQ(PlotPanel->Caption(), "Полином Чебышева с индексом : 3");
}

TEST_F(CancelTest, CancellingAnOrthogonalityCheckChangesNoResult) {
    Form().cbBoxSeries->SetItemIndex(2);
    Form().edIndN->SetText("100");
    Form().edIndM->SetText("100");
    Form().edMaxIndX->SetText("400000");
    Form().butConv->click();
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(Form().edConv->Text(), "edConv");
    EXPECT_EQ(Form().stxtConv->Caption(), "");
    EXPECT_EQ(Form().stxtReportI->Caption(), "");
    EXPECT_TRUE(Cleared(Bitmap()));
}

// Cancels at a chosen step of the progress, counted from the dialog's appearance. A full run
// tells where each phase starts: its total changes, or its count starts again.
class CancelInPhaseTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        TProgressOptions::Of(Form1).DelayMs = 0;
        TProgressOptions::Of(Form1).OnStep = [this](QProgressDialog& dialog, std::uint64_t done,
                                                    std::uint64_t total) {
            Steps.emplace_back(done, total);
            if (Steps.size() == CancelAt) {
                dialog.cancel();
            }
        };
    }
    // The first step of every phase of a full run of the command.
    std::vector<std::size_t> PhaseStarts(const std::function<void()>& command) {
        CancelAt = 0;
        Steps.clear();
        command();
        FullRun = Steps.size();
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < Steps.size(); ++i) {
            if (i == 0 || Steps[i].second != Steps[i - 1].second ||
                Steps[i].first < Steps[i - 1].first) {
                starts.push_back(i + 1);
            }
        }
        return starts;
    }
    void CancelAtStep(std::size_t step, const std::function<void()>& command) {
        CancelAt = step;
        Steps.clear();
        command();
        ASSERT_EQ(Steps.size(), step); // the cancel ended the command at once
    }

    std::size_t CancelAt = 0;
    std::size_t FullRun = 0; // steps of the full run
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Steps;
};

TEST_F(CancelInPhaseTest, AFamilyPlotCancelledInAnyPhaseKeepsTheDrawingAndDropsTheSamples) {
    // Large enough for several steps in every phase: abscissae, sampling, range scan, drawing.
    Form().CbBoxSelPoly->SetItemIndex(1);
    Form().edMaxIndX->SetText("600000");
    Form().edMaxIndP->SetText("2");
    const auto command = [this] { Form().Button1->click(); };
    const std::vector<std::size_t> starts = PhaseStarts(command);
    ASSERT_GE(starts.size(), 4u);
    const QImage whole = Bitmap();
    for (const std::size_t start : starts) {
        for (const std::size_t step : {start, std::min(start + 1, FullRun)}) {
            SCOPED_TRACE(step);
            CancelAtStep(step, command);
            EXPECT_TRUE(Recorder.Boxes.empty());
            EXPECT_TRUE(PolyData.Empty());
            // Nothing of the cancelled run is left to spoil the next one.
            CancelAt = 0;
            command();
            EXPECT_EQ(Bitmap(), whole);
        }
    }
}

TEST_F(CancelInPhaseTest, AnOrthogonalityCheckCancelledInAnyPhaseChangesNoResult) {
    Form().cbBoxSeries->SetItemIndex(2);
    Form().edIndN->SetText("3");
    Form().edIndM->SetText("5");
    Form().edMaxIndX->SetText("600000");
    const auto command = [this] { Form().butConv->click(); };
    const std::vector<std::size_t> starts = PhaseStarts(command);
    ASSERT_GE(starts.size(), 3u);
    const std::string value = Form().edConv->Text();
    for (const std::size_t start : starts) {
        SCOPED_TRACE(start);
        Form().edConv->SetText("before");
        Form().stxtConv->SetCaption("before");
        CancelAtStep(start, command);
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_EQ(Form().edConv->Text(), "before");
        EXPECT_EQ(Form().stxtConv->Caption(), "before");
    }
    CancelAt = 0;
    command();
    EXPECT_EQ(Form().edConv->Text(), value);
}

} // namespace
