#include "Forms.h"

#include "Dialogs.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMoveEvent>
#include <QShowEvent>

#include <algorithm>
#include <new>

namespace {

constexpr const char* kOutOfMemoryText = QT_TRANSLATE_NOOP("Exception", "Недостаточно памяти");
constexpr const char* kUnknownErrorText = QT_TRANSLATE_NOOP("Exception", "Неизвестная ошибка");

// The run-time layer is plain C++ and speaks Russian; its fixed messages, marked here for the
// catalogue, are translated where they are shown. Messages that carry a value (a text that is no
// integer) have no entry and stay as they are.
[[maybe_unused]] constexpr const char* kRuntimeMessages[] = {
    QT_TRANSLATE_NOOP("Exception", "Недопустимая операция с плавающей точкой"),
    QT_TRANSLATE_NOOP("Exception", "Деление на ноль"),
    QT_TRANSLATE_NOOP("Exception", "Переполнение при операции с плавающей точкой"),
    kOutOfMemoryText,
};

std::string Translated(const char* text) {
    return QCoreApplication::translate("Exception", text).toStdString();
}

TApplication TheApplication;

} // namespace

TApplication* Application = &TheApplication;

// --- TForm ---

TForm::TForm() : TControl<QWidget>(nullptr) {
    SetFontHeight("MS Sans Serif", -11);
    SetColor(m_color);
}

TForm::~TForm() {
    DoDestroy();
}

std::string TForm::Caption() const {
    return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetColor(TColor color) {
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(ColorToRgb(color)));
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::SetOuterBounds(int left, int top, int width, int height) {
    m_outerLeft = left;
    m_outerTop = top;
    m_outerWidth = width;
    m_outerHeight = height;
    m_outerPending = true;
    // For a window, move() places the frame's top left; until the frame is known the client
    // area takes the whole outer size.
    move(left, top);
    resize(width, height);
    FitFrame();
}

void TForm::SetFontHeight(const std::string& name, int pixelHeight) {
    setFont(MakeFont(name, pixelHeight));
}

void TForm::DoCreate() {
    if (OnCreate) {
        const TNotifyEvent handler = OnCreate;
        TApplication::Guard(handler);
    }
}

void TForm::DoDestroy() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (OnDestroy) {
        const TNotifyEvent handler = OnDestroy;
        TApplication::Guard(handler);
    }
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitFrame();
}

// The window system may add the frame after the window is shown; it moves the client area.
void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrame();
}

void TForm::FitFrame() {
    if (!m_outerPending || !isVisible()) {
        return;
    }
    if (size() != QSize(m_outerWidth, m_outerHeight)) {
        m_outerPending = false; // resized by someone else since: leave it
        return;
    }
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int frameWidth = frame.width() - client.width();
    const int frameHeight = frame.height() - client.height();
    if (frameWidth <= 0 && frameHeight <= 0) {
        return; // no frame reported (yet)
    }
    m_outerPending = false;
    resize(m_outerWidth - frameWidth, m_outerHeight - frameHeight);
    move(m_outerLeft, m_outerTop);
}

// --- TApplication ---

std::string TApplication::Title() const {
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    return TitleFromPath(QCoreApplication::applicationFilePath().toStdString());
}

std::string TApplication::TitleFromPath(const std::string& path) {
    const QString full = QString::fromStdString(path);
    const qsizetype slash =
        std::max(full.lastIndexOf(QLatin1Char('/')), full.lastIndexOf(QLatin1Char('\\')));
    QString name = full.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    name = name.toLower();
    if (!name.isEmpty()) {
        const qsizetype first = name.front().isHighSurrogate() ? 2 : 1;
        name = name.left(first).toUpper() + name.mid(first);
    }
    return name.toStdString();
}

void TApplication::SetIcon(const QIcon& icon) {
    QApplication::setWindowIcon(icon);
}

int TApplication::Run(TForm& mainForm) {
    mainForm.show();
    return QApplication::exec();
}

void TApplication::Guard(const std::function<void()>& handler) {
    try {
        if (handler) {
            handler();
        }
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(const std::exception_ptr& error) {
    if (!error) {
        return;
    }
    // Showing the box must not throw out of an event handler: a failure here is dropped.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // A silent exception: it ends the handler and shows nothing.
        } catch (const std::bad_alloc&) {
            ShowDefaultError(Translated(kOutOfMemoryText));
        } catch (const Exception& e) {
            ShowDefaultError(Translated(e.Message().c_str()));
        } catch (const std::exception& e) {
            ShowDefaultError(e.what());
        } catch (...) {
            ShowDefaultError(Translated(kUnknownErrorText));
        }
    } catch (...) {
    }
}

// --- TGuardedApplication ---

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TApplication::HandleException(std::current_exception());
        return false;
    }
}

// --- start-up ---

void InitializePlatform() {
    const QString point = QLocale::system().decimalPoint();
    SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}
