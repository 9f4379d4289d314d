/*
 * Drives the matrix window as a user would, through clicks, typed text, mouse moves and wheel
 * turns, and compares its numbers, texts, colours and saved files with values worked out
 * separately. A test begins with Open, which presses the main window's button, and Run then sets
 * the inputs and returns once the calculation has ended, so the heat map's matrix can be read on
 * the next line. DirectValue gives the reference for one pair at a time, and SameBits compares it
 * without any tolerance. File names come from Answer instead of a dialog, and message boxes are
 * read from Recorder, which has to be cleared before the next box is expected.
 */
#include "StudyTestSupport.h"

#include "ChartTestSupport.h"
#include "GramHeatMap.h"
#include "IntField.h"
#include "OrthogonalityMatrix.h"
#include "Progress.h"
#include "StudyGroup.h"
#include "SysUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Prints 21 significant digits, enough to tell apart two neighbouring 80-bit extended values, and
// then the hexadecimal form, which shows the exact bits when a comparison fails.
std::string Show(long double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
    return text;
}

::testing::AssertionResult SameBits(long double actual, long double expected) {
    // An x87 extended value fills 10 bytes, and the rest of a long double's storage is padding
    // with unspecified content, so comparing sizeof bytes could fail on equal numbers. Unlike ==,
    // this comparison tells +0 from -0 and accepts a NaN with the same bits.
    if (std::memcmp(&actual, &expected, 10) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

// The check's value of a pair computed directly on a grid of its own.
long double DirectValue(int seriesIndex, int ruleIndex, std::int32_t intervals, std::int32_t n,
                        std::int32_t m) {
    // R intervals have R + 1 nodes, both ends included: R = 64 needs 65 samples.
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    // The window's lists are in the order of the tables.
    const TSeries series = SeriesTable()[static_cast<std::size_t>(seriesIndex)].Series;
    const TQuadRule rule = QuadRuleTable()[static_cast<std::size_t>(ruleIndex)].Rule;
    SampleProduct(series, n, m, data, intervals);
    // The step divides an interval of length 2 into R parts: R = 100 gives 0.02. The samples must
    // already be in data, so SampleProduct comes first.
    return Integrate(rule, data, 0, intervals, 2.0L / intervals).Value;
}

class OrthogonalityMatrixTest : public StudyTest {
  protected:
    void SetUp() override { StudyTest::SetUp(); }

    // Opens the window through the group's button.
    TOrthogonalityMatrix& Open() {
        // The click opens the window before it returns, which is why MatrixWindow can be asked for
        // on the next line. On a later call the same window comes back with its inputs taken anew.
        Group->MatrixButton()->click();
        TOrthogonalityMatrix* window = Group->MatrixWindow();
        EXPECT_NE(window, nullptr);
        // Replaces the file dialog, which would otherwise wait for a user. The lambda reads Answer
        // when a save button is pressed, so a test sets Answer just before the click and looks at
        // Proposed after it.
        window->AskFileName = [this](const QString& proposed, const QString&, QString&) {
            Proposed = proposed;
            return Answer;
        };
        // Delivers the pending show and layout events, so that cell rectangles and text positions
        // asked for afterwards belong to the window as shown.
        QApplication::processEvents();
        return *window;
    }
    // Sets the window's inputs as a user does, presses "Выполнить" and waits for the run's end.
    static void Run(TOrthogonalityMatrix& window, int series, int rule, int intervals,
                    int maxIndex) {
        // The series and rule arguments are positions in the lists, not enum values. A test that
        // knows only the enum value looks the position up with findData first.
        window.SeriesBox()->setCurrentIndex(series);
        window.RuleBox()->setCurrentIndex(rule);
        window.IntervalsBox()->setValue(intervals);
        window.MaxIndexBox()->setValue(maxIndex);
        Press(window);
    }
    static void Press(TOrthogonalityMatrix& window) { PressRunAndWait(window); }
    static void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
        // Qt reports no button for a move, so a move sent from here is a hover. Dragging needs the
        // left button among the held ones, and the panning test builds that event itself.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
        // sendEvent handles the event before it returns and does not take ownership, so a local
        // event is enough and its effect can be checked at once.
        QApplication::sendEvent(target, &event);
    }
    // The point is in the heat map's own coordinates and holds for the present zoom, pan and size
    // only, so it is asked for anew before each use.
    static QPoint Centre(const TOrthogonalityMatrix& window, int n, int m) {
        return window.HeatMap()->CellRect(n, m).center();
    }

    // Answer is the path handed to the window as the user's choice, and Proposed is the name the
    // window last suggested.
    QString Answer, Proposed;
};

// Covers the button's place and tab order, the inputs copied on opening, and what a second press
// changes or leaves alone.
TEST_F(OrthogonalityMatrixTest, TheButtonOpensOneWindowWithTheMainWindowsInputs) {
    TButton* button = Group->MatrixButton();
    EXPECT_EQ(button->parentWidget(), Group->Panel());
    EXPECT_EQ(button->geometry(), QRect(9, 62, 175, 25));
    EXPECT_EQ(button->Caption(), "Матрица ортогональности…");
    EXPECT_EQ(button->accessibleName().toStdString(), button->Caption());
    QWidget* next = Group->ConvergenceButton()->nextInFocusChain(); // the group's tab order
    // The focus chain also runs through widgets that Tab does not stop at, such as labels, so
    // these are skipped to find the next real stop.
    while (!(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, button);

    // The main window's inputs are set before Open because they are copied when the button is
    // pressed.
    Form().cbBoxSeries->SetItemIndex(3);
    Form().CbBoxMethod->SetItemIndex(0);
    Form().edMaxIndX->SetText("200");
    TOrthogonalityMatrix& window = Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QString("Матрица ортогональности"));
    EXPECT_EQ(window.SeriesBox()->currentIndex(), 3);
    EXPECT_EQ(window.RuleBox()->currentIndex(), 0);
    EXPECT_EQ(window.IntervalsBox()->Value(), 200);
    // K has no counterpart among the copied inputs, so a new window starts with its own default of
    // 16.
    EXPECT_EQ(window.MaxIndexBox()->Value(), 16);
    // The lists carry their series and rules as item data.
    // The main window's four rules first, in its order, then the three Gauss-type rules.
    ASSERT_EQ(window.RuleBox()->count(), 7);
    for (int i = 0; i < window.RuleBox()->count(); ++i) {
        // Positions 0 to 3 must agree with the main window's numbering and the later ones with the
        // rule table. A rule inserted among the first four would shift what the shared positions
        // mean.
        const TQuadRule rule =
            i < 4 ? RuleOfIndex(i) : QuadRuleTable()[static_cast<std::size_t>(i)].Rule;
        EXPECT_EQ(IsCompositeRule(rule), i < 4);
        EXPECT_EQ(window.RuleBox()->itemData(i).toInt(), static_cast<int>(rule));
        EXPECT_EQ(window.RuleBox()->itemText(i).toStdString(), QuadRuleInfo(rule).Name);
    }
    for (int i = 0; i < window.SeriesBox()->count(); ++i) {
        EXPECT_EQ(window.SeriesBox()->itemData(i).toInt(), static_cast<int>(*SeriesOfIndex(i)));
    }
    EXPECT_EQ(window.MaxIndexBox()->maximum(), 512);
    for (TButton* b : {window.RunButton(), window.SaveMatrixButton(), window.SavePictureButton()}) {
        EXPECT_EQ(b->accessibleName().toStdString(), b->Caption());
    }
    EXPECT_EQ(window.RunButton()->Caption(), "Выполнить");
    EXPECT_EQ(window.SaveMatrixButton()->Caption(), "Сохранить матрицу…");
    EXPECT_EQ(window.SavePictureButton()->Caption(), "Сохранить рисунок…");
    EXPECT_FALSE(window.SaveMatrixButton()->isEnabled()); // nothing to save yet

    // Again: the same window, with the inputs taken again; an unreadable resolution is left.
    window.MaxIndexBox()->setValue(5);
    Form().cbBoxSeries->SetItemIndex(1);
    Form().CbBoxMethod->SetItemIndex(-1); // the check takes LMMR then
    Form().edMaxIndX->SetText("abc");
    // Equal addresses prove that the second press brought back the existing window instead of
    // making another.
    EXPECT_EQ(&Open(), &window);
    EXPECT_EQ(window.SeriesBox()->currentIndex(), 1);
    EXPECT_EQ(window.RuleBox()->currentData().toInt(), static_cast<int>(TQuadRule::LMMR));
    EXPECT_EQ(window.IntervalsBox()->Value(), 200);
    // The 5 set just before survives the second press: reopening takes series, rule and resolution
    // from the main window but does not put K back to 16.
    EXPECT_EQ(window.MaxIndexBox()->Value(), 5);
}

// The matrix must give exactly what a separate calculation of each pair gives, down to the last
// bit, so any reordering of the sums or reuse of samples that changes rounding shows up here.
TEST_F(OrthogonalityMatrixTest, EveryEntryIsWhatTheCheckShows) {
    TOrthogonalityMatrix& window = Open();
    const struct {
        int series, rule, intervals, maxIndex;
    } cases[] = {
        {0, 0, 64, 8},  // sine, trapezoids
        {1, 1, 100, 8}, // cosine, Simpson on a step of 0.02
        {2, 2, 33, 8},  // Legendre, SMSS on an odd count
        {3, 3, 64, 8},  // Chebyshev, LMMR
        {3, 1, 35, 5},  // Chebyshev, Simpson handing over to the trapezoids
        {4, 0, 101, 8}, // square waves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("series " + std::to_string(c.series) + ", rule " + std::to_string(c.rule) +
                     ", R = " + std::to_string(c.intervals) +
                     ", K = " + std::to_string(c.maxIndex));
        Run(window, c.series, c.rule, c.intervals, c.maxIndex);
        ASSERT_TRUE(Recorder.Boxes.empty());
        const auto matrix = window.HeatMap()->Matrix();
        ASSERT_NE(matrix, nullptr);
        ASSERT_EQ(matrix->MaxIndex, c.maxIndex);
        // Indices start at 0, so K = 8 means 9 × 9 = 81 entries.
        for (std::int32_t n = 0; n <= c.maxIndex; ++n) {
            for (std::int32_t m = 0; m <= c.maxIndex; ++m) {
                ASSERT_TRUE(
                    SameBits(matrix->Value(n, m), DirectValue(c.series, c.rule, c.intervals, n, m)))
                    << "N = " << n << ", M = " << m;
                // Swapping N and M swaps the factors of each product, which does not change its
                // rounding, so the two halves must agree exactly and not just closely.
                ASSERT_TRUE(SameBits(matrix->Value(n, m), matrix->Value(m, n)));
            }
        }
        // The main window's own texts for a few pairs, through its button.
        for (const auto& [n, m] : {std::pair{0, 0}, {2, 5}, {c.maxIndex, c.maxIndex - 1}}) {
            Form().cbBoxSeries->SetItemIndex(c.series);
            Form().CbBoxMethod->SetItemIndex(c.rule);
            Form().edIndN->SetText(std::to_string(n));
            Form().edIndM->SetText(std::to_string(m));
            Form().edMaxIndX->SetText(std::to_string(c.intervals));
            // The check has filled its labels by the time click returns, so they can be read
            // straight away.
            Form().butConv->click();
            const long double g = matrix->Value(n, m);
            const long double e = matrix->ExactValue(n, m);
            EXPECT_EQ(Form().edConv->Text(), FloatToStr(g)) << n << ", " << m;
            EXPECT_EQ(Form().stxtConv->Caption(), FloatToStr(e)) << n << ", " << m;
            EXPECT_EQ(Form().stxtAbsErrConvL->Caption(), FloatToStr(g - e)) << n << ", " << m;
            // RuleRun holds the rule that really ran, which can differ from the chosen one:
            // Simpson on R = 35 hands over to the trapezoids, and the main window's label must
            // name those.
            ASSERT_TRUE(matrix->RuleRun);
            EXPECT_EQ(Form().stxtReportI->Caption(), QuadRuleInfo(matrix->RuleRun->Rule).Caption);
        }
    }
}

