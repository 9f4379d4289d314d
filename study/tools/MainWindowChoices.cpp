/*
 * Reads the main window's controls into the numerics' types and, the other way, sets them from a
 * tool's inputs and starts the check. Both functions of the link hold a reference to the form, so
 * the form must outlive every copy of the link.
 */
#include "MainWindowChoices.h"

#include "MainForm.h"
#include "SysUtils.h"

namespace {

std::optional<std::int32_t> ReadInteger(const TEdit& edit) {
    try {
        return StrToInt(edit.Text());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

TMainWindowChoices ReadMainWindowChoices(const TForm1& form) {
    return {.Series = SeriesOfIndex(form.cbBoxSeries->ItemIndex()),
            .N = ReadInteger(*form.edIndN),
            .M = ReadInteger(*form.edIndM),
            .Intervals = ReadInteger(*form.edMaxIndX),
            .Rule = RuleOfIndex(form.CbBoxMethod->ItemIndex())};
}

TMainWindowLink LinkToMainWindow(TForm1& form) {
    TMainWindowLink link;
    link.Read = [&form] { return ReadMainWindowChoices(form); };
    link.RunCheck = [&form](const TCheckInputs& inputs) {
        form.cbBoxSeries->SetItemIndex(IndexOfSeries(inputs.Series));
        form.CbBoxMethod->SetItemIndex(IndexOfRule(inputs.Rule));
        form.edIndN->SetText(IntToStr(inputs.N));
        form.edIndM->SetText(IntToStr(inputs.M));
        form.edMaxIndX->SetText(IntToStr(inputs.Intervals));
        form.raise();
        form.activateWindow();
        // Clicked last, when all five controls hold the new inputs; click() runs the button's
        // handlers as a user's press would.
        form.butConv->click();
    };
    return link;
}
