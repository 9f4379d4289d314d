#include "ConvergenceChart.h"

#include "StudyNames.h"

#include <QCoreApplication>
#include <QLineSeries>
#include <QLogValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// By the rule's place in the study; more rules than colors take them round again.
const QColor kRuleColors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                              QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                              QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                              QColor(0xe3, 0x77, 0xc2)};

const qreal kMarkerSizes[] = {8, 11, 6, 8, 7, 9, 7};

// Qt Charts plots doubles. A difference is narrowed only to be drawn, never to be shown as a
// number; one beyond the double range cannot be drawn and is left out like a zero.
bool Plottable(double value) {
    return std::isfinite(value) && value > 0;
}

// Qt Charts' log domain takes a new range only when an end moves by more than 1e-12 in absolute
// terms, so between ranges of small differences the plot would keep the old one while the axis
// shows the new: pass through a range far from both.
void SetLogRange(QLogValueAxis* axis, double low, double high) {
    const double away = std::max(axis->max(), high) * 10 + 10;
    axis->setRange(away / 10, away);
    axis->setRange(low, high);
}

} // namespace

TConvergenceChart::TConvergenceChart(const TConvergenceModel& model, QWidget* parent)
    : QChartView(parent), m_model(model) {
    // The view's own chart: one set in its place would leave the first to nobody.
    QChart* chart = this->chart();
    chart->setTitle(
        QCoreApplication::translate("TConvergenceChart", "Разность |V − E| от числа интервалов R"));
    // Beside the plot, one name below the other: in a row they would be cut short.
    chart->legend()->setAlignment(Qt::AlignRight);
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(QCoreApplication::translate("TConvergenceChart", "График сходимости"));

    m_axisR = new QLogValueAxis(chart);
    m_axisR->setTitleText(QStringLiteral("R"));
    m_axisR->setLabelFormat(QStringLiteral("%.0f"));
    m_axisR->setBase(2);
    chart->addAxis(m_axisR, Qt::AlignBottom);
    m_axisError = new QLogValueAxis(chart);
    m_axisError->setTitleText(QStringLiteral("|V − E|"));
    m_axisError->setLabelFormat(QStringLiteral("%.0e"));
    m_axisError->setBase(10);
    chart->addAxis(m_axisError, Qt::AlignLeft);

    for (std::size_t place = 0; place < m_model.Rules().size(); ++place) {
        QPen pen(kRuleColors[place % std::size(kRuleColors)]);
        pen.setWidthF(1.5);
        QLineSeries* line = AddLine(RuleText(m_model.Rules()[place]), pen);
        line->setPointsVisible(true);
        // Simpson's rule and SMSS agree at even R: the larger marker stays visible around the
        // smaller.
        line->setMarkerSize(kMarkerSizes[place % std::size(kMarkerSizes)]);
        m_rules.push_back(line);
    }
    QPen reference(Qt::darkGray);
    reference.setWidthF(1);
    reference.setStyle(Qt::DashLine);
    m_h2 = AddLine(QStringLiteral("∝ h²"), reference);
    m_h4 = AddLine(QStringLiteral("∝ h⁴"), reference);
    Refresh();
}

QLineSeries* TConvergenceChart::AddLine(const QString& name, const QPen& pen) {
    auto* line = new QLineSeries(chart());
    line->setName(name);
    line->setPen(pen);
    chart()->addSeries(line);
    line->attachAxis(m_axisR);
    line->attachAxis(m_axisError);
    return line;
}

QLineSeries* TConvergenceChart::RuleLine(TQuadRule rule) const {
    const std::vector<TQuadRule>& rules = m_model.Rules();
    const auto at = std::find(rules.begin(), rules.end(), rule);
    return at == rules.end() ? nullptr : m_rules[static_cast<std::size_t>(at - rules.begin())];
}

QImage TConvergenceChart::Picture(QSize size) const {
    // A chart of its own on the same rows, laid out at the picture's size: the one on the screen
    // keeps its size.
    TConvergenceChart copy(m_model);
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.resize(size);
    copy.show();
    return copy.grab().toImage();
}

void TConvergenceChart::Refresh() {
    const std::vector<TConvergenceRow>& rows = m_model.Rows();
    double low = std::numeric_limits<double>::infinity();
    double high = 0;
    double first = 0; // the largest difference of the first row with any
    for (std::size_t place = 0; place < m_model.Rules().size(); ++place) {
        const TQuadRule rule = m_model.Rules()[place];
        // A rule not shown leaves the axes and the reference lines to the others (its legend
        // entry goes with its line).
        const bool shown = m_model.Shown(rule);
        m_rules[place]->setVisible(shown);
        QList<QPointF> points;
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
            points.append(QPointF(rows[row].Intervals, error));
            low = std::min(low, error);
            high = std::max(high, error);
            if (row == 0) {
                first = std::max(first, error);
            }
        }
        m_rules[place]->replace(points);
    }

    const double r0 = rows.empty() ? 32 : rows.front().Intervals;
    const double r1 = rows.size() < 2 ? 2 * r0 : rows.back().Intervals;
    for (const int order : {2, 4}) {
        QList<QPointF> ends;
        if (first > 0 && rows.size() >= 2) {
            ends = {QPointF(r0, first), QPointF(r1, first * std::pow(r0 / r1, order))};
        }
        ReferenceLine(order)->replace(ends);
    }

    // At most about six labels along R, so that each has room for all its digits at half the
    // window's width; half a doubling of room at both ends.
    const double doublings = std::log2(r1 / r0);
    m_axisR->setBase(std::exp2(std::max(1.0, std::ceil(doublings / 6))));
    SetLogRange(m_axisR, r0 / std::sqrt(2.0), r1 * std::sqrt(2.0));
    // Whole decades, so that both ends carry labels; the reference lines are clipped to them.
    if (high > 0) {
        double bottom = std::pow(10.0, std::floor(std::log10(low)));
        double top = std::pow(10.0, std::ceil(std::log10(high)));
        if (!(bottom < top)) {
            bottom /= 10;
            top *= 10;
        }
        SetLogRange(m_axisError, bottom, top);
    } else {
        SetLogRange(m_axisError, 1e-20, 1);
    }
}
