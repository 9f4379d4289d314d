/*
 * Turns mouse events on the image into a cursor line and a readout of the last curve's samples. A
 * press shows the line, moves drag it while the button is down, and a release leaves it standing
 * until HideCursor erases it. FCursorX and FCursorShown must match what is on the canvas, because
 * erasing means drawing again at the same column.
 */
#include "Curvix.h"

#include "SysUtils.h"

#include <cmath>

// The cursor line is drawn with the not-xor pen: drawing it again at the same column erases it.
// Order of a move: erase the old line, then draw the new one, then update the readout.

void TCurvix::ImageMouseDown(TMouseButton, TShiftState, int X, int) {
    if (!FActive) {
        return;
    }
    if (FCursorEnabled && FImage != nullptr) {
        ShowCursor(X);
        FMouseDown = true;
    }
}

void TCurvix::ImageMouseMove(TShiftState, int X, int) {
    if (!FActive) {
        return;
    }
    if (FCursorEnabled && FImage != nullptr && FMouseDown) {
        MoveCursor(X);
    }
}

void TCurvix::ImageMouseUp(TMouseButton, TShiftState, int X, int) {
    if (!FActive) {
        return;
    }
    if (FCursorEnabled && FImage != nullptr) {
        RestorePen();
        FMouseDown = false;
        ShowReadout(X);
    }
}

void TCurvix::ShowCursor(std::int32_t Column) {
    // A line left from an earlier drag stays where it is on a new press; the first move to another
    // column takes it along.
    if (!FCursorEnabled || FCursorShown || FImage == nullptr) {
        return;
    }
    // The pen has to be saved before SetCursorPen changes it, or RestorePen would bring back the
    // not-xor pen.
    SavePen();
    if (!FCursorPenSet) {
        SetCursorPen();
    }
    FCursorX = Column;
    DrawCursorLine(FCursorX);
    FCursorShown = true;
    RestorePen();
    ShowReadout(Column);
}

void TCurvix::MoveCursor(std::int32_t Column) {
    if (!FCursorEnabled || Column == FCursorX || FImage == nullptr) {
        return;
    }
    SavePen();
    if (!FCursorPenSet) {
        SetCursorPen();
    }
    // HideCursor may have erased the line in mid-drag, when a curve was drawn; erasing again would
    // leave a stray line.
    if (FCursorShown) {
        DrawCursorLine(FCursorX);
    }
    FCursorX = Column;
    DrawCursorLine(FCursorX);
    FCursorShown = true;
    RestorePen();
    ShowReadout(Column);
}

std::int32_t TCurvix::PixelToIndex(std::int32_t Column, const TGraphArr& Points) const {
    if (Column < 0 || Points.Length() < 2 || FImage == nullptr) {
        return -1;
    }
    const int width = FImage->PictureWidth();
    if (width <= 0) {
        return -1;
    }
    const long double count = static_cast<long double>(Points.Length());
    // With 1000 points on 400 columns each column spans 2.5 points: column 3 gives 7.5, so index
    // 7, and column 400 gives 1000, which is held to the last index, 999.
    const long double q = (count / width) * Column;
    const long long last = Points.High();
    const long long index = static_cast<long long>(std::trunc(q));
    return static_cast<std::int32_t>(index > last ? last : index);
}

void TCurvix::ShowReadout(std::int32_t Column) {
    if (FData.Length() < 2 || FTitleLabel == nullptr) {
        return;
    }
    FTitleLabel->SetFontName(FFontName);
    FTitleLabel->SetFontSize(FFontSize);
    const std::int32_t i = PixelToIndex(Column, FData);
    // A drag past the left edge gives −1, and the plain title replaces the readout.
    if (i < 0) {
        FTitleLabel->SetCaption(FTitle);
        return;
    }
    const TGraphPoint& point = FData[static_cast<std::size_t>(i)];
    FTitleLabel->SetCaption(FTitle + "  ( X = " + FloatToStr(point.X) +
                            "; Y = " + FloatToStr(point.Y) + " )");
}
