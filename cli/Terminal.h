// What a subcommand needs of the terminal and the process: a progress bar on standard error, the
// interrupt signals turned into a cancel at the next progress step, and output that goes either
// to standard output or, whole or not at all, to a file.
#pragma once

#include "BlockRunner.h"
#include "Options.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Catches SIGINT and SIGTERM from now on: the next progress step then cancels (EAbort), and so
// does the next write of a file being saved, which then keeps the old file.
void CatchInterrupts();
// The signal that ended the run, 0 while none came.
int InterruptSignal();

// Throws EAbort once an interrupt came.
void ThrowIfInterrupted();

// A progress bar on standard error, drawn only when it is a terminal, not quiet, and the work has
// taken more than half a second; removed again when the work ends. One bar for the whole run: a
// phase of the work fills its own stretch of it, and the bar never goes back. Its callbacks also
// cancel (throw EAbort) once an interrupt came.
class TProgressBar {
  public:
    explicit TProgressBar(bool quiet);
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // A phase's step: done of total within the stretch [from, to] of the whole bar.
    void Step(std::uint64_t done, std::uint64_t total, double from = 0.0, double to = 1.0);
    ProgressFn Callback(double from = 0.0, double to = 1.0) {
        return [this, from, to](std::uint64_t done, std::uint64_t total) {
            Step(done, total, from, to);
        };
    }

  private:
    bool m_enabled;
    bool m_drawn = false;
    double m_share = 0.0; // the largest share shown
    int m_percent = -1;   // the percentage last drawn
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
};

class TSaveFile;
class TSaveError;

// Refuses a file that cannot be written (a missing folder, no permission) before any work, with
// the reason the save would give. A device or a FIFO is left to the write itself.
void CheckWritable(const QString& path);
// The refusal of a failed save, naming the file as the windows' save box does.
TRefusal SaveRefusal(const QString& path, const TSaveError& error);

// Where a subcommand's text goes: standard output (a closed pipe ends the program quietly), or a
// file written through the windows' checked save, which appears whole at Finish or not at all: on
// a failure (TRefusal with the reason) or an interrupt an existing file stays as it was.
class TOutput {
  public:
    explicit TOutput(const QString& path = {});
    ~TOutput();
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void Write(const std::string& text);
    void Finish();

  private:
    // Turns the save's error into a refusal that names the file.
    void Checked(const std::function<void()>& write);
    QString m_path;
    std::unique_ptr<TSaveFile> m_file;
};
