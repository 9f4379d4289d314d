// The program's command line, read before any Qt application exists: help, version and usage
// errors need no display, and a command of the command line runs without the widget
// application. Qt's own options (-platform offscreen, -style Fusion, …) are recognised and left
// for QApplication, which takes them out of argv itself. Texts are in Russian or English by the
// user's language.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// A command of the command line, `orthopoly NAME ARGUMENTS…`: Run gets the arguments after the
// name and returns the exit status. It must not need the widget application.
struct TSubcommand {
    const char* Name;
    int (*Run)(const QStringList& arguments, bool russian);
};

// What the arguments ask for.
struct TCommandLine {
    enum class TAction { Window, Help, Version, Subcommand, UsageError };
    TAction Action = TAction::Window;
    // Subcommand: the command and the arguments after its name.
    const TSubcommand* Subcommand = nullptr;
    QStringList SubcommandArguments;
    // UsageError: what to tell the user (one line, without the program's name).
    QString Error;
};

// The arguments as the program got them, without the program's name, in the locale's encoding.
QStringList ArgumentsOf(int argc, const char* const* argv);

// Reads the arguments (without the program's name). A subcommand is named by the first argument;
// otherwise every argument must be -h/--help, -v/--version or one of Qt's options with its value.
TCommandLine ParseCommandLine(const QStringList& arguments,
                              std::span<const TSubcommand> subcommands, bool russian);

// Does what needs no window: prints the help, the version or the usage error, or runs the
// subcommand. The exit status (0 after help or version, 2 after a usage error with the message
// on standard error), or nothing when the window should start.
std::optional<int> AnswerCommandLine(const TCommandLine& line, bool russian);

// Whether the user's language is Russian (from the environment; no Qt application needed).
bool UserSpeaksRussian();
