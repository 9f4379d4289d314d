// Controls as the window uses them: colors that show, the combo box's item index while the user
// types and picks, frames, auto-sized labels, clicks and mouse events under the default error
// handling.
#include "Controls.h"
#include "MessageRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QRgb PixelOf(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixel(x, y);
}

int Brightness(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c);
}

void Key(QWidget* target, Qt::Key key, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        Key(target, Qt::Key_unknown, QString(c));
    }
}

class ControlsTest : public GuiTest {
  protected:
    QWidget Parent;
};

TEST_F(ControlsTest, BackgroundColorsShow) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*, TColor)> make;
        TColor color;
        QRgb shown;
    };
    auto edit = [](QWidget* parent, TColor color) {
        auto* e = new TEdit(parent);
        e->SetColor(color);
        return e;
    };
    auto staticText = [](QWidget* parent, TColor color) {
        auto* t = new TStaticText(parent);
        t->SetAutoSize(false);
        t->SetBorderStyle(sbsSunken);
        t->SetColor(color);
        return t;
    };
    const Case cases[] = {
        {"edit, window color", edit, clWindow, qRgb(255, 255, 255)},
        {"edit, pink of an unreadable number", edit, RGB(240, 127, 127), qRgb(240, 127, 127)},
        {"static text, blue curve color", staticText, clBlue, qRgb(0, 0, 255)},
        {"static text, dark red", staticText, RGB(128, 0, 0), qRgb(128, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = c.make(&Parent, c.color);
        widget->setGeometry(0, 0, 40, 21);
        EXPECT_EQ(PixelOf(*widget, 20, 10), c.shown);
        delete widget;
    }
}

TEST_F(ControlsTest, EditColorChangesBackAndForth) {
    TEdit edit(&Parent);
    edit.SetBounds(0, 0, 60, 21);
    edit.SetText("12x");
    edit.SetColor(RGB(240, 127, 127));
    EXPECT_EQ(edit.Color(), RGB(240, 127, 127));
    edit.SetColor(clWindow);
    EXPECT_EQ(PixelOf(edit, 55, 10), qRgb(255, 255, 255));
    EXPECT_EQ(edit.Text(), "12x");
}

// The user types into the box and picks from it; ItemIndex follows at every step.
TEST_F(ControlsTest, ComboItemIndexFollowsTypingAndPicking) {
    TComboBox combo(&Parent);
    combo.SetBounds(0, 0, 120, 21);
    combo.SetItems({"Трапеции", "Симпсон", "SMSS-Симпсон"});
    combo.SetItemIndex(1);
    QLineEdit* line = combo.lineEdit();
    ASSERT_NE(line, nullptr);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::string text;
        int index;
    };
    const Step steps[] = {
        {"set by the program", [] {}, "Симпсон", 1},
        {"a letter typed after the item", [&] { Type(line, "x"); }, "Симпсонx", -1},
        {"the letter taken back", [&] { Key(line, Qt::Key_Backspace); }, "Симпсон", 1},
        {"another item's text typed over it",
         [&] {
             line->selectAll();
             Type(line, "Трапеции");
         },
         "Трапеции", 0},
        {"the same text in other case",
         [&] {
             line->selectAll();
             Type(line, "трапеции");
         },
         "трапеции", -1},
        {"text that is no item",
         [&] {
             line->selectAll();
             Type(line, "Симп");
         },
         "Симп", -1},
        {"the next item picked with the arrow key", [&] { Key(&combo, Qt::Key_Down); }, "Симпсон",
         1},
        {"the next again", [&] { Key(&combo, Qt::Key_Down); }, "SMSS-Симпсон", 2},
        {"text cleared", [&] { line->clear(); }, "", -1},
        {"picked back by the program", [&] { combo.SetItemIndex(0); }, "Трапеции", 0},
        {"set to none by the program", [&] { combo.SetItemIndex(-1); }, "", -1},
        {"text set by the program", [&] { combo.SetText("SMSS-Симпсон"); }, "SMSS-Симпсон", 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(combo.Text(), step.text);
        EXPECT_EQ(combo.ItemIndex(), step.index);
    }
    EXPECT_EQ(combo.ItemCount(), 3) << "typed texts are never inserted";
    EXPECT_EQ(combo.Item(2), "SMSS-Симпсон");
}

// Raised frames are light at the top left and dark at the bottom right; sunken ones the reverse.
TEST_F(ControlsTest, FramesShowTheirRelief) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool raised;
    };
    const Case cases[] = {
        {"panel", [](QWidget* p) { return new TPanel(p); }, true},
        {"box bevel", [](QWidget* p) { return new TBevel(p); }, false},
        {"sunken static text",
         [](QWidget* p) {
             auto* t = new TStaticText(p);
             t->SetAutoSize(false);
             t->SetBorderStyle(sbsSunken);
             return t;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = c.make(&Parent);
        widget->setGeometry(0, 0, 30, 20);
        const QImage image = widget->grab().toImage();
        const int topLeft = Brightness(image.pixel(0, 10));
        const int bottomRight = Brightness(image.pixel(29, 10));
        const int inside = Brightness(image.pixel(15, 10));
        EXPECT_NE(topLeft, inside) << "no frame drawn";
        EXPECT_EQ(topLeft > bottomRight, c.raised);
        delete widget;
    }
}

TEST_F(ControlsTest, AutoSizedLabelFollowsCaptionAndFont) {
    TLabel label(&Parent);
    label.SetBounds(22, 6, 10, 10);
    label.SetAutoSize(true);
    label.SetCaption("Панель");
    const QSize shortSize = label.size();
    label.SetCaption("Панель Curvixv1 для отображения табличных функций");
    EXPECT_GT(label.width(), shortSize.width());
    EXPECT_EQ(label.pos(), QPoint(22, 6));
    EXPECT_EQ(label.width(),
              label.fontMetrics().horizontalAdvance(QString::fromStdString(label.Caption())));

    const int height = label.height();
    label.SetFontSize(20);
    EXPECT_GT(label.height(), height);

    label.SetAutoSize(false);
    label.SetBounds(1, 2, 145, 25);
    label.SetCaption("Проверка ортогональности");
    EXPECT_EQ(label.geometry(), QRect(1, 2, 145, 25));
}

TEST_F(ControlsTest, ControlsInheritTheParentsFontWithCyrillicGlyphs) {
    Parent.setFont(MakeFont("MS Sans Serif", -11));
    TLabel label(&Parent);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_TRUE(QFontMetrics(label.font()).inFontUcs4(U'Ж'));
    EXPECT_TRUE(QFontMetrics(label.font()).inFontUcs4(U'ж'));
}

TEST_F(ControlsTest, ButtonClickRunsTheHandlerUnderTheDefaultErrorHandling) {
    TButton button(&Parent);
    button.SetCaption("Выполнить");
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());

    button.OnClick = [] { throw std::runtime_error("Сбой"); };
    button.click();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::DefaultError);
    EXPECT_EQ(Recorder.Boxes[0].Text, "Сбой.");
}