TEST_F(OrthogonalityMatrixTest, HoverShowsTheSquareWavesCrossValues) {
    TOrthogonalityMatrix& window = Open();
    // K = 9 is the smallest that holds the pairs with index 9 below.
    Run(window, 4, 0, 64, 9);
    const auto matrix = window.HeatMap()->Matrix();
    ASSERT_NE(matrix, nullptr);
    const struct {
        // The indices are reduced by their greatest common divisor. For 2, 6 this gives 1, 3,
        // whose half sum 2 is even, so the value is -2/3. For 1, 5 the half sum is 3, so it is
        // +2/5. For 2, 4 one reduced index is even, and the value is 0.
        int n, m;
        const char* exact; // 2/(n'·m') for odd reduced indices, negative when (n' + m')/2 is even
    } cases[] = {
        {1, 3, "-0.666666666666667"},
        {3, 1, "-0.666666666666667"},
        {1, 5, "0.4"},
        {3, 9, "-0.666666666666667"},
        {7, 9, "-0.0317460317460317"},
        {2, 6, "-0.666666666666667"},
        {1, 2, "0"},
        {2, 4, "0"},
        {5, 5, "2"},
    };
    TGramHeatMap* map = window.HeatMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + ", " + std::to_string(c.m));
        Mouse(map, QEvent::MouseMove, Centre(window, c.n, c.m));
        const long double g = matrix->Value(c.n, c.m);
        // The difference is formed in long double and only then turned into text. Subtracting the
        // two printed numbers would lose the small errors this line is meant to show.
        const std::string expected = "N = " + std::to_string(c.n) + ", M = " + std::to_string(c.m) +
                                     "\nвычислено: " + FloatToStr(g) + "\nточно: " + c.exact +
                                     "\nразность: " + FloatToStr(g - matrix->ExactValue(c.n, c.m));
        EXPECT_EQ(map->toolTip().toStdString(), expected);
        EXPECT_TRUE(window.Status()->text().startsWith(
            QString::fromStdString("N = " + std::to_string(c.n) + ", M = ")));
    }
    // Leaving the cells has to clear the tooltip, or it would go on describing the last cell
    // hovered.
    Mouse(map, QEvent::MouseMove, QPoint(1, 1)); // off the cells
    EXPECT_TRUE(map->toolTip().isEmpty());
}

