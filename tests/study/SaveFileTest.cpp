// Saves that fail part-way: on a small disk that fills up, and for the other reasons a file cannot
// be written. The old file must stay as it was, no partial file may be left, and the box must say
// why in Russian.
#include "StudyTestSupport.h"

#include "SaveFile.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kPng = "Рисунок PNG (*.png)";
const QString kSvg = "Рисунок SVG (*.svg)";
const QString kCsv = "Данные CSV (*.csv)";
const std::string kOld = "old,content\r\n1,2\r\n";

// The text of a save's error box for a file and a reason.
std::string SaveErrorText(const QString& path, const std::string& reason) {
    return "Не удалось сохранить файл «" + QDir::toNativeSeparators(path).toStdString() + "»:\r\n" +
           reason + ".";
}

std::string ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// A disk of 256 KB in a folder: a tmpfs mounted there where the test may mount one (as root),
// else the same limit kept by the save's own write call, which then writes what fits and fails
// with ENOSPC as the system does.
class SmallDisk {
  public:
    SmallDisk(const QString& folder, bool mount) : m_folder(folder) {
        const QByteArray path = QFile::encodeName(folder);
        m_mounted = mount && ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk() {
        SaveFileWriteCall() = m_write;
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        }
    }
    bool Mounted() const { return m_mounted; }

    // Leaves this many bytes for the files written next.
    void Fill(std::size_t free) {
        if (!m_mounted) {
            auto left = std::make_shared<std::size_t>(free);
            SaveFileWriteCall() = [left](int handle, const void* data, std::size_t size) {
                if (*left == 0) {
                    errno = ENOSPC;
                    return ssize_t{-1};
                }
                const std::size_t now = std::min(size, *left);
                *left -= now;
                return ::write(handle, data, now);
            };
            return;
        }
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(QFile::encodeName(m_folder).constData(), &disk), 0);
        const std::size_t available = disk.f_bavail * disk.f_frsize;
        ASSERT_GE(available, free);
        WriteAll(QDir(m_folder).filePath("filler"), std::string(available - free, 'x'));
    }

  private:
    QString m_folder;
    bool m_mounted = false;
    TWriteCall m_write = SaveFileWriteCall();
};

class SaveFileTest : public StudyTest {
  protected:
    void SetUp() override {
        StudyTest::SetUp();
        Group->AskFileName = [this](const QString&, const QString&, QString& filter) {
            filter = Filter;
            return Answer;
        };
        // A check with a plot, a grid and texts whose files are all larger than a page.
        RunWindowCheck(Form(), 2, "3", "4", "1000");
    }
    void Save(const QString& path, const QString& filter) {
        Answer = path;
        Filter = filter;
        Group->SaveButton()->click();
    }

    QString Answer, Filter;
};

TEST_F(SaveFileTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    struct Case {
        const char* Name;
        QString Filter;
        std::size_t Free; // bytes left on the disk: none, or one page
    };
    const Case cases[] = {
        {"png", kPng, 0},    {"png", kPng, 4096}, {"svg", kSvg, 0},
        {"svg", kSvg, 4096}, {"csv", kCsv, 0},    {"csv", kCsv, 4096},
    };
    // The disk the system keeps where the test may mount one; the write call's limit always.
    for (const bool mount : {true, false}) {
        for (const Case& c : cases) {
            const QString folder =
                Folder.filePath(QStringLiteral("disk-%1-%2-%3").arg(c.Name).arg(c.Free).arg(mount));
            ASSERT_TRUE(QDir().mkpath(folder));
            SmallDisk disk(folder, mount);
            if (mount && !disk.Mounted()) {
                continue;
            }
            SCOPED_TRACE(folder.toStdString());
            const QString name = QStringLiteral("old.") + c.Name;
            const QString path = QDir(folder).filePath(name);
            WriteAll(path, kOld);
            // The same save where there is room: larger than what the disk has left.
            Save(Folder.filePath(name), c.Filter);
            ASSERT_TRUE(Recorder.Boxes.empty());
            ASSERT_GT(QFileInfo(Folder.filePath(name)).size(), static_cast<qint64>(c.Free + 4096));

            disk.Fill(c.Free);
            Save(path, c.Filter);
            ASSERT_EQ(Recorder.Boxes.size(), 1u);
            EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
            EXPECT_EQ(Recorder.Boxes[0].Text, SaveErrorText(path, "Недостаточно места на диске"));
            EXPECT_EQ(ReadAll(path), kOld);
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            left.removeAll("filler");
            EXPECT_EQ(left, QStringList{name});
            Recorder.Clear();
        }
    }
}

