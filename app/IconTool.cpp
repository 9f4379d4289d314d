// Writes the program's icon for the desktop's icon theme: the picture the window shows, drawn at
// every usual size, and once as vectors. Run at build time: orthopoly-icons <folder> <name>.
#include "MainForm.h"

#include <QDir>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orthopoly-icons <folder> <icon name>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!root.mkpath(folder) ||
            !DrawApplicationIcon(size).save(root.filePath(folder + "/" + name + ".png"), "PNG")) {
            std::fprintf(stderr, "orthopoly-icons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    // The vector copy at the largest picture's proportions.
    constexpr int kScalable = 64;
    if (!root.mkpath("hicolor/scalable/apps")) {
        std::fprintf(stderr, "orthopoly-icons: cannot make the scalable folder\n");
        return 1;
    }
    QSvgGenerator svg;
    svg.setFileName(root.filePath("hicolor/scalable/apps/" + name + ".svg"));
    svg.setSize(QSize(kScalable, kScalable));
    svg.setViewBox(QRect(0, 0, kScalable, kScalable));
    svg.setTitle(QStringLiteral("Orthopoly"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "orthopoly-icons: cannot write the scalable icon\n");
        return 1;
    }
    PaintApplicationIcon(painter, kScalable);
    painter.end();
    return 0;
}
