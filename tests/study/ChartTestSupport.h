// The texts a study chart shows, read back from the widget as it was last laid out, and the check
// that each has its whole room: the chart library never elides a text, but one that does not fit
// would run off the widget or over its neighbour.
#pragma once

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <string>
#include <vector>

struct TChartText {
    QString Text;
    QRectF Room; // the pixels it takes
};

// A tick label as the axis draws it: "1e-05" in the 10ⁿ format is "10" with a raised "-5".
inline QString DrawnTickLabel(const QCPAxis& axis, const QString& label) {
    const qsizetype e = label.indexOf(QLatin1Char('e'));
    if (!axis.numberFormat().contains(QLatin1Char('b')) || e < 0) {
        return label;
    }
    const QString mantissa = label.left(e);
    QString exponent = label.mid(e + 1);
    exponent = QString::number(exponent.remove(QLatin1Char('+')).toInt()); // no leading zeros
    return (mantissa == QLatin1String("1") ? QStringLiteral("10")
                                           : mantissa + QStringLiteral("·10")) +
           exponent;
}

// The labels of an axis's ticks inside its range, with the room each takes.
inline std::vector<TChartText> TickLabels(const QCPAxis& axis) {
    std::vector<TChartText> labels;
    if (!axis.visible() || !axis.tickLabels()) {
        return labels;
    }
    const QFontMetricsF metrics(axis.tickLabelFont());
    const QRect frame = axis.axisRect()->rect();
    const double offset = axis.offset() + axis.tickLengthOut() + axis.tickLabelPadding();
    for (int i = 0; i < axis.tickVector().size(); ++i) {
        const double tick = axis.tickVector()[i];
        if (!axis.range().contains(tick)) {
            continue;
        }
        const QString text = DrawnTickLabel(axis, axis.tickVectorLabels()[i]);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        const double at = axis.coordToPixel(tick);
        QRectF room;
        switch (axis.axisType()) {
        case QCPAxis::atBottom:
            room =
                QRectF(at - size.width() / 2, frame.bottom() + offset, size.width(), size.height());
            break;
        case QCPAxis::atTop:
            room = QRectF(at - size.width() / 2, frame.top() - offset - size.height(), size.width(),
                          size.height());
            break;
        case QCPAxis::atLeft:
            room = QRectF(frame.left() - offset - size.width(), at - size.height() / 2,
                          size.width(), size.height());
            break;
        case QCPAxis::atRight:
            room =
                QRectF(frame.right() + offset, at - size.height() / 2, size.width(), size.height());
            break;
        }
        labels.push_back({text, room});
    }
    return labels;
}

// Every text the chart shows: the tick labels and titles of its axes (the colour scale's
// included), the legend's names and the text elements, each with its room.
inline std::vector<TChartText> ChartTexts(QCustomPlot& chart) {
    std::vector<TChartText> texts;
    QList<QCPAxis*> axes = chart.axisRect()->axes();
    for (QCPColorScale* scale : chart.findChildren<QCPColorScale*>()) {
        if (scale->visible()) {
            axes.append(scale->axis());
        }
    }
    for (const QCPAxis* axis : axes) {
        const std::vector<TChartText> labels = TickLabels(*axis);
        texts.insert(texts.end(), labels.begin(), labels.end());
        if (axis->visible() && !axis->label().isEmpty()) {
            texts.push_back({axis->label(), {}});
        }
    }
    if (chart.legend->visible()) {
        const QFontMetricsF metrics(chart.legend->font());
        for (int i = 0; i < chart.legend->itemCount(); ++i) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(i));
            if (item == nullptr) {
                continue;
            }
            // The name beside its icon: the item is as wide as both or it cuts the name.
            const QRect rect = item->rect();
            const double needed = chart.legend->iconSize().width() +
                                  chart.legend->iconTextPadding() +
                                  metrics.horizontalAdvance(item->plottable()->name());
            texts.push_back({item->plottable()->name(),
                             QRectF(rect.left(), rect.top(), std::max<double>(needed, rect.width()),
                                    rect.height())});
        }
    }
    for (QCPTextElement* element : chart.findChildren<QCPTextElement*>()) {
        const QFontMetricsF metrics(element->font());
        const QRect rect = element->rect();
        texts.push_back(
            {element->text(),
             QRectF(rect.center().x() - metrics.horizontalAdvance(element->text()) / 2, rect.top(),
                    metrics.horizontalAdvance(element->text()), rect.height())});
    }
    return texts;
}

// Shows a chart of its own off the screen at the size, laid out as a window would be.
inline void ShowAt(QWidget& chart, QSize size) {
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(size);
    chart.show();
    QCoreApplication::processEvents();
}

// No text elided or cut: each lies whole inside the widget, the tick labels of an axis apart from
// each other, the legend's names in their items, and every log axis has at least two labels.
inline void ExpectWholeTexts(QCustomPlot& chart, const std::string& where) {
    SCOPED_TRACE(where);
    chart.replot();
    const QRectF widget(QPointF(0, 0), QSizeF(chart.size()));
    for (const TChartText& text : ChartTexts(chart)) {
        EXPECT_FALSE(text.Text.contains(QStringLiteral("…")) || text.Text.contains("..."))
            << text.Text.toStdString();
        if (!text.Room.isEmpty()) {
            EXPECT_TRUE(widget.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text.Room))
                << text.Text.toStdString() << " at " << text.Room.x() << ", " << text.Room.y()
                << " " << text.Room.width() << " × " << text.Room.height() << " in "
                << chart.width() << " × " << chart.height();
        }
    }
    QList<QCPAxis*> axes = chart.axisRect()->axes();
    for (const QCPAxis* axis : axes) {
        const std::vector<TChartText> labels = TickLabels(*axis);
        for (std::size_t i = 1; i < labels.size(); ++i) {
            EXPECT_FALSE(labels[i - 1].Room.intersects(labels[i].Room))
                << labels[i - 1].Text.toStdString() << " and " << labels[i].Text.toStdString();
        }
        if (axis->visible() && axis->scaleType() == QCPAxis::stLogarithmic) {
            EXPECT_GE(labels.size(), 2u) << axis->label().toStdString();
        }
    }
    for (int i = 0; i < chart.legend->itemCount() && chart.legend->visible(); ++i) {
        const QRect item = chart.legend->item(i)->outerRect();
        EXPECT_TRUE(chart.legend->outerRect().contains(item)) << i;
    }
    // The plot keeps room of its own beside the texts.
    EXPECT_GE(chart.axisRect()->width(), 100);
    EXPECT_GE(chart.axisRect()->height(), 100);
}
