// The coefficient decay chart: |a_k| against k on a logarithmic scale, the rounding level of 80
// bits relative to the largest coefficient drawn across, and the chop point (where the
// coefficients reach their plateau) marked, for the expansion coefficients window.
#pragma once

#include "ExpansionCoefficients.h"

#include <qcustomplot.h>

#include <memory>
#include <string>
#include <vector>

// One finished expansion, as the window shows and saves it.
struct TExpansion {
    TBasis Basis = TBasis::Chebyshev;
    std::string Function; // the expression's text
    std::vector<long double> A;
    TChop Chop;
};

class TCoefficientsChart : public QCustomPlot {
  public:
    explicit TCoefficientsChart(QWidget* parent = nullptr);

    // Shows the expansion, or an empty chart for null.
    void SetExpansion(std::shared_ptr<const TExpansion> expansion);
    const std::shared_ptr<const TExpansion>& Expansion() const { return m_expansion; }

    // ε·max|a_k|, ε = 2⁻⁶³: below it a coefficient is rounding.
    static long double RoundingLevel(const std::vector<long double>& a);
    // The graph of |a_k|, the rounding line and the chop line (null without a plateau).
    QCPGraph* Points() const { return m_points; }
    QCPItemStraightLine* RoundingLine() const { return m_rounding; }
    QCPItemStraightLine* ChopLine() const { return m_chop; }

  private:
    std::shared_ptr<const TExpansion> m_expansion;
    QCPGraph* m_points = nullptr;
    QCPItemStraightLine* m_rounding = nullptr;
    QCPItemStraightLine* m_chop = nullptr;
    QCPItemText* m_roundingLabel = nullptr;
    QCPItemText* m_chopLabel = nullptr;
};
