// A heat map of a Gram matrix: one square cell per pair (N down, M across) colored by
// lg|G − E| on a perceptually uniform scale, index labels along the top and left edges and a
// color bar on the right naming its range and the color of exact cells. The picture is a QImage
// as large as the widget, drawn again when the widget or the matrix changes.
#pragma once

#include "GramMatrix.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class TGramHeatMap : public QWidget {
  public:
    explicit TGramHeatMap(QWidget* parent = nullptr);

    // Shows the matrix; null shows nothing.
    void SetMatrix(std::shared_ptr<const TGramMatrix> matrix);
    const std::shared_ptr<const TGramMatrix>& Matrix() const { return m_matrix; }

    // The picture as shown, color bar included.
    const QImage& Image() const { return m_image; }

    // The cell (N, M) under a point of the widget; nothing outside the map.
    struct TCell {
        std::int32_t N = 0;
        std::int32_t M = 0;
    };
    std::optional<TCell> CellAt(QPoint point) const;
    // The pixels of a cell; empty when the matrix has none such or the map has no room.
    QRect CellRect(std::int32_t n, std::int32_t m) const;
    // N, M, the computed value, the exact value and their difference, as the check shows them.
    QString CellText(std::int32_t n, std::int32_t m) const;

    // The color of a cell whose difference is exactly 0, and the scale's color at t in [0, 1]
    // (0 the smallest difference of the matrix, 1 the largest).
    static QRgb ExactColor();
    static QRgb ScaleColor(double t);
    // The color the map gives the cell.
    QRgb CellColor(std::int32_t n, std::int32_t m) const;
    // lg|G − E| over the cells where G ≠ E; nothing when every cell is exact.
    struct TRange {
        double Low = 0;
        double High = 0;
    };
    std::optional<TRange> Range() const { return m_range; }

    // A double click on a cell.
    std::function<void(std::int32_t n, std::int32_t m)> OnCellDoubleClick;
    // The pointer moved onto a cell (its text) or off the map (an empty text).
    std::function<void(const QString& text)> OnHover;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Render();
    void Layout();
    void DrawMap(QImage& image) const;
    void DrawLabels(QPainter& painter) const;
    void DrawColorBar(QPainter& painter) const;
    std::int32_t Order() const;
    // The cell index of an offset into the map's side: the same rule for drawing and hit tests.
    std::int32_t IndexAt(int offset) const;
    void Hover(const QString& text);

    std::shared_ptr<const TGramMatrix> m_matrix;
    std::optional<TRange> m_range;
    QImage m_image;
    QRect m_map;     // the square of the cells
    QRect m_bar;     // the color gradient
    QRect m_swatch;  // the color of exact cells
    QString m_hover; // the text last handed to OnHover
};
