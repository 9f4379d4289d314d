/*
 * Asks where a file goes, lets the caller write it, and remembers the folder and format when that
 * succeeded. TFileSaver::Save runs Ask, then Write: Ask makes a proposal from the stored settings,
 * passes it to the m_ask function and settles path and format from the answer, while Write runs
 * the caller's function and turns a failed or cancelled save into false. SaveDialog builds such an
 * m_ask function on Qt's dialog. IsSaveFolder decides whether a remembered, wanted or last shown
 * folder is fit to open in. What lasts from one save to the next is in StudySettings, not in the
 * saver object.
 */
#include "FileSaver.h"

#include "Dialogs.h"
#include "SaveFile.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <utility>

namespace {

const QString kFolderKey = QStringLiteral("save/folder");

// Qt's dialog splits what is typed at double quotes into several names (its way of picking more
// than one file) and would save the first of them: the one name typed is refused instead.
class TSaveFileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        // Only Qt's own dialog has the edit; a native one returns the name as typed.
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit != nullptr && edit->text().contains(QLatin1Char('"'))) {
            MessageDlg(QCoreApplication::translate(
                           "TFileSaver", "Имя файла «%1» содержит кавычки (\"), а с ними файл "
                                         "сохранился бы под другим именем.\r\nУберите кавычки "
                                         "из имени.")
                           .arg(edit->text())
                           .toStdString(),
                       mtError, mbOK);
            // Leaving without QFileDialog::accept is what keeps the dialog open, with the text
            // still there to correct.
            return;
        }
        QFileDialog::accept();
    }
};

// Qt's dialog first opens in the last folder any of its dialogs showed (kept in Qt's own
// settings across runs, and in the process) and only then in the one asked for: keep a folder
// the dialog must not open in out of both.
void KeepQtDialogFrom(const QString& badFolderReplacement) {
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    const QString key = QStringLiteral("FileDialog/lastVisited");
    const QUrl last = qt.value(key).toUrl();
    // An unset or remote entry is left alone. A local folder that has since been deleted or become
    // read-only fails the test too and is replaced.
    if (last.isLocalFile() && !IsSaveFolder(last.toLocalFile())) {
        qt.setValue(key, QUrl::fromLocalFile(badFolderReplacement).toString());
    }
}

// Tests the path first, then the type of the file system, which also finds kernel file systems
// mounted outside the three folders. The canonical path resolves symbolic links, so a link into
// /proc counts as /proc.
bool OnKernelFileSystem(const QString& folder) {
    const QString path = QFileInfo(folder).canonicalFilePath();
    for (const QString& pseudo :
         {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")}) {
        // The added slash keeps the match to whole folder names: "/sys/kernel" matches "/sys", but
        // "/system" does not.
        if (path == pseudo || path.startsWith(pseudo + QLatin1Char('/'))) {
            return true;
        }
    }
    struct statfs info {};
    // A folder whose file system cannot be queried counts as unfit.
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0) {
        return true;
    }
    // The type of f_type differs between platforms; as an unsigned value it also matches constants
    // above the signed 32-bit range, such as BPF_FS_MAGIC.
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

const TFileFormat kPngFormat{QT_TRANSLATE_NOOP("TFileSaver", "Рисунок PNG (*.png)"),
                             QStringLiteral("png")};
const TFileFormat kSvgFormat{QT_TRANSLATE_NOOP("TFileSaver", "Рисунок SVG (*.svg)"),
                             QStringLiteral("svg")};
const TFileFormat kCsvFormat{QT_TRANSLATE_NOOP("TFileSaver", "Данные CSV (*.csv)"),
                             QStringLiteral("csv")};

// Translated at each call, because the format constants are built before a translator can be
// installed. The context must be the one given to QT_TRANSLATE_NOOP.
QString TFileFormat::FilterText() const {
    return QCoreApplication::translate("TFileSaver", Filter);
}

bool IsSaveFolder(const QString& folder) {
    // A relative path would mean another folder whenever the current directory changes.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        return false;
    }
    const QFileInfo info(folder);
    // access asks the system itself, so a read-only mount is refused as well as missing rights.
    // The kernel file system test comes last, when the folder is known to exist.
    return info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0 &&
           !OnKernelFileSystem(folder);
}

