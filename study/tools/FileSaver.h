// Saving from any window of the program: the formats offered, the name proposed, the folder and
// format remembered from the last save, the save dialog, and the box that says why a save failed.
// The dialog opens only in a folder a file can be saved in: the one last saved in, else the
// user's documents or home folder; never a kernel file system such as /proc, where Qt's dialog
// would hang reading the files it lists.
#pragma once

#include "Orthogonality.h"
#include "Quadrature.h"

#include <QSettings>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// One format a window saves in: the filter the dialog lists (its source text; FilterText in the
// user's language), and the suffix its files take.
struct TFileFormat {
    const char* Filter;
    QString Suffix;

    QString FilterText() const;
};
extern const TFileFormat kPngFormat;
extern const TFileFormat kSvgFormat;
extern const TFileFormat kCsvFormat;

// Asks where to save: the file proposed (folder and name), the filters, and the filter picked
// (in and out). An empty result cancels. Windows ask through SaveDialog; tests answer themselves.
using TAskSaveFileName =
    std::function<QString(const QString& proposed, const QString& filters, QString& filter)>;

// The save dialog of Qt, as a window of the parent. It saves under exactly the name typed: a
// name with a double quote, which Qt's own dialog would read as several names and so save
// elsewhere, is refused with a box and the dialog stays open.
TAskSaveFileName SaveDialog(QWidget* parent, const QString& caption);

// An existing folder the user may write in and not on a kernel file system (/proc, /sys, /dev
// and their like).
bool IsSaveFolder(const QString& folder);
// The folder when it is one to save in, else the user's documents folder, else the home folder.
QString SaveFolderFor(const QString& wanted);

// Where a file goes and as what. The path is the one given, with the format's suffix added when
// the name had none.
struct TSaveTarget {
    QString Path;
    TFileFormat Format;
};

class TFileSaver {
  public:
    // Offers the formats in their order. With a format key the format picked is remembered (by
    // its suffix, whatever the language) under it and proposed next time; otherwise the first
    // format is proposed.
    TFileSaver(TAskSaveFileName ask, std::vector<TFileFormat> formats, QString formatKey = {});

    // Asks for a file, proposing the name in the folder last saved in.
    std::optional<TSaveTarget> Ask(const QString& name);
    // Asks again, proposing the name in the folder (when one to save in) and the format.
    std::optional<TSaveTarget> Ask(const QString& folder, const QString& name,
                                   const TFileFormat& format);

    // Writes through write, which throws TSaveError (then a box names the file and the reason)
    // or EAbort (cancelled: no box). Only a finished file makes its folder and format the ones
    // proposed next. True when the file was written.
    bool Write(const TSaveTarget& target, const std::function<void(const TSaveTarget&)>& write);

    // Ask and Write.
    bool Save(const QString& name, const std::function<void(const TSaveTarget&)>& write);

  private:
    TAskSaveFileName m_ask;
    std::vector<TFileFormat> m_formats;
    QString m_formatKey;
};

// Where the program keeps what the user chose last (folder and format of a save).
QSettings StudySettings();

// The words for series and rules in file names: the tables' ASCII keys, but "smss" and "lmmr"
// for the corrected Simpson rules, as files saved before the keys existed are named.
const char* SeriesFileName(const std::optional<TSeries>& series);
const char* RuleFileName(TQuadRule rule);