TEST_F(SaveFileTest, EveryFailureIsNamedInRussian) {
    const QString missing = Folder.filePath("missing/plot.csv");
    const QString folder = Folder.filePath("a-folder.csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString longName = Folder.filePath(QString(300, QLatin1Char('n')) + ".csv");
    // A name the file system takes, of a file there already: the new file cannot take a
    // longer temporary name beside it.
    const QString nearlyLong = Folder.filePath(QString(251, QLatin1Char('n')) + ".csv");
    WriteAll(nearlyLong, kOld);
    const struct {
        QString Path;
        std::string Reason;
    } refused[] = {
        {missing, "Папка не существует"},
        {folder, "Это имя папки, а не файла"},
        {longName, "Слишком длинное имя файла"},
        {nearlyLong, "Слишком длинное имя файла"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Reason);
        Save(c.Path, kCsv);
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Boxes[0].Text, SaveErrorText(c.Path, c.Reason));
        Recorder.Clear();
    }
    EXPECT_FALSE(QFile::exists(Folder.filePath("missing")));
    EXPECT_EQ(ReadAll(nearlyLong), kOld);
    ASSERT_TRUE(QFile::remove(nearlyLong));

    // Failures that come while writing, as the system reports them.
    const struct {
        int Error;
        std::string Reason;
    } failed[] = {
        {EROFS, "Файловая система доступна только для чтения"},
        {EACCES, "Нет доступа к файлу"},
        {EDQUOT, "Превышена дисковая квота"},
        {EIO, "Ошибка ввода-вывода"},
        {EFBIG, "Файл слишком велик"},
    };
    const TWriteCall write = SaveFileWriteCall();
    const QString path = Folder.filePath("kept.csv");
    WriteAll(path, kOld);
    for (const auto& c : failed) {
        SCOPED_TRACE(c.Reason);
        SaveFileWriteCall() = [&c](int, const void*, std::size_t) {
            errno = c.Error;
            return ssize_t{-1};
        };
        Save(path, kCsv);
        SaveFileWriteCall() = write;
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Boxes[0].Text, SaveErrorText(path, c.Reason));
        EXPECT_EQ(ReadAll(path), kOld);
        Recorder.Clear();
    }
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.csv"});
}

TEST_F(SaveFileTest, AReadOnlyDiskIsNamedAsSuch) {
    const QString folder = Folder.filePath("read-only");
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallDisk disk(folder, true);
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (!disk.Mounted()) {
        // Where no disk can be mounted, the system's answer is played by the write call.
        SaveFileWriteCall() = [](int, const void*, std::size_t) {
            errno = EROFS;
            return ssize_t{-1};
        };
    }
    const QString path = QDir(folder).filePath("old.csv");
    WriteAll(path, kOld);
    if (disk.Mounted()) {
        ASSERT_EQ(
            ::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"),
            0);
    }
    for (const QString& file : {path, QDir(folder).filePath("new.csv")}) {
        Save(file, kCsv);
        ASSERT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Boxes[0].Text,
                  SaveErrorText(file, "Файловая система доступна только для чтения"));
        Recorder.Clear();
    }
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"});
}

// What is no regular file is written into, never replaced: a device, a FIFO, a descriptor by its
// name. (Run as root, an atomic replace would put a regular file in /dev/null's place.)
TEST(SaveFile, WritesStraightIntoWhatIsNoRegularFile) {
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    SaveBytes(QStringLiteral("/dev/null"), std::string_view("nothing\n"));
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);

    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::string heard;
    std::thread reader([&] {
        QFile file(fifo);
        if (file.open(QIODevice::ReadOnly)) {
            heard = file.readAll().toStdString();
        }
    });
    SaveBytes(fifo, std::string_view("through the fifo\n"));
    reader.join();
    EXPECT_EQ(heard, "through the fifo\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::System | QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("fifo")});

    // A pipe by its descriptor's name, as a shell's /dev/stdout is.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    SaveBytes(QStringLiteral("/dev/fd/%1").arg(ends[1]), std::string_view("piped"));
    ::close(ends[1]);
    char bytes[16] = {};
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes), "piped");
    ::close(ends[0]);
}

// A cancel before the new file takes the old one's place keeps the old one and leaves no other.
TEST(SaveFile, ACancelKeepsTheOldFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.csv"));
    WriteAll(path, kOld);
    for (const int cancelAt : {1, 2}) {
        int asked = 0;
        SaveFileCancelCheck() = [&] {
            if (++asked == cancelAt) {
                throw EAbort();
            }
        };
        EXPECT_THROW(SaveBytes(path, std::string_view("new")), EAbort) << cancelAt;
        SaveFileCancelCheck() = nullptr;
        EXPECT_EQ(ReadAll(path), kOld);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("old.csv")});
    }
}

TEST(SystemErrorText, SaysEveryReasonInRussian) {
    for (int error = 1; error < 134; ++error) {
        const std::string text = SystemErrorText(error);
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::count_if(text.begin(), text.end(),
                                [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }),
                  0);
    }
}

} // namespace
