#include "FormDescription.h"

namespace {

using C = TControlClass;

TFormDescription MakeDescription() {
    TFormDescription form{206, 110, 766, 641, "  Ортогональные многочлены", "MS Sans Serif", -11, {}};
    // In creation order; texts keep their blanks exactly.
    // clang-format off
    form.Controls = {
        {"Label10", C::Label, "", 8, 16, 91, 13, -1, "Мкс. индекс по  X", {}, -1, true, false,
         false, "edMaxIndX"},
        {"PanelT", C::Panel, "", 208, 9, 521, 576, 0, ""},
        {"Panel1", C::Panel, "", 8, 48, 193, 107, 1, ""},
        {"Label1", C::Label, "Panel1", 9, 10, 150, 13, -1, "Выбор семейства полиномов"},
        {"Label2", C::Label, "Panel1", 12, 56, 69, 13, -1, "Макс. индекс", {}, -1, true, false,
         false, "edMaxIndP"},
        {"CbBoxSelPoly", C::ComboBox, "Panel1", 9, 26, 169, 21, 0, "Полиномы ЧЕБЫШЕВА",
         {"Полиномы ЧЕБЫШЕВА", "Полиномы ЛЕЖАНДРА"}, 0},
        {"edMaxIndP", C::Edit, "Panel1", 10, 72, 82, 21, 1, "5"},
        {"Button1", C::Button, "Panel1", 112, 69, 70, 25, 2, "Выполнить"},
        {"Panel2", C::Panel, "", 8, 164, 193, 301, 2, ""},
        {"Label3", C::Label, "Panel2", 63, 54, 35, 13, -1, "Инд. M", {}, -1, true, false, false,
         "edIndM"},
        {"Label4", C::Label, "Panel2", 11, 54, 34, 13, -1, "Инд. N", {}, -1, true, false, false,
         "edIndN"},
        {"Label5", C::Label, "Panel2", 23, 8, 145, 25, -1, "Проверка ортогональности", {}, -1,
         false, true},
        {"Label6", C::Label, "Panel2", 9, 97, 118, 13, -1, "Вычисленное значение", {}, -1, true,
         false, false, "edConv"},
        {"Label7", C::Label, "Panel2", 9, 140, 86, 13, -1, "Точное значение", {}, -1, true, false,
         false, "stxtConv"},
        {"Label8", C::Label, "Panel2", 9, 180, 103, 13, -1, "Абсолютная ошибка", {}, -1, true,
         false, false, "stxtAbsErrConvL"},
        {"Label9", C::Label, "Panel2", 8, 232, 61, 13, -1, "Квадратуры", {}, -1, true, false, false,
         "CbBoxMethod"},
        {"Label11", C::Label, "Panel2", 7, 255, 132, 13, -1, "Выполнено квадратурами", {}, -1, true,
         false, false, "stxtReportI"},
        {"edIndM", C::Edit, "Panel2", 61, 70, 40, 21, 0, "5"},
        {"butConv", C::Button, "Panel2", 110, 67, 72, 25, 1, "Выполнить"},
        {"edIndN", C::Edit, "Panel2", 9, 70, 40, 21, 2, "5"},
        {"edConv", C::Edit, "Panel2", 9, 114, 177, 21, 3, "edConv"},
        {"stxtConv", C::StaticText, "Panel2", 9, 157, 177, 17, 4, "", {}, -1, false, false, true},
        {"stxtAbsErrConvL", C::StaticText, "Panel2", 9, 197, 177, 17, 5, "", {}, -1, false, false,
         true},
        {"cbBoxSeries", C::ComboBox, "Panel2", 9, 26, 176, 21, 6, " SIN -  ряда Фурье",
         {" SIN -  ряда Фурье", " COS -  ряда Фурье", " Полиномов Лежандра",
          " Полиномов Чебышева", " Ряда Родемахера"},
         0},
        // The third letter of the last item is the Cyrillic М.
        {"CbBoxMethod", C::ComboBox, "Panel2", 80, 228, 105, 21, 7, "Симпсон",
         {"Трапеции", "Симпсон", "SMSS-Симпсон", "LM\u041CR-Симпсон"}, 1},
        {"stxtReportI", C::StaticText, "Panel2", 7, 274, 177, 17, 8, "", {}, -1, false, false,
         true},
        {"edMaxIndX", C::Edit, "", 112, 13, 87, 21, 3, "512"},
    };
    // clang-format on
    return form;
}

} // namespace

const TFormDescription& Form1Description() {
    static const TFormDescription description = MakeDescription();
    return description;
}
