// Where the save dialog opens, what it saves under, and the names it proposes.
#include "StudyTestSupport.h"

#include "FileSaver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

class FileSaverTest : public StudyTest {
  protected:
    void SetUp() override {
        StudyTest::SetUp();
        Group->AskFileName = [this](const QString& proposed, const QString&, QString& filter) {
            Proposed = proposed;
            filter = "Рисунок PNG (*.png)";
            return Answer;
        };
        RunWindowCheck(Form(), 2, "2", "3", "64");
    }

    QString Answer, Proposed;
};

TEST_F(FileSaverTest, TheDialogOpensOnlyInAFolderToSaveIn) {
    // A failed save into /proc is not remembered: the next dialog opens where the last good one
    // did.
    Answer = Folder.filePath("good.png");
    Group->SaveButton()->click();
    Answer = "/proc/x.png";
    Group->SaveButton()->click();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    Answer.clear();
    Group->SaveButton()->click();
    EXPECT_EQ(QFileInfo(Proposed).absolutePath(), QFileInfo(Folder.path()).absoluteFilePath());

    // A remembered folder that is gone, or one on a kernel file system, gives way to the user's
    // documents or home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fallback = IsSaveFolder(documents) ? documents : QDir::homePath();
    for (const char* folder : {"/proc", "/proc/self", "/sys/kernel", "/dev", "/dev/shm",
                               "/no/such/folder", "relative/folder", ""}) {
        SCOPED_TRACE(folder);
        StudySettings().setValue("save/folder", folder);
        Group->SaveButton()->click();
        EXPECT_EQ(QFileInfo(Proposed).absolutePath(), fallback);
        EXPECT_TRUE(IsSaveFolder(QFileInfo(Proposed).absolutePath()));
    }
    EXPECT_TRUE(IsSaveFolder(Folder.path()));
    EXPECT_TRUE(IsSaveFolder(QDir::tempPath()));
}

// Runs the real save dialog of a window; `answer` acts in it once it is open and returns whether
// it closed the dialog (if not, the dialog is cancelled).
QString RunDialog(QWidget* parent, const QString& proposed,
                  const std::function<bool(QFileDialog&)>& answer) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog";
            return;
        }
        answered = true;
        if (!answer(*dialog)) {
            dialog->reject();
        }
    });
    QString filter = "Данные CSV (*.csv)";
    const QString path = SaveDialog(parent, "Сохранить")(
        proposed, "Рисунок PNG (*.png);;Данные CSV (*.csv)", filter);
    EXPECT_TRUE(answered);
    return path;
}

TEST_F(FileSaverTest, TheDialogOpensWhereAskedWhateverQtRemembers) {
    // Qt's own settings (here in the test's folder) name /proc as the folder last visited; they
    // steer the first dialog of a process, later ones follow the one before.
    QSettings qt(QSettings::UserScope, "QtProject");
    qt.setValue("FileDialog/lastVisited", QUrl::fromLocalFile("/proc").toString());
    qt.sync();
    for (const char* round : {"Qt's settings name /proc", "the last dialog was left in /proc"}) {
        SCOPED_TRACE(round);
        QString shown, name;
        bool cameBack = true;
        RunDialog(&Form(), Folder.filePath("plot.csv"), [&](QFileDialog& dialog) {
            shown = dialog.directory().absolutePath();
            name = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
            // Qt's dialog lists every folder it shows (reading /proc hangs it); "Back" tells
            // whether it showed another before this one.
            cameBack = dialog.findChild<QToolButton*>("backButton")->isEnabled();
            dialog.setDirectory("/proc"); // the user looks around there, and cancels
            return false;
        });
        EXPECT_EQ(shown, QFileInfo(Folder.path()).absoluteFilePath());
        EXPECT_EQ(name, "plot.csv");
        EXPECT_FALSE(cameBack);
        QSettings after(QSettings::UserScope, "QtProject");
        EXPECT_TRUE(IsSaveFolder(after.value("FileDialog/lastVisited").toUrl().toLocalFile()));
    }
}

TEST_F(FileSaverTest, ANameWithAQuoteIsRefusedNotSavedElsewhere) {
    for (const QString& typed : {QStringLiteral("a\"b.csv"), QStringLiteral("файл \"x\".csv")}) {
        SCOPED_TRACE(typed.toStdString());
        Recorder.Clear();
        bool stayedOpen = false;
        const QString path =
            RunDialog(&Form(), Folder.filePath("plot.csv"), [&](QFileDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
                edit->setText(typed);
                emit edit->returnPressed();
                stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                edit->setText("plain name.csv");
                emit edit->returnPressed();
                return true;
            });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
        EXPECT_NE(Recorder.Boxes[0].Text.find(typed.toStdString()), std::string::npos);
        EXPECT_NE(Recorder.Boxes[0].Text.find("Уберите кавычки"), std::string::npos);
        EXPECT_EQ(path, Folder.filePath("plain name.csv"));
    }
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(FileSaverTest, FileNamesKeepTheirWordsForEveryRule) {
    const char* const endings[] = {"_trapezoid.png", "_simpson.png", "_smss.png", "_lmmr.png"};
    for (int rule = 0; rule < 4; ++rule) {
        Form().CbBoxMethod->SetItemIndex(rule);
        Form().butConv->click();
        Answer.clear();
        Group->SaveButton()->click();
        EXPECT_TRUE(Proposed.endsWith(QStringLiteral("legendre_N2_M3_R64") + endings[rule]))
            << Proposed.toStdString();
    }
}

} // namespace
