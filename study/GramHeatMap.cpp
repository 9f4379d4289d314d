/*
 * Paints the differences of a matrix into an off-screen image and answers pointer events against
 * the same geometry. SetMatrix finds the range of the scale, then Render lays out the rectangles,
 * fills the cells and draws the labels and the bar; a resize repeats Render with the range kept.
 * Painting just copies the finished image, so a new matrix or size has to pass through Render
 * before it shows. IndexAt ties pixels to cells for drawing and hit tests alike, and mouse events
 * go through CellAt to the two callbacks.
 */
#include "GramHeatMap.h"

#include "Forms.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kBarWidth = 18;
constexpr int kSwatchSize = 14;

// Viridis (matplotlib's perceptually uniform map, public domain) at t = 0, 0.1, …, 1: lightness
// rises evenly from dark purple to yellow, so equal steps of lg|G − E| look equal.
constexpr std::array<QRgb, 11> kViridis = {
    0x440154, 0x482475, 0x414487, 0x355f8d, 0x2a788e, 0x21918c,
    0x22a884, 0x44bf70, 0x7ad151, 0xbddf26, 0xfde725,
};

// Outside the scale: neither dark nor yellow-green, and named in the bar.
constexpr QRgb kExactColor = 0xffc8c8c8;
QString ExactName() {
    return QCoreApplication::translate("TGramHeatMap", "серый: G = E точно");
}
QString BarTitle() {
    return QCoreApplication::translate("TGramHeatMap", "lg|G − E|");
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The steps the index labels may take: 1, 2, 5, 10, 20, 50, …
int LabelStep(double cellPixels, int labelPixels) {
    for (int step = 1;; step *= 10) {
        for (int factor : {1, 2, 5}) {
            if (cellPixels * step * factor >= labelPixels) {
                return step * factor;
            }
        }
    }
}

} // namespace

TGramHeatMap::TGramHeatMap(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // report nothing.
    setMouseTracking(true);
    setMinimumSize(240, 200);
    // Qt no longer erases the background, so the image must cover the whole widget; Render makes
    // it that size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRgb TGramHeatMap::ExactColor() {
    return kExactColor;
}

