// Program entry: the application, the main window, the message loop; then the shut-down order
// the window relies on (the sample array emptied first, then the window destroyed, whose plot
// panel is disposed of while its host panel still exists).
#include "CommandLine.h"
#include "Forms.h"
#include "Language.h"
#include "MainForm.h"
#include "StudyGroup.h"
#include "Subcommands.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Qt's notes while it connects to the window system, held back until it has: where it cannot
// (no display, or none it can reach), Qt would abort; the user hears one line instead.
QtMessageHandler QtHandler = nullptr;
std::vector<std::pair<QtMsgType, QString>> HeldMessages;

void HoldQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        const QByteArray line =
            Translate("CommandLine",
                      QT_TRANSLATE_NOOP("CommandLine",
                                        "orthopoly: нет дисплея для окна; команды работают и без "
                                        "него: orthopoly --help\n"))
                .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::_Exit(1);
    }
    HeldMessages.emplace_back(type, text);
}

// Hands the held notes to Qt's own handler, now that the application stands.
void ReleaseQtMessages() {
    qInstallMessageHandler(QtHandler);
    for (const auto& [type, text] : HeldMessages) {
        QtHandler(type, QMessageLogContext(), text);
    }
    HeldMessages.clear();
}

} // namespace

int main(int argc, char** argv) {
    // A subcommand computes and writes, with no window system.
    if (argc > 1 && IsSubcommand(argv[1])) {
        return RunSubcommand(argc, argv);
    }
    // The arguments are read before any Qt application exists: help, version and usage errors
    // need no display, and QApplication would abort without one.
    UseLanguage(UserLanguage());
    if (const std::optional<int> status =
            AnswerCommandLine(ParseCommandLine(ArgumentsOf(argc, argv)))) {
        return *status;
    }
    // What is left are Qt's own options, which it takes out of argv.
    QtHandler = qInstallMessageHandler(HoldQtMessage);
    TGuardedApplication qtApplication(argc, argv);
    ReleaseQtMessages();
    InitializePlatform();
    // The windows and Qt's own texts (dialogs, context menus) speak the user's language; the
    // windows read their texts as they are built, so this comes first.
    UseLanguage(UserLanguage());
    Application->SetIcon(MakeApplicationIcon());

    Form1 = new TForm1();
    new TStudyGroup(*Form1); // owned by the window
    const int exitCode = Application->Run(*Form1);

    PolyData.SetLength(0);
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
