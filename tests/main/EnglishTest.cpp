// The main window under English: every text translated, every text fitting its control at the
// form's fixed sizes, and the boxes, reports, titles and progress in English. Under Russian the
// other tests of this folder check today's texts.
#include "MainFormTestSupport.h"

#include "FormDescription.h"
#include "Language.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <new>

namespace {

using Texts = std::vector<std::string>;

// The language is switched before the base set-up and put back only after the base tear-down, so
// whatever the base fixture does in either step runs under English. A new step that touches texts
// belongs between those two points.
class EnglishTest : public MainFormTest {
  protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so
        // no English expectation is compared with Russian texts.
        ASSERT_TRUE(UseLanguage(TLanguage::English));
        MainFormTest::SetUp();
    }
    void TearDown() override {
        MainFormTest::TearDown();
        // The language is shared by the whole process. Left at English, it would make later tests
        // that expect the Russian texts fail, depending on the order in which they run.
        UseLanguage(TLanguage::Russian);
    }

    QWidget* Control(const std::string& name) const { return Form().FindControl(name); }
    // Finds the text by trying the control types in turn. A null pointer or a control of another
    // type passes all three casts and comes out as "?", which equals no expected text, so a
    // misspelt name in a table fails its row instead of being skipped.
    static std::string CaptionOf(QWidget* control) {
        if (auto* label = dynamic_cast<TCaptionControl*>(control)) {
            return label->Caption();
        }
        if (auto* button = dynamic_cast<TButton*>(control)) {
            return button->Caption();
        }
        // For a combo box this is the text its field shows at the moment, not its list; ItemsOf
        // reads the list.
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            return combo->Text();
        }
        return "?";
    }
    // Keeps the order of the list, so comparing the result with an expected vector also catches a
    // missing, extra or moved item.
    static Texts ItemsOf(const TComboBox* combo) {
        Texts items;
        for (int i = 0; i < combo->ItemCount(); ++i) {
            items.push_back(combo->Item(i));
        }
        return items;
    }
    // RunWindowCheck is not given the quadrature rule, so the rule has to be selected before it is
    // called.
    void Check(int series, int rule, const char* n, const char* m, const char* intervals) {
        Form().CbBoxMethod->SetItemIndex(rule);
        RunWindowCheck(Form(), series, n, m, intervals);
    }
};

// Nothing is pressed in this test: it reads the texts the form starts with, so the combo boxes are
// expected to show their initial selection.
TEST_F(EnglishTest, EveryControlSpeaksEnglish) {
    EXPECT_EQ(Form().Caption(), "Orthogonal polynomials");
    const struct {
        const char* control;
        const char* text;
    } controls[] = {
        {"Label10", "Intervals R"},
        {"Label1", "Polynomial family"},
        {"Label2", "Max. index"},
        {"CbBoxSelPoly", "Chebyshev polynomials"},
        {"Button1", "Run"},
        {"Label3", "Index M"},
        {"Label4", "Index N"},
        {"Label5", "Orthogonality check"},
        {"Label6", "Computed value"},
        {"Label7", "Exact value"},
        {"Label8", "Difference (computed − exact)"},
        {"Label9", "Quadrature"},
        {"Label11", "Rule applied"},
        {"butConv", "Run"},
        {"cbBoxSeries", "Fourier sine series"},
        {"CbBoxMethod", "Simpson"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(CaptionOf(Control(c.control)), c.text);
    }
    // Numbers are numbers in every language; no internal name stands in a field.
    EXPECT_EQ(Form().edMaxIndX->Text(), "512");
    EXPECT_EQ(Form().edMaxIndP->Text(), "5");
    // Under Russian this field holds "edConv" until a check fills it, as the cancellation tests
    // expect; under English it starts empty.
    EXPECT_EQ(Form().edConv->Text(), "");

    const struct {
        TComboBox* combo;
        Texts items;
    } lists[] = {
        {Form().CbBoxSelPoly, {"Chebyshev polynomials", "Legendre polynomials"}},
        {Form().cbBoxSeries,
         {"Fourier sine series", "Fourier cosine series", "Legendre polynomials",
          "Chebyshev polynomials", "Square waves sign(cos nπx)"}},
        // Abbreviated: the full names do not fit the box.
        {Form().CbBoxMethod, {"Trapezoid", "Simpson", "SMSS-Simps.", "LMMR-Simps."}},
    };
    // The selected entry was checked above; here the whole list is compared, since the other
    // entries are seen only when the user opens it.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.combo->Name());
        EXPECT_EQ(ItemsOf(list.combo), list.items);
    }
}

