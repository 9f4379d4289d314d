/*
 * Builds point arrays to plot, and checks a drawn label by rendering the same text on a small
 * reference image and comparing pixels.
 */
#include "CurvixTestSupport.h"

bool CurvixTest::TextAt(int x, int y, const std::string& text) const {
    TCanvas& canvas = Panel->Image()->Canvas();
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    QImage expected(width, height, QImage::Format_RGB32);
    TCanvas reference(expected);
    reference.Brush.Color = Peer().BackColor();
    reference.FillRect(TRect{0, 0, width, height});
    reference.Font = canvas.Font;
    // Set after the font is copied, since that assignment would overwrite the color.
    reference.Font.Color = clBlack;
    reference.TextOut(0, 0, text);
    return Bitmap().copy(x, y, width, height) == expected;
}

TGraphArr Sampled(int n, long double lo, long double hi,
                  const std::function<long double(long double)>& f) {
    TGraphArr data(static_cast<std::size_t>(n) + 1);
    // With n = 512 on −1 … 1 the step is 1/256, so the sums stay exact and end at 1; a rounded
    // step can end slightly off hi.
    const long double h = (hi - lo) / n;
    long double x = lo;
    for (int i = 0; i <= n; ++i) {
        data[static_cast<std::size_t>(i)] = TGraphPoint{x, f(x)};
        x = x + h;
    }
    return data;
}

TGraphArr Points(std::initializer_list<std::pair<long double, long double>> points) {
    TGraphArr data(points.size());
    std::size_t i = 0;
    for (const auto& [x, y] : points) {
        data[i++] = TGraphPoint{x, y};
    }
    return data;
}
