#include "CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstring>
#include <string>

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
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's options (for example -platform offscreen or -style Fusion) are passed to Qt.\n");
}

} // namespace

bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

std::optional<int> AnswerCommandLine(const QStringList& arguments, bool russian) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(QStringList{QStringLiteral("orthopoly")} + arguments) ||
        !parser.positionalArguments().isEmpty()) {
        // Name the first argument that is none of the options.
        const QStringList known{"-h", "--help", "-v", "--version"};
        QString wrong;
        for (const QString& argument : arguments) {
            if (!known.contains(argument)) {
                wrong = argument;
                break;
            }
        }
        Print(stderr, (russian ? QStringLiteral("orthopoly: неизвестный аргумент «%1»\n"
                                                "Справка: orthopoly --help\n")
                               : QStringLiteral("orthopoly: unknown argument '%1'\n"
                                                "Try: orthopoly --help\n"))
                          .arg(wrong));
        return 2;
    }
    if (parser.isSet(help)) {
        Print(stdout, HelpText(russian));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("Orthopoly " ORTHOPOLY_VERSION "\n"));
        return 0;
    }
    return std::nullopt;
}
