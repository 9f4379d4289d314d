#include "ConvergenceChart.h"

#include "ChartFiles.h"
#include "StudyNames.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Per rule in the study's order: a colour from Okabe and Ito's palette, told apart with the
// common colour-vision deficiencies, and a marker shape of its own, so that the rules stay apart
// in a grey print too. Open markers: where two rules agree (Simpson's rule and SMSS at even R)
// both shapes stay visible.
struct TRuleStyle {
    QColor Color;
    QCPScatterStyle::ScatterShape Shape;
};
const TRuleStyle kRuleStyles[] = {
    {QColor(0x00, 0x72, 0xb2), QCPScatterStyle::ssCircle},
    {QColor(0xd5, 0x5e, 0x00), QCPScatterStyle::ssSquare},
    {QColor(0x00, 0x9e, 0x73), QCPScatterStyle::ssTriangle},
    {QColor(0xcc, 0x79, 0xa7), QCPScatterStyle::ssDiamond},
    {QColor(0xe6, 0x9f, 0x00), QCPScatterStyle::ssTriangleInverted},
    {QColor(0x56, 0xb4, 0xe9), QCPScatterStyle::ssCross},
    {QColor(0x00, 0x00, 0x00), QCPScatterStyle::ssPlus},
};
constexpr double kMarkerSize = 7;
// How near (pixels) the pointer must come to a marker for its text, and how near two markers are
// to count as one spot.
constexpr double kHoverDistance = 6;
constexpr double kSameSpot = 0.5;

// The chart plots doubles. A difference is narrowed only to be drawn, never to be shown as a
// number; one beyond the double range cannot be drawn and is left out like a zero.
bool Plottable(double value) {
    return std::isfinite(value) && value > 0;
}

// Decades as the ticks (10ⁿ, at most about five labels, so they never crowd), and where a range
// holds fewer than two decades 1, 2 and 5 times a power of ten, so that a narrow range or a
// zoomed view still has labels to read.
class TDecadeTicker : public QCPAxisTickerLog {
  protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        const double low = std::log10(range.lower);
        const double high = std::log10(range.upper);
        m_fine = std::floor(high) - std::ceil(low) < 1;
        if (!m_fine) {
            return QCPAxisTickerLog::createTickVector(tickStep, range);
        }
        QVector<double> ticks = Ticks(low, high, {1, 2, 5});
        const auto inside = std::count_if(ticks.begin(), ticks.end(),
                                          [&range](double tick) { return range.contains(tick); });
        return inside >= 2 ? ticks : Ticks(low, high, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    int getSubTickCount(double tickStep) override {
        return m_fine ? 0 : QCPAxisTickerLog::getSubTickCount(tickStep);
    }

  private:
    static QVector<double> Ticks(double low, double high, std::initializer_list<double> mantissas) {
        QVector<double> ticks;
        for (double decade = std::floor(low) - 1; decade <= std::ceil(high); ++decade) {
            for (const double mantissa : mantissas) {
                ticks.append(mantissa * std::pow(10.0, decade));
            }
        }
        return ticks;
    }

    bool m_fine = false;
};

void UseLogAxis(QCPAxis* axis, const QString& label) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<TDecadeTicker>::create());
    // "eb": 10ⁿ with the exponent raised, "1·10ⁿ" shortened to 10ⁿ on a logarithmic axis.
    axis->setNumberFormat(QStringLiteral("eb"));
    axis->setNumberPrecision(0);
    axis->setLabel(label);
    axis->grid()->setSubGridVisible(true);
    axis->grid()->setSubGridPen(QPen(QColor(0xe6, 0xe6, 0xe6), 0, Qt::DotLine));
}

// The range in logarithms from low to high, widened on both sides by pad (in decades).
QCPRange Widened(double low, double high, double pad) {
    return QCPRange(low / std::pow(10.0, pad), high * std::pow(10.0, pad));
}

QString Text(long double value) {
    return QString::fromStdString(FloatToStr(value));
}

} // namespace

long double TConvergenceChart::RoundingLevel(long double exact) {
    // LDBL_EPSILON is 2⁻⁶³ for the 80-bit format.
    return LDBL_EPSILON * std::max(std::fabs(exact), 1.0L);
}

