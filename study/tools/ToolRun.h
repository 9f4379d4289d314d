// The one way a tool window runs long work: the work runs on a pool thread, a window-modal
// progress dialog of the window shows how far it is and offers Cancel, and the end is delivered
// by a signal on the window's thread. After a cancel the dialog stays up, saying that the work is
// being stopped, until it has returned; it then no longer blocks the window, which can be closed
// meanwhile. Closing or destroying the window cancels and waits (the numerics look for the cancel
// every few milliseconds, so the wait is short).
#pragma once

#include "BlockRunner.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>

class QWidget;

class TToolRun : public QObject {
    Q_OBJECT

  public:
    // Runs for the window, as its child; its progress dialog follows the window's options.
    explicit TToolRun(QWidget* window);
    ~TToolRun() override;

    // The work, on a pool thread. It reports progress through the callback (done of total),
    // which throws EAbort once the run is cancelled; it hands results to the window's thread
    // through Deliver.
    using TWork = std::function<void(const ProgressFn& progress)>;
    // Starts the work unless a run is going (then false and nothing happens).
    bool Start(TWork work);
    bool Running() const { return m_running; }
    // Asks the work to stop at its next progress report and shows that in the dialog; Ended
    // follows once the work has returned.
    void Cancel();
    bool Cancelling() const { return m_running && m_cancel; }
    // Cancels and waits until the work has returned (Ended still follows, from the event loop).
    void CancelAndWait();
    // From the work: calls the function on the window's thread, in order with Ended (dropped
    // when this run object is gone).
    void Deliver(std::function<void()> call);
    // The progress dialog of the run going on, once it is shown.
    QProgressDialog* Dialog() const { return m_dialog; }

  signals:
    // The run has ended: error is null when the work finished, EAbort after a cancel, or what
    // else stopped it.
    void Ended(std::exception_ptr error);

  private:
    void Poll();
    void Finish();
    // The dialog, once shown, as it looks while the work is being stopped.
    void ShowCancelling();

    QWidget* m_window;
    // The run's own thread: work queued on the shared pool could wait behind other runs (and
    // whatever else uses that pool) and would neither start nor answer a cancel meanwhile.
    QThreadPool m_pool;
    QFutureWatcher<void> m_watcher;
    QTimer m_poll;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    bool m_running = false;
    // Written by the work, read by the window's thread.
    std::atomic<bool> m_cancel = false;
    std::atomic<int> m_permille = 0;
    // Written by the work before it returns; read after the future has finished.
    std::exception_ptr m_error;
};
