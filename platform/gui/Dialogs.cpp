/*
 * Describes each message box as a TMessageBox and hands it to the current presenter, which by
 * default shows a modal Qt dialog. The public functions choose the kind, caption and icon. Plain
 * and default error boxes take their caption from Application, which must exist by then. An
 * installed presenter is not owned: its caller keeps it alive until another takes its place.
 */
#include "Dialogs.h"

#include "Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace {

// A message box that centres itself on the screen once it knows its final size.
class TCentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QWidget* active = QApplication::activeWindow();
        // With several screens the box follows the active window; the primary screen serves when
        // no window is active.
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // The frame counts, title bar included, since move() places the outer corner of a
            // window.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

class TQtMessagePresenter : public IMessagePresenter {
  public:
    void Present(const TMessageBox& box) override {
        TCentredMessageBox dialog;
        dialog.setWindowTitle(QString::fromStdString(box.Caption));
        dialog.setTextFormat(Qt::PlainText);
        QString text = QString::fromStdString(box.Text);
        // Pairs go first: replacing lone CRs first would turn each CR LF into two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        dialog.setText(text);
        dialog.setIcon(IconOf(box.Icon));
        dialog.setStandardButtons(QMessageBox::Ok);
        dialog.exec();
    }

  private:
    static QMessageBox::Icon IconOf(TBoxIcon icon) {
        switch (icon) {
        case TBoxIcon::Error:
        case TBoxIcon::Stop:
            return QMessageBox::Critical;
        case TBoxIcon::Information:
            return QMessageBox::Information;
        case TBoxIcon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }
};

TQtMessagePresenter QtPresenter;
IMessagePresenter* Presenter = &QtPresenter;

std::string Tr(const char* caption) {
    return QCoreApplication::translate("MessageDlg", caption).toStdString();
}

void Present(TBoxKind kind, const std::string& caption, TBoxIcon icon, const std::string& text) {
    Presenter->Present(TMessageBox{kind, caption, icon, text});
}

} // namespace

IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter) {
    // The built-in presenter is reported as nullptr, so handing the result back to this function
    // restores it like any other.
    IMessagePresenter* previous = Presenter == &QtPresenter ? nullptr : Presenter;
    Presenter = presenter != nullptr ? presenter : &QtPresenter;
    return previous;
}

void ShowMessage(const std::string& text) {
    Present(TBoxKind::Plain, Application->Title(), TBoxIcon::None, text);
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons) {
    if (type == mtError) {
        Present(TBoxKind::Error, Tr(QT_TRANSLATE_NOOP("MessageDlg", "Ошибка")), TBoxIcon::Error,
                text);
    } else {
        Present(TBoxKind::Information, Tr(QT_TRANSLATE_NOOP("MessageDlg", "Информация")),
                TBoxIcon::Information, text);
    }
    return mrOk;
}

void ShowDefaultError(const std::string& message) {
    std::string text = message;
    // Compared as unsigned bytes, the last byte of UTF-8 text is above '.' exactly when its last
    // character's code is: every byte of a non-ASCII character is 0x80 or more.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        // "Done" gets a stop, as e is 101 and the stop 46; "Done!" does not, as ! is 33; "Why?"
        // becomes "Why?.", as ? is 63. An empty message stays empty.
        text += '.';
    }
    Present(TBoxKind::DefaultError, Application->Title(), TBoxIcon::Stop, text);
}
