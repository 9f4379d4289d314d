#include "CurvixTestSupport.h"

#include "SysUtils.h"

namespace {

// A window −1 … 1 in both directions on the 501 × 532 image, with its frame drawn.
class FrameTest : public CurvixTest {
  protected:
    void Fit(TGraphArr data) {
        Peer().FitRanges(data);
        ASSERT_TRUE(Recorder.Boxes.empty());
    }
};

TEST_F(FrameTest, GridLinesStandAtTenthsOfTheRangeAndTheAxisIsDrawnLast) {
    Fit(Points({{-1, -1}, {1, 1}}));
    const int row = 5; // away from the horizontal lines and labels
    const long double lines[] = {-0.8L, -0.6L, -0.4L, -0.2L, 0.2L, 0.4L, 0.6L, 0.8L};
    for (long double x : lines) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_EQ(Pixel(Panel->XToPixel(x), row), Rgb(RGB(128, 128, 128)));
    }
    EXPECT_EQ(Pixel(250, row), Rgb(clBlack));
    EXPECT_EQ(Pixel(0, row), Rgb(clWindow));   // −1 lies on the window's end: no line
    EXPECT_EQ(Pixel(500, row), Rgb(clWindow)); // nor at +1
    // The horizontal axis crosses the vertical one last: black where both meet.
    EXPECT_EQ(Pixel(250, Panel->YToPixel(0)), Rgb(clBlack));
    EXPECT_EQ(Pixel(100, Panel->YToPixel(0)), Rgb(clBlack));
}

TEST_F(FrameTest, LabelsStandNextToTheOtherAxis) {
    Fit(Points({{-1, -1}, {1, 1}}));
    const int axisRow = Panel->YToPixel(0);
    const int axisColumn = Panel->XToPixel(0);
    // X labels under the horizontal axis, Y labels right of the vertical axis.
    EXPECT_TRUE(TextAt(Panel->XToPixel(-0.8L) + 2, axisRow + 4 + 2, "-0.80"));
    EXPECT_TRUE(TextAt(Panel->XToPixel(0.2L) + 2, axisRow + 4 + 2, "0.20"));
    EXPECT_TRUE(TextAt(axisColumn + 8 + 2, Panel->YToPixel(0.4L) + 2, "0.40"));
    // The decimal separator is the user's.
    SetDecimalSeparator(",");
    Build(521, 576);
    Fit(Points({{-1, -1}, {1, 1}}));
    EXPECT_TRUE(TextAt(Panel->XToPixel(0.6L) + 2, axisRow + 4 + 2, "0,60"));
    SetDecimalSeparator(".");
}

TEST_F(FrameTest, LabelsMoveToTheOtherSideNearTheRightAndBottomEdges) {
    // All data at or below 0 in X and at or above 0 in Y: the vertical axis at the right edge,
    // the horizontal one at the bottom.
    Fit(Points({{-7, 2}, {-2, 7}}));
    TCanvas& canvas = Panel->Image()->Canvas();
    const int axisColumn = Panel->XToPixel(-2);
    const int axisRow = Panel->YToPixel(2);
    ASSERT_EQ(axisColumn, 500);
    ASSERT_EQ(axisRow, 531);
    const std::string yLabel = "4.50";
    const std::string xLabel = "-4.50";
    EXPECT_TRUE(
        TextAt(axisColumn - canvas.TextWidth(yLabel) - 8 + 2, Panel->YToPixel(4.5L) + 2, yLabel));
    EXPECT_TRUE(
        TextAt(Panel->XToPixel(-4.5L) + 2, axisRow - canvas.TextHeight(xLabel) - 4 + 2, xLabel));
    // No grid line below or left of an axis at the window's end.
    EXPECT_EQ(Pixel(Panel->XToPixel(-2.5L), 5), Rgb(RGB(128, 128, 128)));
}

TEST_F(FrameTest, ALabelThatDoesNotFitIsLeftOutWhole) {
    Fit(Points({{-1, -1}, {1, 1}}));
    const QImage before = Bitmap();
    TCanvas& canvas = Panel->Image()->Canvas();
    const std::string text = "0.20";
    Peer().DrawLabel(501 - canvas.TextWidth(text) - 1, 100, clBlack, text);
    Peer().DrawLabel(100, 532 - canvas.TextHeight(text) - 1, clBlack, text);
    EXPECT_EQ(Bitmap(), before);
    Peer().DrawLabel(501 - canvas.TextWidth(text) - 2, 100, clBlack, text);
    EXPECT_NE(Bitmap(), before);
}

TEST_F(FrameTest, RedrawWithoutBothScalesOnlyClears) {
    Fit(Points({{-1, -1}, {1, 1}}));
    Peer().ScaleY() = 0;
    Peer().RedrawFrame();
    QImage white(Bitmap().size(), QImage::Format_RGB32);
    white.fill(ColorToRgb(clWindow));
    EXPECT_EQ(Bitmap(), white);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(FrameTest, AZeroRangeIsReported) {
    Peer().DrawGridX();
    Peer().DrawGridY();
    EXPECT_EQ(Recorder.Texts(),
              (std::vector<std::string>{"TCurvix : Функция с нулевым диапазоном по X",
                                        "TCurvix : Функция с нулевым диапазоном по Y"}));
}

} // namespace
