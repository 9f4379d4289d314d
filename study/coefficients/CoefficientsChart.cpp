/*
 * Draws the magnitudes of one expansion's coefficients as dots over a logarithmic axis, with a
 * horizontal line at the rounding level and a vertical one at the chop point. The constructor
 * creates the graph, the lines and their labels once; SetExpansion then refills, moves, shows or
 * hides them and replots. The vertical range is gathered from the same narrowed values that are
 * drawn, so its limits are positive, as a logarithmic axis requires.
 */
#include "CoefficientsChart.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup fails. The class
// has no Q_OBJECT, so its tr() would search under the base class's context.
QString Translated(const char* text) {
    return QCoreApplication::translate("TCoefficientsChart", text);
}

// The chart plots doubles; a coefficient is narrowed only to be drawn. A zero, or one beyond the
// double range, cannot be drawn on a logarithmic axis and is left out.
bool Plottable(double value) {
    return std::isfinite(value) && value > 0;
}

} // namespace

// An empty or all-zero vector gives 0, which SetExpansion takes as "no line". With a largest
// magnitude of 4 the level is 4·2⁻⁶³ = 2⁻⁶¹, about 4.3e-19.
long double TCoefficientsChart::RoundingLevel(const std::vector<long double>& a) {
    long double largest = 0;
    for (const long double value : a) {
        largest = std::max(largest, std::fabs(value));
    }
    return LDBL_EPSILON * largest; // 2⁻⁶³ for the 80-bit format
}

TCoefficientsChart::TCoefficientsChart(QWidget* parent) : QCustomPlot(parent) {
    setAccessibleName(Translated(QT_TRANSLATE_NOOP("TCoefficientsChart", "График коэффициентов")));
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Moves the axis rectangle down to row 1, so that the title can take row 0.
    plotLayout()->insertRow(0);
    plotLayout()->addElement(
        0, 0,
        new QCPTextElement(
            this, Translated(QT_TRANSLATE_NOOP("TCoefficientsChart", "Модули коэффициентов |a_k|")),
            QFont(font().family(), font().pointSize() + 1, QFont::Bold)));
    xAxis->setLabel(QStringLiteral("k"));
    yAxis->setLabel(QStringLiteral("|a_k|"));
    yAxis->setScaleType(QCPAxis::stLogarithmic);
    yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
    yAxis->setNumberFormat(QStringLiteral("eb"));
    yAxis->setNumberPrecision(0);

    // The plot owns the graph and the items below; the members only point to them and must not
    // delete them.
    m_points = addGraph();
    m_points->setName(QStringLiteral("|a_k|"));
    m_points->setLineStyle(QCPGraph::lsNone);
    m_points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0x00, 0x72, 0xb2),
                                              QColor(0x00, 0x72, 0xb2), 4));
    m_rounding = new QCPItemStraightLine(this);
    m_rounding->setPen(QPen(QColor(0xd5, 0x5e, 0x00), 1.5, Qt::DashLine));
    m_roundingLabel = new QCPItemText(this);
    m_roundingLabel->setText(Translated(
        QT_TRANSLATE_NOOP("TCoefficientsChart", "уровень округления 80 бит: 2⁻⁶³·max|a_k|")));
    m_roundingLabel->setColor(QColor(0xd5, 0x5e, 0x00));
    m_roundingLabel->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_roundingLabel->setPadding(QMargins(4, 0, 4, 6));
    m_chop = new QCPItemStraightLine(this);
    m_chop->setPen(QPen(QColor(0x00, 0x9e, 0x73), 1.5, Qt::DashDotLine));
    m_chopLabel = new QCPItemText(this);
    m_chopLabel->setColor(QColor(0x00, 0x9e, 0x73));
    m_chopLabel->setPadding(QMargins(4, 0, 4, 0));
    // Must stay last: it uses the graph, both lines and both labels.
    SetExpansion(nullptr);
}

void TCoefficientsChart::SetExpansion(std::shared_ptr<const TExpansion> expansion) {
    m_expansion = std::move(expansion);
    QVector<double> keys;
    QVector<double> values;
    double low = 1e-20;
    double high = 1;
    if (m_expansion) {
        const std::vector<long double>& a = m_expansion->A;
        keys.reserve(static_cast<qsizetype>(a.size()));
        values.reserve(static_cast<qsizetype>(a.size()));
        // Zero means "nothing plotted yet", which no plottable value can be. For 1, 0.5, 0, 1e-3
        // the loop ends with high = 1 and low = 1e-3, and k = 2 gets no dot.
        high = 0;
        low = 0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            const auto value = static_cast<double>(std::fabs(a[k]));
            if (Plottable(value)) {
                keys.append(static_cast<double>(k));
                values.append(value);
                high = std::max(high, value);
                low = low == 0 ? value : std::min(low, value);
            }
        }
        if (high == 0) {
            low = 1e-20;
            high = 1;
        }
    }
    // The keys are rising values of k, so true tells the graph that no sorting is needed.
    m_points->setData(keys, values, true);
    const double size = m_expansion ? static_cast<double>(m_expansion->A.size()) : 1.0;
    // Half a step of room at each end: 128 coefficients give −0.5 … 127.5. A single one gives −0.5
    // … 1.
    xAxis->setRange(-0.5, std::max(size - 0.5, 1.0));
    const auto level = m_expansion ? static_cast<double>(RoundingLevel(m_expansion->A)) : 0.0;
    const bool levelShown = Plottable(level);
    if (levelShown) {
        low = std::min(low, level);
    }
    yAxis->setRange(low / 10, high * 10);
    m_rounding->setVisible(levelShown);
    m_roundingLabel->setVisible(levelShown);
    if (levelShown) {
        m_rounding->point1->setCoords(0, level);
        m_rounding->point2->setCoords(1, level);
        m_roundingLabel->position->setType(QCPItemPosition::ptPlotCoords);
        m_roundingLabel->position->setCoords(std::max(size - 0.5, 1.0), level);
    }
    const bool chopShown = m_expansion && m_expansion->Chop.Resolved;
    m_chop->setVisible(chopShown);
    m_chopLabel->setVisible(chopShown);
    if (chopShown) {
        // Between the last coefficient kept and the first left out.
        const double at = static_cast<double>(m_expansion->Chop.Terms) - 0.5;
        // The line is endless and needs just two different points; their heights must be positive
        // on this axis. Terms = 20 puts it at 19.5.
        m_chop->point1->setCoords(at, 1);
        m_chop->point2->setCoords(at, 2);
        // Below the upper limit, high·10, so the label stays inside the chart.
        m_chopLabel->position->setCoords(at, high * 5);
        // On the side of the line with the room.
        m_chopLabel->setPositionAlignment((at > size / 2 ? Qt::AlignRight : Qt::AlignLeft) |
                                          Qt::AlignTop);
        m_chopLabel->setText(
            Translated(QT_TRANSLATE_NOOP("TCoefficientsChart", "отсечение: число членов — %1"))
                .arg(m_expansion->Chop.Terms));
    }
    replot();
}
