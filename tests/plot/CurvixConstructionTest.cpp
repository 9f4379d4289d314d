#include "CurvixTestSupport.h"

#include "SysUtils.h"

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

// A control the panel built on its host, found by name.
template <class Control> Control* Child(const TPanel& host, const char* name) {
    return dynamic_cast<Control*>(host.findChild<QWidget*>(name));
}

TEST_F(CurvixTest, BuildsItsControlsOnlyOnALargeEnoughPanel) {
    for (const PanelSize& size : kPanelSizes) {
        SCOPED_TRACE(size.name);
        Build(size.width, size.height);
        const auto* bevel = Child<TBevel>(*Host, "BevelWImgXY");
        const auto* image = Child<TImage>(*Host, "WImgXY");
        const auto* colorBox = Child<TStaticText>(*Host, "StTxtWImgXY");
        const auto* titleLabel = Child<TLabel>(*Host, "LabelWImgXY");
        ASSERT_EQ(image != nullptr, size.built);
        EXPECT_EQ(Panel->Image(), image);
        EXPECT_EQ(bevel != nullptr, size.built);
        EXPECT_EQ(colorBox != nullptr, size.built);
        EXPECT_EQ(titleLabel != nullptr, size.built);
        EXPECT_TRUE(Peer().Active());
        if (!size.built) {
            EXPECT_TRUE(Host->children().isEmpty());
            continue;
        }
        EXPECT_EQ(bevel->Shape(), bsBox);
        EXPECT_EQ(bevel->ControlStyle(), TControlStyle(csClickEvents));
        EXPECT_EQ(bevel->geometry(), QRect(6, 30, size.bevelWidth, size.bevelHeight));
        EXPECT_EQ(image->geometry(), QRect(10, 34, size.imageWidth, size.imageHeight));
        EXPECT_EQ(colorBox->geometry(), QRect(6, 7, 12, 12));
        EXPECT_EQ(colorBox->BorderStyle(), sbsSunken);
        EXPECT_EQ(colorBox->Caption(), "");
        EXPECT_EQ(titleLabel->Left(), 22);
        EXPECT_EQ(titleLabel->Top(), 6);
        EXPECT_EQ(titleLabel->Caption(), kCurvixDefaultCaption);
        EXPECT_EQ(Panel->Caption(), kCurvixDefaultCaption);
        // A cleared image of the background color, as large as the image.
        ASSERT_EQ(Bitmap().size(), QSize(size.imageWidth, size.imageHeight));
        QImage white(Bitmap().size(), QImage::Format_RGB32);
        white.fill(ColorToRgb(clWindow));
        EXPECT_EQ(Bitmap(), white);
    }
}

// A fresh panel has no scales and no data, and an empty title behind its default caption.
TEST_F(CurvixTest, AFreshPanelIsNotFittedAndHasAnEmptyTitle) {
    EXPECT_TRUE(Panel->Data().Empty());
    const TGraphArr line = Sampled(8, -1, 1, [](long double x) { return x; });
    Panel->DrawCurve(line, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              std::vector<std::string>{"TCurvix : Неправильные масштабы по осям"});
    EXPECT_EQ(Panel->CurveColor(), clBtnFace);
    // Clearing the image after a press puts the (empty) title in place of the default caption.
    const QImage blank = Bitmap();
    Panel->ImageMouseDown(mbLeft, 0, 40, 5);
    EXPECT_NE(Bitmap(), blank);
    Panel->Reset();
    EXPECT_EQ(Panel->Caption(), "");
    EXPECT_EQ(Bitmap(), blank);
}

TEST_F(CurvixTest, SetTitleShowsTheTitleInTheLabelInItsFont) {
    Panel->SetTitle("Полином Лежандра с индексом : 5");
    EXPECT_EQ(Panel->Title(), "Полином Лежандра с индексом : 5");
    EXPECT_EQ(Panel->Caption(), "Полином Лежандра с индексом : 5");
    const QFont font = Child<TLabel>(*Host, "LabelWImgXY")->font();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.families().value(0), "MS Sans Serif");
    Panel->SetTitle("");
    EXPECT_EQ(Panel->Caption(), "");
}

