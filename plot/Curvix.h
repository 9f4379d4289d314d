// The plot panel: builds a frame, a drawing image, a color box and a title label on an owner
// panel; fits X and Y scales to sampled data, draws the grid with labelled values, the axes and
// curves, and lets the user drag an inverting cursor line that reads off the last curve drawn.
#pragma once

#include "AxisScale.h"
#include "BlockRunner.h"
#include "Controls.h"
#include "GraphArr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Whether a curve's abscissae are those of the curve drawn before it on the same scales, in the
// same storage (the members of a family): their columns are then taken from that drawing.
enum class TAbscissae : std::uint8_t { Own, AsBefore };

class TCurvix {
  public:
    // Builds the child controls on the panel (none when it is smaller than 63 × 67 pixels).
    static TCurvix* Create(TPanel* panel);
    // Frees the child controls and the object; the owner panel must still exist.
    void Dispose();

    TCurvix(const TCurvix&) = delete;
    TCurvix& operator=(const TCurvix&) = delete;

    // Zeroes the data extremes, windows, ranges and scales, lets go of the last curve's samples
    // and clears the image.
    void Reset();
    void SetTitle(const std::string& text);

    // Fits the scales to the points when the panel has none, then draws them. Fitting clamps
    // values beyond ±1e4000 in place, in the storage the caller shares. progress hears of the
    // points scanned and then of the points drawn; what it throws ends the operation.
    void Plot(TGraphArr& Points, TColor CurveColor, const ProgressFn& progress = {});
    // Draws the points on the current scales; they become the data the cursor reads. progress
    // hears of the points drawn, between stretches; what it throws ends the drawing and reaches
    // the caller, with the stretches before it drawn.
    void DrawCurve(const TGraphArr& Points, TColor CurveColor, const ProgressFn& progress = {},
                   TAbscissae abscissae = TAbscissae::Own);

    // For a family's next member in the same storage as the curve drawn before it (same
    // abscissae, same scales): maps points [first, last) to pixels on whichever thread calls it,
    // so that a sampler maps its rows where it forms them, while they are in that core's cache.
    // The next DrawCurve of that storage with TAbscissae::AsBefore then only hands the pixels to
    // the canvas, the same as it would have drawn. Calls for disjoint ranges may run at once; a
    // point mapped twice is mapped again. Empty when the columns of that storage are not kept.
    using TRangeFn = std::function<void(std::size_t first, std::size_t last)>;
    TRangeFn PixelMapper(const TGraphArr& Points);

    // Crosshair cursor and readout, bound to the image's mouse events.
    void ImageMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImageMouseMove(TShiftState Shift, int X, int Y);
    void ImageMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // What the panel shows. The image is absent, the caption empty and the curve color the
    // color box's initial face color on a panel too small for controls.
    TImage* Image() const { return FImage; }
    const std::string& Title() const { return FTitle; }
    // The title label's text: the default caption, the title, or the title with a readout.
    std::string Caption() const;
    // The color of the last curve drawn to its end, as the color box shows it.
    TColor CurveColor() const;
    // The last array handed to DrawCurve: the data the cursor reads.
    const TGraphArr& Data() const { return FData; }
    // The X window mapped to image columns, the Y window to image rows (bottom row at Min).
    const TAxisScale& AxisX() const { return FAxisX; }
    const TAxisScale& AxisY() const { return FAxisY; }

    // Value to image column / row. 0 while the scale is not positive. Halves round to even;
    // a scaled value beyond the 64-bit range raises EInvalidOp; the result saturates to 32 bits
    // so that an off-image point stays off the image on the right side.
    std::int32_t XToPixel(long double x) const;
    std::int32_t YToPixel(long double y) const;
    // Point of the array under an image column: by the number of points (not intervals),
    // truncated; -1 left of the image or for fewer than 2 points; the last point at or beyond
    // the right edge.
    std::int32_t PixelToIndex(std::int32_t Column, const TGraphArr& Points) const;

  private:
    friend class TCurvixPeer; // the tests' view of the state behind the operations

    explicit TCurvix(TPanel* panel);
    ~TCurvix() = default;

    // Construction and state (data model).
    void BuildControls(TPanel* panel);
    void FreeControls();
    void ClearImage();
    void SavePen();
    void RestorePen();
    void SetCursorPen();
    void HideCursor();

