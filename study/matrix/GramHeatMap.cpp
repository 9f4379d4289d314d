/*
 * Draws the matrix as a colour map of lg|G − E|, one cell per index pair. SetMatrix computes every
 * level once, fills the map's data and notes the smallest and largest level in m_range; ScaleRange
 * turns that and the chosen scale into the colour span used by the map, the colour bar and
 * CellColor alike. The view has its own state: m_whole says the entire matrix is fitted, and the
 * range handler drops it on a change made while m_fitting is off, so a resize refits only an
 * untouched view. Pointer events go through CellAt, which maps pixels back to indices, and end in
 * the two callbacks.
 */
#include "GramHeatMap.h"

#include "ChartFiles.h"
#include "FileSaver.h"
#include "Forms.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Viridis (matplotlib's perceptually uniform map, public domain) at t = 0, 0.1, …, 1: lightness
// rises evenly from dark purple to yellow, so equal steps of lg|G − E| look equal.
constexpr std::array<QRgb, 11> kViridis = {
    0x440154, 0x482475, 0x414487, 0x355f8d, 0x2a788e, 0x21918c,
    0x22a884, 0x44bf70, 0x7ad151, 0xbddf26, 0xfde725,
};

// Outside the scale: neither dark nor yellow-green, and named in the legend.
constexpr QRgb kExactColor = 0xffc8c8c8;

// The absolute scale: from far below the 80-bit rounding of numbers about 1 (lg 2⁻⁶³ ≈ −19) to a
// difference as large as the values themselves.
constexpr double kAbsoluteLow = -20;
constexpr double kAbsoluteHigh = 0;

const QString kScaleKey = QStringLiteral("matrix/colorScale");

QCPColorGradient Viridis() {
    QCPColorGradient gradient;
    gradient.clearColorStops();
    for (std::size_t i = 0; i < kViridis.size(); ++i) {
        // The stops are spread evenly over [0, 1]: with 11 colours, i = 3 lands at 3 / 10 = 0.3.
        gradient.setColorStopAt(static_cast<double>(i) / (kViridis.size() - 1),
                                QColor::fromRgb(kViridis[i]));
    }
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    gradient.setNanHandling(QCPColorGradient::nhNanColor);
    gradient.setNanColor(QColor::fromRgb(kExactColor));
    return gradient;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// lg|d|, and NaN (drawn in the grey of exact cells) for d = 0.
double Level(long double difference) {
    // log10(0) is minus infinity, which would drag the lower end of the relative scale with it;
    // NaN lets SetMatrix leave the cell out of the range. A difference of 1e-5 gives −5. The
    // argument stays long double until the logarithm is taken.
    return difference == 0 ? std::numeric_limits<double>::quiet_NaN()
                           : static_cast<double>(std::log10(std::fabs(difference)));
}

// Index labels at whole numbers only, as many as fit.
QSharedPointer<QCPAxisTickerFixed> IndexTicker() {
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(1);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    return ticker;
}

} // namespace

