// Thin controls over Qt widgets, placed absolutely in pixels relative to the parent's client
// area. Each event handler runs under the application's default error handling (Forms.h).
#pragma once

#include "DisplayList.h"
#include "Graphics.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TNotifyEvent = std::function<void()>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
// The flags of a shift state: keys held and mouse buttons down.
enum TShiftStateFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};
using TMouseEvent = std::function<void(TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState, int x, int y)>;

enum TBevelShape { bsBox, bsFrame, bsLowered };
enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
enum TControlStyleFlag : unsigned { csClickEvents = 1 };
using TControlStyle = unsigned;

// Common properties of every control, mixed into a Qt widget class.
template <class QtWidget> class TControl : public QtWidget {
  public:
    explicit TControl(QWidget* parent) : QtWidget(parent) {}

    std::string Name() const { return this->objectName().toStdString(); }
    void SetName(const std::string& name) { this->setObjectName(QString::fromStdString(name)); }

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetBounds(int left, int top, int width, int height) {
        this->setGeometry(left, top, width, height);
    }

    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool visible) { this->setVisible(visible); }
    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }

    // The family keeps a sans fallback with Cyrillic glyphs for names the machine lacks.
    void SetFontName(const std::string& name) {
        QFont font = this->font();
        font.setFamilies(FontFamilies(name));
        font.setStyleHint(QFont::SansSerif);
        this->setFont(font);
    }
    void SetFontSize(int points) {
        if (points <= 0) {
            return;
        }
        QFont font = this->font();
        font.setPointSize(points);
        this->setFont(font);
    }
};

// A raised panel with an (empty by default) caption.
class TPanel : public TControl<QFrame> {
  public:
    explicit TPanel(QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string m_caption;
};

// A plain-text caption on a QLabel; with AutoSize the control's size follows its caption and font.
class TCaptionControl : public TControl<QLabel> {
  public:
    explicit TCaptionControl(QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    bool m_autoSize = true;
};

class TLabel : public TCaptionControl {
  public:
    explicit TLabel(QWidget* parent) : TCaptionControl(parent) {}
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    // The control the label names (its buddy), for keyboard and assistive technology.
    void SetFocusControl(QWidget* control) { setBuddy(control); }
};

class TStaticText : public TCaptionControl {
  public:
    explicit TStaticText(QWidget* parent);
    TStaticBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TStaticBorderStyle style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

  private:
    TStaticBorderStyle m_borderStyle = sbsNone;
    TColor m_color = clBtnFace;
};

class TEdit : public TControl<QLineEdit> {
  public:
    explicit TEdit(QWidget* parent);
    std::string Text() const;
    void SetText(const std::string& text);
    // The background color.
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

  private:
    TColor m_color = clWindow;
};

// An editable drop-down list: the user picks an item or types. ItemIndex is the picked item and
// -1 as soon as the text matches no item exactly.
class TComboBox : public TControl<QComboBox> {
  public:
    explicit TComboBox(QWidget* parent);
    void SetItems(const std::vector<std::string>& items);
    int ItemCount() const { return count(); }
    std::string Item(int index) const;
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    std::string Text() const;
    void SetText(const std::string& text);

  private:
    void SyncItemIndex();

    int m_itemIndex = -1;
};

class TButton : public TControl<QPushButton> {
  public:
    explicit TButton(QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    TNotifyEvent OnClick;
};

class TBevel : public TControl<QFrame> {
  public:
    explicit TBevel(QWidget* parent);
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TControlStyle ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(TControlStyle style) { m_controlStyle = style; }

  private:
    TBevelShape m_shape = bsBox;
    TControlStyle m_controlStyle = 0;
};

// An image showing an off-screen bitmap as large as the image, created the first time the canvas
// is used. Mouse events reach the handlers in image pixels, also outside the image while a button
// is held.
class TImage : public TControl<QWidget> {
  public:
    explicit TImage(QWidget* parent);
    ~TImage() override;

    TCanvas& Canvas();
    // The bitmap's width (0 before the canvas was first used).
    int PictureWidth() const { return m_bitmap.width(); }
    // The pixels, with every line drawn so far in them.
    const QImage& Bitmap() const;
    // What the canvas drew since the bitmap was last filled whole, as vectors.
    const TDisplayList& Drawing() const;
    // See TDisplayList::ReleaseStorage and Reserve.
    void ReleaseDrawingStorage();
    void ReserveDrawing(std::size_t points);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Many canvas changes in a row ask for one repaint.
    void ScheduleRepaint();
    // Hands a press or release to the handler; false for a button the handlers do not know.
    bool ForwardButton(QMouseEvent* event, const TMouseEvent& handler);

    QImage m_bitmap;
    TDisplayList m_drawing;
    std::unique_ptr<TCanvas> m_canvas;
    bool m_repaintPending = false;
};
