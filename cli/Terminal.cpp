/*
 * Links signals, the progress bar and the output through one flag. The signal handler only stores
 * the signal's number; progress steps and file writes look at it later and throw EAbort, so the
 * stack unwinds normally and an uncommitted save is dropped. CatchInterrupts must run before the
 * work for this to happen. TOutput holds a TSaveFile when it was given a path and otherwise writes
 * to standard output, where errors may surface only at Finish.
 */
#include "Terminal.h"

#include "Options.h"
#include "SaveFile.h"
#include "SysUtils.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The handler may interrupt any instruction, and this is the type the language lets it write
// safely.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnInterrupt(int signal) {
    g_signal = signal;
}

// A closed pipe ends the run quietly; one closed because the reader was interrupted with us (a
// terminal's Ctrl+C goes to the whole pipeline) ends it as the interrupt does.
[[noreturn]] void EndAtClosedPipe() {
    // Leaves without flushing stdio or running destructors, since the reader is gone. After SIGINT
    // (2) the status is 130.
    std::_Exit(g_signal != 0 ? 128 + g_signal : 0);
}

} // namespace

void ThrowIfInterrupted() {
    if (g_signal != 0) {
        throw EAbort();
    }
}

void CatchInterrupts() {
    // The zeroed sa_flags leave SA_RESTART off, so a blocked write returns EINTR, and TSaveFile's
    // loop then reaches its cancel check before trying again.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe shows as EPIPE on the write, which ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);
    SaveFileCancelCheck() = ThrowIfInterrupted;
}

int InterruptSignal() {
    return g_signal;
}

TProgressBar::TProgressBar(bool quiet)
    : m_enabled(!quiet && isatty(STDERR_FILENO) != 0), m_start(std::chrono::steady_clock::now()),
      m_last(m_start) {}

TProgressBar::~TProgressBar() {
    if (m_drawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void TProgressBar::Step(std::uint64_t done, std::uint64_t total, double from, double to) {
    // Comes before the test of m_enabled, so that a run without a bar can be cancelled too.
    ThrowIfInterrupted();
    if (!m_enabled || total == 0) {
        return;
    }
    const double part =
        done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    // For the stretch 0.5 to 1.0, step 1 of 4 gives 0.625: 62 % and 25 of the 40 marks. The
    // maximum keeps a late or repeated smaller step from moving the bar back.
    m_share = std::max(m_share, from + (to - from) * part);
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < 500ms || (m_drawn && now - m_last < 100ms)) {
        return;
    }
    constexpr int kWidth = 40;
    const int percent = static_cast<int>(m_share * 100.0);
    // m_last stays as it was here, so the next change of percentage is drawn without a new wait.
    if (m_drawn && percent == m_percent) {
        return;
    }
    m_last = now;
    m_drawn = true;
    m_percent = percent;
    const int filled = static_cast<int>(m_share * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
}

TOutput::TOutput(const QString& path) : m_path(path) {
    if (!path.isEmpty()) {
        // The save is opened at construction, so a bad path is refused before any text is written.
        Checked([&] { m_file = std::make_unique<TSaveFile>(path); });
    }
}

TOutput::~TOutput() = default;

TRefusal SaveRefusal(const QString& path, const TSaveError& error) {
    // As the windows' save box says it.
    return TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "Не удалось сохранить файл «%1»: %2"),
                            path.toStdString(), std::string(error.what())));
}

void CheckWritable(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    struct stat existing {};
    const QByteArray name = QFile::encodeName(path);
    // The prefixes are tested as well as the file type, because stat follows links: /dev/stdout
    // redirected to a regular file would look regular. A folder is not special and goes to the
    // probe, which reports it.
    const bool special = path.startsWith(QLatin1String("/dev/")) ||
                         path.startsWith(QLatin1String("/proc/")) ||
                         (::stat(name.constData(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
                          !S_ISDIR(existing.st_mode));
    if (special) {
        return; // opening a FIFO would wait for its reader
    }
    try {
        TSaveFile probe(path); // a temporary file beside the target, gone again unused
    } catch (const TSaveError& error) {
        throw SaveRefusal(path, error);
    }
}

void TOutput::Checked(const std::function<void()>& write) {
    try {
        write();
    } catch (const TSaveError& error) {
        // Drops the unfinished save before the refusal leaves. Only TSaveError is translated; an
        // EAbort from the cancel check passes through unchanged.
        m_file.reset();
        throw SaveRefusal(m_path, error);
    }
}

void TOutput::Write(const std::string& text) {
    if (m_file) {
        Checked([&] { m_file->Write(text); });
        return;
    }
    // stdio may only buffer the text here, so a full disk or a closed pipe can show first at the
    // fflush in Finish.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        if (errno == EPIPE) {
            EndAtClosedPipe();
        }
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "не удалось вывести результат")));
    }
}

void TOutput::Finish() {
    if (m_file) {
        // The last point to cancel: once Commit succeeds the old file has been replaced.
        ThrowIfInterrupted();
        Checked([&] { m_file->Commit(); });
        m_file.reset();
        return;
    }
    if (std::fflush(stdout) != 0) {
        if (errno == EPIPE) {
            EndAtClosedPipe();
        }
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "не удалось вывести результат")));
    }
}