TGramHeatMap::TGramHeatMap(QWidget* parent) : QCustomPlot(parent), m_gradient(Viridis()) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // report no cells.
    setMouseTracking(true);
    setMinimumSize(240, 200);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    // M across the top, N down the left side, as a matrix is written.
    xAxis->setVisible(false);
    xAxis2->setVisible(true);
    xAxis2->setLabel(QStringLiteral("M"));
    yAxis->setLabel(QStringLiteral("N"));
    yAxis->setRangeReversed(true);
    for (QCPAxis* axis : {xAxis2, yAxis}) {
        axis->setTicker(IndexTicker());
        axis->grid()->setVisible(false);
    }
    // Dragging and zooming act on xAxis and yAxis by default; the map hangs on xAxis2, so both
    // must be redirected to it.
    axisRect()->setRangeDragAxes(xAxis2, yAxis);
    axisRect()->setRangeZoomAxes(xAxis2, yAxis);
    // The flag can only be kept or dropped here: a range set by FitWhole leaves it alone, one set
    // by the wheel or a drag clears it.
    connect(xAxis2, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { m_whole = m_whole && m_fitting; });

    m_cells = new QCPColorMap(xAxis2, yAxis);
    m_cells->setInterpolate(false);
    m_cells->setName(QStringLiteral("lg|G − E|"));
    // The plot lists a new plottable in its legend by itself; the map is explained by the colour
    // bar, so its entry is removed.
    m_cells->removeFromLegend();
    m_colorScale = new QCPColorScale(this);
    m_colorScale->setType(QCPAxis::atRight);
    m_colorScale->setLabel(QCoreApplication::translate("TGramHeatMap", "lg|G − E|"));
    m_colorScale->setGradient(m_gradient);
    m_colorScale->setRangeDrag(false);
    m_colorScale->setRangeZoom(false);
    // Once linked, the map follows the data range of the colour scale, which is why ApplyScale
    // sets it on the scale alone.
    m_cells->setColorScale(m_colorScale);
    m_cells->setGradient(m_gradient);
    plotLayout()->addElement(0, 1, m_colorScale);
    // The shared margin group keeps the colour bar's top and bottom level with those of the map.
    auto* margins = new QCPMarginGroup(this);
    axisRect()->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
    m_colorScale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);

    // Below the map: the grey of exact cells, which the colour scale does not hold.
    m_exact = addGraph(xAxis2, yAxis);
    // This graph gets no data here; it serves to put a grey square and its text into the legend.
    m_exact->setLineStyle(QCPGraph::lsNone);
    m_exact->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(Qt::black),
                                             QBrush(QColor::fromRgb(kExactColor)), 12));
    m_exact->setName(QCoreApplication::translate("TGramHeatMap", "серый: G = E точно"));
    // The legend moves from its default place inside the plot area to a row of its own, and the
    // tiny stretch factor (it must be above zero) leaves nearly all the height to the map.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(1, 0, legend);
    plotLayout()->setRowStretchFactor(1, 0.001);
    legend->setBorderPen(Qt::NoPen);
    legend->setVisible(true);

    m_empty = new QCPItemText(this);
    m_empty->setClipToAxisRect(false);
    // Ratios of the axis rectangle keep the text in the middle whatever the axis ranges are.
    m_empty->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_empty->position->setCoords(0.5, 0.5);
    m_empty->setText(QCoreApplication::translate("TGramHeatMap", "Нажмите «Выполнить»"));

    // The scale must be read before SetMatrix, which applies it while setting up the empty state.
    m_scale = KeptScale();
    SetMatrix(nullptr);
}

TGramHeatMap::TScale TGramHeatMap::KeptScale() {
    // A missing or unknown value counts as relative, so the first start needs no stored setting.
    return StudySettings().value(kScaleKey).toString() == QLatin1String("absolute")
               ? TScale::Absolute
               : TScale::Relative;
}

void TGramHeatMap::KeepScale(TScale scale) {
    StudySettings().setValue(kScaleKey, scale == TScale::Absolute ? QStringLiteral("absolute")
                                                                  : QStringLiteral("relative"));
}

QRgb TGramHeatMap::ExactColor() {
    return kExactColor;
}

// A t outside [0, 1] takes the colour of the nearer end, so 1.3 gives that of 1. The mask forces
// full opacity.
QRgb TGramHeatMap::ScaleColor(double t) const {
    return m_gradient.color(std::clamp(t, 0.0, 1.0), QCPRange(0, 1)) | 0xff000000;
}

// Indices start at 0, so MaxIndex = 16 gives 17 rows and columns; 0 stands for no matrix.
std::int32_t TGramHeatMap::Order() const {
    return m_matrix ? m_matrix->MaxIndex + 1 : 0;
}