// Interpolates linearly between neighbouring table entries, clamping t first. For t = 0.25 the
// position is 2.5, halfway between entries 2 and 3, so red 65 and 53 give 59.
QRgb TGramHeatMap::ScaleColor(double t) {
    const double at = std::clamp(t, 0.0, 1.0) * static_cast<double>(kViridis.size() - 1);
    // The lower entry stops at the last but one, so t = 1 gives i = 9 and f = 1 and i + 1 stays
    // inside the table.
    const std::size_t i = std::min(static_cast<std::size_t>(at), kViridis.size() - 2);
    const double f = at - static_cast<double>(i);
    auto mix = [f](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
    const QRgb a = kViridis[i];
    const QRgb b = kViridis[i + 1];
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

// The range is found once here and kept, since CellColor needs it for each cell it colors. It must
// be ready before Render.
void TGramHeatMap::SetMatrix(std::shared_ptr<const TGramMatrix> matrix) {
    m_matrix = std::move(matrix);
    m_range.reset();
    if (m_matrix) {
        for (std::size_t i = 0; i < m_matrix->Values.size(); ++i) {
            const long double difference = m_matrix->Values[i] - m_matrix->Exact[i];
            // The logarithm of 0 is minus infinity and would stretch the scale without limit, so
            // exact cells stay out of the range.
            if (difference == 0) {
                continue;
            }
            const double level = static_cast<double>(std::log10(std::fabs(difference)));
            if (!m_range) {
                m_range = TRange{level, level};
            }
            m_range->Low = std::min(m_range->Low, level);
            m_range->High = std::max(m_range->High, level);
        }
    }
    Render();
    update();
}

// Indices start at 0, so MaxIndex = 16 gives 17 rows and columns. Without a matrix the order is 0,
// which callers must not divide by.
std::int32_t TGramHeatMap::Order() const {
    return m_matrix ? m_matrix->MaxIndex + 1 : 0;
}

// Needs a matrix and indices inside it. Reading m_range is valid past the exact case, because one
// nonzero difference is enough for SetMatrix to have set it.
QRgb TGramHeatMap::CellColor(std::int32_t n, std::int32_t m) const {
    const long double difference = m_matrix->Value(n, m) - m_matrix->ExactValue(n, m);
    if (difference == 0) {
        return kExactColor;
    }
    const double level = static_cast<double>(std::log10(std::fabs(difference)));
    const double span = m_range->High - m_range->Low;
    // When all inexact cells share one level the span is 0; they take the top color instead of
    // dividing by 0.
    return ScaleColor(span > 0 ? (level - m_range->Low) / span : 1.0);
}

QString TGramHeatMap::CellText(std::int32_t n, std::int32_t m) const {
    const long double value = m_matrix->Value(n, m);
    const long double exact = m_matrix->ExactValue(n, m);
    return QCoreApplication::translate("TGramHeatMap",
                                       "N = %1, M = %2\nвычислено: %3\nточно: %4\nразность: %5")
        .arg(n)
        .arg(m)
        .arg(Text(FloatToStr(value)), Text(FloatToStr(exact)), Text(FloatToStr(value - exact)));
}

// Room for the labels on the top and left, the bar and its texts on the right; the map takes the
// largest square left, a whole number of pixels per cell when each cell gets one or more.
void TGramHeatMap::Layout() {
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("512")) + kGap;
    const int labelHeight = metrics.height() + 2;
    const int barColumn =
        kGap * 2 + std::max({kBarWidth + kGap + metrics.horizontalAdvance(QStringLiteral("-00.0")),
                             metrics.horizontalAdvance(BarTitle()),
                             kSwatchSize + kGap + metrics.horizontalAdvance(ExactName())});
    const int left = kMargin + labelWidth;
    const int top = kMargin + labelHeight;
    int side = std::min(width() - left - barColumn - kMargin, height() - top - kMargin);
    side = std::max(side, 0);
    // For 500 pixels and order 17 the remainder is 7, so the side becomes 493 and each cell 29
    // pixels. With fewer pixels than cells the side is kept, as rounding down would make it 0, and
    // some cells get no pixel.
    if (Order() > 0 && side >= Order()) {
        side -= side % Order();
    }
    m_map = QRect(left, top, side, side);

    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to reach the first one
    // outside.
    const int barLeft = m_map.right() + 1 + kGap * 2;
    const int legend = metrics.height() + kGap;
    m_swatch = QRect(barLeft, m_map.bottom() + 1 - kSwatchSize, kSwatchSize, kSwatchSize);
    // One legend height is left above for the title and room below for the swatch and its text; a
    // small map gives a bar of height 0, which DrawColorBar skips.
    m_bar = QRect(barLeft, top + legend, kBarWidth, std::max(side - 2 * legend - kGap, 0));
}

void TGramHeatMap::Render() {
    // A widget of zero size would give a null image, which QPainter cannot paint on, so the image
    // has at least one pixel.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    // The rectangles must be current before the emptiness test and the drawing below read them.
    Layout();
    if (!m_matrix || m_map.isEmpty()) {
        QPainter painter(&m_image);
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.drawText(m_image.rect(), Qt::AlignCenter,
                         QCoreApplication::translate("TGramHeatMap", "Нажмите «Выполнить»"));
        return;
    }
    // DrawMap writes the pixels directly, so it finishes before a painter is opened on the same
    // image; labels and bar then go on top.
    DrawMap(m_image);
    QPainter painter(&m_image);
    painter.setFont(font());
    DrawLabels(painter);
    DrawColorBar(painter);
}

// Rounds offset * order / side down, multiplying in 64 bits to avoid overflow. With 4 cells on 3
// pixels, offsets 0, 1, 2 give cells 0, 1, 2 and cell 3 has no pixel. The map must not be empty,
// as its width is the divisor.
std::int32_t TGramHeatMap::IndexAt(int offset) const {
    return static_cast<std::int32_t>(static_cast<long long>(offset) * Order() / m_map.width());
}

void TGramHeatMap::DrawMap(QImage& image) const {
    // One color per cell, then spread over the pixels by the hit test's own rule.
    const std::int32_t order = Order();
    std::vector<QRgb> colors(static_cast<std::size_t>(order) * static_cast<std::size_t>(order));
    for (std::int32_t n = 0; n < order; ++n) {
        for (std::int32_t m = 0; m < order; ++m) {
            colors[static_cast<std::size_t>(n * order + m)] = CellColor(n, m);
        }
    }
    // The map is square, so one table of indices serves both the columns and the rows.
    std::vector<std::int32_t> index(static_cast<std::size_t>(m_map.width()));
    for (int i = 0; i < m_map.width(); ++i) {
        index[static_cast<std::size_t>(i)] = IndexAt(i);
    }
    for (int y = 0; y < m_map.height(); ++y) {
        // The cast relies on Format_RGB32, which stores one 32-bit QRgb per pixel; the line starts
        // at the image's left edge, so the map's offset is added.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(m_map.top() + y)) + m_map.left();
        const QRgb* row = colors.data() + index[static_cast<std::size_t>(y)] * order;
        for (int x = 0; x < m_map.width(); ++x) {
            line[x] = row[index[static_cast<std::size_t>(x)]];
        }
    }
}

void TGramHeatMap::DrawLabels(QPainter& painter) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const double cell = static_cast<double>(m_map.width()) / Order();
    painter.setPen(Qt::black);
    // The last index has the most digits, so its width plus 4 pixels of space is enough for the
    // other column labels too.
    const int columnStep =
        LabelStep(cell, metrics.horizontalAdvance(QString::number(Order() - 1)) + 4);
    for (std::int32_t m = 0; m < Order(); m += columnStep) {
        const int centre = m_map.left() + static_cast<int>((m + 0.5) * cell);
        const QRect box(centre - 30, kMargin, 60, m_map.top() - kMargin);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m));
    }
    const int rowStep = LabelStep(cell, metrics.height());
    for (std::int32_t n = 0; n < Order(); n += rowStep) {
        const int centre = m_map.top() + static_cast<int>((n + 0.5) * cell);
        // The box is two text heights tall around the middle of the row, so the text is centred on
        // the cell even when the cell is lower than the text.
        const QRect box(kMargin, centre - metrics.height(), m_map.left() - kMargin - kGap / 2,
                        2 * metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(n));
    }
    painter.drawText(QRect(0, 0, m_map.left(), m_map.top()), Qt::AlignCenter,
                     QStringLiteral("N\\M"));
}

