// The command line's tests' way of running the real executable as a shell does (no display, no
// Qt platform chosen, the C locale unless asked otherwise) and of reading its numbers back.
#pragma once

#include "NumberText.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Orthopoly() fills this once the process has ended. Crashed is kept apart from Status because
// QProcess's exit code means something only after a normal exit.
struct TRun {
    int Status = -1;
    bool Crashed = false;
    std::string Out;
    std::string Err;
};

// Starts from the caller's environment, so PATH and HOME survive. LC_ALL outranks the other LC_
// variables, but LANGUAGE is a priority list of its own and has to be removed.
inline QProcessEnvironment ShellEnvironment(const QString& language = QStringLiteral("C")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("LC_NUMERIC"));
    env.insert(QStringLiteral("LC_ALL"), language);
    env.insert(QStringLiteral("LANG"), language);
    return env;
}

// Blocks for up to two minutes. The failed wait is an EXPECT because gtest's ASSERT macros cannot
// be used in a function that returns a value.
inline TRun Orthopoly(const QStringList& arguments, const QString& language = QStringLiteral("C")) {
    QProcess process;
    process.setProcessEnvironment(ShellEnvironment(language));
    process.start(QStringLiteral(ORTHOPOLY_EXE), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    TRun run;
    run.Crashed = process.exitStatus() == QProcess::CrashExit;
    run.Status = process.exitCode();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

// Inner empty parts stay and a last empty one is dropped: "a,,b" gives three parts, "a,b," two.
// The separator must not be empty, or start would stop advancing.
inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    if (start < text.size()) {
        parts.push_back(text.substr(start));
    }
    return parts;
}

// strtold stops at the first character that is no part of a number, so the text may run on behind
// it.
inline long double Number(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

// Bit for bit, NaN included.
inline ::testing::AssertionResult SameBits(long double expected, long double actual) {
    // An x87 long double has 10 bytes of value; the rest of its storage is padding with no fixed
    // content. Comparing bytes also tells -0 from 0.
    if (std::memcmp(&expected, &actual, 10) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << ShortestText(expected) << ", got " << ShortestText(actual);
}
