#include "Progress.h"

#include "Forms.h"
#include "SysUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>

#include <algorithm>
#include <exception>

namespace {
// Events are let through at most this often, so that polling costs next to nothing.
constexpr qint64 kEventIntervalMs = 40;
constexpr int kResolution = 1000;

// A command running in a window. It holds back a request to close the window until the command
// has ended, and the command's progress hears of it and cancels.
class TRunningCommand : public QObject {
  public:
    explicit TRunningCommand(QWidget* window) : Window(window) { window->installEventFilter(this); }

    QPointer<QWidget> Window;
    bool CloseAsked = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Window && event->type() == QEvent::Close) {
            CloseAsked = true;
            event->ignore();
            return true;
        }
        return false;
    }
};

// The command running, if any. Commands share the plot panel and its samples, so while one runs
// no other starts, in any window.
TRunningCommand* Running = nullptr;

bool CloseAsked(const QWidget* window) {
    return Running != nullptr && Running->Window == window && Running->CloseAsked;
}

} // namespace

void RunCommand(QWidget* window, const std::function<void()>& command) {
    if (Running != nullptr) {
        return;
    }
    TRunningCommand running(window);
    Running = &running;
    std::exception_ptr error;
    try {
        command();
    } catch (...) {
        error = std::current_exception();
    }
    Running = nullptr;
    if (running.Window) {
        running.Window->removeEventFilter(&running);
        if (running.CloseAsked) {
            running.Window->close();
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

bool CommandRunning(const QWidget* window) {
    return Running != nullptr && Running->Window == window;
}

TProgressOptions::TProgressOptions(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("progressOptions"));
}

TProgressOptions& TProgressOptions::Of(QWidget* window) {
    auto* options = window->findChild<TProgressOptions*>(QStringLiteral("progressOptions"),
                                                         Qt::FindDirectChildrenOnly);
    return options != nullptr ? *options : *new TProgressOptions(window);
}

TCommandProgress::TCommandProgress(QWidget* window) : m_window(window) {
    const TProgressOptions& options = TProgressOptions::Of(window);
    m_delayMs = options.DelayMs;
    m_onShown = options.OnShown;
    m_onStep = options.OnStep;
    m_clock.start();
}

TCommandProgress::~TCommandProgress() = default;

void TCommandProgress::Step(std::uint64_t done, std::uint64_t total) {
    if (CloseAsked(m_window)) {
        throw EAbort();
    }
    const qint64 now = m_clock.elapsed();
    if (!m_dialog) {
        if (now < m_delayMs) {
            // Until the dialog stands, the window repaints and answers the window system, but
            // takes no input that could start another command.
            if (now - m_lastEvents >= kEventIntervalMs) {
                m_lastEvents = now;
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return;
        }
        m_dialog = std::make_unique<QProgressDialog>(
            QCoreApplication::translate("TCommandProgress", "Выполняется…"),
            QCoreApplication::translate("TCommandProgress", "Отмена"), 0, kResolution,
            m_window.data());
        m_dialog->setWindowTitle(QString::fromStdString(Application->Title()));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
        if (m_onShown) {
            m_onShown(*m_dialog);
        }
    } else {
        if (m_onStep) {
            m_onStep(*m_dialog, done, total);
        }
        if (m_dialog->wasCanceled()) {
            throw EAbort();
        }
        if (now - m_lastEvents < kEventIntervalMs) {
            return;
        }
    }
    m_lastEvents = now;
    if (total > 0) {
        const auto permille = static_cast<int>(static_cast<long double>(done) /
                                               static_cast<long double>(total) * kResolution);
        m_dialog->setValue(std::min(permille, kResolution - 1));
    }
    QApplication::processEvents();
    if (m_dialog->wasCanceled() || CloseAsked(m_window)) {
        throw EAbort();
    }
}
