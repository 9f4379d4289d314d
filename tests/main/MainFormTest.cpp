/*
 * Checks the main window as built, before any check is run: its controls, list items, tab order,
 * plot panel, integer fields and the order in which it is torn down. Most tests use the fixture,
 * which makes a new TForm1 in the global Form1 before each test and deletes it afterwards, so
 * texts and colors set in one test do not reach the next. TextOf and IsOfClass turn a plain
 * QWidget into what a control description can be compared with. The shutdown test creates and
 * deletes the form itself, because the deletion is what it observes.
 */
#include "MainFormTestSupport.h"

#include "FormDescription.h"
#include "SysUtils.h"

#include <QPointer>

namespace {

using Texts = std::vector<std::string>;

// Tries the control classes in turn and returns the first match's caption or text, since a
// description keeps both kinds in its one Caption field. A null or unlisted widget gives "?",
// which shows up as a mismatch against any other caption.
std::string TextOf(QWidget* widget) {
    if (auto* w = dynamic_cast<TLabel*>(widget))
        return w->Caption();
    if (auto* w = dynamic_cast<TStaticText*>(widget))
        return w->Caption();
    if (auto* w = dynamic_cast<TEdit*>(widget))
        return w->Text();
    if (auto* w = dynamic_cast<TComboBox*>(widget))
        return w->Text();
    if (auto* w = dynamic_cast<TButton*>(widget))
        return w->Caption();
    if (auto* w = dynamic_cast<TPanel*>(widget))
        return w->Caption();
    return "?";
}

// A dynamic_cast of a null pointer gives null, so a missing widget counts as being of no class. A
// class without a case here also yields false, so a new TControlClass value needs its own case
// before the description test can pass with it.
bool IsOfClass(QWidget* widget, TControlClass cls) {
    switch (cls) {
    case TControlClass::Panel:
        return dynamic_cast<TPanel*>(widget) != nullptr;
    case TControlClass::Label:
        return dynamic_cast<TLabel*>(widget) != nullptr;
    case TControlClass::ComboBox:
        return dynamic_cast<TComboBox*>(widget) != nullptr;
    case TControlClass::Edit:
        return dynamic_cast<TEdit*>(widget) != nullptr;
    case TControlClass::Button:
        return dynamic_cast<TButton*>(widget) != nullptr;
    case TControlClass::StaticText:
        return dynamic_cast<TStaticText*>(widget) != nullptr;
    }
    return false;
}

// The window as built against the description it is built from: every control exists once,
// of its class, on its parent, in its place, with its text and the control its label names.
TEST_F(MainFormTest, BuildsEveryControlOfItsDescription) {
    const TFormDescription& description = Form1Description();
    EXPECT_EQ(Form().Caption(), description.Caption);
    EXPECT_EQ(Form().Color(), clBtnFace);
    for (const TControlDescription& d : description.Controls) {
        SCOPED_TRACE(d.Name);
        QWidget* control = Form().FindControl(d.Name);
        // Fatal, unlike the checks below it, because the following lines dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName().toStdString(), d.Name);
        EXPECT_TRUE(IsOfClass(control, d.Class));
        // An empty Parent means that the control sits directly on the form.
        QWidget* parent = d.Parent.empty() ? &Form() : Form().FindControl(d.Parent);
        EXPECT_EQ(control->parentWidget(), parent);
        EXPECT_EQ(control->pos(), QPoint(d.Left, d.Top));
        // Labels that size themselves take their caption's size.
        if (!(d.Class == TControlClass::Label && d.AutoSize)) {
            EXPECT_EQ(control->size(), QSize(d.Width, d.Height));
        }
        EXPECT_EQ(TextOf(control), d.Caption);
        if (d.Sunken) {
            // The cast is unchecked, so a description may set Sunken only on a StaticText control;
            // FocusControl below likewise belongs to labels alone.
            EXPECT_EQ(static_cast<TStaticText*>(control)->BorderStyle(), sbsSunken);
        }
        if (!d.FocusControl.empty()) {
            EXPECT_EQ(static_cast<TLabel*>(control)->buddy(), Form().FindControl(d.FocusControl));
        }
    }
    // The published fields are the described controls.
    EXPECT_EQ(Form().PanelT, Form().FindControl("PanelT"));
    EXPECT_EQ(Form().edMaxIndX, Form().FindControl("edMaxIndX"));
    EXPECT_EQ(Form().stxtReportI, Form().FindControl("stxtReportI"));
    for (TEdit* edit : {Form().edMaxIndP, Form().edIndN, Form().edIndM, Form().edMaxIndX}) {
        EXPECT_EQ(edit->Color(), clWindow);
    }
}

TEST_F(MainFormTest, OffersTheItemsOfEachList) {
    // The index is the selection in a newly built window. Index 1 of the method list is Simpson's
    // rule, which the default orthogonality check relies on.
    const struct {
        TComboBox* combo;
        Texts items;
        int index;
    } lists[] = {
        {Form().CbBoxSelPoly, {"Полиномы ЧЕБЫШЕВА", "Полиномы ЛЕЖАНДРА"}, 0},
        {Form().cbBoxSeries,
         {" SIN -  ряда Фурье", " COS -  ряда Фурье", " Полиномов Лежандра", " Полиномов Чебышева",
          " Ряда Родемахера"},
         0},
        {Form().CbBoxMethod, {"Трапеции", "Симпсон", "SMSS-Симпсон", "LM\xD0\x9CR-Симпсон"}, 1},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.combo->Name());
        Texts items;
        for (int i = 0; i < list.combo->ItemCount(); ++i) {
            items.push_back(list.combo->Item(i));
        }
        EXPECT_EQ(items, list.items);
        EXPECT_EQ(list.combo->ItemIndex(), list.index);
    }
}