// Checks each pixel at a cell's centre against the cell's error, first with the scale fitted to
// this matrix and then with the fixed one.
TEST_F(OrthogonalityMatrixTest, ExactCellsAreGreyAndTheScaleIsTheUsersChoice) {
    TOrthogonalityMatrix& window = Open();
    Run(window, 0, 0, 64, 6); // sin(0·πx) vanishes: row and column 0 are exact zeros
    TGramHeatMap* map = window.HeatMap();
    const auto matrix = map->Matrix();
    ASSERT_TRUE(map->Range().has_value());
    EXPECT_EQ(map->Scale(), TGramHeatMap::TScale::Relative); // at first
    EXPECT_EQ(map->ColorScale()->axis()->label(), "lg|G − E|");
    // The legend names the grey, which the scale does not hold.
    ASSERT_TRUE(map->legend->visible());
    EXPECT_TRUE(map->legend->hasItemWithPlottable(map->ExactEntry()));
    EXPECT_EQ(map->ExactEntry()->name(), "серый: G = E точно");
    EXPECT_EQ(map->ExactEntry()->scatterStyle().brush().color().rgb(), TGramHeatMap::ExactColor());
    // Samples 101 points along the scale. If one of them were the grey, an inexact cell could pass
    // for an exact one.
    for (int i = 0; i <= 100; ++i) {
        EXPECT_NE(map->ScaleColor(i / 100.0), TGramHeatMap::ExactColor());
    }
    // The level of a cell is the decimal logarithm of its error: an error of 1e-18 has level -18.
    // The subtraction happens before the narrowing to double, so tiny errors are not rounded away.
    // An exact cell would give minus infinity, so the loop below leaves such cells before it asks
    // for a level.
    const auto level = [&](int n, int m) {
        return std::log10(
            static_cast<double>(std::fabs(matrix->Value(n, m) - matrix->ExactValue(n, m))));
    };
    for (const TGramHeatMap::TScale scale :
         {TGramHeatMap::TScale::Relative, TGramHeatMap::TScale::Absolute}) {
        SCOPED_TRACE(static_cast<int>(scale));
        // The entry is looked up by its data, so the test does not depend on the order of the
        // list.
        window.ScaleBox()->setCurrentIndex(window.ScaleBox()->findData(static_cast<int>(scale)));
        EXPECT_EQ(map->Scale(), scale);
        const QCPRange span = map->ColorScale()->dataRange();
        if (scale == TGramHeatMap::TScale::Relative) {
            // The relative scale runs from this matrix's smallest level to its largest, while the
            // absolute one is fixed at -20 to 0, which makes the colours of different matrices
            // comparable.
            EXPECT_EQ(span, QCPRange(map->Range()->Low, map->Range()->High));
        } else {
            EXPECT_EQ(span, QCPRange(-20, 0));
        }
        const QImage image = map->Image();
        for (int n = 0; n <= 6; ++n) {
            for (int m = 0; m <= 6; ++m) {
                SCOPED_TRACE(std::to_string(n) + ", " + std::to_string(m));
                const long double d = matrix->Value(n, m) - matrix->ExactValue(n, m);
                // The alpha bits are forced to opaque, so that the comparison with the colours
                // below depends on red, green and blue alone.
                const QRgb pixel = image.pixel(Centre(window, n, m)) | 0xff000000;
                if (n == 0 || m == 0) {
                    EXPECT_EQ(d, 0.0L);
                }
                EXPECT_EQ(pixel, map->CellColor(n, m));
                if (d == 0) {
                    EXPECT_EQ(pixel, TGramHeatMap::ExactColor());
                    continue;
                }
                // Where the cell's level lies on the scale shown, clamped to its ends.
                const double t = (level(n, m) - span.lower) / span.size();
                EXPECT_EQ(pixel, map->ScaleColor(t));
                // On the relative scale the smallest and largest errors must take the very end
                // colours. The absolute scale's ends do not come from the matrix, so no cell has
                // to reach them.
                if (scale == TGramHeatMap::TScale::Relative &&
                    (level(n, m) == map->Range()->Low || level(n, m) == map->Range()->High)) {
                    EXPECT_EQ(pixel, map->ScaleColor(level(n, m) == map->Range()->Low ? 0 : 1));
                }
            }
        }
    }
    // The choice is kept for the next window and the command line's map.
    EXPECT_EQ(TGramHeatMap::KeptScale(), TGramHeatMap::TScale::Absolute);
    EXPECT_EQ(TGramHeatMap().Scale(), TGramHeatMap::TScale::Absolute);
    EXPECT_EQ(window.ScaleBox()->accessibleName(), "Шкала цвета");
}

