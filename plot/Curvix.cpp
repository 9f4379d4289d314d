/*
 * Builds and frees the child controls of the plot panel, clears and resets its state, and looks
 * after the pen that draws the cursor line. Methods tell a panel with controls from one without by
 * the null pointers BuildControls leaves on a small panel and FreeControls sets. The cursor
 * methods share the canvas pen with curve and grid drawing, so SavePen stores its mode, style and
 * color for RestorePen to put back.
 */
#include "Curvix.h"

#include <QCoreApplication>

// The macro only marks the literal for extraction and leaves it as it is; CurvixText looks up the
// translation when the caption is set.
const char* const kCurvixDefaultCaption =
    QT_TRANSLATE_NOOP("TCurvix", "Панель Curvixv1 для отображения табличных функций");

// The context must match the one in QT_TRANSLATE_NOOP, or the lookup misses; a text without a
// translation comes back as its source.
std::string CurvixText(const char* source) {
    return QCoreApplication::translate("TCurvix", source).toStdString();
}

TCurvix* TCurvix::Create(TPanel* panel) {
    return new TCurvix(panel);
}

TCurvix::TCurvix(TPanel* panel) : FPanel(panel) {
    BuildControls(FPanel);
    FCursorEnabled = true;
    FCursorShown = false;
    FMouseDown = false;
    FCursorColor = RGB(255, 127, 0);
    FCursorPenSet = false;
    FBackColor = clWindow;
    FAxisColor = clBlack;
    FFormatX = "%-0.2f";
    FFormatY = "%-0.2f";
    FGridCountX = 10;
    FGridCountY = 10;
    FGridColor = RGB(128, 128, 128);
    FFontName = "MS Sans Serif";
    FFontSize = 8;
    // Has to follow FBackColor, which ClearImage fills with; there is no image when the panel was
    // too small.
    if (FImage != nullptr) {
        ClearImage();
    }
    FActive = true;
}

// The defaulted destructor does not delete the controls, so they go first, and with them the image
// whose handlers capture this.
void TCurvix::Dispose() {
    FreeControls();
    delete this;
}

void TCurvix::BuildControls(TPanel* panel) {
    // At the smallest accepted size, 63 × 67, the bevel is 51 × 31 and the image inside it 43 ×
    // 23.
    if (panel == nullptr || panel->Width() <= 62 || panel->Height() <= 66) {
        return;
    }
    const int width = panel->Width();
    const int height = panel->Height();

    FBevel = new TBevel(panel);
    FBevel->SetName("BevelWImgXY");
    FBevel->SetShape(bsBox);
    FBevel->SetBounds(6, 30, width - 12, height - 36);
    FBevel->SetVisible(true);
    FBevel->SetControlStyle(csClickEvents);

    FImage = new TImage(panel);
    FImage->SetName("WImgXY");
    FImage->SetBounds(10, 34, width - 20, height - 44);
    FAxisX.Pixels = FImage->Width();
    // Rows count down from Pixels − 1, so with a height of 23 the value Min lands on row 22.
    FAxisY.Pixels = FImage->Height();
    FImage->SetVisible(true);
    FImage->OnMouseMove = [this](TShiftState shift, int x, int y) { ImageMouseMove(shift, x, y); };
    FImage->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        ImageMouseDown(button, shift, x, y);
    };
    FImage->OnMouseUp = [this](TMouseButton button, TShiftState shift, int x, int y) {
        ImageMouseUp(button, shift, x, y);
    };
    FImage->SetEnabled(true);

    FColorBox = new TStaticText(panel);
    FColorBox->SetName("StTxtWImgXY");
    FColorBox->SetBounds(6, 7, 12, 12);
    FColorBox->SetAutoSize(false);
    FColorBox->SetBorderStyle(sbsSunken);
    FColorBox->SetCaption("");
    FColorBox->SetVisible(true);

    FTitleLabel = new TLabel(panel);
    FTitleLabel->SetName("LabelWImgXY");
    FTitleLabel->SetBounds(22, 6, FTitleLabel->Width(), FTitleLabel->Height());
    FTitleLabel->SetAutoSize(true);
    FTitleLabel->SetCaption(CurvixText(kCurvixDefaultCaption));
    FTitleLabel->SetVisible(true);
}

