#include "CurvixTestSupport.h"

#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

struct PanelSize {
    const char* name;
    int width, height;
    bool built;
    int bevelWidth, bevelHeight, imageWidth, imageHeight;
};

const PanelSize kPanelSizes[] = {
    {"too narrow", 62, 67, false, 0, 0, 0, 0},
    {"too low", 63, 66, false, 0, 0, 0, 0},
    {"smallest", 63, 67, true, 51, 31, 43, 23},
    {"main window host", 521, 576, true, 509, 540, 501, 532},
};

TEST_F(CurvixTest, BuildsItsControlsOnlyOnALargeEnoughPanel) {
    for (const PanelSize& size : kPanelSizes) {
        SCOPED_TRACE(size.name);
        Build(size.width, size.height);
        ASSERT_EQ(Panel->FImage != nullptr, size.built);
        EXPECT_EQ(Panel->FBevel != nullptr, size.built);
        EXPECT_EQ(Panel->FColorBox != nullptr, size.built);
        EXPECT_EQ(Panel->FTitleLabel != nullptr, size.built);
        EXPECT_TRUE(Panel->FActive);
        if (!size.built) {
            EXPECT_TRUE(Host->children().isEmpty());
            continue;
        }
        EXPECT_EQ(Panel->FBevel->Name(), "BevelWImgXY");
        EXPECT_EQ(Panel->FBevel->Shape(), bsBox);
        EXPECT_EQ(Panel->FBevel->ControlStyle(), TControlStyle(csClickEvents));
        EXPECT_EQ(Panel->FBevel->geometry(), QRect(6, 30, size.bevelWidth, size.bevelHeight));
        EXPECT_EQ(Panel->FImage->Name(), "WImgXY");
        EXPECT_EQ(Panel->FImage->geometry(), QRect(10, 34, size.imageWidth, size.imageHeight));
        EXPECT_EQ(Panel->FColorBox->Name(), "StTxtWImgXY");
        EXPECT_EQ(Panel->FColorBox->geometry(), QRect(6, 7, 12, 12));
        EXPECT_EQ(Panel->FColorBox->BorderStyle(), sbsSunken);
        EXPECT_EQ(Panel->FColorBox->Caption(), "");
        EXPECT_EQ(Panel->FTitleLabel->Name(), "LabelWImgXY");
        EXPECT_EQ(Panel->FTitleLabel->Left(), 22);
        EXPECT_EQ(Panel->FTitleLabel->Top(), 6);
        EXPECT_EQ(Panel->FTitleLabel->Caption(), CurvixDefaultCaption);
        // A cleared image of the background colour, as large as the image.
        ASSERT_EQ(Bitmap().size(), QSize(size.imageWidth, size.imageHeight));
        QImage white(Bitmap().size(), QImage::Format_RGB32);
        white.fill(ColorToRgb(clWindow));
        EXPECT_EQ(Bitmap(), white);
    }
}

TEST_F(CurvixTest, StartsWithItsDefaults) {
    EXPECT_TRUE(Panel->FCursorEnabled);
    EXPECT_FALSE(Panel->FCursorShown);
    EXPECT_FALSE(Panel->FCursorPenSet);
    EXPECT_EQ(Panel->FCursorColor, RGB(255, 127, 0));
    EXPECT_EQ(Panel->FBackColor, clWindow);
    EXPECT_EQ(Panel->FAxisColor, clBlack);
    EXPECT_EQ(Panel->FGridColor, RGB(128, 128, 128));
    EXPECT_EQ(Panel->FGridCountX, 10);
    EXPECT_EQ(Panel->FGridCountY, 10);
    EXPECT_EQ(Panel->FFormatX, "%-0.2f");
    EXPECT_EQ(Panel->FFormatY, "%-0.2f");
    EXPECT_EQ(Panel->FFontName, "MS Sans Serif");
    EXPECT_EQ(Panel->FFontSize, 8);
    EXPECT_EQ(Panel->FTitle, "");
    EXPECT_TRUE(Panel->FData.Empty());
}

TEST_F(CurvixTest, SetTitleShowsTheTitleInTheLabel) {
    Panel->SetTitle("Полином Лежандра с индексом : 5");
    EXPECT_EQ(Panel->FTitle, "Полином Лежандра с индексом : 5");
    EXPECT_EQ(Panel->FTitleLabel->Caption(), "Полином Лежандра с индексом : 5");
    Panel->SetTitle("");
    EXPECT_EQ(Panel->FTitleLabel->Caption(), "");
}