// The wheel zooms into a large matrix, dragging pans, and the cells under the pointer follow; a
// double click beside the cells or the button shows the whole matrix, cells square, again.
TEST_F(OrthogonalityMatrixTest, ALargeMatrixZoomsAndPans) {
    TOrthogonalityMatrix& window = Open();
    // K = 512 is the largest the field takes and gives 513 × 513 cells, while R = 32 is the
    // smallest for a composite rule and keeps the run short.
    Run(window, 0, 0, 32, 512);
    TGramHeatMap* map = window.HeatMap();
    ASSERT_NE(map->Matrix(), nullptr);
    // The axis rectangle is settled by a replot, so this comes before its centre is read.
    map->replot();
    const QPoint centre = map->axisRect()->rect().center();
    // Measures the cell now under the centre, which changes with zoom and pan. With no cell there
    // it returns an invalid size instead of failing.
    const auto cellSize = [map, centre] {
        const std::optional<TGramHeatMap::TCell> cell = map->CellAt(centre);
        return cell ? map->CellRect(cell->N, cell->M).size() : QSize();
    };
    const auto zoomIn = [map, centre](int steps) {
        for (int step = 0; step < steps; ++step) {
            // An angle of 120 is one notch of an ordinary wheel, so each step sends one notch with
            // the pointer at the centre.
            QWheelEvent wheel(centre, map->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(map, &wheel);
        }
    };
    const QSize whole = cellSize();
    // Cell edges fall on whole pixels, so width and height may differ by one.
    EXPECT_LE(std::abs(whole.width() - whole.height()), 1); // square
    // The whole matrix spans 513 units. Square cells in an oblong area stretch one axis beyond
    // that, so the shorter range is the one to compare.
    EXPECT_EQ(std::min(map->xAxis2->range().size(), map->yAxis->range().size()), 513);
    zoomIn(10);
    // At full view a cell can be less than a pixel wide, so the old width is taken as at least 1.
    // Otherwise twice zero would be no test.
    EXPECT_GE(cellSize().width(), 2 * std::max(whole.width(), 1));
    const std::optional<TGramHeatMap::TCell> before = map->CellAt(centre);
    ASSERT_TRUE(before.has_value());
    Mouse(map, QEvent::MouseButtonPress, centre);
    // A move with the left button held, which makes it a drag of 80 pixels straight down.
    QMouseEvent drag(QEvent::MouseMove, centre + QPoint(0, 80), map->mapToGlobal(centre),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &drag);
    // The release ends the drag, so the later move over the centre counts as a hover.
    Mouse(map, QEvent::MouseButtonRelease, centre + QPoint(0, 80));
    const std::optional<TGramHeatMap::TCell> after = map->CellAt(centre);
    ASSERT_TRUE(after.has_value());
    EXPECT_LT(after->N, before->N); // N runs down: dragged down, smaller N come into view
    // The drag was purely vertical, so the column must not change.
    EXPECT_EQ(after->M, before->M);
    // The cell under a point is the one whose rectangle holds it.
    EXPECT_TRUE(map->CellRect(after->N, after->M).contains(centre));
    // The tooltip has to name the cell now under the pointer, not the one that was there before
    // the pan.
    Mouse(map, QEvent::MouseMove, centre);
    EXPECT_TRUE(
        map->toolTip().startsWith(QStringLiteral("N = %1, M = %2\n").arg(after->N).arg(after->M)));

    window.WholeMapButton()->click();
    EXPECT_EQ(cellSize(), whole);
    zoomIn(5);
    ASSERT_NE(cellSize(), whole);
    // The bottom left corner lies outside the cells, so this double click resets the view instead
    // of running the check on a pair.
    Mouse(map, QEvent::MouseButtonDblClick, QPoint(2, map->height() - 2)); // beside the cells
    EXPECT_EQ(cellSize(), whole);
}

// At the window's size and at 700 × 400, every text of the map is whole.
TEST_F(OrthogonalityMatrixTest, TheMapIsReadableAtTheDefaultSizeAndSmaller) {
    TOrthogonalityMatrix& window = Open();
    // The empty map is checked too, before a run gives it cells and index labels.
    ExpectWholeTexts(*window.HeatMap(), "no matrix");
    Run(window, 2, 0, 64, 100);
    QApplication::processEvents();
    ExpectWholeTexts(*window.HeatMap(), "default size");
    // A separate map at the smaller size shows the same matrix, so nothing has to be calculated
    // again and the window keeps its own size.
    TGramHeatMap small;
    ShowAt(small, QSize(700, 400));
    small.SetMatrix(window.HeatMap()->Matrix());
    ExpectWholeTexts(small, "700 × 400");
}

// A double click on a cell copies the shown matrix's series, rule and resolution and the cell's
// indices into the main window, then runs the check there.
TEST_F(OrthogonalityMatrixTest, DoubleClickRunsTheChecksOnThatPair) {
    TOrthogonalityMatrix& window = Open();
    Run(window, 1, 0, 64, 4);
    const auto matrix = window.HeatMap()->Matrix();
    // The main window shows something else meanwhile.
    Form().cbBoxSeries->SetItemIndex(2);
    Form().CbBoxMethod->SetItemIndex(3);
    Form().edIndN->SetText("7");
    Form().edMaxIndX->SetText("512");
    window.IntervalsBox()->setValue(128); // edited, not run: the cell belongs to the shown matrix
    Mouse(window.HeatMap(), QEvent::MouseButtonDblClick, Centre(window, 3, 1));
    EXPECT_EQ(Form().cbBoxSeries->ItemIndex(), 1);
    EXPECT_EQ(Form().CbBoxMethod->ItemIndex(), 0);
    EXPECT_EQ(Form().edIndN->Text(), "3");
    EXPECT_EQ(Form().edIndM->Text(), "1");
    // The resolution is 64, the one the matrix was calculated with, and neither the 128 since
    // typed in this window nor the 512 left in the main one.
    EXPECT_EQ(Form().edMaxIndX->Text(), "64");
    EXPECT_EQ(Form().edConv->Text(), FloatToStr(matrix->Value(3, 1)));
    const TShownPlot& shown = ShownPlot();
    // The main window's plot must follow as well: it now shows the product for the clicked pair on
    // the same 64 intervals.
    EXPECT_EQ(shown.Kind, TShownPlot::TKind::Product);
    EXPECT_EQ(shown.N, 3);
    EXPECT_EQ(shown.M, 1);
    EXPECT_EQ(shown.Intervals, 64);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

// Gauss–Legendre on R + 1 > K nodes: the Legendre matrix is its diagonal to rounding, from
// R = 1 on, while a composite rule keeps the check's R ≥ 32. The main window has no such rule, so
// a double click leaves it as it is and says why.
TEST_F(OrthogonalityMatrixTest, GaussLegendreGivesTheDiagonalAndStaysInTheWindow) {
    TOrthogonalityMatrix& window = Open();
    const int gaussLegendre =
        window.RuleBox()->findData(static_cast<int>(TQuadRule::GaussLegendre));
    // Positions 0 to 3 are the composite rules. A missing rule would give -1 from findData and
    // fail here as well.
    ASSERT_GE(gaussLegendre, 4);
    Run(window, 2, gaussLegendre, 1, 1); // two nodes: exact up to degree 3
    ASSERT_TRUE(Recorder.Boxes.empty());
    ASSERT_NE(window.HeatMap()->Matrix(), nullptr);
    EXPECT_EQ(window.HeatMap()->Matrix()->Intervals, 1);
    EXPECT_EQ(window.HeatMap()->Matrix()->Value(1, 1), 2.0L / 3);
    // Thirteen nodes are exact up to degree 25, and the highest product, 12 with 12, has degree
    // 24, so just rounding is left.
    Run(window, 2, gaussLegendre, 12, 12);
    ASSERT_TRUE(Recorder.Boxes.empty());
    const auto matrix = window.HeatMap()->Matrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->Rule, TQuadRule::GaussLegendre);
    for (std::int32_t n = 0; n <= 12; ++n) {
        for (std::int32_t m = 0; m <= 12; ++m) {
            // The square of the Legendre polynomial of degree n integrates to 2/(2n + 1), such as
            // 2/3 for n = 1, and different degrees give 0.
            const long double exact = n == m ? 2.0L / (2 * n + 1) : 0.0L;
            // The bound is about 3.5e-18 with 80-bit extended precision, which allows for rounding
            // gathered over the sum.
            EXPECT_LE(std::fabs(matrix->Value(n, m) - exact), 32 * LDBL_EPSILON) << n << ", " << m;
        }
    }
    EXPECT_TRUE(window.Caption()->text().contains(QStringLiteral("Гаусса–Лежандра")))
        << window.Caption()->text().toStdString();
    // The map shows it: its scale spans rounding only.
    const std::optional<TGramHeatMap::TRange> range = window.HeatMap()->Range();
    // The range is optional, so its upper end is compared only when there is one. The bound is the
    // same as above, as a logarithm: about -17.5.
    if (range) {
        EXPECT_LE(range->High, std::log10(32 * LDBL_EPSILON));
    }
    // The lower limit in the message follows the chosen rule: 32 for the trapezoids and 1 for
    // Gauss–Legendre. The upper limit leaves room for R + 1 nodes in a 32-bit integer.
    const std::vector<std::pair<int, std::string>> refusals = {
        {0, "Необходимо: «Разрешение R» — целое число от 32 до 2147483646"},
        {gaussLegendre, "Необходимо: «Разрешение R» — целое число от 1 до 2147483646"}};
    for (const auto& [rule, message] : refusals) {
        window.RuleBox()->setCurrentIndex(rule);
        // A resolution of 12 has just worked with Gauss–Legendre, so its refusal here comes from
        // the composite rule's own limit.
        window.IntervalsBox()->setText(rule == 0 ? "12" : "0");
        Recorder.Clear();
        Press(window);
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{message});
        EXPECT_EQ(window.HeatMap()->Matrix(), matrix);
    }
    window.RuleBox()->setCurrentIndex(gaussLegendre);
    window.IntervalsBox()->setValue(12);
    Recorder.Clear();

    Form().edIndN->SetText("7");
    Form().edMaxIndX->SetText("512");
    Mouse(window.HeatMap(), QEvent::MouseButtonDblClick, Centre(window, 3, 1));
    // The main window must be left wholly as it was: writing the indices before finding that the
    // rule has no match there would show here.
    EXPECT_EQ(Form().edIndN->Text(), "7");
    EXPECT_EQ(Form().edMaxIndX->Text(), "512");
    EXPECT_TRUE(window.Status()->text().contains(QStringLiteral("Гаусса–Лежандра")))
        << window.Status()->text().toStdString();
    EXPECT_TRUE(Recorder.Boxes.empty());
}

