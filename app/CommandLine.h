// The program's command line, read before any Qt application exists: help, version and usage
// errors need no display, and a command of the command line runs without the widget
// application. Qt's own options (-platform offscreen, -style Fusion, …) are recognised and left
// for QApplication, which takes them out of argv itself. Texts are in the language of the last
// UseLanguage.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// What the arguments ask for.
struct TCommandLine {
    enum class TAction { Window, Help, Version, UsageError };
    TAction Action = TAction::Window;
    // UsageError: what to tell the user (one line, without the program's name).
    QString Error;
    // Help: the command whose help was asked for (orthopoly help check); empty for the program's.
    QString Topic;
};

// The arguments as the program got them, without the program's name, in the locale's encoding.
QStringList ArgumentsOf(int argc, const char* const* argv);

// Reads the arguments (without the program's name): "help" with an optional command's name, or
// arguments each of which is -h/--help, -v/--version or one of Qt's options with its value.
// (Subcommands are read before, by cli.)
TCommandLine ParseCommandLine(const QStringList& arguments);

// Does what needs no window: prints the help, the version or the usage error. The exit status (0
// after help or version, 2 after a usage error with the message on standard error), or nothing when
// the window should start.
std::optional<int> AnswerCommandLine(const TCommandLine& line);