// The windows −1 … 1 in both directions on the 501 × 532 image: 250 pixels per X unit, 265.5
// per Y unit, rows counting up from the bottom row 531.
TEST_F(CurvixTest, MapsValuesToPixelsOfTheFittedImage) {
    TGraphArr diagonal = Points({{-1, -1}, {1, 1}});
    Panel->Plot(diagonal, clBlue);
    ASSERT_EQ(Panel->AxisX().Scale, 250);
    ASSERT_EQ(Panel->AxisY().Scale, 265.5L);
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
}

TEST_F(CurvixTest, PixelMappingIsZeroWithoutScale) {
    for (long double value : {-1e30L, -1.0L, 0.0L, 0.5L, 1e30L}) {
        EXPECT_EQ(Panel->XToPixel(value), 0);
        EXPECT_EQ(Panel->YToPixel(value), 0);
    }
}

TEST_F(CurvixTest, ResetZeroesScalesButKeepsAxesAndFormat) {
    TGraphArr zero = Sampled(512, -1, 1, [](long double) { return 0.0L; });
    Peer().FitRanges(zero);
    ASSERT_EQ(Peer().FormatY(), "%2.1e");
    Peer().AxisPosX() = 0.25L;
    Peer().AxisPosY() = -0.5L;
    Panel->Reset();
    EXPECT_EQ(Panel->AxisX().Scale, 0);
    EXPECT_EQ(Panel->AxisY().Scale, 0);
    EXPECT_EQ(Panel->AxisX().Range, 0);
    EXPECT_EQ(Peer().DataMinY(), 0);
    EXPECT_EQ(Panel->AxisY().Max, 0);
    EXPECT_EQ(Peer().AxisPosX(), 0.25L);
    EXPECT_EQ(Peer().AxisPosY(), -0.5L);
    EXPECT_EQ(Peer().FormatY(), "%2.1e");
    EXPECT_EQ(Pixel(250, 266), Rgb(clWindow));
}

// Drawing a curve first erases the cursor line: drawn again over itself, the curve then leaves
// the image as it was before the press.
TEST_F(CurvixTest, HidingTheCursorRestoresThePixelsAndThePlainTitle) {
    TGraphArr line = Sampled(512, -1, 1, [](long double x) { return x; });
    Panel->Plot(line, clBlue);
    Panel->SetTitle("T");
    const QImage before = Bitmap();
    Panel->ImageMouseDown(mbLeft, 0, 250, 5);
    Panel->ImageMouseUp(mbLeft, 0, 250, 5);
    EXPECT_NE(Bitmap(), before);
    EXPECT_NE(Panel->Caption(), "T");
    Panel->DrawCurve(line, clBlue);
    EXPECT_EQ(Bitmap(), before);
    EXPECT_EQ(Panel->Caption(), "T");
    // The line is gone for good: the next press draws it afresh.
    Panel->ImageMouseDown(mbLeft, 0, 250, 5);
    EXPECT_NE(Bitmap(), before);
}

TEST_F(CurvixTest, APanelWithoutControlsDoesNothingThatNeedsThem) {
    Build(40, 40);
    Panel->Reset();
    Panel->SetTitle("T");
    EXPECT_EQ(Panel->Title(), "T");
    EXPECT_EQ(Panel->Caption(), "");
    Panel->ImageMouseDown(mbLeft, 0, 5, 5);
    Panel->ImageMouseMove(0, 6, 5);
    Panel->ImageMouseUp(mbLeft, 0, 6, 5);
    TGraphArr line = Sampled(8, -1, 1, [](long double x) { return x; });
    Panel->Plot(line, clBlue);
    EXPECT_TRUE(Recorder.Boxes.empty());
    Panel->DrawCurve(line, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              std::vector<std::string>{"TCurvix : Неправильные масштабы по осям"});
}

} // namespace