// A cancelled run must leave the earlier matrix, its caption and the save button as they were, and
// the next run must work normally.
TEST_F(OrthogonalityMatrixTest, CancelDropsTheUnfinishedMatrixAndKeepsTheWindowUsable) {
    TOrthogonalityMatrix& window = Open();
    Run(window, 2, 3, 64, 3);
    const auto finished = window.HeatMap()->Matrix();
    const QString caption = window.Caption()->text();
    int shown = 0;
    // With no delay the progress dialog appears at once, so the run can be cancelled from OnShown
    // without waiting.
    TProgressOptions::Of(&window).DelayMs = 0;
    TProgressOptions::Of(&window).OnShown = [&shown](QProgressDialog& dialog) {
        ++shown;
        dialog.cancel();
    };
    // The 201 indices give 201 · 202 / 2 = 20301 pairs with N ≤ M, each over 20001 nodes.
    Run(window, 2, 3, 20000,
        200); // about four hundred million products: only a cancel ends it soon
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    // The same matrix object is still shown, so the unfinished one never took its place.
    EXPECT_EQ(window.HeatMap()->Matrix(), finished);
    EXPECT_EQ(window.Caption()->text(), caption);
    EXPECT_TRUE(window.Status()->text().startsWith("Вычисление отменено"));
    EXPECT_TRUE(window.SaveMatrixButton()->isEnabled());
    EXPECT_EQ(window.Progress(), nullptr);

    // The hook would cancel the next run as well if its dialog appeared, so it is removed and a
    // delay is set again.
    TProgressOptions::Of(&window).OnShown = nullptr;
    TProgressOptions::Of(&window).DelayMs = 500;
    Run(window, 4, 1, 64, 2);
    const auto next = window.HeatMap()->Matrix();
    ASSERT_NE(next, finished);
    EXPECT_EQ(next->MaxIndex, 2);
    // An entry is compared with a direct calculation to show that nothing of the cancelled run got
    // into the new matrix.
    EXPECT_TRUE(SameBits(next->Value(1, 2), DirectValue(4, 1, 64, 1, 2)));
    // The texts now describe the matrix shown, not the cancelled run.
    EXPECT_EQ(window.Caption()->text(),
              QString("Ряда Радемахера; метод Симпсона, сработал Симпсона; R = 64; K = 2"));
    EXPECT_FALSE(window.Status()->text().contains("отменено"));
}

