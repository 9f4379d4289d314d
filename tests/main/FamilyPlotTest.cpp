/*
 * Draws polynomial families through the main window's own fields and button, then checks the
 * panel's title and curve data, the pixels, the message boxes and the released samples. Run enters
 * a family, a highest index and a number of intervals and presses Button1; the tests then look at
 * PlotPanel, Bitmap, Recorder and PolyData. Within a test the window keeps its state from one run
 * to the next, and several tests draw something first to show that the next run replaces or clears
 * it. The expected texts are the Russian ones, so the program's language must be Russian here.
 */
#include "MainFormTestSupport.h"

#include "Polynomials.h"
#include "SysUtils.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using Texts = std::vector<std::string>;

class FamilyPlotTest : public MainFormTest {
  protected:
    // Sets all three inputs on each call, so no case inherits a value from the one before. The
    // numbers are passed as text so that unreadable ones can be entered too.
    void Run(int family, const std::string& maxIndex, const std::string& intervals) {
        Form().CbBoxSelPoly->SetItemIndex(family);
        Form().edMaxIndP->SetText(maxIndex);
        Form().edMaxIndX->SetText(intervals);
        Form().Button1->click();
    }
    std::string Title() const { return PlotPanel->Caption(); }
};

// Positions in the list of CbBoxSelPoly, which orders the families differently from cbBoxSeries.
constexpr int kChebyshev = 0;
constexpr int kLegendre = 1;

TEST_F(FamilyPlotTest, DrawsEveryMemberAndNamesTheLast) {
    const struct {
        int family;
        const char* maxIndex;
        std::string title;
        TColor lastColor;
        int lastIndex;
    } cases[] = {
        {kChebyshev, "1", "Полином Чебышева с индексом : 1", clBlue, 1},
        {kChebyshev, "2", "Полином Чебышева с индексом : 2", RGB(127, 0, 0), 2},
        {kLegendre, "5", "Полином Лежандра с индексом : 5", RGB(127, 0, 0), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxIndex);
        Run(c.family, c.maxIndex, "512");
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(PlotPanel->CurveColor(), c.lastColor);
        EXPECT_TRUE(PolyData.Empty());
        // The readout data: the last member, 513 points with exact abscissae −1 + i/256.
        const TGraphArr& last = PlotPanel->Data();
        ASSERT_EQ(last.Length(), 513u);
        for (std::size_t i = 0; i < last.Length(); ++i) {
            const long double x = -1 + static_cast<long double>(i) / 256;
            // Exact equality is fair here: the step 2/512 = 1/256 is a power of two, so adding it
            // up from −1 rounds nothing.
            ASSERT_EQ(last[i].X, x) << i;
            const long double y =
                c.family == kLegendre ? LegendreP(c.lastIndex, x) : ChebyshevT(c.lastIndex, x);
            ASSERT_EQ(last[i].Y, y) << i;
        }
        // Member 1 fitted the scales: the window is −1 … 1 both ways.
        EXPECT_EQ(PlotPanel->AxisX().Min, -1);
        EXPECT_EQ(PlotPanel->AxisY().Max, 1);
        // At x = −1 the last member (±1 there) is drawn over the others.
        const int row = c.lastIndex % 2 == 0 ? 0 : 531;
        // Both families are 1 at x = −1 for an even index and −1 for an odd one, so index 2 is
        // looked for in the top row and index 5 in row 531. The mask drops the alpha byte that
        // pixel() returns.
        EXPECT_EQ(Bitmap().pixel(0, row) & 0xFFFFFFu, ColorToRgb(c.lastColor) & 0xFFFFFFu);
    }
}

TEST_F(FamilyPlotTest, ALoneMemberReplacesTheTitleOfAnEarlierPlot) {
    Form().butConv->click();
    // Makes sure that there is an earlier title to replace.
    ASSERT_EQ(Title(), "График произведения полиномов Pn * Pm");
    Run(kLegendre, "1", "512");
    EXPECT_EQ(Title(), "Полином Лежандра с индексом : 1");
    EXPECT_EQ(PlotPanel->CurveColor(), clBlue);
}

