// Keeps the window painted during a long command and lets the user cancel it: once a command has
// run for a while, a modal progress dialog with a Cancel button appears.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class TCommandProgress {
  public:
    explicit TCommandProgress(QWidget* window);
    ~TCommandProgress();
    TCommandProgress(const TCommandProgress&) = delete;
    TCommandProgress& operator=(const TCommandProgress&) = delete;

    // Called between pieces of work on the window's thread. Shows the dialog once the command has
    // run for DelayMs, then lets the window repaint; throws EAbort once the user has cancelled.
    void Step(std::uint64_t done, std::uint64_t total);
    // Step as a callback for the numerics.
    std::function<void(std::uint64_t, std::uint64_t)> Callback() {
        return [this](std::uint64_t done, std::uint64_t total) { Step(done, total); };
    }

    // How long a command runs before the dialog appears.
    static inline int DelayMs = 500;
    // Called when the dialog appears (tests use it to press Cancel).
    static inline std::function<void(QProgressDialog&)> OnShown;

  private:
    QPointer<QWidget> m_window;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
};
