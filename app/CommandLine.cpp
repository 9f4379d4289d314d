/*
 * Turns the argument list into a TCommandLine and then answers it, so a launch that needs no
 * window ends with a text and an exit status. ParseCommandLine handles a leading help by itself
 * and otherwise scans, with QtOptionLength telling how far to step over a Qt option; the first bad
 * argument ends the parse as a UsageError. AnswerCommandLine prints the outcome, and an empty
 * result from it means the window should start. Error texts are translated while parsing, so the
 * language has to be set before ParseCommandLine, not just before the answer.
 */
#include "CommandLine.h"

#include "Language.h"
#include "Subcommands.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

// Adds no newline, so a text has to bring its own.
void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// The program's own texts, in the user's language (Russian sources, English in orthopoly_en.ts).
QString Say(const char* source) {
    return Translate("CommandLine", source);
}

// %1: the subcommands, a line each.
const char* const kHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Использование: orthopoly [параметры]\n"
    "       orthopoly КОМАНДА [параметры команды]\n"
    "       orthopoly help КОМАНДА\n"
    "Ортогональные многочлены: графики многочленов Чебышева и Лежандра и численная\n"
    "проверка ортогональности систем функций на [−1, 1] квадратурными формулами.\n"
    "Без параметров открывает окно программы.\n"
    "\n"
    "Команды (работают без окна и без дисплея):\n"
    "%1"
    "\n"
    "Параметры:\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию и выйти\n"
    "\n"
    "Справка по команде: orthopoly КОМАНДА --help или orthopoly help КОМАНДА.\n"
    "Параметры Qt (например, -platform offscreen или -style Fusion) передаются Qt.\n");

// Qt's documented command-line options of a widget application. Those with a value take it as
// the next argument; the ones marked also accept it joined, as -style=Fusion.
struct TQtOption {
    const char* Name;
    bool TakesValue;
    bool JoinedValue;
};
// -qmljsdebugger has the joined form alone, hence false, true; the two -style rows accept both
// forms.
constexpr TQtOption kQtOptions[] = {
    {"-platform", true, false},
    {"-platformpluginpath", true, false},
    {"-platformtheme", true, false},
    {"-plugin", true, false},
    {"-qwindowgeometry", true, false},
    {"-qwindowicon", true, false},
    {"-qwindowtitle", true, false},
    {"-session", true, false},
    {"-display", true, false},
    {"-geometry", true, false},
    {"-style", true, true},
    {"-stylesheet", true, true},
    {"-qmljsdebugger", false, true},
    {"-reverse", false, false},
    {"-widgetcount", false, false},
};

// How many arguments from `at` on form one of Qt's options: 0 when none does, 1 or 2 when one
// does; -1 when the option lacks its value.
int QtOptionLength(const QStringList& arguments, qsizetype at) {
    const QString& argument = arguments[at];
    for (const TQtOption& option : kQtOptions) {
        const QLatin1StringView name(option.Name);
        // The = belongs to the match, so -stylesheet=a.qss is not taken for -style=.
        if (option.JoinedValue && argument.startsWith(name + u'=')) {
            return 1;
        }
        if (argument == name && option.TakesValue) {
            // The next argument is taken whatever it looks like: in -style --help the length is 2
            // and --help becomes the value. With -style last there is no next one, hence -1.
            return at + 1 < arguments.size() ? 2 : -1;
        }
        // A bare -qmljsdebugger passes neither this test nor the one before, so it ends as 0, an
        // unknown argument.
        if (argument == name && !option.JoinedValue) {
            return 1;
        }
    }
    return 0;
}

// Builds a fresh TCommandLine, so what the scan found before the error is dropped: -h followed by
// an unknown argument gives the error, not the help.
TCommandLine UsageError(const QString& error) {
    TCommandLine line;
    line.Action = TCommandLine::TAction::UsageError;
    line.Error = error;
    return line;
}

} // namespace

// With no arguments the list is empty, which ParseCommandLine turns into Window.
QStringList ArgumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine line;
    // The word counts only in first place; after another argument it reaches the scan below and is
    // an unknown argument.
    if (!arguments.isEmpty() && arguments[0] == u"help") {
        // git's way: help alone, or help and a command's name.
        line.Action = TCommandLine::TAction::Help;
        if (arguments.size() > 2) {
            return UsageError(Say(QT_TRANSLATE_NOOP("CommandLine", "неизвестный аргумент «%1»"))
                                  .arg(arguments[2]));
        }
        if (arguments.size() == 2) {
            // AnswerCommandLine dereferences SubcommandHelp's result for Topic without testing it,
            // so a name may be stored there only after this test.
            if (!SubcommandHelp(arguments[1].toStdString())) {
                return UsageError(Say(QT_TRANSLATE_NOOP("CommandLine", "неизвестная команда «%1»"))
                                      .arg(arguments[1]));
            }
            line.Topic = arguments[1];
        }
        return line;
    }
    // The header has no step because each branch advances i itself: for -platform offscreen -h it
    // goes 0, 2, 3.
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& argument = arguments[i];
        if (argument == u"-h" || argument == u"--help") {
            line.Action = TCommandLine::TAction::Help;
            ++i;
            continue;
        }
        if (argument == u"-v" || argument == u"--version") {
            if (line.Action != TCommandLine::TAction::Help) { // help wins
                line.Action = TCommandLine::TAction::Version;
            }
            ++i;
            continue;
        }
        const int qtLength = QtOptionLength(arguments, i);
        if (qtLength < 0) {
            return UsageError(Say(QT_TRANSLATE_NOOP("CommandLine", "у параметра «%1» нет значения"))
                                  .arg(argument));
        }
        if (qtLength == 0) {
            return UsageError(
                Say(QT_TRANSLATE_NOOP("CommandLine", "неизвестный аргумент «%1»")).arg(argument));
        }
        i += qtLength;
    }
    // Action is still Window here when the list held nothing but Qt options or was empty.
    return line;
}

std::optional<int> AnswerCommandLine(const TCommandLine& line) {
    switch (line.Action) {
    case TCommandLine::TAction::Window:
        return std::nullopt;
    case TCommandLine::TAction::Help:
        Print(stdout, line.Topic.isEmpty()
                          ? Say(kHelp).arg(QString::fromStdString(SubcommandList()))
                          : QString::fromStdString(*SubcommandHelp(line.Topic.toStdString())));
        return 0;
    case TCommandLine::TAction::Version:
        Print(stdout, QStringLiteral("Orthopoly " ORTHOPOLY_VERSION "\n"));
        return 0;
    case TCommandLine::TAction::UsageError:
        Print(stderr,
              Say(QT_TRANSLATE_NOOP("CommandLine", "orthopoly: %1\nСправка: orthopoly --help\n"))
                  .arg(line.Error));
        return 2;
    }
    // Reached only if Action holds a value outside the enumeration; with no default label, a
    // compiler can warn about an enumerator left unhandled.
    return 2;
}
