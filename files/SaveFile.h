// Writing a file so that a failure never costs the old one. The bytes go to a temporary file
// beside the target (QSaveFile); every write and the flush to the disk are checked, and only then
// does the temporary file take the target's place. On any failure the temporary file is removed,
// the target stays as it was, and TSaveError says why in the user's language.
// A target that is no regular file (a device such as /dev/null, a FIFO, a terminal, standard
// output as /dev/stdout or /dev/fd/1) cannot be replaced, and must not be: its bytes go straight
// into it.
#pragma once

#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

class QByteArray;

// A file could not be written; the message says why, in the user's language.
class TSaveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TSaveFile {
  public:
    // Opens the temporary file; throws TSaveError when the target cannot be written.
    explicit TSaveFile(const QString& path);
    // Without Commit the temporary file goes and the target stays as it was.
    ~TSaveFile();
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    // Writes all the bytes or throws TSaveError.
    void Write(std::string_view bytes);
    // Flushes the bytes to the disk and puts the file in the target's place, or throws.
    void Commit();

  private:
    [[noreturn]] void Fail(int error);

    QSaveFile m_file;
    int m_handle = -1;
    bool m_direct = false; // m_handle is the target itself, ours to close
};

// One whole file.
void SaveBytes(const QString& path, std::string_view bytes);
void SaveBytes(const QString& path, const QByteArray& bytes);

// The reason a system error number stands for, as the program says it ("Недостаточно места на
// диске", "Файловая система доступна только для чтения", …); a number the program has no words
// for is named by its number.
std::string SystemErrorText(int error);

// The call that writes to the temporary file: ::write, or in tests a writer that fails where a
// full disk would.
using TWriteCall = std::function<ssize_t(int handle, const void* data, std::size_t size)>;
TWriteCall& SaveFileWriteCall();

// Asked before every write and before the new file takes the target's place; it cancels the save
// by throwing (the command line's interrupt), and then the target stays as it was. Empty by
// default.
std::function<void()>& SaveFileCancelCheck();
