#include "Pictures.h"

#include "ChartFiles.h"
#include "ConvergenceChart.h"
#include "ConvergenceModel.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GramHeatMap.h"
#include "Language.h"
#include "MainForm.h"
#include "Options.h"
#include "PlotFiles.h"
#include "PlotPicture.h"
#include "SaveFile.h"
#include "Terminal.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// A box the windows would show ends the subcommand with its text.
class TRefusingPresenter : public IMessagePresenter {
  public:
    void Present(const TMessageBox& box) override {
        if (!Text) {
            Text = box.Text;
        }
    }
    std::optional<std::string> Text;
};

// Qt's own notes (the offscreen platform's, the run-time folder's) are not the program's output.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

std::unique_ptr<TGuardedApplication> Widgets;

// The widget library on the offscreen platform, made once for the run.
TRefusingPresenter& StartWidgets() {
    static TRefusingPresenter presenter;
    if (!Widgets) {
        // The windows remember folders, formats and choices; a command's run changes none of
        // them, nor reads them.
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(DropQtMessages);
        static int argc = 1;
        static char name[] = "orthopoly";
        static char* argv[] = {name, nullptr};
        Widgets = std::make_unique<TGuardedApplication>(argc, argv);
        // The catalogues were loaded before there was an application to install them in; the
        // windows' tr() reads only installed ones.
        UseLanguage(CurrentLanguage());
        InitializePlatform();
        SetMessagePresenter(&presenter);
    }
    return presenter;
}

// Refuses with the first box shown, its line breaks as a terminal shows them.
void ThrowIfRefused(TRefusingPresenter& presenter) {
    if (!presenter.Text) {
        return;
    }
    std::string text;
    for (const char c : *presenter.Text) {
        if (c != '\r') {
            text += c;
        }
    }
    throw TRefusal(text);
}

// Saves the panel as the window's "Сохранить график…" does: the format by the path's suffix.
void SavePicture(TPlotPicture& picture, const QString& path) {
    TRefusingPresenter& presenter = StartWidgets();
    TFileSaver saver([path](const QString&, const QString&, QString&) { return path; },
                     {kPngFormat, kSvgFormat, kCsvFormat}, QStringLiteral("save/filter"));
    const std::optional<TSaveTarget> target = saver.Ask(QString());
    if (!target) {
        return;
    }
    if (target->Format.Suffix == kSvgFormat.Suffix && TooLargeForSvg(picture.Plot())) {
        ShowTooLargeForSvg();
    } else {
        saver.Write(*target, [&picture](const TSaveTarget& file) {
            WritePlotFile(file, picture.Host(), picture.Plot(), picture.Shown());
        });
    }
    ThrowIfRefused(presenter);
}

} // namespace

void StartPictures() {
    StartWidgets();
}

void EndPictures() {
    if (Widgets) {
        SetMessagePresenter(nullptr);
        Widgets.reset();
    }
}

void SaveFamilyPlot(TFamily family, std::int32_t members, std::int32_t intervals,
                    const QString& path, const ProgressFn& progress) {
    TRefusingPresenter& presenter = StartWidgets();
    TPlotPicture picture;
    DrawFamily(picture.Plot(), picture.Data(), family, intervals, members, progress,
               picture.Shown());
    ThrowIfRefused(presenter);
    SavePicture(picture, path);
}

void SaveProductPlot(const TCheckInputs& inputs, TGraphArr samples, const QString& path,
                     const ProgressFn& progress) {
    TRefusingPresenter& presenter = StartWidgets();
    TPlotPicture picture;
    picture.Plot().Reset();
    DrawProduct(picture.Plot(), samples, progress);
    picture.Shown() = ShownProduct(inputs);
    ThrowIfRefused(presenter);
    SavePicture(picture, path);
}

void SaveConvergenceChart(const TConvergenceResults& results, const QString& path) {
    // First: the chart's texts in the language the catalogues installed speak.
    TRefusingPresenter& presenter = StartWidgets();
    TConvergenceModel model(results.Rules());
    model.Restart(results.Series(), results.N(), results.M());
    for (const TConvergenceRow& row : results.Rows()) {
        model.Append(row);
    }
    TConvergenceChart chart(model);
    try {
        chart.Save(path);
    } catch (const TSaveError& error) {
        throw SaveRefusal(path, error);
    }
    ThrowIfRefused(presenter);
}

void SaveHeatMap(std::shared_ptr<const TGramMatrix> matrix, const QString& path) {
    TRefusingPresenter& presenter = StartWidgets();
    TGramHeatMap map;
    map.SetMatrix(std::move(matrix));
    try {
        map.Save(path, TGramHeatMap::kPictureSize);
    } catch (const TSaveError& error) {
        throw SaveRefusal(path, error);
    }
    ThrowIfRefused(presenter);
}