// The window's texts spell the rules properly; the rule that ran is named in the same spelling.
TEST_F(OrthogonalityMatrixTest, TheCaptionNamesTheMatrixShownInTheWindowsSpelling) {
    TOrthogonalityMatrix& window = Open();
    const struct {
        int series, rule, intervals;
        const char* caption;
    } cases[] = {
        {2, 2, 64,
         "Полиномов Лежандра; метод SMSS-Симпсона, сработал SMSS-Симпсона; R = 64; K = 3"},
        {3, 1, 35, "Полиномов Чебышева; метод Симпсона, сработал Трапеций; R = 35; K = 3"},
        {0, 3, 64, "SIN - ряда Фурье; метод LMMR-Симпсона, сработал LMMR-Симпсона; R = 64; K = 3"},
    };
    for (const auto& c : cases) {
        Run(window, c.series, c.rule, c.intervals, 3);
        // The caption names both the chosen rule and the one that ran. They differ in the case
        // with R = 35, where Simpson was chosen and the trapezoids did the work.
        EXPECT_EQ(window.Caption()->text().toStdString(), c.caption);
    }
}

// What was typed stays: K 513, R 31 or an unreadable entry is refused with a box naming the field
// and its range, and the matrix shown stays.
TEST_F(OrthogonalityMatrixTest, FieldsRefuseWhatTheyCannotTake) {
    TOrthogonalityMatrix& window = Open();
    Run(window, 2, 3, 64, 3);
    const auto shown = window.HeatMap()->Matrix();
    const struct {
        TIntField* field;
        const char* typed;
        const char* message;
    } cases[] = {
        {window.MaxIndexBox(), "513",
         "Необходимо: «Наибольший индекс K» — целое число от 0 до 512"},
        {window.MaxIndexBox(), "-1", "Необходимо: «Наибольший индекс K» — целое число от 0 до 512"},
        {window.IntervalsBox(), "31",
         "Необходимо: «Разрешение R» — целое число от 32 до 2147483646"},
        {window.IntervalsBox(), "6 4",
         "Необходимо: «Разрешение R» — целое число от 32 до 2147483646"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Recorder.Clear();
        const QString before = c.field->text();
        // The text is set directly, as typing would do, so that a value outside the range or an
        // unreadable one such as "6 4" reaches the check made when the run button is pressed.
        c.field->setText(QString::fromUtf8(c.typed));
        Press(window);
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{c.message});
        // The field keeps the refused text unchanged, so that the user can correct it instead of
        // finding another number there.
        EXPECT_EQ(c.field->text().toStdString(), c.typed);
        EXPECT_EQ(window.HeatMap()->Matrix(), shown);
        // The accepted text is put back, so the next case is refused because of its own field and
        // not this one.
        c.field->setText(before);
    }
}

