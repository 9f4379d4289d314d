#include "ToolRun.h"

#include "Forms.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kPollMs = 40;
constexpr int kSteps = 1000;

} // namespace

TToolRun::TToolRun(QWidget* window) : QObject(window), m_window(window) {
    m_pool.setMaxThreadCount(1);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &TToolRun::Finish);
    connect(&m_poll, &QTimer::timeout, this, &TToolRun::Poll);
}

TToolRun::~TToolRun() {
    CancelAndWait();
}

bool TToolRun::Start(TWork work) {
    if (m_running) {
        return false;
    }
    m_running = true;
    m_cancel = false;
    m_permille = 0;
    m_error = nullptr;
    const ProgressFn progress = [this](std::uint64_t done, std::uint64_t total) {
        if (m_cancel) {
            throw EAbort();
        }
        if (total > 0) {
            m_permille = static_cast<int>(static_cast<long double>(done) /
                                          static_cast<long double>(total) * kSteps);
        }
    };
    m_clock.start();
    m_poll.start(kPollMs);
    m_watcher.setFuture(QtConcurrent::run(&m_pool, [this, work = std::move(work), progress] {
        try {
            progress(0, 1);
            work(progress);
        } catch (...) {
            m_error = std::current_exception();
        }
    }));
    return true;
}

void TToolRun::Cancel() {
    m_cancel = true;
    ShowCancelling();
}

void TToolRun::CancelAndWait() {
    Cancel();
    m_watcher.waitForFinished();
    // The window may be closing: its dialog goes with it (Finish follows from the event loop).
    if (m_dialog) {
        m_dialog->hide();
    }
}

void TToolRun::ShowCancelling() {
    if (!m_dialog || !m_running) {
        return;
    }
    const bool changed = m_dialog->windowModality() != Qt::NonModal;
    if (changed) {
        m_dialog->setLabelText(tr("Вычисление прерывается…"));
        if (QPushButton* button = m_dialog->findChild<QPushButton*>()) {
            button->setEnabled(false);
        }
        // The window need not wait behind the dialog any more: it may be closed meanwhile. A
        // window's modality changes only while it is hidden.
        m_dialog->hide();
        m_dialog->setWindowModality(Qt::NonModal);
    }
    if (!m_dialog->isVisible() && m_window->isVisible()) {
        m_dialog->show();
    }
}

void TToolRun::Deliver(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Shows the dialog once the run has gone on for the window's delay, as the main window's
// commands do, then moves its bar.
void TToolRun::Poll() {
    if (!m_running) {
        return;
    }
    if (!m_dialog) {
        const TProgressOptions& options = TProgressOptions::Of(m_window);
        if (m_clock.elapsed() < options.DelayMs) {
            return;
        }
        m_dialog = new QProgressDialog(tr("Выполняется…"), tr("Отмена"), 0, kSteps, m_window);
        m_dialog->setWindowTitle(QString::fromStdString(Application->Title()));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // The dialog's own answer to Cancel (reset and hide) would hide it before the work has
        // stopped: Cancel shows the dialog's last state instead.
        disconnect(m_dialog, SIGNAL(canceled()), m_dialog, SLOT(cancel()));
        connect(m_dialog, &QProgressDialog::canceled, this, &TToolRun::Cancel);
        m_dialog->show();
        if (options.OnShown) {
            options.OnShown(*m_dialog);
        }
    }
    // cancel() marks the dialog without its signal, and hides it; so does closing it.
    if (m_dialog && (m_cancel || m_dialog->wasCanceled())) {
        Cancel();
    } else if (m_dialog) {
        m_dialog->setValue(std::min(m_permille.load(), kSteps - 1));
    }
}

void TToolRun::Finish() {
    m_running = false;
    m_poll.stop();
    if (m_dialog) {
        // Not deleted here: this may run inside the dialog's own event processing.
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    emit Ended(m_error);
}
