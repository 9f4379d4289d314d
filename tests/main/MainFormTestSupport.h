// The main window, created as the program creates it, with every box recorded.
#pragma once

#include "MainForm.h"
#include "MessageRecorder.h"

#include <QImage>

#include <string>

// Runs the window's orthogonality check as a user would: the series chosen, N, M and R typed, then
// its button pressed (the rule stays as chosen).
inline void RunWindowCheck(TForm1& form, int series, const std::string& n, const std::string& m,
                           const std::string& intervals) {
    form.cbBoxSeries->SetItemIndex(series);
    form.edIndN->SetText(n);
    form.edIndM->SetText(m);
    form.edMaxIndX->SetText(intervals);
    form.butConv->click();
}

class MainFormTest : public GuiTest {
  protected:
    void SetUp() override { Form1 = new TForm1(); }
    void TearDown() override {
        PolyData.SetLength(0);
        delete Form1;
        Form1 = nullptr;
    }

    TForm1& Form() const { return *Form1; }
    const QImage& Bitmap() const { return PlotPanel->Image()->Bitmap(); }
    static bool Cleared(const QImage& image) {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(ColorToRgb(clWindow));
        return image == white;
    }
    static void Type(TComboBox* combo, const std::string& text) { combo->SetText(text); }
};
