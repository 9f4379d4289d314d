#include "ToolKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// Sees the keys that the window's controls passed on to their parents, and so to the window.
class TToolKeys : public QObject {
  public:
    TToolKeys(QWidget& window, QAbstractButton& run)
        : QObject(&window), m_window(window), m_run(run) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A push button a dialog would press itself: QPushButton does so only in dialogs.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QAbstractButton* press =
                focused != nullptr && m_window.isAncestorOf(focused) ? focused : &m_run;
            press->click(); // nothing when it is disabled
            return true;
        }
        case Qt::Key_Escape:
            m_window.close();
            return true;
        default:
            return false;
        }
    }

  private:
    QWidget& m_window;
    QAbstractButton& m_run;
};

} // namespace

void UseToolKeys(QWidget& window, QAbstractButton& run) {
    window.installEventFilter(new TToolKeys(window, run));
}