TEST_F(FamilyPlotTest, NothingCanBeReadOffAClearedImage) {
    Run(kLegendre, "3", "64");
    const std::string title = Title();
    // "0" can be read but leaves nothing to draw, while "x" cannot be read at all. Both must drop
    // the curve's data along with the image.
    for (const char* maxIndex : {"0", "x"}) {
        SCOPED_TRACE(maxIndex);
        Run(kLegendre, maxIndex, "64");
        EXPECT_TRUE(PlotPanel->Data().Empty());
        const QPointF at(200, 100);
        QMouseEvent press(QEvent::MouseButtonPress, at, PlotPanel->Image()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press before it returns, so the title can be checked straight
        // away.
        QApplication::sendEvent(PlotPanel->Image(), &press);
        EXPECT_EQ(Title(), title); // no X and Y of the curve that is gone
        QMouseEvent release(QEvent::MouseButtonRelease, at, PlotPanel->Image()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // Ends the press, so that the second pass does not start with the button held down.
        QApplication::sendEvent(PlotPanel->Image(), &release);
        EXPECT_EQ(Title(), title);
    }
}

TEST_F(FamilyPlotTest, BuildsAbscissaeByRepeatedAddition) {
    Run(kChebyshev, "1", "32");
    const TGraphArr& data = PlotPanel->Data();
    ASSERT_EQ(data.Length(), 33u);
    EXPECT_EQ(data[1].X, -1 + 1.0L / 16);
    EXPECT_EQ(data[32].X, 1);

    // The step 2/100 has no exact binary form, so each addition may round and the error builds up,
    // unlike the step 1/16 above.
    Run(kChebyshev, "1", "100");
    const TGraphArr& fine = PlotPanel->Data();
    ASSERT_EQ(fine.Length(), 101u);
    // Worked out in exact rational arithmetic with each sum rounded to 64 significant bits; the
    // multiples −1 + i·h would give 0 and 1 here.
    EXPECT_EQ(fine[50].X, -0xd000000000000000p-125L); // −13·2^−65
    EXPECT_EQ(fine[100].X, 0xfffffffffffffff3p-64L);  // 1 − 13·2^−64
}

TEST_F(FamilyPlotTest, RefusesTooCoarseAResolution) {
    // One below the limit; 32 itself is accepted, as the test before this one shows.
    Run(kLegendre, "5", "31");
    EXPECT_EQ(Recorder.Texts(), Texts{"Необходимо: Мкс. индекс по  X >= 32"});
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Plain);
    EXPECT_TRUE(Cleared(Bitmap()));
    // The field keeps its normal colour because its number was readable, only too small.
    EXPECT_EQ(Form().edMaxIndX->Color(), clWindow);
}

TEST_F(FamilyPlotTest, NothingToDrawLeavesAClearedImage) {
    Run(kLegendre, "3", "64");
    ASSERT_FALSE(Cleared(Bitmap()));
    for (const char* maxIndex : {"0", "-4"}) {
        Run(kLegendre, maxIndex, "64");
        EXPECT_TRUE(Cleared(Bitmap()));
    }
    Form().CbBoxSelPoly->SetText("Полиномы ЭРМИТА");
    // Confirms that the typed text matches no entry, so that the run below really has no family
    // selected.
    ASSERT_EQ(Form().CbBoxSelPoly->ItemIndex(), -1);
    Form().edMaxIndP->SetText("3");
    Form().Button1->click();
    EXPECT_TRUE(Cleared(Bitmap()));
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_TRUE(PolyData.Empty());
}

TEST_F(FamilyPlotTest, StopsAtTheFirstUnreadableField) {
    Form().edMaxIndX->SetText("abc");
    // Both numbers are unreadable, but the highest index is read first: one box and one coloured
    // field show that reading stopped there.
    Run(kLegendre, "five", "abc");
    EXPECT_EQ(Recorder.Texts(), Texts{"НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ"});
    EXPECT_EQ(Form().edMaxIndP->Color(), RGB(240, 127, 127));
    EXPECT_EQ(Form().edMaxIndX->Color(), clWindow); // not read
    EXPECT_TRUE(Cleared(Bitmap()));
}

TEST_F(FamilyPlotTest, RefusesMorePointsThanCanExistBeforeDrawing) {
    // The largest 32-bit int reads as a number and is well above the minimum of 32, so the run
    // gets as far as asking for memory.
    Run(kLegendre, "5", "2147483647");
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::DefaultError);
    EXPECT_EQ(Recorder.Boxes[0].Text, "Недостаточно памяти.");
    EXPECT_TRUE(PolyData.Empty());
    // Not even member 1 was drawn before the failure.
    EXPECT_TRUE(Cleared(Bitmap()));
}

} // namespace
