#include "ChartFiles.h"

#include "SaveFile.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

constexpr int kScreenDpi = 96;

// Vectors, and nothing cached as a pixmap: a drawing must stay a drawing when it is zoomed.
void DrawVectors(QCustomPlot& chart, QPaintDevice& device, QSize size) {
    QCPPainter painter;
    if (!painter.begin(&device)) {
        return;
    }
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, size.width(), size.height());
    painter.end();
}

QByteArray Png(QCustomPlot& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.toPixmap(size.width(), size.height()).toImage().save(&buffer, "PNG");
    return bytes;
}

QByteArray Svg(QCustomPlot& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // At the screen's 96 dots an inch, viewers show the drawing at its size in pixels.
    svg.setResolution(kScreenDpi);
    svg.setTitle(QStringLiteral("Orthopoly"));
    DrawVectors(chart, svg, size);
    return bytes;
}

QByteArray Pdf(QCustomPlot& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Orthopoly"));
        pdf.setTitle(QStringLiteral("Orthopoly"));
        // One page as large as the chart at the screen's resolution, with no margins: the texts
        // keep the size they have on the screen, and a paper scales the page as a whole.
        pdf.setResolution(kScreenDpi);
        const QSizeF points(size.width() * 72.0 / kScreenDpi, size.height() * 72.0 / kScreenDpi);
        pdf.setPageLayout(
            QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        DrawVectors(chart, pdf, size);
    }
    return bytes;
}

} // namespace

const TFileFormat kPdfFormat{QT_TRANSLATE_NOOP("TFileSaver", "Документ PDF (*.pdf)"),
                             QStringLiteral("pdf")};

std::vector<TFileFormat> ChartFormats() {
    return {kPngFormat, kSvgFormat, kPdfFormat};
}

QString ChartSuffix(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TFileFormat& format : ChartFormats()) {
        if (suffix == format.Suffix) {
            return suffix;
        }
    }
    return {};
}

QByteArray ChartBytes(QCustomPlot& chart, QSize size, const QString& suffix) {
    if (suffix == QLatin1String("svg")) {
        return Svg(chart, size);
    }
    if (suffix == QLatin1String("pdf")) {
        return Pdf(chart, size);
    }
    return Png(chart, size);
}

void SaveChart(QCustomPlot& chart, QSize size, const QString& path) {
    SaveBytes(path, ChartBytes(chart, size, ChartSuffix(path)));
}
