/*
 * Wraps Qt widgets in a small interface of properties and std::function handlers. Setters turn
 * std::string and TColor into Qt values and repaint or resize the control where the change calls
 * for it; Qt events become handler calls, run through TApplication::Guard on a copy of the
 * handler. The image draws through a canvas made on first use, which writes to a bitmap and a
 * drawing list; its changes schedule a repaint, and the paint event copies the damaged part of the
 * bitmap. Readers of the pixels or the list settle the canvas first.
 */
#include "Controls.h"

#include "Forms.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

void SetBackground(QWidget* widget, QPalette::ColorRole role, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(ColorToRgb(color)));
    widget->setPalette(palette);
}

TShiftState ShiftOf(const QMouseEvent* event) {
    const Qt::KeyboardModifiers keys = event->modifiers();
    const Qt::MouseButtons buttons = event->buttons();
    const struct {
        bool on;
        TShiftStateFlag flag;
    } flags[] = {
        {keys.testFlag(Qt::ShiftModifier), ssShift},
        {keys.testFlag(Qt::AltModifier), ssAlt},
        {keys.testFlag(Qt::ControlModifier), ssCtrl},
        {buttons.testFlag(Qt::LeftButton), ssLeft},
        {buttons.testFlag(Qt::RightButton), ssRight},
        {buttons.testFlag(Qt::MiddleButton), ssMiddle},
    };
    // Flags combine as bits: Shift with the left button down gives 1 | 8 = 9. On a release Qt has
    // already dropped the released button from buttons(), so its flag is missing there.
    TShiftState shift = 0;
    for (const auto& f : flags) {
        if (f.on) {
            shift |= f.flag;
        }
    }
    return shift;
}

// False for buttons the classic events do not know (back, forward, ...).
bool ButtonOf(Qt::MouseButton qtButton, TMouseButton& button) {
    switch (qtButton) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

// The pixel under the pointer; outside the widget too (negative, or at or beyond its size).
QPoint PixelOf(const QMouseEvent* event) {
    const QPointF position = event->position();
    // Rounded down, not toward zero: x = −0.5 lies left of the widget and must give −1, where a
    // plain cast would give column 0.
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

} // namespace

// --- TPanel ---

TPanel::TPanel(QWidget* parent) : TControl<QFrame>(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

std::string TPanel::Caption() const {
    return m_caption;
}

void TPanel::SetCaption(const std::string& caption) {
    m_caption = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!m_caption.empty()) {
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, ToQt(m_caption));
    }
}

// --- TLabel, TStaticText ---

TCaptionControl::TCaptionControl(QWidget* parent) : TControl<QLabel>(parent) {
    // QLabel would otherwise guess the format and render a caption that looks like markup as rich
    // text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TCaptionControl::Caption() const {
    return text().toStdString();
}

void TCaptionControl::SetCaption(const std::string& caption) {
    setText(ToQt(caption));
    if (m_autoSize) {
        adjustSize();
    }
}

void TCaptionControl::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    if (m_autoSize) {
        adjustSize();
    }
}

void TCaptionControl::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_autoSize) {
        adjustSize();
    }
}

TStaticText::TStaticText(QWidget* parent) : TCaptionControl(parent) {
    // A child widget leaves its background to its parent by default; without this the Window color
    // set below would not show.
    setAutoFillBackground(true);
    SetColor(m_color);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style) {
    m_borderStyle = style;
    switch (style) {
    case sbsNone:
        setFrameStyle(QFrame::NoFrame);
        break;
    case sbsSingle:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case sbsSunken:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(1);
    if (AutoSize()) {
        adjustSize();
    }
}

void TStaticText::SetColor(TColor color) {
    m_color = color;
    SetBackground(this, QPalette::Window, color);
}

// --- TEdit ---

TEdit::TEdit(QWidget* parent) : TControl<QLineEdit>(parent) {
    SetColor(m_color);
}

std::string TEdit::Text() const {
    return text().toStdString();
}

void TEdit::SetText(const std::string& text) {
    setText(ToQt(text));
}

void TEdit::SetColor(TColor color) {
    m_color = color;
    SetBackground(this, QPalette::Base, color);
}

// --- TComboBox ---

TComboBox::TComboBox(QWidget* parent) : TControl<QComboBox>(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays what the box holds: no inline completion to an item's text.
    setCompleter(nullptr);
    // Both signals are needed: typing can change the text while the index stays, and a pick
    // between two items of equal text changes the index alone.
    connect(this, &QComboBox::editTextChanged, this, [this] { SyncItemIndex(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { SyncItemIndex(); });
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) {
        list.append(ToQt(item));
    }
    clear();
    addItems(list);
    SyncItemIndex();
}

std::string TComboBox::Item(int index) const {
    return itemText(index).toStdString();
}

void TComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        // Needed even when the index was −1 already: setCurrentIndex then changes nothing and
        // typed text would remain.
        setEditText(QString());
    } else {
        setCurrentIndex(index);
        setEditText(itemText(index)); // also when the index stays and the user typed over it
    }
    SyncItemIndex();
}

std::string TComboBox::Text() const {
    return currentText().toStdString();
}

void TComboBox::SetText(const std::string& text) {
    setEditText(ToQt(text));
    SyncItemIndex();
}

