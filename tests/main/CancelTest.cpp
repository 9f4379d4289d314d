#include "MainFormTestSupport.h"

#include "Progress.h"

#include <QProgressDialog>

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

} // namespace
