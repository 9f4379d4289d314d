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
    TGuardedApplication qtApplication(argc, argv);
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
