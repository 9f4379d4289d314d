/*
 * Sends mouse events to the panel's image widget and checks the two things they change, the cursor
 * line in the bitmap and the point readout in the caption. The fixture keeps Background, a copy of
 * the image without the line, and LineAt and Clean judge a column against it. It therefore has to
 * be taken again whenever the picture under the line changes, as PlotLine does after plotting.
 * Line and readout are checked separately because they can refer to different columns, for example
 * after a release.
 */
#include "CurvixTestSupport.h"

#include "SysUtils.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Mouse events sent to the image widget, as the window system delivers them.
class CursorTest : public CurvixTest {
  protected:
    void Send(QEvent::Type type, int column, Qt::MouseButtons buttons) {
        // The row is fixed, since the line spans the full height and the readout depends on the
        // column only.
        const QPointF local(column, 100);
        QMouseEvent event(type, local, Panel->Image()->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // Delivery is synchronous: the event can live on the stack, and the checks can follow at
        // once.
        QApplication::sendEvent(Panel->Image(), &event);
    }
    void Press(int column) { Send(QEvent::MouseButtonPress, column, Qt::LeftButton); }
    void Move(int column) { Send(QEvent::MouseMove, column, Qt::LeftButton); }
    void Release(int column) { Send(QEvent::MouseButtonRelease, column, Qt::NoButton); }

    void SetUp() override {
        CurvixTest::SetUp();
        Background = Bitmap();
    }

    // Every row of the column is NOT(cursor XOR background): the cursor line stands there.
    bool LineAt(int column) const {
        // On a white pixel the formula gives the pen color itself. Drawing the line a second time
        // at the same place undoes it, which is how the pixels come back.
        const QRgb pen = Rgb(RGB(255, 127, 0));
        for (int row = 0; row < Bitmap().height(); ++row) {
            const QRgb under = Background.pixel(column, row) & 0xFFFFFFu;
            // The masks drop the alpha byte, which the complement would otherwise disturb.
            if (Pixel(column, row) != (~(pen ^ under) & 0xFFFFFFu)) {
                return false;
            }
        }
        return true;
    }
    // No pixel of the column differs from the background.
    bool Clean(int column) const {
        for (int row = 0; row < Bitmap().height(); ++row) {
            if (Bitmap().pixel(column, row) != Background.pixel(column, row)) {
                return false;
            }
        }
        return true;
    }

    std::string Caption() const { return Panel->Caption(); }

    // 513 points on [−1, 1] with Y = 2X, drawn on fitted scales.
    TGraphArr PlotLine() {
        TGraphArr data = Sampled(512, -1, 1, [](long double x) { return 2 * x; });
        Panel->Plot(data, clBlue);
        Panel->SetTitle("T");
        // Taken after the plot, because the curve is part of what the line is combined with.
        Background = Bitmap();
        return data;
    }

    QImage Background;

    // Assumes the title T that PlotLine sets.
    static std::string Readout(const TGraphArr& data, int index) {
        const TGraphPoint& p = data[static_cast<std::size_t>(index)];
        return "T  ( X = " + FloatToStr(p.X) + "; Y = " + FloatToStr(p.Y) + " )";
    }
};

// With 513 points on 501 columns, column 100 reads point 100·513/501 = 102.4, cut to 102. Column
// 300 reads point 307, where X = −1 + 307/256 = 0.19921875.
TEST_F(CursorTest, ReleaseLeavesTheLineAndReadsTheReleaseColumn) {
    const TGraphArr data = PlotLine();
    Press(100);
    EXPECT_TRUE(LineAt(100));
    EXPECT_EQ(Caption(), Readout(data, 102));
    Release(300);
    EXPECT_TRUE(LineAt(100));
    EXPECT_TRUE(Clean(300));
    EXPECT_EQ(Caption(), Readout(data, 307));
    EXPECT_EQ(Caption(), "T  ( X = 0.19921875; Y = 0.3984375 )");
}

TEST_F(CursorTest, DraggingThereAndBackLeavesOneLineAndRestoresPixels) {
    PlotLine();
    Press(100);
    Move(120);
    EXPECT_TRUE(LineAt(120));
    EXPECT_TRUE(Clean(100));
    Move(120); // the same column: nothing changes
    EXPECT_TRUE(LineAt(120));
    Move(100);
    Release(100);
    EXPECT_TRUE(LineAt(100));
    // Without this call the line would stay in the image after the release.
    Peer().HideCursor();
    EXPECT_EQ(Bitmap(), Background);
}

TEST_F(CursorTest, ASecondPressNeitherMovesTheLineNorReadsAgain) {
    const TGraphArr data = PlotLine();
    Press(100);
    Release(100);
    Press(200);
    EXPECT_TRUE(LineAt(100));
    EXPECT_TRUE(Clean(200));
    EXPECT_EQ(Caption(), Readout(data, 102));
    Move(210); // the first drag step moves it
    EXPECT_TRUE(Clean(100));
    EXPECT_TRUE(LineAt(210));
}

TEST_F(CursorTest, LeftOfTheImageTheReadoutGivesWayToThePlainTitle) {
    const TGraphArr data = PlotLine();
    Press(10);
    // A column left of the image has no point, so there is nothing to read out.
    Move(-5);
    EXPECT_EQ(Caption(), "T");
    Move(20);
    EXPECT_EQ(Caption(), Readout(data, 20));
    EXPECT_TRUE(LineAt(20));
    EXPECT_TRUE(Clean(10));
}

TEST_F(CursorTest, BeforeAnyCurveThePressDrawsTheLineAndLeavesTheCaption) {
    Press(50);
    EXPECT_TRUE(LineAt(50));
    EXPECT_EQ(Caption(), kCurvixDefaultCaption);
    Release(60);
    EXPECT_EQ(Caption(), kCurvixDefaultCaption);
}

TEST_F(CursorTest, MapsColumnsToPointsByTheirCount) {
    const TGraphArr data = Sampled(512, -1, 1, [](long double x) { return x; });
    const struct {
        // The index is column times count over width, cut down: 250·513/501 gives 255. It is −1
        // left of the image and stops at the last point, 512, on the right.
        int column, index;
    } cases[] = {{-1, -1}, {0, 0}, {250, 255}, {500, 511}, {501, 512}, {100000, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(Panel->PixelToIndex(c.column, data), c.index);
    }
    // A single point gives no index, even for a column inside the image.
    EXPECT_EQ(Panel->PixelToIndex(10, Points({{0, 0}})), -1);
}

TEST_F(CursorTest, ACommandThatClearsTheImageMidDragLeavesNothingStale) {
    PlotLine();
    Press(100);
    Move(110);
    Panel->Reset(); // erases the line and shows the plain title
    EXPECT_EQ(Caption(), "T");
    QImage white(Bitmap().size(), QImage::Format_RGB32);
    white.fill(ColorToRgb(clWindow));
    EXPECT_EQ(Bitmap(), white);
    // Reset removed the curve as well, so later columns have to be compared with the blank image.
    Background = white;
    Move(130); // drawn afresh, nothing erased at 110
    EXPECT_TRUE(LineAt(130));
    EXPECT_TRUE(Clean(110));
    Release(130);
}

TEST_F(CursorTest, TheReadoutSeesLaterWritesToTheSharedArray) {
    TGraphArr data = PlotLine();
    // Written after plotting and with no new call to the panel, yet the press below reads 42, so
    // the panel's data must share its points with this array.
    data[0].Y = 42;
    Press(0);
    EXPECT_EQ(Caption(), "T  ( X = -1; Y = 42 )");
}

} // namespace
