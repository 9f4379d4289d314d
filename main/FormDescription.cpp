/*
 * Describes the program's form as data: the values of the window itself, then one record per
 * control with its name, class, parent, place, tab order, caption and, for the lists, the items.
 * Form1Description builds the description once and hands the same object to its callers; nothing
 * here creates a widget. Records refer to each other by the Name string, in Parent and
 * FocusControl, so a renamed control must be renamed there too, and the compiler will not notice a
 * miss. The marked texts are Russian sources in the context TForm1 and serve as the keys for
 * translation.
 */
#include "FormDescription.h"

#include <QtGlobal>

namespace {

using C = TControlClass;

// A parent comes before the controls that name it, and an empty Parent means the window itself.
// FocusControl may point forward: Label10 names edMaxIndX, the last record, so the focus links can
// be resolved only when the whole list is known. Left and Top count from the parent's corner:
// Button1 ends at 112 + 70 = 182 inside Panel1, which is 193 wide. TabOrder starts at 0 in each
// parent and runs without gaps, 0 to 3 in the window and 0 to 8 in Panel2; labels have -1.
TFormDescription MakeDescription() {
    TFormDescription form{206,
                          110,
                          766,
                          641,
                          QT_TRANSLATE_NOOP("TForm1", "  Ортогональные многочлены"),
                          "MS Sans Serif",
                          -11,
                          {}};
    // In creation order; texts keep their blanks exactly. Every text a person reads is marked
    // for translation and translated where the window is built; the edits' numbers are not.
    // clang-format off
    form.Controls = {
        {.Name = "Label10", .Class = C::Label, .Parent = "",
         .Left = 8, .Top = 16, .Width = 91, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Мкс. индекс по  X"), .FocusControl = "edMaxIndX"},
        {.Name = "PanelT", .Class = C::Panel, .Parent = "",
         .Left = 208, .Top = 9, .Width = 521, .Height = 576, .TabOrder = 0,
         .Caption = ""},
        {.Name = "Panel1", .Class = C::Panel, .Parent = "",
         .Left = 8, .Top = 48, .Width = 193, .Height = 107, .TabOrder = 1,
         .Caption = ""},
        {.Name = "Label1", .Class = C::Label, .Parent = "Panel1",
         .Left = 9, .Top = 10, .Width = 150, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Выбор семейства полиномов")},
        {.Name = "Label2", .Class = C::Label, .Parent = "Panel1",
         .Left = 12, .Top = 56, .Width = 69, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Макс. индекс"), .FocusControl = "edMaxIndP"},
        {.Name = "CbBoxSelPoly", .Class = C::ComboBox, .Parent = "Panel1",
         .Left = 9, .Top = 26, .Width = 169, .Height = 21, .TabOrder = 0,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Полиномы ЧЕБЫШЕВА"),
         .Items = {QT_TRANSLATE_NOOP("TForm1", "Полиномы ЧЕБЫШЕВА"),
                   QT_TRANSLATE_NOOP("TForm1", "Полиномы ЛЕЖАНДРА")},
         .ItemIndex = 0},
        {.Name = "edMaxIndP", .Class = C::Edit, .Parent = "Panel1",
         .Left = 10, .Top = 72, .Width = 82, .Height = 21, .TabOrder = 1,
         .Caption = "5"},
        {.Name = "Button1", .Class = C::Button, .Parent = "Panel1",
         .Left = 112, .Top = 69, .Width = 70, .Height = 25, .TabOrder = 2,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Выполнить")},
        {.Name = "Panel2", .Class = C::Panel, .Parent = "",
         .Left = 8, .Top = 164, .Width = 193, .Height = 301, .TabOrder = 2,
         .Caption = ""},
        {.Name = "Label3", .Class = C::Label, .Parent = "Panel2",
         .Left = 63, .Top = 54, .Width = 35, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Инд. M"), .FocusControl = "edIndM"},
        {.Name = "Label4", .Class = C::Label, .Parent = "Panel2",
         .Left = 11, .Top = 54, .Width = 34, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Инд. N"), .FocusControl = "edIndN"},
        {.Name = "Label5", .Class = C::Label, .Parent = "Panel2",
         .Left = 23, .Top = 8, .Width = 145, .Height = 25, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Проверка ортогональности"),
         .AutoSize = false, .WordWrap = true},
        {.Name = "Label6", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 97, .Width = 118, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Вычисленное значение"), .FocusControl = "edConv"},
        {.Name = "Label7", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 140, .Width = 86, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Точное значение"), .FocusControl = "stxtConv"},
        {.Name = "Label8", .Class = C::Label, .Parent = "Panel2",
         .Left = 9, .Top = 180, .Width = 103, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Абсолютная ошибка"),
         .FocusControl = "stxtAbsErrConvL"},
        {.Name = "Label9", .Class = C::Label, .Parent = "Panel2",
         .Left = 8, .Top = 232, .Width = 61, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Квадратуры"), .FocusControl = "CbBoxMethod"},
        {.Name = "Label11", .Class = C::Label, .Parent = "Panel2",
         .Left = 7, .Top = 255, .Width = 132, .Height = 13, .TabOrder = -1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Выполнено квадратурами"),
         .FocusControl = "stxtReportI"},
        {.Name = "edIndM", .Class = C::Edit, .Parent = "Panel2",
         .Left = 61, .Top = 70, .Width = 40, .Height = 21, .TabOrder = 0,
         .Caption = "5"},
        {.Name = "butConv", .Class = C::Button, .Parent = "Panel2",
         .Left = 110, .Top = 67, .Width = 72, .Height = 25, .TabOrder = 1,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Выполнить")},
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
         .Caption = QT_TRANSLATE_NOOP("TForm1", " SIN -  ряда Фурье"),
         .Items = {QT_TRANSLATE_NOOP("TForm1", " SIN -  ряда Фурье"),
                   QT_TRANSLATE_NOOP("TForm1", " COS -  ряда Фурье"),
                   QT_TRANSLATE_NOOP("TForm1", " Полиномов Лежандра"),
                   QT_TRANSLATE_NOOP("TForm1", " Полиномов Чебышева"),
                   QT_TRANSLATE_NOOP("TForm1", " Ряда Родемахера")},
         .ItemIndex = 0},
        // The third letter of the last item is the Cyrillic М.
        {.Name = "CbBoxMethod", .Class = C::ComboBox, .Parent = "Panel2",
         .Left = 80, .Top = 228, .Width = 105, .Height = 21, .TabOrder = 7,
         .Caption = QT_TRANSLATE_NOOP("TForm1", "Симпсон"),
         .Items = {QT_TRANSLATE_NOOP("TForm1", "Трапеции"),
                   QT_TRANSLATE_NOOP("TForm1", "Симпсон"),
                   QT_TRANSLATE_NOOP("TForm1", "SMSS-Симпсон"),
                   QT_TRANSLATE_NOOP("TForm1", "LM\u041CR-Симпсон")},
         .ItemIndex = 1},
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

// The command code depends on this description by position as well as by name: RuleOfIndex takes
// item 1 of CbBoxMethod, the preset one, as Simpson, SeriesOfIndex takes items 0 to 4 of
// cbBoxSeries, and Button1Click takes item 0 of CbBoxSelPoly as Chebyshev. An item moved or
// inserted needs the same change there, or another rule or series would run under the chosen
// caption. ItemIndex and Caption go together too: a list's Caption repeats the text of its preset
// item.
const TFormDescription& Form1Description() {
    // Initialised on the first call, exactly once even with several threads, and kept until the
    // program ends, so the reference may be held. A later change of language does not make it
    // stale: QT_TRANSLATE_NOOP only marks a literal and leaves it as it is, so the stored texts
    // stay Russian and can be looked up again in another language.
    static const TFormDescription description = MakeDescription();
    return description;
}