TEST_F(MainFormTest, TabsThroughTheControlsInTheirOrder) {
    const Texts expected = {"CbBoxSelPoly", "edMaxIndP", "Button1",     "edIndM",      "butConv",
                            "edIndN",       "edConv",    "cbBoxSeries", "CbBoxMethod", "edMaxIndX"};
    Texts chain;
    QWidget* w = Form().CbBoxSelPoly;
    // The focus chain is a ring, so the walk ends on coming back to its first control. The limit
    // of 40 recorded names ends it if named controls repeat without reaching that start.
    do {
        // The lookup by name must give back this very widget, which leaves out helper widgets
        // inside a control that also accept the Tab key.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
            Form().FindControl(w->objectName().toStdString()) == w) {
            chain.push_back(w->objectName().toStdString());
        }
        w = w->nextInFocusChain();
    } while (w != Form().CbBoxSelPoly && chain.size() < 40);
    EXPECT_EQ(chain, expected);
}

TEST_F(MainFormTest, StartsWithAClearedPlotPanelOnItsHost) {
    ASSERT_NE(PlotPanel, nullptr);
    EXPECT_EQ(PlotPanel->Image()->parentWidget(), Form().PanelT);
    EXPECT_EQ(PlotPanel->Image()->size(), QSize(501, 532));
    EXPECT_EQ(PlotPanel->Caption(), "Панель Curvixv1 для отображения табличных функций");
    EXPECT_TRUE(Cleared(Bitmap()));
}

TEST_F(MainFormTest, ReadIntEditReadsIntegersAndMarksWhatItCannotRead) {
    // A leading blank is accepted but a trailing one is not. Hexadecimal text is taken as a 32-bit
    // pattern, so $FFFFFFFF becomes -1, while decimal 2147483648 is one above INT32_MAX and is
    // refused, as are nine hexadecimal digits.
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {" 42", true, 42},        {"42 ", false, 0},
        {"+7", true, 7},          {"-2147483648", true, INT32_MIN},
        {"$1F", true, 31},        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},  {"2147483648", false, 0},
        {"$123456789", false, 0}, {"", false, 0},
        {"пять", false, 0},
    };
    TEdit* edit = Form().edIndN;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Recorder.Clear();
        edit->SetText(c.text);
        // A value found in no row, so that a failed read can be seen to leave the caller's
        // variable untouched.
        std::int32_t value = 12345;
        EXPECT_EQ(ReadIntEdit(edit, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 12345);
        EXPECT_EQ(edit->Color(), c.ok ? clWindow : RGB(240, 127, 127));
        EXPECT_EQ(Recorder.Texts(), c.ok ? Texts{} : Texts{"НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ"});
        if (!c.ok) {
            EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Plain);
        }
    }
}

TEST_F(MainFormTest, APinkFieldStaysPinkUntilItsNextSuccessfulRead) {
    TEdit* edit = Form().edIndM;
    std::int32_t value = 0;
    edit->SetText("x");
    // The failed read turns the field pink; its result does not matter here.
    ReadIntEdit(edit, value);
    edit->SetText("3"); // editing alone does not change the color
    EXPECT_EQ(edit->Color(), RGB(240, 127, 127));
    EXPECT_TRUE(ReadIntEdit(edit, value));
    EXPECT_EQ(edit->Color(), clWindow);
}

TEST(MainFormShutDown, DisposesThePlotPanelWhileItsHostStillExists) {
    MessageRecorder recorder;
    Form1 = new TForm1();
    QPointer<TPanel> host = Form1->PanelT;
    bool hostAliveWhenImageFreed = false;
    // While a widget is being destroyed its dynamic type is no longer TPanel.
    QObject::connect(PlotPanel->Image(), &QObject::destroyed, [&] {
        // If the host deleted the image as one of its children, the host would already be inside
        // its base class destructor and the cast would give null. The flag therefore becomes true
        // only when the image goes first.
        hostAliveWhenImageFreed = dynamic_cast<TPanel*>(host.data()) != nullptr;
    });
    delete Form1;
    Form1 = nullptr;
    EXPECT_TRUE(hostAliveWhenImageFreed);
    EXPECT_EQ(PlotPanel, nullptr);
    // QPointer resets itself when its object dies, so this shows that the panel went with the
    // form.
    EXPECT_TRUE(host.isNull());
}

} // namespace