// Closing the window cancels its run and waits for it: the unfinished matrix is dropped.
TEST_F(OrthogonalityMatrixTest, ClosingTheWindowCancelsItsRun) {
    TOrthogonalityMatrix& window = Open();
    TProgressOptions::Of(&window).DelayMs = 0;
    TProgressOptions::Of(&window).OnShown = [&window](QProgressDialog& dialog) {
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog.parentWidget(), &window);
        // The close comes from inside the run, while Run is still waiting, so the window has to
        // stop its own calculation and let that wait end.
        window.close();
    };
    Run(window, 2, 3, 20000, 200); // minutes of work unless the close stops it
    // The window object outlives its closing, which is why its state can still be read here.
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Running());
    // No matrix had been finished before, so there is none to fall back on.
    EXPECT_EQ(window.HeatMap()->Matrix(), nullptr);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(OrthogonalityMatrixTest, TooLargeAMatrixIsRefusedWithTheMemoryBox) {
    TOrthogonalityMatrix& window = Open();
    // This R is within the field's limit of 2147483646, so the refusal comes from the allocation.
    // At 16 bytes a sample, one index alone needs 32 GB, and 513 of them about 16 TB.
    Run(window, 0, 0, 2000000000, 512); // terabytes of samples
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::DefaultError);
    EXPECT_EQ(Recorder.Boxes[0].Text, EOutOfMemory().Message() + ".");
    EXPECT_EQ(window.HeatMap()->Matrix(), nullptr);
    Recorder.Clear();
    // A small run afterwards shows that the failed allocation left the window usable.
    Run(window, 0, 0, 64, 2);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_NE(window.HeatMap()->Matrix(), nullptr);
}

