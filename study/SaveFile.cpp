#include "SaveFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a write call costs nothing beside its bytes, small enough that a failing
// disk is noticed before much more is handed over.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

// Qt's own error kinds, for a failure no system error number came with.
std::string QtErrorText(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::ResourceError:
        return "Недостаточно места на диске";
    case QFileDevice::PermissionsError:
        return "Нет доступа к файлу";
    case QFileDevice::OpenError:
        return "Не удалось создать временный файл рядом с файлом";
    case QFileDevice::RenameError:
        return "Не удалось заменить прежний файл новым";
    default:
        return "Не удалось записать файл";
    }
}

std::string ErrnoOr(int error, QFileDevice::FileError fallback) {
    return error > 0 ? SystemErrorText(error) : QtErrorText(fallback);
}

} // namespace

std::string SystemErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return "Недостаточно места на диске";
    case EDQUOT:
        return "Превышена дисковая квота";
    case EROFS:
        return "Файловая система доступна только для чтения";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла";
    case EACCES:
    case EPERM:
        return "Нет доступа к файлу";
    case ENOENT:
        return "Папка не существует";
    case ENOTDIR:
        return "Часть пути не является папкой";
    case EISDIR:
        return "Это имя папки, а не файла";
    case EFBIG:
        return "Файл слишком велик";
    case EIO:
        return "Ошибка ввода-вывода";
    case ELOOP:
        return "Слишком много символических ссылок в пути";
    case EMFILE:
    case ENFILE:
        return "Открыто слишком много файлов";
    case ETXTBSY:
    case EBUSY:
        return "Файл занят";
    case EINVAL:
        return "Недопустимое имя файла для этой файловой системы";
    case ENOMEM:
        return "Недостаточно памяти";
    default:
        return "Системная ошибка номер " + std::to_string(error);
    }
}

TWriteCall& SaveFileWriteCall() {
    static TWriteCall call = [](int handle, const void* data, std::size_t size) {
        return ::write(handle, data, size);
    };
    return call;
}

TSaveFile::TSaveFile(const QString& path) : m_file(path) {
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

void TSaveFile::Write(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = SaveFileWriteCall()(m_handle, data, std::min(left, kWriteBlock));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (written == 0) {
            Fail(EIO); // a regular file takes at least one byte or says why not
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void TSaveFile::Commit() {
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