// The picked item while the text is still its text; otherwise the item the text names exactly,
// which then becomes the current item too (so that the arrow keys move on from it), or -1.
void TComboBox::SyncItemIndex() {
    const QString text = currentText();
    const int current = currentIndex();
    // The current item is tried first because items may repeat: in a, b, a with the third picked
    // this keeps 2, where the search below would give 0. It also ends the nested call that
    // setCurrentIndex causes through its signal.
    if (current >= 0 && itemText(current) == text) {
        m_itemIndex = current;
        return;
    }
    // With no match only m_itemIndex becomes −1; Qt's own current index stays on the item picked
    // before.
    m_itemIndex = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (m_itemIndex >= 0) {
        setCurrentIndex(m_itemIndex); // same text: the edit and its cursor stay as they are
    }
}

// --- TButton ---

TButton::TButton(QWidget* parent) : TControl<QPushButton>(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            const TNotifyEvent handler = OnClick; // the handler may replace OnClick
            TApplication::Guard(handler);
        }
    });
}

std::string TButton::Caption() const {
    return text().toStdString();
}

void TButton::SetCaption(const std::string& caption) {
    setText(ToQt(caption));
}

// --- TBevel ---

TBevel::TBevel(QWidget* parent) : TControl<QFrame>(parent) {
    SetShape(m_shape);
}

void TBevel::SetShape(TBevelShape shape) {
    m_shape = shape;
    switch (shape) {
    case bsBox:
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    case bsFrame:
        setFrameStyle(QFrame::Box | QFrame::Raised);
        break;
    case bsLowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(1);
}

// --- TImage ---

TImage::TImage(QWidget* parent) : TControl<QWidget>(parent) {}

// m_canvas is declared after m_drawing and so is destroyed before it, while the recording it
// points to still exists.
TImage::~TImage() = default;

// The widget's size at the first call fixes the bitmap's size; nothing here enlarges it later, so
// SetBounds belongs before the first use.
TCanvas& TImage::Canvas() {
    if (!m_canvas) {
        m_bitmap = QImage(std::max(width(), 0), std::max(height(), 0), QImage::Format_RGB32);
        m_bitmap.fill(Qt::white);
        m_canvas = std::make_unique<TCanvas>(m_bitmap);
        m_canvas->OnChange = [this] { ScheduleRepaint(); };
        m_canvas->Recording = &m_drawing;
    }
    return *m_canvas;
}

const QImage& TImage::Bitmap() const {
    if (m_canvas) {
        m_canvas->Settle();
    }
    return m_bitmap;
}

// Lines may still be on their way to the recording: they are in it once settled.
const TDisplayList& TImage::Drawing() const {
    if (m_canvas) {
        m_canvas->Settle();
    }
    return m_drawing;
}

// Frees nothing yet: the list only notes the wish, and its next Clear() gives the memory back and
// then keeps storage again. Settling first puts lines still on their way into the list before it
// is touched.
void TImage::ReleaseDrawingStorage() {
    if (m_canvas) {
        m_canvas->Settle();
    }
    m_drawing.ReleaseStorage();
}

// The list caps the request and swallows a failed allocation, after which it grows as it records.
// Settling first keeps pending lines from being recorded meanwhile.
void TImage::ReserveDrawing(std::size_t points) {
    if (m_canvas) {
        m_canvas->Settle();
    }
    m_drawing.Reserve(points);
}

// A hidden image is painted whole when it is shown; a pending repaint is cleared by the next
// paint event, whatever triggered it.
void TImage::ScheduleRepaint() {
    if (m_repaintPending || !isVisible()) {
        return;
    }
    m_repaintPending = true;
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    // Cleared before the early return as well: left set, it would make ScheduleRepaint turn away
    // later requests.
    m_repaintPending = false;
    // Only the overlap is copied: with a bitmap 200 wide and a damaged strip from 150 to 249,
    // columns 150 to 199. Before the canvas is first used the bitmap is null and nothing is
    // painted.
    const QRect area = event->rect() & m_bitmap.rect();
    if (area.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(area.topLeft(), Bitmap(), area);
}

bool TImage::ForwardButton(QMouseEvent* event, const TMouseEvent& handler) {
    TMouseButton button = mbLeft;
    if (!ButtonOf(event->button(), button)) {
        return false;
    }
    // Accepted even without a handler, so a known button does not travel on to the parent. For an
    // unknown one the caller passes the event to QWidget, which lets it propagate.
    event->accept();
    if (handler) {
        // A copy: the handler may replace itself while it runs.
        const TMouseEvent call = handler;
        const TShiftState shift = ShiftOf(event);
        const QPoint at = PixelOf(event);
        TApplication::Guard([&] { call(button, shift, at.x(), at.y()); });
    }
    return true;
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (!ForwardButton(event, OnMouseDown)) {
        QWidget::mousePressEvent(event);
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseMove) {
        const TMouseMoveEvent handler = OnMouseMove;
        const TShiftState shift = ShiftOf(event);
        const QPoint at = PixelOf(event);
        TApplication::Guard([&] { handler(shift, at.x(), at.y()); });
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!ForwardButton(event, OnMouseUp)) {
        QWidget::mouseReleaseEvent(event);
    }
}