void TGramHeatMap::SetMatrix(std::shared_ptr<const TGramMatrix> matrix) {
    m_matrix = std::move(matrix);
    m_range.reset();
    const std::int32_t order = std::max(Order(), 1);
    // The ranges name cell centres, not edges: for order 17 they run from 0 to 16, so cell m is
    // centred on coordinate m and reaches half a unit to each side. CellAt and CellRect rely on
    // this. Without a matrix a single NaN cell is built.
    auto* cells = new QCPColorMapData(order, order, QCPRange(0, order - 1), QCPRange(0, order - 1));
    cells->fill(std::numeric_limits<double>::quiet_NaN());
    for (std::int32_t n = 0; n < Order(); ++n) {
        for (std::int32_t m = 0; m < Order(); ++m) {
            const double level = Level(m_matrix->Value(n, m) - m_matrix->ExactValue(n, m));
            // The map's key is the column and its value the row, hence M before N, the reverse of
            // Value(n, m).
            cells->setCell(m, n, level);
            if (std::isnan(level)) {
                continue;
            }
            if (!m_range) {
                m_range = TRange{level, level};
            }
            m_range->Low = std::min(m_range->Low, level);
            m_range->High = std::max(m_range->High, level);
        }
    }
    // The colour map takes ownership of the data and deletes the previous one.
    m_cells->setData(cells);
    m_cells->setVisible(m_matrix != nullptr);
    m_colorScale->setVisible(m_matrix != nullptr);
    m_exact->addToLegend();
    legend->setVisible(m_matrix != nullptr);
    m_empty->setVisible(m_matrix == nullptr);
    xAxis2->setTickLabels(m_matrix != nullptr);
    yAxis->setTickLabels(m_matrix != nullptr);
    // m_range is complete by now, and the scale is set before ShowWhole redraws, so one drawing
    // shows both.
    ApplyScale();
    ShowWhole();
}

// Levels from −18 to −3 give exactly that span on the relative scale. A single level of −16 gives
// −17 to −16, since a span of zero width could not place a colour. With no level at all the
// absolute span stands in.
QCPRange TGramHeatMap::ScaleRange() const {
    if (m_scale == TScale::Absolute) {
        return QCPRange(kAbsoluteLow, kAbsoluteHigh);
    }
    if (!m_range) {
        return QCPRange(kAbsoluteLow, kAbsoluteHigh);
    }
    // One level only: the whole matrix takes the upper end, as the largest difference does.
    return m_range->High > m_range->Low ? QCPRange(m_range->Low, m_range->High)
                                        : QCPRange(m_range->High - 1, m_range->High);
}

// The axis ranges are left alone, so a zoomed view survives the change. Storing the choice is left
// to the caller.
void TGramHeatMap::SetScale(TScale scale) {
    m_scale = scale;
    ApplyScale();
    replot();
}

void TGramHeatMap::ApplyScale() {
    m_colorScale->setDataRange(ScaleRange());
}

// Needs a matrix and indices within its order. It goes through the same Level and ScaleRange as
// the map, so the two agree; a level beyond the span, such as −25 on the absolute scale, takes the
// colour of the nearer end.
QRgb TGramHeatMap::CellColor(std::int32_t n, std::int32_t m) const {
    const double level = Level(m_matrix->Value(n, m) - m_matrix->ExactValue(n, m));
    if (std::isnan(level)) {
        return kExactColor;
    }
    return m_gradient.color(level, ScaleRange()) | 0xff000000;
}

// Needs a matrix and indices within its order, which mouseMoveEvent gets from CellAt.
QString TGramHeatMap::CellText(std::int32_t n, std::int32_t m) const {
    const long double value = m_matrix->Value(n, m);
    const long double exact = m_matrix->ExactValue(n, m);
    return QCoreApplication::translate("TGramHeatMap",
                                       "N = %1, M = %2\nвычислено: %3\nточно: %4\nразность: %5")
        .arg(n)
        .arg(m)
        .arg(Text(FloatToStr(value)), Text(FloatToStr(exact)), Text(FloatToStr(value - exact)));
}

void TGramHeatMap::ShowWhole() {
    FitWhole();
    replot();
}

void TGramHeatMap::FitWhole() {
    m_fitting = true;
    // The edges lie half a unit outside the outer centres: order 17 spans −0.5 to 16.5.
    const double high = std::max(Order(), 1) - 0.5;
    xAxis2->setRange(-0.5, high);
    yAxis->setRange(-0.5, high);
    // Square cells: the longer side of the plot takes a wider range.
    updateLayout();
    // The rectangle reflects the current viewport only after the layout pass above, and the choice
    // of axis depends on its shape.
    const QRect rect = axisRect()->rect();
    if (rect.width() > rect.height()) {
        // The range widens about its centre until one unit is equally long on both axes. For order
        // 17 on 800 × 400 pixels, M goes from 17 units to 34, that is from −9 to 25.
        xAxis2->setScaleRatio(yAxis, 1);
    } else if (rect.height() > rect.width()) {
        yAxis->setScaleRatio(xAxis2, 1);
    }
    m_fitting = false;
    // Set outright, because the range handler cannot raise the flag again after a zoom.
    m_whole = true;
}

