// The program's own icon: axes and two curves on a light ground, drawn in a 16-color palette.
#include "MainForm.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The drawing colours (white, grey, black, blue and dark red) all have exact entries here, so the
// conversion to indexed colour shifts none of them. A new pen colour should come from this table
// too.
const QList<QRgb> kPalette{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

} // namespace

void PaintApplicationIcon(QPainter& painter, int size) {
    painter.fillRect(0, 0, size, size, QColor(255, 255, 255));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, size - 1, size - 1);
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(1, size / 2, size - 2, size / 2);
    painter.drawLine(size / 2, 1, size / 2, size - 2);
    // T3 in blue and P2 in dark red, sampled at the icon's columns.
    const auto plot = [&](QColor color, auto f) {
        painter.setPen(color);
        QPoint previous;
        for (int c = 1; c < size - 1; ++c) {
            // Columns 1 to size - 2, inside the frame, span x from -1 to 1. At size 32, column 1
            // gives -1 and column 30 gives 2 * 29 / 29 - 1 = 1. The divisor needs size above 3.
            const double x = 2.0 * (c - 1) / (size - 3) - 1.0;
            // Rows grow downwards, hence 1 - f(x): at size 32 a value of 1 lands on row 1 and -1
            // on row 30.
            const QPoint point(c,
                               static_cast<int>(std::lround((1.0 - f(x)) * (size - 3) / 2.0)) + 1);
            // The first column has no previous point to join.
            if (c > 1) {
                painter.drawLine(previous, point);
            }
            previous = point;
        }
    };
    plot(QColor(0, 0, 255), [](double x) { return 4 * x * x * x - 3 * x; });
    plot(QColor(128, 0, 0), [](double x) { return 1.5 * x * x - 0.5; });
}

QImage DrawApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintApplicationIcon(painter, size);
    // Painting has to finish before the image is read for conversion.
    painter.end();
    // 16 colors, as the classic icon formats hold.
    return image.convertToFormat(QImage::Format_Indexed8, kPalette, Qt::ThresholdDither);
}

QIcon MakeApplicationIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(DrawApplicationIcon(32)));
    icon.addPixmap(QPixmap::fromImage(DrawApplicationIcon(16)));
    return icon;
}
