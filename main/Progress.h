// Keeps the window painted during a long command and lets the user cancel it: once a command has
// run for a while, a modal progress dialog with a Cancel button appears.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// How a window's long commands show their progress. Each window keeps its own, as a child object,
// so that settings made for one window (tests make the dialog appear at once) end with it.
class TProgressOptions : public QObject {
    Q_OBJECT

  public:
    // The window's options, made with their defaults on first use.
    static TProgressOptions& Of(QWidget* window);

    // How long a command runs before the dialog appears.
    int DelayMs = 500;
    // Called when the dialog appears (tests use it to press Cancel).
    std::function<void(QProgressDialog&)> OnShown;
    // Called at every later step with its figures (tests use it to cancel in a chosen phase).
    std::function<void(QProgressDialog&, std::uint64_t done, std::uint64_t total)> OnStep;

  private:
    explicit TProgressOptions(QWidget* window);
};

// Runs one of the window's commands, unless one of them is running already. A command lets events
// through while it works (its progress dialog), and not all of them are stopped by the dialog: an
// accessibility action, a shortcut, a double click in another window may press a second command.
// That second command is ignored, whatever delivered it. A request to close the window while a
// command runs cancels the command; the window closes once the command has ended. The command's
// exceptions pass through.
void RunCommand(QWidget* window, const std::function<void()>& command);
// Whether one of the window's commands is running.
bool CommandRunning(const QWidget* window);

class TCommandProgress {
  public:
    // The dialog belongs to the window and follows the window's options.
    explicit TCommandProgress(QWidget* window);
    ~TCommandProgress();
    TCommandProgress(const TCommandProgress&) = delete;
    TCommandProgress& operator=(const TCommandProgress&) = delete;

    // Called between pieces of work on the window's thread, at least every few hundred
    // milliseconds. Shows the dialog once the command has run for the window's delay, then lets
    // the window repaint and take input; throws EAbort once the user has cancelled or asked to
    // close the window.
    void Step(std::uint64_t done, std::uint64_t total);
    // Step as a callback for the numerics.
    std::function<void(std::uint64_t, std::uint64_t)> Callback() {
        return [this](std::uint64_t done, std::uint64_t total) { Step(done, total); };
    }

  private:
    QPointer<QWidget> m_window;
    int m_delayMs;
    std::function<void(QProgressDialog&)> m_onShown;
    std::function<void(QProgressDialog&, std::uint64_t, std::uint64_t)> m_onStep;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
};
