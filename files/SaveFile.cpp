#include "SaveFile.h"

#include "Language.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Large enough that a write call costs nothing beside its bytes, small enough that a failing
// disk is noticed before much more is handed over.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

// In the language of the catalogues loaded, also where no application runs (the command line
// saves its files through here too).
std::string Said(const char* text) {
    return Translate("TSaveFile", text).toStdString();
}

// Qt's own error kinds, for a failure no system error number came with.
std::string QtErrorText(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::ResourceError:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Недостаточно места на диске"));
    case QFileDevice::PermissionsError:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Нет доступа к файлу"));
    case QFileDevice::OpenError:
        return Said(
            QT_TRANSLATE_NOOP("TSaveFile", "Не удалось создать временный файл рядом с файлом"));
    case QFileDevice::RenameError:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Не удалось заменить прежний файл новым"));
    default:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Не удалось записать файл"));
    }
}

std::string ErrnoOr(int error, QFileDevice::FileError fallback) {
    return error > 0 ? SystemErrorText(error) : QtErrorText(fallback);
}

// The open descriptor a name of one stands for (/dev/stdout, /dev/fd/3, /proc/self/fd/3): written
// through a copy of it, so that a shell's `>>` keeps appending; -1 for any other name.
int NamedDescriptor(const QString& path) {
    if (path == QLatin1String("/dev/stdout")) {
        return STDOUT_FILENO;
    }
    if (path == QLatin1String("/dev/stderr")) {
        return STDERR_FILENO;
    }
    for (const QLatin1String folder :
         {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
        if (path.startsWith(folder)) {
            bool number = false;
            const int descriptor = path.mid(folder.size()).toInt(&number);
            return number && descriptor >= 0 ? descriptor : -1;
        }
    }
    return -1;
}

void CheckCancel() {
    if (const std::function<void()>& check = SaveFileCancelCheck()) {
        check();
    }
}

} // namespace

std::string SystemErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Недостаточно места на диске"));
    case EDQUOT:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Превышена дисковая квота"));
    case EROFS:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Файловая система доступна только для чтения"));
    case ENAMETOOLONG:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Слишком длинное имя файла"));
    case EACCES:
    case EPERM:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Нет доступа к файлу"));
    case ENOENT:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Папка не существует"));
    case ENOTDIR:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Часть пути не является папкой"));
    case EISDIR:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Это имя папки, а не файла"));
    case EFBIG:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Файл слишком велик"));
    case EIO:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Ошибка ввода-вывода"));
    case ELOOP:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Слишком много символических ссылок в пути"));
    case EMFILE:
    case ENFILE:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Открыто слишком много файлов"));
    case ETXTBSY:
    case EBUSY:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Файл занят"));
    case EINVAL:
        return Said(
            QT_TRANSLATE_NOOP("TSaveFile", "Недопустимое имя файла для этой файловой системы"));
    case ENOMEM:
        return Said(QT_TRANSLATE_NOOP("TSaveFile", "Недостаточно памяти"));
    default:
        return Translate("TSaveFile", QT_TRANSLATE_NOOP("TSaveFile", "Системная ошибка номер %1"))
            .arg(error)
            .toStdString();
    }
}

TWriteCall& SaveFileWriteCall() {
    static TWriteCall call = [](int handle, const void* data, std::size_t size) {
        return ::write(handle, data, size);
    };
    return call;
}

std::function<void()>& SaveFileCancelCheck() {
    static std::function<void()> check;
    return check;
}

TSaveFile::TSaveFile(const QString& path) : m_file(path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const int descriptor = NamedDescriptor(absolute); descriptor >= 0) {
        m_handle = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (m_handle < 0) {
            Fail(errno);
        }
        m_direct = true;
        return;
    }
    struct stat existing {};
    if (::stat(QFile::encodeName(absolute).constData(), &existing) == 0 &&
        !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        // A FIFO's open waits for its reader, as any writer's does.
        m_handle = ::open(QFile::encodeName(absolute).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (m_handle < 0) {
            Fail(errno);
        }
        m_direct = true;
        return;
    }
    // QSaveFile refuses a folder or a write-protected file before any system call, and then no
    // error number says why: look first, and keep the number the system gives.
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) {
        Fail(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        Fail(ENOTDIR);
    }
    if (::stat(target.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            Fail(EISDIR);
        }
        if (::access(target.constData(), W_OK) != 0) {
            Fail(errno);
        }
    } else if (errno != ENOENT) {
        Fail(errno);
    }
    errno = 0;
    // Unbuffered: the bytes go straight through Write, which sees every error as it happens.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw TSaveError(ErrnoOr(errno, m_file.error()));
    }
    m_handle = m_file.handle();
}

TSaveFile::~TSaveFile() {
    if (m_direct) {
        ::close(m_handle);
    }
}

void TSaveFile::Write(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        CheckCancel();
        const ssize_t written = SaveFileWriteCall()(m_handle, data, std::min(left, kWriteBlock));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (written == 0) {
            Fail(EIO); // a file takes at least one byte or says why not
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void TSaveFile::Commit() {
    CheckCancel();
    if (m_direct) {
        const int handle = std::exchange(m_handle, -1);
        m_direct = false;
        if (::close(handle) != 0 && errno != EINTR) {
            throw TSaveError(SystemErrorText(errno));
        }
        return;
    }
    // Where the disk allocates late (network and some local file systems), a full disk shows only
    // here. A handle that cannot sync (EINVAL) has nothing to flush.
    if (::fsync(m_handle) != 0 && errno != EINVAL) {
        Fail(errno);
    }
    errno = 0;
    if (!m_file.commit()) {
        throw TSaveError(ErrnoOr(errno, m_file.error()));
    }
}

void TSaveFile::Fail(int error) {
    if (m_file.isOpen()) {
        m_file.cancelWriting();
    }
    throw TSaveError(ErrnoOr(error, m_file.error()));
}

void SaveBytes(const QString& path, std::string_view bytes) {
    TSaveFile file(path);
    file.Write(bytes);
    file.Commit();
}

void SaveBytes(const QString& path, const QByteArray& bytes) {
    SaveBytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
