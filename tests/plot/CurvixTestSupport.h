// A plot panel on a host panel of a chosen size, and ways to read its bitmap.
#pragma once

#include "Curvix.h"
#include "MessageRecorder.h"

#include <QImage>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The panel's private state and operations, for what its public operations do not show.
class TCurvixPeer {
  public:
    explicit TCurvixPeer(TCurvix& panel) : m_panel(panel) {}

    void FitRanges(TGraphArr& points) { m_panel.FitRanges(points); }
    void RedrawFrame() { m_panel.RedrawFrame(); }
    void HideCursor() { m_panel.HideCursor(); }
    void DrawGridX() { m_panel.DrawGridX(); }
    void DrawGridY() { m_panel.DrawGridY(); }
    void DrawLabel(int column, int row, TColor color, const std::string& text) {
        m_panel.DrawLabel(column, row, color, text);
    }

    bool Active() const { return m_panel.FActive; }
    TColor BackColor() const { return m_panel.FBackColor; }
    long double DataMinY() const { return m_panel.FDataMinY; }
    long double DataMaxY() const { return m_panel.FDataMaxY; }
    const std::string& FormatY() const { return m_panel.FFormatY; }
    long double& AxisPosX() { return m_panel.FAxisPosX; }
    long double& AxisPosY() { return m_panel.FAxisPosY; }
    long double& ScaleY() { return m_panel.FAxisY.Scale; }

  private:
    TCurvix& m_panel;
};

class CurvixTest : public GuiTest {
  protected:
    void SetUp() override { Build(521, 576); }
    void TearDown() override { Dispose(); }

    void Build(int width, int height) {
        Dispose();
        Host = std::make_unique<TPanel>(nullptr);
        Host->SetBounds(0, 0, width, height);
        Panel = TCurvix::Create(Host.get());
    }
    void Dispose() {
        if (Panel != nullptr) {
            Panel->Dispose();
            Panel = nullptr;
        }
        Host.reset();
    }

    TCurvixPeer Peer() const { return TCurvixPeer(*Panel); }
    const QImage& Bitmap() const { return Panel->Image()->Bitmap(); }
    QRgb Pixel(int x, int y) const { return Bitmap().pixel(x, y) & 0xFFFFFFu; }

    // TColor (red in the lowest byte) as the bitmap stores it (red in the third byte).
    static QRgb Rgb(TColor color) { return ColorToRgb(color) & 0xFFFFFFu; }

    // Does the bitmap show the text with its top left at (x, y), over the background color?
    bool TextAt(int x, int y, const std::string& text) const;

    std::unique_ptr<TPanel> Host;
    TCurvix* Panel = nullptr;
};

// n + 1 points on [lo, hi] by repeated addition, Y = f(X).
TGraphArr Sampled(int n, long double lo, long double hi,
                  const std::function<long double(long double)>& f);
TGraphArr Points(std::initializer_list<std::pair<long double, long double>> points);