    // Ranges, scales and curves.
    void FitRanges(TGraphArr& Points, const ProgressFn& progress = {});
    void ScaleAxes();
    void ScaleX();
    void ScaleY();
    // The reason is a text marked for translation.
    void ShowFitError(const char* reason);
    void DrawPoints(TCanvas& canvas, const TGraphArr& Points, const ProgressFn& progress,
                    TAbscissae abscissae);
    // Draws what PixelMapper mapped of every point; false, drawing nothing, when it did not map
    // them all for these points and scales.
    bool DrawMapped(TCanvas& canvas, const TGraphArr& Points, const ProgressFn& progress);

    // Grid and axes. A grid line runs across the whole image through a value of one axis; its
    // tick and label stand at the other axis.
    enum class TOrientation : std::uint8_t { Horizontal, Vertical };
    void RedrawFrame();
    void DrawGrid();
    void DrawGridX();
    void DrawGridY();
    void DrawGridLines(TOrientation orientation);
    // A horizontal line through Y, a vertical one through X; both are one drawing, across or
    // along the image.
    void DrawHorzLine(TColor LineColor, const std::string& Text, long double Y);
    void DrawVertLine(TColor LineColor, const std::string& Text, long double X);
    void DrawGridLine(TOrientation orientation, TColor LineColor, const std::string& Text,
                      long double Value);
    void DrawLabel(std::int32_t Column, std::int32_t Row, TColor TextColor,
                   const std::string& Text);

    // Crosshair cursor and readout.
    void ShowCursor(std::int32_t Column);
    void MoveCursor(std::int32_t Column);
    void ShowReadout(std::int32_t Column);
    // A vertical line over the whole image height at the column, with the current pen.
    void DrawCursorLine(std::int32_t Column);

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
    // The X and Y windows: each its Min, Max, Range, Origin and Scale (0: no scale), and the
    // image's width or height in pixels.
    TAxisScale FAxisX{.Order = TPixelOrder::Ascending};
    TAxisScale FAxisY{.Order = TPixelOrder::Descending};
    long double FAxisPosY = 0;
    long double FAxisPosX = 0;
    TColor FAxisColor = 0;
    std::string FFormatX;
    std::string FFormatY;
    std::string FFontName;
    std::int32_t FFontSize = 0;

    // The columns of the last curve drawn whole, kept for curves of at most kMaxPoints points
    // (4 MB); what they were mapped from and on which X scale.
    struct TColumnCache {
        static constexpr std::size_t kMaxPoints = std::size_t{1} << 20;
        const TGraphPoint* Data = nullptr;
        std::size_t Length = 0;
        long double Min = 0;
        long double Scale = 0;
        std::vector<std::int32_t> Columns;
    };
    TColumnCache FColumns;
    // What PixelMapper mapped: the blocks' pixels, each block's run at Pixels[First, First +
    // Mapped) with the points that repeat the pixel before them left out, as DrawPoints does.
    struct TPixelBlock {
        std::size_t First = 0;
        std::size_t Length = 0;
        std::size_t Valid = 0; // points mapped before the first that cannot be
        std::size_t Mapped = 0;
    };
    // Shared with the mapper handed out, which may outlive a Reset.
    struct TMappedPixels {
        const TGraphPoint* Data = nullptr;
        std::size_t Length = 0;
        TAxisScale AxisY;
        TAxisScale AxisX;                  // the X window of Columns
        std::vector<std::int32_t> Columns; // a copy of the kept columns
        std::vector<TPoint> Pixels;
        std::mutex Mutex; // guards Blocks
        std::vector<TPixelBlock> Blocks;
    };
    std::shared_ptr<TMappedPixels> FMapped;
    std::vector<TPoint> FPixels;              // a stretch of mapped points, for the canvas
    std::vector<std::int64_t> FScratch;       // rounding's scratch for a stretch
    std::vector<std::int32_t> FColumnScratch; // a stretch's columns when they are not kept
};

// The caption of the title label before the first title is set (in the user's language on
// screen).
extern const char* const kCurvixDefaultCaption;

// A text of the panel in the user's language; its source is marked with
// QT_TRANSLATE_NOOP("TCurvix", …).
std::string CurvixText(const char* source);