TConvergenceChart::TConvergenceChart(const TConvergenceModel& model, QWidget* parent)
    : QCustomPlot(parent), m_model(model) {
    setAccessibleName(QCoreApplication::translate("TConvergenceChart", "График сходимости"));
    setMouseTracking(true);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    setAntialiasedElements(QCP::aePlottables | QCP::aeScatters);

    plotLayout()->insertRow(0);
    m_title = new QCPTextElement(this, QString(),
                                 QFont(font().family(), font().pointSize() + 1, QFont::Bold));
    plotLayout()->addElement(0, 0, m_title);
    UseLogAxis(xAxis, QStringLiteral("R"));
    UseLogAxis(yAxis, QString());
    NameDifference();

    // The legend beside the plot, one name below the other from the top: over the plot it would
    // hide markers, in a row the names would not fit.
    auto* side = new QCPLayoutGrid;
    plotLayout()->addElement(1, 1, side);
    axisRect()->insetLayout()->take(legend);
    side->addElement(0, 0, legend);
    side->addElement(1, 0, new QCPLayoutElement(this));
    side->setRowStretchFactor(0, 0.001);
    plotLayout()->setColumnStretchFactor(1, 0.001);
    legend->setVisible(true);
    legend->setBorderPen(QPen(Qt::lightGray));
    legend->setIconSize(32, 14);

    for (std::size_t place = 0; place < m_model.Rules().size(); ++place) {
        const TRuleStyle& style = kRuleStyles[place % std::size(kRuleStyles)];
        QPen pen(style.Color);
        pen.setWidthF(1.5);
        QCPGraph* line = AddLine(RuleText(m_model.Rules()[place]), pen);
        line->setScatterStyle(QCPScatterStyle(style.Shape, pen, Qt::NoBrush, kMarkerSize));
        m_rules.push_back(line);
    }
    QPen reference(Qt::darkGray);
    reference.setWidthF(1.2);
    reference.setStyle(Qt::DashLine);
    m_h2 = AddLine(QStringLiteral("∝ h²"), reference);
    reference.setStyle(Qt::DotLine);
    m_h4 = AddLine(QStringLiteral("∝ h⁴"), reference);
    QPen floor(QColor(0x80, 0x80, 0x80));
    floor.setWidthF(1.2);
    floor.setStyle(Qt::DashDotLine);
    m_floor = AddLine(
        QCoreApplication::translate("TConvergenceChart", "округление 2⁻⁶³·max(|E|, 1)"), floor);
    Refresh();
}

QCPGraph* TConvergenceChart::AddLine(const QString& name, const QPen& pen) {
    QCPGraph* line = addGraph();
    line->setName(name);
    line->setPen(pen);
    return line;
}

QCPGraph* TConvergenceChart::RuleLine(TQuadRule rule) const {
    const std::vector<TQuadRule>& rules = m_model.Rules();
    const auto at = std::find(rules.begin(), rules.end(), rule);
    return at == rules.end() ? nullptr : m_rules[static_cast<std::size_t>(at - rules.begin())];
}

// Against a computed reference the difference is not an error from the exact value: the title,
// the axis and the tooltips say which it is, as the table's header does.
void TConvergenceChart::NameDifference() {
    if (m_model.Results().Reference()) {
        m_title->setText(QCoreApplication::translate(
            "TConvergenceChart", "Разность с опорным значением от числа интервалов R"));
        yAxis->setLabel(QCoreApplication::translate("TConvergenceChart", "|V − опорное|"));
    } else {
        m_title->setText(QCoreApplication::translate("TConvergenceChart",
                                                     "Разность |V − E| от числа интервалов R"));
        yAxis->setLabel(QStringLiteral("|V − E|"));
    }
}