void TCurvix::FreeControls() {
    // Read before the image is deleted, since the parent is repainted once the controls are gone.
    QWidget* parent = FImage != nullptr ? FImage->parentWidget() : nullptr;
    delete FColorBox;
    FColorBox = nullptr;
    delete FTitleLabel;
    FTitleLabel = nullptr;
    delete FBevel;
    FBevel = nullptr;
    delete FImage;
    FImage = nullptr;
    if (parent != nullptr) {
        parent->repaint();
    }
}

void TCurvix::ClearImage() {
    // Must come before the fill: it clears FCursorShown, and a line wiped by the fill but still
    // marked as shown would be drawn, not erased, by the next not-xor pass.
    HideCursor();
    if (FImage == nullptr) {
        return;
    }
    TCanvas& canvas = FImage->Canvas();
    canvas.Brush.Color = FBackColor;
    canvas.FillRect(TRect{0, 0, FImage->Width(), FImage->Height()});
}

void TCurvix::Reset() {
    // A cleared image shows no curve, so nothing may be read off one; and the next command's
    // samples should not have to share the memory with these.
    FData = TGraphArr();
    // DrawPoints recognises kept columns by the samples' address and length. Once the samples are
    // released another array may get that address, so the columns go with them.
    FColumns = TColumnCache();
    FMapped.reset();
    if (FImage == nullptr) {
        return;
    }
    FDataMinX = 0;
    FDataMaxX = 0;
    FDataMinY = 0;
    FDataMaxY = 0;
    // The windows go; where the axes stood stays until the next fit.
    for (TAxisScale* axis : {&FAxisX, &FAxisY}) {
        axis->Min = 0;
        axis->Max = 0;
        axis->Range = 0;
        // A zero scale makes the next Plot fit the windows again.
        axis->Scale = 0;
    }
    ClearImage();
}

void TCurvix::SetTitle(const std::string& text) {
    FTitle = text;
    if (FTitleLabel == nullptr) {
        return;
    }
    FTitleLabel->SetFontName(FFontName);
    FTitleLabel->SetFontSize(FFontSize);
    FTitleLabel->SetCaption(FTitle);
}

std::string TCurvix::Caption() const {
    return FTitleLabel != nullptr ? FTitleLabel->Caption() : std::string();
}

TColor TCurvix::CurveColor() const {
    return FColorBox != nullptr ? FColorBox->Color() : clBtnFace;
}

std::int32_t TCurvix::XToPixel(long double x) const {
    return FAxisX.ToPixel(x);
}

std::int32_t TCurvix::YToPixel(long double y) const {
    return FAxisY.ToPixel(y);
}

void TCurvix::SavePen() {
    if (FImage == nullptr) {
        return;
    }
    const TPen& pen = FImage->Canvas().Pen;
    FSavedPenMode = pen.Mode;
    FSavedPenStyle = pen.Style;
    FSavedPenColor = pen.Color;
}

void TCurvix::RestorePen() {
    if (FImage != nullptr) {
        TPen& pen = FImage->Canvas().Pen;
        pen.Mode = FSavedPenMode;
        pen.Style = FSavedPenStyle;
        pen.Color = FSavedPenColor;
    }
    // Cleared even without an image, so the next cursor drawing sets its pen again.
    FCursorPenSet = false;
}

void TCurvix::SetCursorPen() {
    if (!FCursorEnabled || FImage == nullptr) {
        return;
    }
    TPen& pen = FImage->Canvas().Pen;
    // Not-xor inverts the xor of pen and pixel, so a second pass restores the picture. For a
    // channel of 127 over white: 127 xor 255 is 128, inverted 127; again, 127 xor 127 is 0,
    // inverted 255.
    pen.Mode = pmNotXor;
    pen.Color = FCursorColor;
    pen.Width = 1;
    pen.Style = psSolid;
    FCursorPenSet = true;
}

void TCurvix::DrawCursorLine(std::int32_t Column) {
    TCanvas& canvas = FImage->Canvas();
    canvas.MoveTo(Column, 0);
    canvas.LineTo(Column, FImage->Height());
}

void TCurvix::HideCursor() {
    // Drawing is a toggle, so without a visible line this pass would leave one behind.
    if (!FCursorShown || FImage == nullptr) {
        return;
    }
    if (!FCursorPenSet) {
        SetCursorPen();
    }
    DrawCursorLine(FCursorX);
    FCursorShown = false;
    RestorePen();
    if (FTitleLabel != nullptr) {
        // Drops the readout, which belonged to the line just erased.
        FTitleLabel->SetCaption(FTitle);
    }
}
