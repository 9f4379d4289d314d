// Program entry: the application, the main window, the message loop; then the shut-down order
// the window relies on (the sample array emptied first, then the window destroyed, whose plot
// panel is disposed of while its host panel still exists).
#include "Forms.h"
#include "MainForm.h"
#include "StudyGroup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int, char** argv) {
    // The program takes no command-line arguments: Qt sees only the program's name.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TGuardedApplication qtApplication(qtArgc, qtArgv);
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