TEST_F(OrthogonalityMatrixTest, SavedMatrixReadsBackBitForBitAndThePictureIsTheMap) {
    // Copied into a string because the next setlocale call may overwrite the buffer that this
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "set-up makes this locale";
    // Both the C library and the program now write a decimal comma. The file must still use a
    // point, since a comma inside a number would split it into two cells.
    SetDecimalSeparator(",");
    TOrthogonalityMatrix& window = Open();
    Run(window, 3, 2, 100, 5);
    const auto matrix = window.HeatMap()->Matrix();

    // The name has no extension, and the file is then opened as matrix.csv, so the window has to
    // add the ending itself.
    Answer = Folder.filePath("matrix");
    window.SaveMatrixButton()->click();
    // The proposed name carries series, resolution, largest index and rule, so files from
    // different runs do not suggest the same name.
    EXPECT_TRUE(Proposed.endsWith("matrix_chebyshev_R100_K5_smss.csv")) << Proposed.toStdString();
    QFile file(Folder.filePath("matrix.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> lines = Split(file.readAll().toStdString(), "\r\n");
    // The last line also ends with a line break, so splitting leaves one empty piece, which is
    // checked and removed before counting.
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    // One heading and 6 × 6 entries for K = 5.
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines[0], "N,M,value,exact,difference");
    for (std::size_t row = 0; row < 36; ++row) {
        const std::vector<std::string> cells = Split(lines[row + 1], ",");
        ASSERT_EQ(cells.size(), 5u) << lines[row + 1];
        // Rows run through M first and then N: row 8 is N = 1, M = 2.
        const auto n = static_cast<std::int32_t>(row / 6);
        const auto m = static_cast<std::int32_t>(row % 6);
        EXPECT_EQ(cells[0], std::to_string(n));
        EXPECT_EQ(cells[1], std::to_string(m));
        const long double g = matrix->Value(n, m);
        const long double e = matrix->ExactValue(n, m);
        // The text must hold enough digits to give back the same long double, not just a close
        // one.
        ASSERT_TRUE(SameBits(ReadBack(cells[2]), g)) << row;
        ASSERT_TRUE(SameBits(ReadBack(cells[3]), e)) << row;
        ASSERT_TRUE(SameBits(ReadBack(cells[4]), g - e)) << row;
    }

    Answer = Folder.filePath("map.png");
    window.SavePictureButton()->click();
    EXPECT_TRUE(Proposed.endsWith(".png"));
    // Both pictures are brought to one pixel format, so that a difference in how they are stored
    // does not count as a difference in the picture.
    EXPECT_EQ(QImage(Answer).convertToFormat(QImage::Format_RGB32),
              window.HeatMap()->Image().convertToFormat(QImage::Format_RGB32));
    // As vectors: the cells stay a picture inside the drawing, the texts stay texts.
    for (const char* name : {"map.svg", "map.pdf"}) {
        SCOPED_TRACE(name);
        Answer = Folder.filePath(name);
        window.SavePictureButton()->click();
        ASSERT_TRUE(Recorder.Boxes.empty());
        QFile written(Answer);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        if (Answer.endsWith(".svg")) {
            EXPECT_TRUE(bytes.contains("<svg"));
            // An SVG file is plain text, so part of the legend can be searched for, which fails if
            // the texts were drawn as shapes. The streams of a PDF may be compressed, so only its
            // opening bytes are checked.
            EXPECT_TRUE(bytes.contains("G = E"));
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
        }
    }

    Answer = Folder.filePath("missing/map.png");
    window.SavePictureButton()->click();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    // A folder that does not exist must lead to one error box naming the full path, and the folder
    // must not be created on the way.
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    EXPECT_NE(Recorder.Boxes[0].Text.find(Answer.toStdString()), std::string::npos);
    EXPECT_FALSE(QFile::exists(Folder.filePath("missing")));
    // The separator and the locale belong to the whole process, so both are put back for the tests
    // that run afterwards.
    SetDecimalSeparator(".");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
