#include "FormDescription.h"

namespace {

using C = TControlClass;

TFormDescription MakeDescription() {
    TFormDescription form{206, 110, 766, 641, "  Ортогональные многочлены", "MS Sans Serif", -11, {}};
    // In creation order; texts keep their blanks exactly.
    // clang-format off
    form.Controls = {
        {.Name = "Label10", .Class = C::Label, .Parent = "",
         .Left = 8, .Top = 16, .Width = 91, .Height = 13, .TabOrder = -1,
         .Caption = "Мкс. индекс по  X", .FocusControl = "edMaxIndX"},
        {.Name = "PanelT", .Class = C::Panel, .Parent = "",
         .Left = 208, .Top = 9, .Width = 521, .Height = 576, .TabOrder = 0,
         .Caption = ""},
        {.Name = "Panel1", .Class = C::Panel, .Parent = "",
         .Left = 8, .Top = 48, .Width = 193, .Height = 107, .TabOrder = 1,
         .Caption = ""},
        {.Name = "Label1", .Class = C::Label, .Parent = "Panel1",
         .Left = 9, .Top = 10, .Width = 150, .Height = 13, .TabOrder = -1,
         .Caption = "Выбор семейства полиномов"},
        {.Name = "Label2", .Class = C::Label, .Parent = "Panel1",
         .Left = 12, .Top = 56, .Width = 69, .Height = 13, .TabOrder = -1,
         .Caption = "Макс. индекс", .FocusControl = "edMaxIndP"},
        {.Name = "CbBoxSelPoly", .Class = C::ComboBox, .Parent = "Panel1",
         .Left = 9, .Top = 26, .Width = 169, .Height = 21, .TabOrder = 0,
         .Caption = "Полиномы ЧЕБЫШЕВА", .Items = {"Полиномы ЧЕБЫШЕВА", "Полиномы ЛЕЖАНДРА"},
         .ItemIndex = 0},
        {.Name = "edMaxIndP", .Class = C::Edit, .Parent = "Panel1",
         .Left = 10, .Top = 72, .Width = 82, .Height = 21, .TabOrder = 1,
         .Caption = "5"},
        {.Name = "Button1", .Class = C::Button, .Parent = "Panel1",
         .Left = 112, .Top = 69, .Width = 70, .Height = 25, .TabOrder = 2,
         .Caption = "Выполнить"},
        {.Name = "Panel2", .Class = C::Panel, .Parent = "",
         .Left = 8, .Top = 164, .Width = 193, .Height = 301, .TabOrder = 2,
         .Caption = ""},
        {.Name = "Label3", .Class = C::Label, .Parent = "Panel2",
         .Left = 63, .Top = 54, .Width = 35, .Height = 13, .TabOrder = -1,
         .Caption = "Инд. M", .FocusControl = "edIndM"},
        {.Name = "Label4", .Class = C::Label, .Parent = "Panel2",
         .Left = 11, .Top = 54, .Width = 34, .Height = 13, .TabOrder = -1,
         .Caption = "Инд. N", .FocusControl = "edIndN"},
        {.Name = "Label5", .Class = C::Label, .Parent = "Panel2",
         .Left = 23, .Top = 8, .Width = 145, .Height = 25, .TabOrder = -1,
         .Caption = "Проверка ортогональности", .AutoSize = false, .WordWrap = true},
        {.Name = "Label6", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 97, .Width = 118, .Height = 13, .TabOrder = -1,
         .Caption = "Вычисленное значение", .FocusControl = "edConv"},
        {.Name = "Label7", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 140, .Width = 86, .Height = 13, .TabOrder = -1,
         .Caption = "Точное значение", .FocusControl = "stxtConv"},
        {.Name = "Label8", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 180, .Width = 103, .Height = 13, .TabOrder = -1,
         .Caption = "Абсолютная ошибка", .FocusControl = "stxtAbsErrConvL"},
        {.Name = "Label9", .Class = C::Label, .Parent = "Panel2",
         .Left = 8, .Top = 232, .Width = 61, .Height = 13, .TabOrder = -1,
         .Caption = "Квадратуры", .FocusControl = "CbBoxMethod"},
        {.Name = "Label11", .Class = C::Label, .Parent = "Panel2",
         .Left = 7, .Top = 255, .Width = 132, .Height = 13, .TabOrder = -1,
         .Caption = "Выполнено квадратурами", .FocusControl = "stxtReportI"},
        {.Name = "edIndM", .Class = C::Edit, .Parent = "Panel2",
         .Left = 61, .Top = 70, .Width = 40, .Height = 21, .TabOrder = 0,
         .Caption = "5"},
        {.Name = "butConv", .Class = C::Button, .Parent = "Panel2",
         .Left = 110, .Top = 67, .Width = 72, .Height = 25, .TabOrder = 1,
         .Caption = "Выполнить"},
        {.Name = "edIndN", .Class = C::Edit, .Parent = "Panel2",
         .Left = 9, .Top = 70, .Width = 40, .Height = 21, .TabOrder = 2,
         .Caption = "5"},
        {.Name = "edConv", .Class = C::Edit, .Parent = "Panel2",
         .Left = 9, .Top = 114, .Width = 177, .Height = 21, .TabOrder = 3,
         .Caption = "edConv"},
        {.Name = "stxtConv", .Class = C::StaticText, .Parent = "Panel2",
         .Left = 9, .Top = 157, .Width = 177, .Height = 17, .TabOrder = 4,
         .Caption = "", .AutoSize = false, .Sunken = true},
        {.Name = "stxtAbsErrConvL", .Class = C::StaticText, .Parent = "Panel2",
         .Left = 9, .Top = 197, .Width = 177, .Height = 17, .TabOrder = 5,
         .Caption = "", .AutoSize = false, .Sunken = true},
        {.Name = "cbBoxSeries", .Class = C::ComboBox, .Parent = "Panel2",
         .Left = 9, .Top = 26, .Width = 176, .Height = 21, .TabOrder = 6,
         .Caption = " SIN -  ряда Фурье",
         .Items = {" SIN -  ряда Фурье", " COS -  ряда Фурье", " Полиномов Лежандра",
                   " Полиномов Чебышева", " Ряда Родемахера"},
         .ItemIndex = 0},
        // The third letter of the last item is the Cyrillic М.
        {.Name = "CbBoxMethod", .Class = C::ComboBox, .Parent = "Panel2",
         .Left = 80, .Top = 228, .Width = 105, .Height = 21, .TabOrder = 7,
         .Caption = "Симпсон",
         .Items = {"Трапеции", "Симпсон", "SMSS-Симпсон", "LM\u041CR-Симпсон"}, .ItemIndex = 1},
        {.Name = "stxtReportI", .Class = C::StaticText, .Parent = "Panel2",
         .Left = 7, .Top = 274, .Width = 177, .Height = 17, .TabOrder = 8,
         .Caption = "", .AutoSize = false, .Sunken = true},
        {.Name = "edMaxIndX", .Class = C::Edit, .Parent = "",
         .Left = 112, .Top = 13, .Width = 87, .Height = 21, .TabOrder = 3,
         .Caption = "512"},
    };
    // clang-format on
    return form;
}

} // namespace

const TFormDescription& Form1Description() {
    static const TFormDescription description = MakeDescription();
    return description;
}