QString SaveFolderFor(const QString& wanted) {
    if (IsSaveFolder(wanted)) {
        return QDir::cleanPath(wanted);
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return IsSaveFolder(documents) ? documents : QDir::homePath();
}

// The returned function keeps the parent pointer, so the parent must outlive it. It sets filter to
// the one selected even when the dialog is cancelled.
TAskSaveFileName SaveDialog(QWidget* parent, const QString& caption) {
    return [parent, caption](const QString& proposed, const QString& filters, QString& filter) {
        const QString folder = QFileInfo(proposed).absolutePath();
        // Must come before the dialog is built, as Qt may read its remembered folder while
        // building it.
        KeepQtDialogFrom(folder);
        TSaveFileDialog dialog(parent, caption, folder, filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectNameFilter(filter);
        dialog.selectFile(QFileInfo(proposed).fileName());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // value(0) gives an empty string for an empty list, which Ask takes as a cancel.
        const QString path = accepted ? dialog.selectedFiles().value(0) : QString();
        filter = dialog.selectedNameFilter();
        // The folder the dialog showed last becomes Qt's own choice for the next dialog.
        if (!IsSaveFolder(dialog.directory().absolutePath())) {
            dialog.setDirectory(folder);
        }
        return path;
    };
}

TFileSaver::TFileSaver(TAskSaveFileName ask, std::vector<TFileFormat> formats, QString formatKey)
    : m_ask(std::move(ask)), m_formats(std::move(formats)), m_formatKey(std::move(formatKey)) {}

std::optional<TSaveTarget> TFileSaver::Ask(const QString& name) {
    const QSettings settings = StudySettings();
    // Needs at least one format. It stays the proposal when nothing is remembered or the
    // remembered one is not offered here.
    TFileFormat format = m_formats.front();
    if (!m_formatKey.isEmpty()) {
        // Kept by its suffix; earlier versions kept the Russian filter.
        const QString kept = settings.value(m_formatKey).toString();
        for (const TFileFormat& offered : m_formats) {
            if (kept == offered.Suffix || kept == QString::fromUtf8(offered.Filter)) {
                format = offered;
            }
        }
    }
    // The stored folder may be empty or long gone; the other Ask passes it through SaveFolderFor.
    return Ask(settings.value(kFolderKey).toString(), name, format);
}

std::optional<TSaveTarget> TFileSaver::Ask(const QString& folder, const QString& name,
                                           const TFileFormat& format) {
    QStringList filters;
    for (const TFileFormat& offered : m_formats) {
        filters.append(offered.FilterText());
    }
    QString filter = format.FilterText();
    // The suffix is simply appended, so the name must come without one: "plot" with the PNG format
    // is proposed as "plot.png".
    const QString proposed = QDir(SaveFolderFor(folder)).filePath(name + "." + format.Suffix);
    const QString path = m_ask(proposed, filters.join(QStringLiteral(";;")), filter);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The format of the suffix typed, else the one picked.
    TSaveTarget target{path, format};
    // A known suffix beats the filter: "plot.SVG" typed with PNG picked is saved as SVG under that
    // very path, while "plot" takes the picked format and becomes "plot.png".
    const QString suffix = QFileInfo(path).suffix();
    bool bySuffix = false;
    for (const TFileFormat& offered : m_formats) {
        if (suffix.compare(offered.Suffix, Qt::CaseInsensitive) == 0) {
            target.Format = offered;
            bySuffix = true;
        }
    }
    // The dialog gives back the filter as it was listed, so translated texts are compared. If none
    // matches, the proposed format stays.
    for (const TFileFormat& offered : m_formats) {
        if (!bySuffix && offered.FilterText() == filter) {
            target.Format = offered;
        }
    }
    if (suffix.isEmpty()) {
        target.Path += "." + target.Format.Suffix;
    }
    return target;
}

// Exceptions other than TSaveError and EAbort pass on to the caller, and the settings stay as they
// were.
bool TFileSaver::Write(const TSaveTarget& target,
                       const std::function<void(const TSaveTarget&)>& write) {
    try {
        write(target);
    } catch (const TSaveError& error) {
        MessageDlg(
            QCoreApplication::translate("TFileSaver", "Не удалось сохранить файл «%1»:\r\n%2.")
                .arg(QDir::toNativeSeparators(target.Path), QString::fromStdString(error.what()))
                .toStdString(),
            mtError, mbOK);
        return false;
    } catch (const EAbort&) {
        return false; // cancelled: the file was not written
    }
    // Reached only when write returned normally.
    QSettings settings = StudySettings();
    settings.setValue(kFolderKey, QFileInfo(target.Path).absolutePath());
    if (!m_formatKey.isEmpty()) {
        settings.setValue(m_formatKey, target.Format.Suffix);
    }
    return true;
}

bool TFileSaver::Save(const QString& name, const std::function<void(const TSaveTarget&)>& write) {
    const std::optional<TSaveTarget> target = Ask(name);
    // A cancelled dialog ends here without calling write, so false means either cancelled or
    // failed.
    return target && Write(*target, write);
}

// QSettings can be neither copied nor moved; the temporary returned is built directly in the
// caller's object. Objects opened with the same names see each other's changes within the process.
QSettings StudySettings() {
    return QSettings(QStringLiteral("Orthopoly"), QStringLiteral("Orthopoly"));
}

const char* SeriesFileName(const std::optional<TSeries>& series) {
    return series ? SeriesInfo(*series).Key : "none";
}

const char* RuleFileName(TQuadRule rule) {
    switch (rule) {
    case TQuadRule::SMSS:
        return "smss";
    case TQuadRule::LMMR:
        return "lmmr";
    default:
        return QuadRuleInfo(rule).Key;
    }
}
