// The convergence chart: |V − E| against R on log–log axes with 10ⁿ labels, one colour and marker
// shape per rule (told apart in grey too), the slopes h² (dashed) and h⁴ (dotted) through the
// largest difference of the first row, and the 80-bit rounding level 2⁻⁶³·max(|E|, 1) as a
// horizontal line, so that a rule reaching the floor can be seen. The wheel zooms, dragging pans,
// a double click returns to the whole chart; hovering a marker names its R, rule, value and
// difference. Drawn by QCustomPlot.
#pragma once

#include "ConvergenceModel.h"

#include <qcustomplot.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class TConvergenceChart : public QCustomPlot {
  public:
    explicit TConvergenceChart(const TConvergenceModel& model, QWidget* parent = nullptr);

    // The line of a rule; the reference line of h^order for order 2 or 4; the rounding level.
    QCPGraph* RuleLine(TQuadRule rule) const;
    QCPGraph* ReferenceLine(int order) const { return order == 2 ? m_h2 : m_h4; }
    QCPGraph* FloorLine() const { return m_floor; }
    // 2⁻⁶³·max(|E|, 1): a difference this small is rounding.
    static long double RoundingLevel(long double exact);

    // Draws the model's rows again and shows the whole chart.
    void Refresh();
    // The whole chart: every point shown, with room around the markers at the ends.
    void ShowWhole();

    // What hovering shows at a point of the widget: R, then rule, value and difference of the
    // marker under it (of each marker on that spot); empty away from the markers.
    QString TextAt(QPoint point) const;

    // The chart drawn at a size of its own, whatever its size on the screen.
    static constexpr QSize kPictureSize{1200, 800};
    QImage Picture(QSize size = kPictureSize);
    // PNG, SVG or PDF by the path's suffix, at kPictureSize; throws TSaveError.
    void Save(const QString& path);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QCPGraph* AddLine(const QString& name, const QPen& pen);
    void NameDifference();
    struct TMarker {
        std::size_t Place = 0; // of the rule
        std::size_t Row = 0;
    };
    // The markers nearest the point (all those on the same spot), within reach of the pointer.
    std::vector<TMarker> MarkersAt(QPoint point) const;

    const TConvergenceModel& m_model;
    std::vector<QCPGraph*> m_rules; // in the order of the model's rules
    QCPTextElement* m_title = nullptr;
    QCPGraph* m_h2 = nullptr;
    QCPGraph* m_h4 = nullptr;
    QCPGraph* m_floor = nullptr;
    QCPRange m_wholeR{10, 1000};
    QCPRange m_wholeError{1e-20, 1};
};