void TGramHeatMap::DrawColorBar(QPainter& painter) const {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(Qt::black);
    painter.drawText(QRect(m_bar.left(), m_map.top(), width() - m_bar.left(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, BarTitle());
    // The height minus 1 is a divisor below, so a bar of one row or none is not drawn.
    if (m_bar.height() > 1) {
        for (int y = 0; y < m_bar.height(); ++y) {
            // The top row gets t = 1 and the bottom row t = 0: in a bar 101 pixels high, row 25
            // gets 0.75.
            const double t = 1.0 - static_cast<double>(y) / (m_bar.height() - 1);
            painter.fillRect(QRect(m_bar.left(), m_bar.top() + y, m_bar.width(), 1),
                             QColor::fromRgb(ScaleColor(t)));
        }
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk to stay on the bar.
        painter.drawRect(m_bar.adjusted(0, 0, -1, -1));
        const int textLeft = m_bar.right() + 1 + kGap;
        const QRect top(textLeft, m_bar.top(), width() - textLeft, metrics.height());
        const QRect bottom(textLeft, m_bar.bottom() + 1 - metrics.height(), width() - textLeft,
                           metrics.height());
        if (m_range) {
            painter.drawText(top, Qt::AlignLeft | Qt::AlignTop,
                             Text(Format("%.1f", m_range->High)));
            painter.drawText(bottom, Qt::AlignLeft | Qt::AlignBottom,
                             Text(Format("%.1f", m_range->Low)));
        } else {
            // Without a range all cells are exact and the scale has no ends to name.
            painter.drawText(top, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("—"));
        }
    }
    painter.fillRect(m_swatch, QColor::fromRgb(kExactColor));
    painter.drawRect(m_swatch.adjusted(0, 0, -1, -1));
    // The box extends one text height above and below the swatch, so a font taller than the swatch
    // is not clipped.
    painter.drawText(QRect(m_swatch.right() + 1 + kGap, m_swatch.top() - metrics.height(),
                           width() - m_swatch.right(), m_swatch.height() + 2 * metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ExactName());
}

std::optional<TGramHeatMap::TCell> TGramHeatMap::CellAt(QPoint point) const {
    if (!m_matrix || !m_map.contains(point)) {
        return std::nullopt;
    }
    // The vertical offset gives N and the horizontal one M, since rows run down.
    return TCell{IndexAt(point.y() - m_map.top()), IndexAt(point.x() - m_map.left())};
}

QRect TGramHeatMap::CellRect(std::int32_t n, std::int32_t m) const {
    if (!m_matrix || m_map.isEmpty() || n < 0 || m < 0 || n >= Order() || m >= Order()) {
        return {};
    }
    // The pixels whose index is the cell's: from the first such offset to the next cell's.
    auto first = [this](std::int32_t index) {
        int offset = static_cast<int>(static_cast<long long>(index) * m_map.width() / Order());
        while (offset < m_map.width() && IndexAt(offset) < index) {
            ++offset;
        }
        return offset;
    };
    const int x0 = first(m);
    const int y0 = first(n);
    return QRect(m_map.left() + x0, m_map.top() + y0, first(m + 1) - x0, first(n + 1) - y0);
}

// OnHover is called when the text changes, not on each move within a cell. The new text is stored
// before the call.
void TGramHeatMap::Hover(const QString& text) {
    setToolTip(text);
    if (text != m_hover) {
        m_hover = text;
        if (OnHover) {
            OnHover(text);
        }
    }
}

void TGramHeatMap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

void TGramHeatMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Render();
}

void TGramHeatMap::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<TCell> cell = CellAt(event->position().toPoint());
    Hover(cell ? CellText(cell->N, cell->M) : QString());
    QWidget::mouseMoveEvent(event);
}

void TGramHeatMap::leaveEvent(QEvent* event) {
    Hover(QString());
    QWidget::leaveEvent(event);
}

void TGramHeatMap::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<TCell> cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell || !OnCellDoubleClick) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The copy keeps the callable alive while it runs, even if OnCellDoubleClick is assigned anew
    // meanwhile.
    const auto handler = OnCellDoubleClick;
    TApplication::Guard([&] { handler(cell->N, cell->M); });
}