void TConvergenceChart::Refresh() {
    NameDifference();
    const std::vector<TConvergenceRow>& rows = m_model.Rows();
    double low = std::numeric_limits<double>::infinity();
    double high = 0;
    double first = 0; // the largest difference of the first row with any
    legend->clearItems();
    for (std::size_t place = 0; place < m_model.Rules().size(); ++place) {
        const TQuadRule rule = m_model.Rules()[place];
        // A rule not shown leaves the axes, the reference lines and the legend to the others.
        const bool shown = m_model.Shown(rule);
        QVector<double> keys, values;
        for (std::size_t row = 0; row < rows.size() && shown; ++row) {
            if (!m_model.Ran(row, rule)) {
                continue;
            }
            // A difference of exactly 0 (a Gauss-type rule exact for the product) has no place
            // on the log axis: Plottable leaves it out, and the line joins its neighbours.
            const auto error = static_cast<double>(std::fabs(m_model.Error(row, rule)));
            if (!Plottable(error)) {
                continue;
            }
            keys.append(rows[row].Intervals);
            values.append(error);
            low = std::min(low, error);
            high = std::max(high, error);
            if (row == 0) {
                first = std::max(first, error);
            }
        }
        m_rules[place]->setData(keys, values, true);
        m_rules[place]->setVisible(shown);
        if (shown) {
            m_rules[place]->addToLegend();
        }
    }

    const double r0 = rows.empty() ? 32 : rows.front().Intervals;
    const double r1 = rows.empty() ? 32 : rows.back().Intervals;
    for (const int order : {2, 4}) {
        QVector<double> keys, values;
        if (first > 0 && rows.size() >= 2) {
            keys = {r0, r1};
            values = {first, first * std::pow(r0 / r1, order)};
        }
        ReferenceLine(order)->setData(keys, values, true);
        ReferenceLine(order)->addToLegend();
    }
    // Across every R the axis can show, so that panning never finds its end.
    const auto level = static_cast<double>(RoundingLevel(m_model.Exact()));
    m_floor->setData({1e-3, 1e12}, {level, level}, true);
    m_floor->addToLegend();

    // Half a doubling of room around the first and last R, so that their markers are whole;
    // before a run, the R a run takes by default.
    m_wholeR =
        rows.empty() ? QCPRange(16, 131072) : QCPRange(r0 / std::sqrt(2.0), r1 * std::sqrt(2.0));
    // The rounding level is always in view: how far the rules are from it is part of the story.
    low = std::min(low, level);
    high = high > 0 ? std::max(high, level) : 1.0;
    const double decades = std::log10(high / low);
    m_wholeError = Widened(low, high, std::max(0.06 * decades, 0.15));
    ShowWhole();
}

void TConvergenceChart::ShowWhole() {
    xAxis->setRange(m_wholeR);
    yAxis->setRange(m_wholeError);
    replot();
}

std::vector<TConvergenceChart::TMarker> TConvergenceChart::MarkersAt(QPoint point) const {
    std::vector<TMarker> markers;
    if (!axisRect()->rect().contains(point)) {
        return markers;
    }
    double best = kHoverDistance;
    const std::vector<TConvergenceRow>& rows = m_model.Rows();
    for (std::size_t place = 0; place < m_rules.size(); ++place) {
        const TQuadRule rule = m_model.Rules()[place];
        for (std::size_t row = 0; row < rows.size() && m_model.Shown(rule); ++row) {
            if (!m_model.Ran(row, rule)) {
                continue;
            }
            const auto error = static_cast<double>(std::fabs(m_model.Error(row, rule)));
            if (!Plottable(error)) {
                continue;
            }
            const QPointF at(xAxis->coordToPixel(rows[row].Intervals), yAxis->coordToPixel(error));
            const double distance = std::hypot(at.x() - point.x(), at.y() - point.y());
            // Markers on the same spot (rules that agree there) are named together.
            if (distance < best - kSameSpot) {
                markers.clear();
                best = distance;
            }
            if (distance <= best + kSameSpot) {
                markers.push_back(TMarker{place, row});
            }
        }
    }
    return markers;
}

QString TConvergenceChart::TextAt(QPoint point) const {
    const std::vector<TMarker> markers = MarkersAt(point);
    if (markers.empty()) {
        return {};
    }
    QString text = QStringLiteral("R = %1").arg(m_model.Rows()[markers.front().Row].Intervals);
    for (const TMarker& marker : markers) {
        const TQuadRule rule = m_model.Rules()[marker.Place];
        QString ruleText = RuleText(rule);
        if (const std::string ran = m_model.HandedOverTo(marker.Row, rule); !ran.empty()) {
            ruleText = QCoreApplication::translate("TConvergenceChart", "%1 (выполнено: %2)")
                           .arg(ruleText, QString::fromStdString(ran));
        }
        const QString difference =
            m_model.Results().Reference()
                ? QCoreApplication::translate("TConvergenceChart", "V − опорное")
                : QStringLiteral("V − E");
        text += QStringLiteral("\n%1\nV = %2\n%3 = %4")
                    .arg(ruleText, Text(m_model.Result(marker.Row, rule).Value), difference,
                         Text(m_model.Error(marker.Row, rule)));
    }
    return text;
}

QImage TConvergenceChart::Picture(QSize size) {
    return toPixmap(size.width(), size.height()).toImage();
}

void TConvergenceChart::Save(const QString& path) {
    SaveChart(*this, kPictureSize, path);
}

void TConvergenceChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) {
        return; // panning
    }
    const QString text = TextAt(event->position().toPoint());
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }
}

void TConvergenceChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        ShowWhole();
    }
}