// --- the image ---

TEST_F(ControlsTest, ImageMakesAWhiteBitmapOfItsSizeOnFirstUse) {
    TImage image(&Parent);
    image.SetBounds(10, 34, 43, 23);
    EXPECT_EQ(image.PictureWidth(), 0);
    TCanvas& canvas = image.Canvas();
    EXPECT_EQ(&image.Canvas(), &canvas);
    EXPECT_EQ(image.PictureWidth(), 43);
    EXPECT_EQ(image.Bitmap().height(), 23);
    EXPECT_EQ(image.Bitmap().pixel(42, 22), qRgb(255, 255, 255));

    // What is drawn is what the widget shows.
    canvas.Pen.Color = clBlue;
    canvas.MoveTo(5, 0);
    canvas.LineTo(5, 23);
    EXPECT_EQ(PixelOf(image, 5, 11), qRgb(0, 0, 255));
    EXPECT_EQ(PixelOf(image, 6, 11), qRgb(255, 255, 255));
}

struct MouseCall {
    std::string what;
    TMouseButton button;
    TShiftState shift;
    int x, y;
    bool operator==(const MouseCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MouseCall& c) {
    return out << c.what << " button " << c.button << " shift " << c.shift << " at (" << c.x << ", "
               << c.y << ")";
}

// While a button is held the image gets the mouse also outside itself: those columns reach the
// handlers unchanged.
TEST_F(ControlsTest, ImageForwardsMouseEventsInImagePixels) {
    TImage image(&Parent);
    image.SetBounds(10, 34, 50, 40);
    std::vector<MouseCall> calls;
    image.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
        calls.push_back({"down", b, s, x, y});
    };
    image.OnMouseMove = [&](TShiftState s, int x, int y) {
        calls.push_back({"move", mbLeft, s, x, y});
    };
    image.OnMouseUp = [&](TMouseButton b, TShiftState s, int x, int y) {
        calls.push_back({"up", b, s, x, y});
    };

    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent event(type, at, image.mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(&image, &event);
    };
    send(QEvent::MouseButtonPress, {12, 7}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {-5, 3}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {57.6, 100}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, {50, -1}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {3, 4}, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);

    const std::vector<MouseCall> expected = {
        {"down", mbLeft, ssLeft, 12, 7},
        {"move", mbLeft, ssLeft, -5, 3},
        {"move", mbLeft, ssLeft | ssShift, 57, 100},
        {"up", mbLeft, 0, 50, -1},
        {"down", mbRight, ssRight | ssCtrl, 3, 4},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(ControlsTest, ImageMouseHandlersRunUnderTheDefaultErrorHandling) {
    TImage image(&Parent);
    image.SetBounds(0, 0, 20, 20);
    image.OnMouseDown = [](TMouseButton, TShiftState, int, int) {
        throw std::runtime_error("Переполнение");
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), image.mapToGlobal(QPointF(1, 1)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &press);
    EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"Переполнение."});
}

} // namespace