// Where the window system gives no frame the controls stand where the description puts them;
// an English text must fit in them as the Russian one did. Each text is measured with the font
// of the control that shows it.
TEST_F(EnglishTest, EveryTextFitsItsControl) {
    // The loop follows the form's description, so a control added there is measured without a
    // change here. Controls that are neither label, button nor combo box match no branch and are
    // not measured.
    for (const TControlDescription& d : Form1Description().Controls) {
        SCOPED_TRACE(d.Name);
        QWidget* control = Control(d.Name);
        const QFontMetrics metrics(control->font());
        if (auto* label = dynamic_cast<TLabel*>(control); label != nullptr && d.AutoSize) {
            // A label takes its caption's width: it must end before the next control on its
            // row and inside its parent.
            const QRect row(label->x(), label->y(), QWIDGETSIZE_MAX, label->height());
            // QRect::right() is the last column inside the rectangle, hence the 1. With a contents
            // width of 200 starting at 0, right() is 199, and a label at x = 150 has 199 + 1 - 150
            // = 50 pixels.
            int room = label->parentWidget()->contentsRect().right() + 1 - label->x();
            // Only direct children are taken, because the position of a deeper widget is relative
            // to another parent and cannot be compared with the label's.
            for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                // The strip starts at the label's left edge and has its height, so siblings wholly
                // to the left, above or below do not count. In the example above, a neighbour at x
                // = 180 cuts the room from 50 to 30. One that begins left of the label and reaches
                // into it gives a negative room, and the test fails.
                if (sibling != label && sibling->geometry().intersects(row)) {
                    room = std::min(room, sibling->x() - label->x());
                }
            }
            // The text and the widget are measured separately: a text may fit while the label
            // around it, margins included, already reaches over its neighbour.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), room) << label->Caption();
            EXPECT_LE(label->width(), room) << label->Caption();
        } else if (label != nullptr) {
            // A wrapping label of fixed size: its lines within its height, no word broken.
            const QRect needed =
                metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), label->contentsRect().height()) << label->Caption();
            // Word wrapping breaks lines between words only. A single word wider than the label
            // would run out at the side without adding a line, and the height check above would
            // not notice.
            for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width());
            }
        } else if (auto* button = dynamic_cast<TButton*>(control)) {
            // The style decides how much of a button its frame and padding take, so the room for
            // the text is asked from the style rather than taken from the button's width.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_LE(metrics.horizontalAdvance(button->text()), contents.width())
                << button->Caption();
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // initFrom fills in only what all widgets share, such as rectangle, state and font
            // metrics. Whether the box is editable must be set by hand, because a style may place
            // the edit field differently for the two kinds.
            option.editable = true;
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // The line edit keeps 2 pixels free on either side of its text, and scrolls a text
            // that does not leave one more for the cursor after it.
            const int room = field.width() - 2 * 2;
            // Each item is measured, not just the selected one, since the user may choose any of
            // them. The comparison is strict to leave the cursor its pixel: a field 100 wide has a
            // room of 96, and the widest text allowed is 95.
            for (const std::string& item : ItemsOf(combo)) {
                EXPECT_LT(combo->fontMetrics().horizontalAdvance(QString::fromStdString(item)),
                          room)
                    << item;
            }
        }
    }
}

