#include "Progress.h"

#include "Forms.h"
#include "SysUtils.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {
// Events are let through at most this often, so that polling costs next to nothing.
constexpr qint64 EventIntervalMs = 40;
constexpr int Resolution = 1000;
} // namespace

TCommandProgress::TCommandProgress(QWidget* window) : m_window(window) {
    m_clock.start();
}

TCommandProgress::~TCommandProgress() = default;

void TCommandProgress::Step(std::uint64_t done, std::uint64_t total) {
    const qint64 now = m_clock.elapsed();
    if (!m_dialog) {
        if (now < DelayMs) {
            return;
        }
        m_dialog = std::make_unique<QProgressDialog>("Выполняется…", "Отмена", 0, Resolution,
                                                     m_window.data());
        m_dialog->setWindowTitle(QString::fromStdString(Application->Title()));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
        if (OnShown) {
            OnShown(*m_dialog);
        }
    } else if (now - m_lastEvents < EventIntervalMs) {
        return;
    }
    m_lastEvents = now;
    if (total > 0) {
        const auto permille = static_cast<int>(static_cast<long double>(done) /
                                               static_cast<long double>(total) * Resolution);
        m_dialog->setValue(std::min(permille, Resolution - 1));
    }
    QApplication::processEvents();
    if (m_dialog->wasCanceled()) {
        throw EAbort();
    }
}
