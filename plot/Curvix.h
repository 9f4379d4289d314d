// The plot panel: builds a frame, a drawing image, a colour box and a title label on an owner
// panel; fits X and Y scales to sampled data, draws the grid with labelled values, the axes and
// curves, and lets the user drag an inverting cursor line that reads off the last curve drawn.
#pragma once

#include "Controls.h"
#include "GraphArr.h"

#include <cstdint>
#include <string>

// Fields are public: they are the panel's documented state, read by the window's tests.
class TCurvix {
  public:
    // Builds the child controls on the panel (none when it is smaller than 63 × 67 pixels).
    static TCurvix* Create(TPanel* panel);
    // Frees the child controls and the object; the owner panel must still exist.
    void Dispose();

    TCurvix(const TCurvix&) = delete;
    TCurvix& operator=(const TCurvix&) = delete;

    // Construction and state (data model).
    void BuildControls(TPanel* panel);
    void FreeControls();
    // Zeroes the data extremes, windows, ranges and scales, lets go of the last curve's samples
    // and clears the image.
    void Reset();
    void SetTitle(const std::string& text);
    void ClearImage();
    // Value to image column / row. 0 while the scale is not positive. Halves round to even;
    // a scaled value beyond the 64-bit range raises EInvalidOp; the result saturates to 32 bits
    // so that an off-image point stays off the image on the right side.
    std::int32_t XToPixel(long double x) const;
    std::int32_t YToPixel(long double y) const;
    void SavePen();
    void RestorePen();
    void SetCursorPen();
    void HideCursor();

    // Ranges, scales and curves.
    void Plot(const TGraphArr& Points, TColor CurveColor);
    void DrawCurve(const TGraphArr& Points, TColor CurveColor);
    void FitRanges(const TGraphArr& Points);
    void ScaleAxes();
    void ScaleX();
    void ScaleY();

    // Grid and axes.
    void RedrawFrame();
    void DrawGrid();
    void DrawGridX();
    void DrawGridY();
    void DrawHorzLine(TColor LineColor, const std::string& Text, long double Y);
    void DrawVertLine(TColor LineColor, const std::string& Text, long double X);
    void DrawLabel(std::int32_t Column, std::int32_t Row, TColor TextColor,
                   const std::string& Text);

    // Crosshair cursor and readout.
    void ImageMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImageMouseMove(TShiftState Shift, int X, int Y);
    void ImageMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ShowCursor(std::int32_t Column);
    void MoveCursor(std::int32_t Column);
    void ShowReadout(std::int32_t Column);
    // Point of the array under an image column: by the number of points (not intervals),
    // truncated; -1 left of the image or for fewer than 2 points; the last point at or beyond
    // the right edge.
    std::int32_t PixelToIndex(std::int32_t Column, const TGraphArr& Points) const;

    TPanel* FPanel = nullptr;
    TImage* FImage = nullptr;
    TBevel* FBevel = nullptr;
    TStaticText* FColorBox = nullptr;
    TLabel* FTitleLabel = nullptr;
    bool FActive = false;
    bool FCursorEnabled = false;
    bool FCursorPenSet = false;
    bool FMouseDown = false;
    TColor FCursorColor = 0;
    TPenMode FSavedPenMode{};
    TPenStyle FSavedPenStyle{};
    TColor FSavedPenColor = 0;
    bool FCursorShown = false;
    std::int32_t FCursorX = 0;
    std::string FTitle;
    TColor FBackColor = 0;
    std::uint16_t FGridCountX = 0;
    std::uint16_t FGridCountY = 0;
    TColor FGridColor = 0;
    TGraphArr FData;
    long double FDataMinX = 0;
    long double FDataMaxX = 0;
    long double FDataMinY = 0;
    long double FDataMaxY = 0;
    long double FMinX = 0;
    long double FMaxX = 0;
    long double FMinY = 0;
    long double FMaxY = 0;
    long double FRangeX = 0;
    long double FRangeY = 0;
    long double FOriginX = 0;
    long double FOriginY = 0;
    long double FScaleX = 0;
    long double FScaleY = 0;
    long double FAxisPosY = 0;
    long double FAxisPosX = 0;
    TColor FAxisColor = 0;
    std::string FFormatX;
    std::string FFormatY;
    std::string FFontName;
    std::int32_t FFontSize = 0;

  private:
    explicit TCurvix(TPanel* panel);
    ~TCurvix() = default;

    // The column and row of a scaled value rounded to an integer.
    static std::int32_t ColumnOf(long long scaled);
    std::int32_t RowOf(long long scaled) const;
    // A vertical line over the whole image height at the column, with the current pen.
    void DrawCursorLine(std::int32_t Column);
    void ShowFitError(const std::string& reason);

    // One direction of the grid: lines at the axis position ± multiples of Range / Count.
    struct GridAxis {
        long double Range;
        std::uint16_t Count;
        long double Position;
        long double Min;
        long double Max;
        const std::string& Format;
        void (TCurvix::*Line)(TColor, const std::string&, long double);
        const char* ZeroRangeMessage;
    };
    void DrawGridLines(const GridAxis& axis);
};

// The caption of the title label before the first title is set.
inline constexpr const char* CurvixDefaultCaption =
    "Панель Curvixv1 для отображения табличных функций";
