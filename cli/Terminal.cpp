#include "Terminal.h"

#include "Options.h"
#include "SaveFile.h"
#include "SysUtils.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnInterrupt(int signal) {
    g_signal = signal;
}

void ThrowIfInterrupted() {
    if (g_signal != 0) {
        throw EAbort();
    }
}

} // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe shows as EPIPE on the write, which ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);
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

void TProgressBar::Step(std::uint64_t done, std::uint64_t total) {
    ThrowIfInterrupted();
    if (!m_enabled || total == 0) {
        return;
    }
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < 500ms || (m_drawn && now - m_last < 100ms)) {
        return;
    }
    m_last = now;
    m_drawn = true;
    constexpr int kWidth = 40;
    const double share =
        done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(share * 100.0));
    std::fflush(stderr);
}

TOutput::TOutput(const QString& path) : m_path(path) {
    if (!path.isEmpty()) {
        Checked([&] { m_file = std::make_unique<TSaveFile>(path); });
    }
}

TOutput::~TOutput() = default;

void TOutput::Checked(const std::function<void()>& write) {
    try {
        write();
    } catch (const TSaveError& error) {
        m_file.reset();
        // As the windows' save box says it.
        throw TRefusal(
            CliText(QT_TRANSLATE_NOOP("Subcommands", "Не удалось сохранить файл «%1»: %2"),
                    m_path.toStdString(), std::string(error.what())));
    }
}

void TOutput::Write(const std::string& text) {
    if (m_file) {
        Checked([&] { m_file->Write(text); });
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        if (errno == EPIPE) {
            std::_Exit(0);
        }
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "не удалось вывести результат")));
    }
}

void TOutput::Finish() {
    if (m_file) {
        ThrowIfInterrupted();
        Checked([&] { m_file->Commit(); });
        m_file.reset();
        return;
    }
    if (std::fflush(stdout) != 0) {
        if (errno == EPIPE) {
            std::_Exit(0);
        }
        throw TRefusal(CliText(QT_TRANSLATE_NOOP("Subcommands", "не удалось вывести результат")));
    }
}
