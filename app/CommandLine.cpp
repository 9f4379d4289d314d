#include "CommandLine.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString HelpText(bool russian) {
    if (russian) {
        return QStringLiteral(
            "Использование: orthopoly [параметры]\n"
            "Ортогональные многочлены: графики многочленов Чебышева и Лежандра и численная\n"
            "проверка ортогональности систем функций на [−1, 1] квадратурными формулами.\n"
            "Без параметров открывает окно программы.\n"
            "\n"
            "Параметры:\n"
            "  -h, --help     показать эту справку и выйти\n"
            "  -v, --version  показать версию и выйти\n"
            "\n"
            "Параметры Qt (например, -platform offscreen или -style Fusion) передаются Qt.\n");
    }
    return QStringLiteral(
        "Usage: orthopoly [options]\n"
        "Orthogonal polynomials: plots of Chebyshev and Legendre polynomials and a numerical\n"
        "check of the orthogonality of function systems on [-1, 1] by quadrature.\n"
        "Without options it opens the program's window.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's options (for example -platform offscreen or -style Fusion) are passed to Qt.\n");
}

// Qt's documented command-line options of a widget application. Those with a value take it as
// the next argument; the ones marked also accept it joined, as -style=Fusion.
struct TQtOption {
    const char* Name;
    bool TakesValue;
    bool JoinedValue;
};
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
        if (option.JoinedValue && argument.startsWith(name + u'=')) {
            return 1;
        }
        if (argument == name && option.TakesValue) {
            return at + 1 < arguments.size() ? 2 : -1;
        }
        if (argument == name && !option.JoinedValue) {
            return 1;
        }
    }
    return 0;
}

TCommandLine UsageError(const QString& error) {
    TCommandLine line;
    line.Action = TCommandLine::TAction::UsageError;
    line.Error = error;
    return line;
}

} // namespace

QStringList ArgumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

TCommandLine ParseCommandLine(const QStringList& arguments, bool russian) {
    TCommandLine line;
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
            return UsageError((russian ? QStringLiteral("у параметра «%1» нет значения")
                                       : QStringLiteral("option '%1' needs a value"))
                                  .arg(argument));
        }
        if (qtLength == 0) {
            return UsageError((russian ? QStringLiteral("неизвестный аргумент «%1»")
                                       : QStringLiteral("unknown argument '%1'"))
                                  .arg(argument));
        }
        i += qtLength;
    }
    return line;
}

std::optional<int> AnswerCommandLine(const TCommandLine& line, bool russian) {
    switch (line.Action) {
    case TCommandLine::TAction::Window:
        return std::nullopt;
    case TCommandLine::TAction::Help:
        Print(stdout, HelpText(russian));
        return 0;
    case TCommandLine::TAction::Version:
        Print(stdout, QStringLiteral("Orthopoly " ORTHOPOLY_VERSION "\n"));
        return 0;
    case TCommandLine::TAction::UsageError:
        Print(stderr, (russian ? QStringLiteral("orthopoly: %1\nСправка: orthopoly --help\n")
                               : QStringLiteral("orthopoly: %1\nTry: orthopoly --help\n"))
                          .arg(line.Error));
        return 2;
    }
    return 2;
}

bool UserSpeaksRussian() {
    return QLocale::system().language() == QLocale::Russian;
}
