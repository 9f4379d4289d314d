// The convergence chart: |V − E| against R on log–log axes, one marked line per rule, and thin
// dashed reference lines of slope h² and h⁴ through the first point (the largest difference of
// the first row), so that the rules' orders can be read against them.
#pragma once

#include "ConvergenceModel.h"

#include <QChartView>

#include <QImage>

#include <vector>

class QLineSeries;
class QLogValueAxis;

class TConvergenceChart : public QChartView {
  public:
    explicit TConvergenceChart(const TConvergenceModel& model, QWidget* parent = nullptr);

    // The line of a rule.
    QLineSeries* RuleLine(TQuadRule rule) const;
    // The reference line of h^order for order 2 or 4.
    QLineSeries* ReferenceLine(int order) const { return order == 2 ? m_h2 : m_h4; }

    // Draws the model's rows again.
    void Refresh();

    // The chart drawn at a size of its own, whatever its size on the screen.
    static constexpr QSize kPictureSize{1200, 800};
    QImage Picture(QSize size = kPictureSize) const;

  private:
    QLineSeries* AddLine(const QString& name, const QPen& pen);

    const TConvergenceModel& m_model;
    std::vector<QLineSeries*> m_rules; // in the order of the model's rules
    QLineSeries* m_h2 = nullptr;
    QLineSeries* m_h4 = nullptr;
    QLogValueAxis* m_axisR = nullptr;
    QLogValueAxis* m_axisError = nullptr;
};