TEST_F(EnglishTest, AssistiveTechnologyHearsEnglishNames) {
    const struct {
        QWidget* control;
        const char* name;
    } controls[] = {
        {Form().Button1, "Run"},
        {Form().butConv, "Run"},
        {Form().Label6, "Computed value"},
        // Edits go by the label that names them.
        {Form().edMaxIndX, "Intervals R"},
        {Form().edMaxIndP, "Max. index"},
        {Form().edIndN, "Index N"},
        {Form().edIndM, "Index M"},
        {Form().edConv, "Computed value"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // Qt keeps the returned interface in its own cache and owns it, so it is not deleted here.
        // A null result ends the test before it is used.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name);
    }
}

// The first three cases provoke their box through the form's fields and buttons. The last three
// throw the exception directly, so that the wording for each type is checked without having to
// bring about a real overflow or lack of memory.
TEST_F(EnglishTest, TheBoxesSpeakEnglish) {
    const struct {
        const char* name;
        std::function<void(TForm1&)> act;
        Texts texts;
    } cases[] = {
        {"an unreadable number",
         [](TForm1& form) {
             form.edMaxIndP->SetText("five");
             form.Button1->click();
         },
         {"Cannot convert to an integer"}},
        {"too coarse a grid for the family",
         [](TForm1& form) {
             form.edMaxIndX->SetText("16");
             form.Button1->click();
         },
         {"Required: Intervals R ≥ 32"}},
        {"a negative index",
         [](TForm1& form) {
             form.edIndM->SetText("-1");
             form.butConv->click();
         },
         {"Required: (N ≥ 0) and (M ≥ 0)"}},
        // The platform's default error box.
        {"the default error box", [](TForm1&) { throw EZeroDivide(); }, {"Division by zero."}},
        {"no memory", [](TForm1&) { throw std::bad_alloc(); }, {"Out of memory."}},
        {"the run-time layer's overflow",
         [](TForm1&) { throw EOverflow(); },
         {"Floating-point overflow."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what earlier rows left behind: "five" from the first would otherwise stop the
        // second before its 16 is judged. The recorder is emptied too, so that each row sees only
        // its own box.
        Form().edMaxIndP->SetText("5");
        Form().edMaxIndX->SetText("512");
        Recorder.Clear();
        // An exception that leaves the action must end up as a box here; if it got past Guard, it
        // would end the test.
        TApplication::Guard([&] { c.act(Form()); });
        EXPECT_EQ(Recorder.Texts(), c.texts);
    }
}

TEST_F(EnglishTest, ReportsTheRuleThatDidTheWorkInEnglish) {
    // The position of the Legendre polynomials in cbBoxSeries. In the family list CbBoxSelPoly
    // they stand at 1.
    constexpr int kLegendre = 2;
    const struct {
        int rule;
        const char* intervals;
        const char* report;
    } cases[] = {
        {0, "64", "Trapezoid"},     {1, "64", "Simpson"},      {1, "33", "Trapezoid"},
        {2, "512", "SMSS-Simpson"}, {3, "64", "LMMR-Simpson"},
    };
    // Rule 1 appears twice because Simpson's rule needs an even number of intervals: 64 is
    // reported as Simpson, while 33 falls back to the trapezoid rule, and the report must name the
    // rule used, not the one selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intervals);
        Check(kLegendre, c.rule, "2", "2", c.intervals);
        EXPECT_EQ(Form().stxtReportI->Caption(), c.report);
        // The integral of P2 squared over −1 … 1 is 2 / (2·2 + 1) = 0.4. It is the same for each
        // row, even where the quadrature itself only comes near it.
        EXPECT_EQ(Form().stxtConv->Caption(), "0.4");
        // The report spells out names that the list abbreviates, so its width is checked
        // separately, with the text actually shown.
        EXPECT_LE(Form().stxtReportI->fontMetrics().horizontalAdvance(Form().stxtReportI->text()),
                  Form().stxtReportI->contentsRect().width());
    }
    EXPECT_EQ(PlotPanel->Caption(), "Product of polynomials Pn * Pm");
}

TEST_F(EnglishTest, TitlesTheFamilyPlotInEnglish) {
    const struct {
        int family;
        const char* members;
        const char* title;
    } cases[] = {
        {0, "3", "Chebyshev polynomial of index 3"},
        {1, "1", "Legendre polynomial of index 1"},
    };
    // The field holds the highest index, and the title names the last member drawn, so entering 3
    // must give a title with index 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Form().CbBoxSelPoly->SetItemIndex(c.family);
        Form().edMaxIndP->SetText(c.members);
        Form().Button1->click();
        EXPECT_EQ(PlotPanel->Caption(), c.title);
    }
}

// The plot panel on the window: its caption before any plot, and its boxes, titled by the plot.
TEST_F(EnglishTest, ThePlotPanelSpeaksEnglish) {
    EXPECT_EQ(PlotPanel->Caption(), "Plot");
    PlotPanel->SetTitle("T");
    TGraphArr one;
    // A single point makes no line, which brings up the box about fewer than two points.
    one.SetLength(1);
    PlotPanel->Plot(one, clBlue);
    TGraphArr huge;
    huge.SetLength(2);
    huge[0] = {-1, 0};
    // Twice the limit of 1E4000 named in the expected text. The L suffix is needed: the number is
    // finite in an extended long double but far beyond the range of a double.
    huge[1] = {1, 2e4000L};
    PlotPanel->Plot(huge, clBlue);
    EXPECT_EQ(Recorder.Texts(),
              (Texts{"T:\r\nFewer than two plot points\r\nPlotting cancelled...",
                     "Zero scale on one of the axes",
                     "T:\r\nThe Y range was limited.\r\nAll values outside the range are "
                     "shown\r\nclamped to 1E4000"}));
    // Stops the test before the boxes are indexed if one of them is missing.
    ASSERT_EQ(Recorder.Boxes.size(), 3u);
    EXPECT_EQ(Recorder.Boxes[0].Caption, "Error");
    EXPECT_EQ(Recorder.Boxes[2].Caption, "Information");
}

// The progress dialog in either language: Russian as it always was, English under English.
TEST(ProgressDialog, SpeaksTheUsersLanguage) {
    const struct {
        TLanguage language;
        const char* label;
        const char* cancel;
    } cases[] = {
        {TLanguage::Russian, "Выполняется…", "Отмена"},
        {TLanguage::English, "Working…", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MessageRecorder recorder;
        ASSERT_TRUE(UseLanguage(c.language));
        QWidget window;
        // Without a delay the dialog appears at the first step. A single step would otherwise be
        // over before the dialog was due, and OnShown would not run.
        TProgressOptions::Of(&window).DelayMs = 0;
        std::string label;
        std::string cancel;
        // The texts are copied while the dialog is shown. Both strings start empty, so a dialog
        // that does not appear, or has no button, fails the comparisons below.
        TProgressOptions::Of(&window).OnShown = [&](QProgressDialog& dialog) {
            label = dialog.labelText().toStdString();
            if (auto* button = dialog.findChild<QPushButton*>()) {
                cancel = button->text().toStdString();
            }
        };
        // Created after the language and the options are set. Declared last, it is also destroyed
        // first, before the strings the callback writes to and before its window.
        TCommandProgress progress(&window);
        progress.Step(0, 1);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(cancel, c.cancel);
    }
    // This test has no fixture to restore the language, so it does so itself for the tests that
    // follow.
    UseLanguage(TLanguage::Russian);
}

} // namespace
