// Colors, pens, brushes, fonts and the drawing canvas of an image.
#pragma once

#include <QFont>
#include <QImage>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// 32 bits: an RGB triple with red in the lowest byte, or a system color (high byte 0x80),
// resolved through the Qt palette when painted.
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clWindow = 0x80000005;     // window background: white
constexpr TColor clWindowText = 0x80000008; // text: black
constexpr TColor clBtnFace = 0x8000000F;    // button face: grey

// The color as it is painted (system colors resolved through the application palette).
QRgb ColorToRgb(TColor color);

// The families to try for a font name: the name itself, then sans fonts with Cyrillic glyphs.
QStringList FontFamilies(const std::string& name);

// The Qt font for a font name and height (negative: character height in pixels; positive: cell
// height, taken as pixels too). A name the machine lacks ("MS Sans Serif") falls back to a sans
// font with Cyrillic glyphs.
QFont MakeFont(const std::string& name, int height);

enum TPenMode : std::uint8_t { pmCopy, pmNotXor };
enum TPenStyle : std::uint8_t { psSolid, psClear };

struct TPen {
    TPenMode Mode = pmCopy;
    TPenStyle Style = psSolid;
    TColor Color = clBlack;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
};

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11; // negative: character height in pixels, as the window's font asks
    TColor Color = clWindowText;
};

class TDisplayList;
class TLineQueue;

struct TPoint {
    int X = 0;
    int Y = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Draws on an off-screen RGB32 bitmap. One-pixel lines are rasterised here (not by QPainter) so
// that a line always leaves out its end point, in every direction, and so that lines with far
// off-bitmap coordinates are clipped quickly to exactly the pixels the whole line would set.
class TCanvas {
  public:
    TPen Pen;
    TBrush Brush;
    TFont Font;

    explicit TCanvas(QImage& bitmap);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void MoveTo(int x, int y);
    // From the pen position to (x, y), leaving out (x, y); the pen moves there. Always one pixel
    // wide: a wider pen draws the same one-pixel line.
    void LineTo(int x, int y);
    TPoint PenPos() const { return m_penPos; }
    // LineTo to each point in turn: the same pixels and the same recording, with one change
    // notice. The copy pen's lines are drawn on a thread of the canvas's own while the caller
    // goes on: they reach the bitmap when Settle is called, as every other drawing operation
    // does first.
    void PolyLineTo(const TPoint* points, std::size_t count);
    // Waits until every line drawn is in the bitmap. Call it before reading the bitmap's
    // pixels or changing them by other means.
    void Settle();

    // Fills [Left, Right) × [Top, Bottom) with the brush color.
    void FillRect(const TRect& rect);
    // Writes text with its top left at (x, y) over a background of the brush color; the pen
    // moves to the text's top right.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    // Called after every change of the bitmap, so that its widget can repaint.
    std::function<void()> OnChange;
    // When set, receives every fill, text and line drawn with the copy pen (the inverting pen
    // draws the cursor, which is no part of the picture); a fill of the whole bitmap clears it.
    // PolyLineTo's lines reach it on the drawing thread: Settle before reading the list, or
    // before letting it go.
    TDisplayList* Recording = nullptr;

  private:
    // Rasterises from → to (leaving out to) with the current pen, unrecorded; false when no
    // pixel is set.
    bool Rasterise(TPoint from, TPoint to);

    QImage& m_bitmap;
    TPoint m_penPos;
    std::unique_ptr<TLineQueue> m_lines; // made at the first copy-pen polyline
};