TEST_F(CurvixTest, MapsValuesToPixels) {
    Panel->FMinX = -1;
    Panel->FScaleX = 250;
    Panel->FMinY = -1;
    Panel->FScaleY = 265.5L;
    const struct {
        long double value;
        int column, row;
    } cases[] = {
        {-1, 0, 531},
        {1, 500, 0},
        {0, 250, 265}, // 265.5 rounds to the even 266, and 531 − 266 = 265
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(Panel->XToPixel(c.value), c.column);
        EXPECT_EQ(Panel->YToPixel(c.value), c.row);
    }
    // Halves to even, on exact binary halves.
    Panel->FMinX = 0;
    Panel->FScaleX = 1;
    EXPECT_EQ(Panel->XToPixel(0.5L), 0);
    EXPECT_EQ(Panel->XToPixel(1.5L), 2);
    EXPECT_EQ(Panel->XToPixel(2.5L), 2);
    EXPECT_EQ(Panel->XToPixel(-2.5L), -2);
}

TEST_F(CurvixTest, PixelMappingIsZeroWithoutScale) {
    for (long double value : {-1e30L, -1.0L, 0.0L, 0.5L, 1e30L}) {
        EXPECT_EQ(Panel->XToPixel(value), 0);
        EXPECT_EQ(Panel->YToPixel(value), 0);
    }
}

TEST_F(CurvixTest, PixelMappingSaturatesOffImageAndRefusesBeyond64Bits) {
    Panel->FMinX = 0;
    Panel->FScaleX = 1;
    Panel->FMinY = 0;
    Panel->FScaleY = 1;
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(Panel->XToPixel(1e12L), kMax);
    EXPECT_EQ(Panel->XToPixel(-1e12L), kMin);
    EXPECT_EQ(Panel->YToPixel(1e12L), kMin);
    EXPECT_EQ(Panel->YToPixel(-1e12L), kMax);
    EXPECT_EQ(Panel->YToPixel(9e18L), kMin);
    EXPECT_THROW(Panel->XToPixel(1e19L), EInvalidOp);
    EXPECT_THROW(Panel->YToPixel(-1e19L), EInvalidOp);
}

TEST_F(CurvixTest, ResetZeroesScalesButKeepsAxesAndFormat) {
    Panel->FitRanges(Sampled(512, -1, 1, [](long double) { return 0.0L; }));
    ASSERT_EQ(Panel->FFormatY, "%2.1e");
    Panel->FAxisPosX = 0.25L;
    Panel->FAxisPosY = -0.5L;
    Panel->Reset();
    EXPECT_EQ(Panel->FScaleX, 0);
    EXPECT_EQ(Panel->FScaleY, 0);
    EXPECT_EQ(Panel->FRangeX, 0);
    EXPECT_EQ(Panel->FDataMinY, 0);
    EXPECT_EQ(Panel->FMaxY, 0);
    EXPECT_EQ(Panel->FAxisPosX, 0.25L);
    EXPECT_EQ(Panel->FAxisPosY, -0.5L);
    EXPECT_EQ(Panel->FFormatY, "%2.1e");
    EXPECT_EQ(Pixel(250, 266), Rgb(clWindow));
}

TEST_F(CurvixTest, HideCursorRestoresThePixelsAndThePlainTitle) {
    Panel->Plot(Sampled(512, -1, 1, [](long double x) { return x; }), clBlue);
    Panel->SetTitle("T");
    const QImage before = Bitmap();
    Panel->ShowCursor(250);
    EXPECT_NE(Bitmap(), before);
    Panel->HideCursor();
    EXPECT_EQ(Bitmap(), before);
    EXPECT_FALSE(Panel->FCursorShown);
    EXPECT_EQ(Panel->FTitleLabel->Caption(), "T");
}

TEST_F(CurvixTest, APanelWithoutControlsDoesNothingThatNeedsThem) {
    Build(40, 40);
    Panel->Reset();
    Panel->SetTitle("T");
    EXPECT_EQ(Panel->FTitle, "T");
    Panel->HideCursor();
    Panel->ImageMouseDown(mbLeft, 0, 5, 5);
    Panel->ImageMouseMove(0, 6, 5);
    Panel->ImageMouseUp(mbLeft, 0, 6, 5);
    const TGraphArr line = Sampled(8, -1, 1, [](long double x) { return x; });
    Panel->Plot(line, clBlue);
    EXPECT_TRUE(Recorder.Boxes.empty());
    Panel->DrawCurve(line, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              std::vector<std::string>{"TCurvix : Неправильные масштабы по осям"});
}

} // namespace
