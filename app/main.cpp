// Program entry: the application, the main window, the message loop; then the shut-down order
// the window relies on (the sample array emptied first, then the window destroyed, whose plot
// panel is disposed of while its host panel still exists).
#include "CommandLine.h"
#include "Forms.h"
#include "MainForm.h"
#include "StudyGroup.h"
#include "Subcommands.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool Russian() {
    return QLocale::system().language() == QLocale::Russian;
}

} // namespace

int main(int argc, char** argv) {
    // A subcommand runs without the window system: it only computes and writes.
    if (argc > 1 && IsSubcommand(argv[1])) {
        return RunSubcommand(argc, argv);
    }
    // Help and version are answered without touching the window system, so that they work on a
    // terminal with no display.
    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        return AnswerCommandLine(QCoreApplication::arguments().mid(1), Russian()).value_or(0);
    }
    // Qt takes its own options out of the arguments; anything left must be ours.
    TGuardedApplication qtApplication(argc, argv);
    if (const std::optional<int> status =
            AnswerCommandLine(QCoreApplication::arguments().mid(1), Russian())) {
        return *status;
    }
    InitializePlatform();
    // The window speaks Russian, and so should Qt's own texts (dialogs, context menus).
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    Application->SetIcon(MakeApplicationIcon());

    Form1 = new TForm1();
    new TStudyGroup(*Form1); // owned by the window
    const int exitCode = Application->Run(*Form1);

    PolyData.SetLength(0);
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
