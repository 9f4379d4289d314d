#include "Pictures.h"

#include "ConvergenceChart.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GramHeatMap.h"
#include "Language.h"
#include "MainForm.h"
#include "Options.h"
#include "PlotFiles.h"
#include "Progress.h"
#include "SaveFile.h"
#include "StudyGroup.h"
#include "Terminal.h"

#include <QFileInfo>
#include <QProgressDialog>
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

void CancelIfInterrupted(QProgressDialog& dialog) {
    if (InterruptSignal() != 0) {
        dialog.cancel();
    }
}

// The main window with its study group, as the program makes them.
class TMainWindow {
  public:
    TMainWindow() : m_presenter(StartWidgets()) {
        Form1 = new TForm1();
        m_group = new TStudyGroup(*Form1);
        // An interrupt cancels the window's command as its Cancel button would, at its next step.
        TProgressOptions& progress = TProgressOptions::Of(Form1);
        progress.DelayMs = 0;
        progress.OnShown = [](QProgressDialog& dialog) { CancelIfInterrupted(dialog); };
        progress.OnStep = [](QProgressDialog& dialog, std::uint64_t, std::uint64_t) {
            CancelIfInterrupted(dialog);
        };
    }
    ~TMainWindow() {
        PolyData.SetLength(0);
        delete Form1;
        Form1 = nullptr;
    }
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    TForm1& Form() { return *Form1; }
    void Refused() { ThrowIfRefused(m_presenter); }

    // "Сохранить график…" into the path, its format by its suffix.
    void SavePlot(const QString& path) {
        m_group->AskFileName = [path](const QString&, const QString&, QString&) { return path; };
        m_group->SavePlot();
        Refused();
    }

  private:
    TRefusingPresenter& m_presenter;
    TStudyGroup* m_group = nullptr;
};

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

void SaveFamilyPlot(bool legendre, std::int32_t members, std::int32_t intervals,
                    const QString& path) {
    TMainWindow window;
    TForm1& form = window.Form();
    form.CbBoxSelPoly->SetItemIndex(legendre ? 1 : 0);
    form.edMaxIndP->SetText(std::to_string(members));
    form.edMaxIndX->SetText(std::to_string(intervals));
    form.Button1->click();
    window.Refused();
    window.SavePlot(path);
}

TCheckTexts CheckWithPlot(TSeries series, std::int32_t n, std::int32_t m, std::int32_t intervals,
                          TQuadRule rule, const QString& path) {
    TMainWindow window;
    TForm1& form = window.Form();
    form.cbBoxSeries->SetItemIndex(IndexOfSeries(series));
    form.CbBoxMethod->SetItemIndex(IndexOfRule(rule));
    form.edIndN->SetText(std::to_string(n));
    form.edIndM->SetText(std::to_string(m));
    form.edMaxIndX->SetText(std::to_string(intervals));
    form.butConv->click();
    window.Refused();
    window.SavePlot(path);
    return {form.edConv->Text(), form.stxtConv->Caption(), form.stxtAbsErrConvL->Caption(),
            form.stxtReportI->Caption()};
}

void SaveConvergenceChart(const TConvergenceModel& model, const QString& path) {
    TRefusingPresenter& presenter = StartWidgets();
    TConvergenceChart chart(model);
    chart.Refresh();
    try {
        SavePng(chart.Picture(), path);
    } catch (const TSaveError& error) {
        throw SaveRefusal(path, error);
    }
    ThrowIfRefused(presenter);
}

void SaveHeatMap(std::shared_ptr<const TGramMatrix> matrix, const QString& path) {
    TRefusingPresenter& presenter = StartWidgets();
    TGramHeatMap map;
    map.resize(800, 700);
    map.SetMatrix(std::move(matrix));
    try {
        SavePng(map.Image(), path);
    } catch (const TSaveError& error) {
        throw SaveRefusal(path, error);
    }
    ThrowIfRefused(presenter);
}
