// A plot panel on a host panel of a chosen size, and ways to read its bitmap.
#pragma once

#include "Curvix.h"
#include "MessageRecorder.h"

#include <QImage>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

    const QImage& Bitmap() const { return Panel->FImage->Bitmap(); }
    QRgb Pixel(int x, int y) const { return Bitmap().pixel(x, y) & 0xFFFFFFu; }

    // TColor (red in the lowest byte) as the bitmap stores it (red in the third byte).
    static QRgb Rgb(TColor color) { return ColorToRgb(color) & 0xFFFFFFu; }

    // Does the bitmap show the text with its top left at (x, y), over the background colour?
    bool TextAt(int x, int y, const std::string& text) const;

    std::unique_ptr<TPanel> Host;
    TCurvix* Panel = nullptr;
};

// n + 1 points on [lo, hi] by repeated addition, Y = f(X).
TGraphArr Sampled(int n, long double lo, long double hi,
                  const std::function<long double(long double)>& f);
TGraphArr Points(std::initializer_list<std::pair<long double, long double>> points);
