// A heat map of a Gram matrix: one square cell per pair (N down, M across) coloured by
// lg|G − E| on the viridis scale, with a colour scale beside it and a legend naming the grey of
// cells where G = E exactly. The scale runs either from the smallest to the largest difference of
// the matrix (relative) or over the fixed span from −20 to 0 (absolute, so that every rule and
// matrix can be compared at a glance); the choice is the user's and is kept. The wheel zooms,
// dragging pans (for K up to 512), and a double click beside the cells shows the whole matrix
// again. Drawn by QCustomPlot.
#pragma once

#include "GramMatrix.h"

#include <qcustomplot.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TGramHeatMap : public QCustomPlot {
  public:
    explicit TGramHeatMap(QWidget* parent = nullptr);

    // Shows the matrix, whole; null shows nothing.
    void SetMatrix(std::shared_ptr<const TGramMatrix> matrix);
    const std::shared_ptr<const TGramMatrix>& Matrix() const { return m_matrix; }

    enum class TScale { Relative, Absolute };
    void SetScale(TScale scale);
    TScale Scale() const { return m_scale; }
    // The scale the user chose last (relative at first), and keeping a choice for the next map.
    static TScale KeptScale();
    static void KeepScale(TScale scale);
    // The span of lg|G − E| the colours cover.
    QCPRange ScaleRange() const;

    // The whole matrix, cells square.
    void ShowWhole();

    // The picture as shown.
    QImage Image();
    // PNG, SVG or PDF by the path's suffix, laid out at the size; throws TSaveError.
    static constexpr QSize kPictureSize{900, 800};
    void Save(const QString& path, QSize size);

    // The cell (N, M) under a point of the widget; nothing outside the cells.
    struct TCell {
        std::int32_t N = 0;
        std::int32_t M = 0;
    };
    std::optional<TCell> CellAt(QPoint point) const;
    // The pixels of a cell in the view shown (clipped to the plot); empty when it has none.
    QRect CellRect(std::int32_t n, std::int32_t m) const;
    // N, M, the computed value, the exact value and their difference, as the check shows them.
    QString CellText(std::int32_t n, std::int32_t m) const;

    // The colour of a cell whose difference is exactly 0, and the scale's colour at t in [0, 1]
    // (0 the lower end of the scale, 1 the upper).
    static QRgb ExactColor();
    QRgb ScaleColor(double t) const;
    // The colour the map gives the cell.
    QRgb CellColor(std::int32_t n, std::int32_t m) const;
    // lg|G − E| over the cells where G ≠ E; nothing when every cell is exact.
    struct TRange {
        double Low = 0;
        double High = 0;
    };
    std::optional<TRange> Range() const { return m_range; }

    QCPColorMap* Map() const { return m_cells; }
    QCPColorScale* ColorScale() const { return m_colorScale; }
    // The legend's entry for exact cells.
    QCPGraph* ExactEntry() const { return m_exact; }

    // A double click on a cell.
    std::function<void(std::int32_t n, std::int32_t m)> OnCellDoubleClick;
    // The pointer moved onto a cell (its text) or off the cells (an empty text).
    std::function<void(const QString& text)> OnHover;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::int32_t Order() const;
    // The ranges of the whole matrix for the viewport's layout, without drawing.
    void FitWhole();
    void ApplyScale();
    void Hover(const QString& text);

    std::shared_ptr<const TGramMatrix> m_matrix;
    std::optional<TRange> m_range;
    TScale m_scale = TScale::Relative;
    bool m_whole = true; // the whole matrix is shown: a resize keeps it whole
    QCPColorMap* m_cells = nullptr;
    QCPColorScale* m_colorScale = nullptr;
    QCPGraph* m_exact = nullptr;
    QCPItemText* m_empty = nullptr; // "Нажмите «Выполнить»" while there is no matrix
    bool m_fitting = false;         // ShowWhole is setting the ranges
    mutable QCPColorGradient m_gradient; // its colour look-up fills a table on first use
    QString m_hover;                     // the text last handed to OnHover
};
