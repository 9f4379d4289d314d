#include "MainFormTestSupport.h"

#include "SysUtils.h"

#include <QPointer>

namespace {

using Texts = std::vector<std::string>;

struct Expected {
    const char* name;
    const char* parent; // "" for the form
    int left, top, width, height;
    const char* text; // caption or text
};

// Labels size themselves to their captions, so only their places are fixed.
const Expected kControls[] = {
    {"Label10", "", 8, 16, -1, -1, "Мкс. индекс по  X"},
    {"PanelT", "", 208, 9, 521, 576, ""},
    {"Panel1", "", 8, 48, 193, 107, ""},
    {"Label1", "Panel1", 9, 10, -1, -1, "Выбор семейства полиномов"},
    {"Label2", "Panel1", 12, 56, -1, -1, "Макс. индекс"},
    {"CbBoxSelPoly", "Panel1", 9, 26, 169, 21, "Полиномы ЧЕБЫШЕВА"},
    {"edMaxIndP", "Panel1", 10, 72, 82, 21, "5"},
    {"Button1", "Panel1", 112, 69, 70, 25, "Выполнить"},
    {"Panel2", "", 8, 164, 193, 301, ""},
    {"Label3", "Panel2", 63, 54, -1, -1, "Инд. M"},
    {"Label4", "Panel2", 11, 54, -1, -1, "Инд. N"},
    {"Label5", "Panel2", 23, 8, 145, 25, "Проверка ортогональности"},
    {"Label6", "Panel2", 9, 97, -1, -1, "Вычисленное значение"},
    {"Label7", "Panel2", 9, 140, -1, -1, "Точное значение"},
    {"Label8", "Panel2", 9, 180, -1, -1, "Абсолютная ошибка"},
    {"Label9", "Panel2", 8, 232, -1, -1, "Квадратуры"},
    {"Label11", "Panel2", 7, 255, -1, -1, "Выполнено квадратурами"},
    {"edIndM", "Panel2", 61, 70, 40, 21, "5"},
    {"butConv", "Panel2", 110, 67, 72, 25, "Выполнить"},
    {"edIndN", "Panel2", 9, 70, 40, 21, "5"},
    {"edConv", "Panel2", 9, 114, 177, 21, "edConv"},
    {"stxtConv", "Panel2", 9, 157, 177, 17, ""},
    {"stxtAbsErrConvL", "Panel2", 9, 197, 177, 17, ""},
    {"cbBoxSeries", "Panel2", 9, 26, 176, 21, " SIN -  ряда Фурье"},
    {"CbBoxMethod", "Panel2", 80, 228, 105, 21, "Симпсон"},
    {"stxtReportI", "Panel2", 7, 274, 177, 17, ""},
    {"edMaxIndX", "", 112, 13, 87, 21, "512"},
};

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

TEST_F(MainFormTest, StartsWithEveryControlInItsPlace) {
    EXPECT_EQ(Form().Caption(), "  Ортогональные многочлены");
    EXPECT_EQ(Form().Color(), clBtnFace);
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        QWidget* control = Form().FindControl(e.name);
        ASSERT_NE(control, nullptr);
        QWidget* parent = *e.parent ? Form().FindControl(e.parent) : &Form();
        EXPECT_EQ(control->parentWidget(), parent);
        EXPECT_EQ(control->pos(), QPoint(e.left, e.top));
        if (e.width >= 0) {
            EXPECT_EQ(control->size(), QSize(e.width, e.height));
        }
        EXPECT_EQ(TextOf(control), e.text);
    }
    EXPECT_EQ(Form().PanelT, Form().FindControl("PanelT"));
    EXPECT_EQ(Form().edMaxIndX, Form().FindControl("edMaxIndX"));
    EXPECT_EQ(Form().stxtReportI, Form().FindControl("stxtReportI"));
    for (TEdit* edit : {Form().edMaxIndP, Form().edIndN, Form().edIndM, Form().edMaxIndX}) {
        EXPECT_EQ(edit->Color(), clWindow);
    }
    EXPECT_EQ(Form().Label10->buddy(), Form().edMaxIndX);
    EXPECT_EQ(Form().Label9->buddy(), Form().CbBoxMethod);
}

TEST_F(MainFormTest, OffersTheItemsOfEachList) {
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
    do {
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
    ReadIntEdit(edit, value);
    edit->SetText("3"); // editing alone does not change the colour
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
        hostAliveWhenImageFreed = dynamic_cast<TPanel*>(host.data()) != nullptr;
    });
    delete Form1;
    Form1 = nullptr;
    EXPECT_TRUE(hostAliveWhenImageFreed);
    EXPECT_EQ(PlotPanel, nullptr);
    EXPECT_TRUE(host.isNull());
}

} // namespace