QImage TGramHeatMap::Image() {
    return toPixmap().toImage();
}

void TGramHeatMap::Save(const QString& path, QSize size) {
    // The whole matrix is fitted to the picture's size, square cells included; a zoomed view is
    // saved as it is shown. The screen keeps its view either way.
    const QRect shown = viewport();
    const bool whole = m_whole;
    const QCPRange x = xAxis2->range();
    const QCPRange y = yAxis->range();
    if (whole) {
        // The fit depends on the viewport's proportions, so it is made at the picture's size; the
        // viewport then goes back while the fitted ranges stay for SaveChart.
        setViewport(QRect(QPoint(0, 0), size));
        FitWhole();
        setViewport(shown);
    }
    const auto restore = [&] {
        xAxis2->setRange(x);
        yAxis->setRange(y);
        // Comes after the ranges, since setting the M range fires the handler that clears the
        // flag.
        m_whole = whole;
        updateLayout();
    };
    try {
        SaveChart(*this, size, path);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

std::optional<TGramHeatMap::TCell> TGramHeatMap::CellAt(QPoint point) const {
    if (!m_matrix || !axisRect()->rect().contains(point)) {
        return std::nullopt;
    }
    // Cell 3 covers 2.5 to 3.5, so rounding finds the index. The bounds are checked on the
    // doubles, before the cast, as a coordinate too large for 32 bits could not be converted.
    const double m = std::round(xAxis2->pixelToCoord(point.x()));
    const double n = std::round(yAxis->pixelToCoord(point.y()));
    if (m < 0 || n < 0 || m >= Order() || n >= Order()) {
        return std::nullopt;
    }
    return TCell{static_cast<std::int32_t>(n), static_cast<std::int32_t>(m)};
}

QRect TGramHeatMap::CellRect(std::int32_t n, std::int32_t m) const {
    if (!m_matrix || n < 0 || m < 0 || n >= Order() || m >= Order()) {
        return {};
    }
    const QPointF a(xAxis2->coordToPixel(m - 0.5), yAxis->coordToPixel(n - 0.5));
    const QPointF b(xAxis2->coordToPixel(m + 0.5), yAxis->coordToPixel(n + 0.5));
    // The rectangle is widened to whole pixels and then clipped, so a cell scrolled out of view
    // comes back empty.
    return QRectF(a, b).normalized().toAlignedRect().intersected(axisRect()->rect());
}

void TGramHeatMap::Hover(const QString& text) {
    setToolTip(text);
    // OnHover is called only when the text changes, so moving within one cell does not repeat it.
    if (text != m_hover) {
        m_hover = text;
        if (OnHover) {
            OnHover(text);
        }
    }
}

void TGramHeatMap::resizeEvent(QResizeEvent* event) {
    // The base class first adapts the viewport to the new size, which the fit then uses.
    QCustomPlot::resizeEvent(event);
    if (m_whole) {
        ShowWhole();
    }
}

void TGramHeatMap::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    const std::optional<TCell> cell = CellAt(event->position().toPoint());
    Hover(cell ? CellText(cell->N, cell->M) : QString());
}

void TGramHeatMap::leaveEvent(QEvent* event) {
    // No move event follows once the pointer has left, so the last cell would otherwise stay
    // named.
    Hover(QString());
    QCustomPlot::leaveEvent(event);
}

void TGramHeatMap::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const std::optional<TCell> cell = CellAt(event->position().toPoint());
    if (!cell) {
        ShowWhole();
        return;
    }
    if (OnCellDoubleClick) {
        // The copy keeps the callable alive should the call itself replace OnCellDoubleClick.
        const auto handler = OnCellDoubleClick;
        TApplication::Guard([&] { handler(cell->N, cell->M); });
    }
}
