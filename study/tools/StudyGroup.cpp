#include "StudyGroup.h"

#include "CoefficientsWindow.h"
#include "Controls.h"
#include "ConvergenceWindow.h"
#include "Dialogs.h"
#include "HelpWindow.h"
#include "MainForm.h"
#include "MainWindowChoices.h"
#include "OrthogonalityMatrix.h"
#include "PlotFiles.h"
#include "Polynomials.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

TStudyGroup::TStudyGroup(TForm1& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("studyGroup"));
    m_panel = new TPanel(&form);
    m_panel->SetName("PanelStudy");
    // Four buttons 28 pixels apart: the panel ends at 594, inside the client area that the
    // window's outer height of 641 leaves under a title bar and frame of up to 47 pixels.
    m_panel->SetBounds(8, 473, 193, 121);
    m_panel->setAccessibleName(QCoreApplication::translate("TStudyGroup", "Исследования"));
    m_panel->show();

    // The group's buttons, one below the other, each after the one before in the tab order.
    QWidget* before = form.edMaxIndX;
    auto button = [&](const char* name, int top, const QString& caption, auto click) {
        auto* added = new TButton(m_panel);
        added->SetName(name);
        added->SetBounds(9, top, 175, 25);
        added->SetCaption(caption.toStdString());
        added->setAccessibleName(caption);
        added->OnClick = [this, click] { RunCommand(&m_form, click); };
        added->show();
        QWidget::setTabOrder(before, added);
        before = added;
        return added;
    };
    m_save =
        button("butSavePlot", 6, QCoreApplication::translate("TStudyGroup", "Сохранить график…"),
               [this] { SavePlot(); });
    m_save->setToolTip(QCoreApplication::translate(
        "TStudyGroup", "Сохранить график в файл PNG, SVG или CSV (Ctrl+S)"));
    m_convergence = button("butConvergence", 34,
                           QCoreApplication::translate("TStudyGroup", "Сходимость квадратур…"),
                           [this] { OpenConvergence(); });
    m_matrix = button("butOrthogonalityMatrix", 62,
                      QCoreApplication::translate("TStudyGroup", "Матрица ортогональности…"),
                      [this] { OpenMatrix(); });
    m_coefficients = button("butCoefficients", 90,
                            QCoreApplication::translate("TStudyGroup", "Коэффициенты разложения…"),
                            [this] { OpenCoefficients(); });

    AddRuleToolTips();

    auto* shortcut = new QShortcut(QKeySequence::Save, &form);
    connect(shortcut, &QShortcut::activated, this, [this] {
        TApplication::Guard([this] {
            RunCommand(&m_form, [this] {
                if (m_save->isEnabled()) {
                    SavePlot();
                }
            });
        });
    });

    // F1 opens the help at the main window's page; the window itself has no field for it.
    InstallHelpKey(&form, THelpTopic::MainWindow);

    // Closing the window closes the tools, each cancelling its work and waiting for it.
    form.installEventFilter(this);

    // The panel changes only through the window's commands: look again after each.
    for (TButton* command : {form.Button1, form.butConv}) {
        connect(command, &QPushButton::clicked, this, [this] { UpdateState(); });
    }

    // The results can be selected and copied, as the computed value can.
    for (TStaticText* result : {form.stxtConv, form.stxtAbsErrConvL, form.stxtReportI}) {
        result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    AskFileName =
        SaveDialog(&m_form, QCoreApplication::translate("TStudyGroup", "Сохранить график"));
    UpdateState();
}

TStudyGroup::~TStudyGroup() {
    delete m_convergenceWindow;
    delete m_matrixWindow;
    delete m_coefficientsWindow;
}

bool TStudyGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_form && event->type() == QEvent::Close) {
        CloseTools();
    }
    return false;
}

void TStudyGroup::CloseTools() {
    if (m_convergenceWindow) {
        m_convergenceWindow->close();
    }
    if (m_matrixWindow) {
        m_matrixWindow->close();
    }
    if (m_coefficientsWindow) {
        m_coefficientsWindow->close();
    }
}

TCoefficientsWindow* TStudyGroup::CoefficientsWindow() const {
    return m_coefficientsWindow;
}

void TStudyGroup::OpenCoefficients() {
    if (!m_coefficientsWindow) {
        m_coefficientsWindow = new TCoefficientsWindow(nullptr, LinkToMainWindow(m_form));
    }
    m_coefficientsWindow->show();
    m_coefficientsWindow->raise();
    m_coefficientsWindow->activateWindow();
}

TOrthogonalityMatrix* TStudyGroup::MatrixWindow() const {
    return m_matrixWindow;
}

// The tool windows are windows of their own, owned by the group rather than by the main window:
// a tool's window-modal progress dialog then blocks only its tool, and the main window can still
// be closed (which cancels the tools' work) while a tool runs.
void TStudyGroup::OpenMatrix() {
    if (!m_matrixWindow) {
        m_matrixWindow = new TOrthogonalityMatrix(nullptr, LinkToMainWindow(m_form));
    } else {
        m_matrixWindow->TakeMainWindowInputs();
    }
    m_matrixWindow->show();
    m_matrixWindow->raise();
    m_matrixWindow->activateWindow();
}

void TStudyGroup::AddRuleToolTips() {
    // The window's list names the corrected rules by short names (in English abbreviated further,
    // "SMSS-Simps."): the item's tip says in full what each is.
    const char* const tips[] = {
        QT_TRANSLATE_NOOP("TStudyGroup", "Составная формула трапеций"),
        QT_TRANSLATE_NOOP("TStudyGroup", "Составная формула Симпсона"),
        QT_TRANSLATE_NOOP("TStudyGroup",
                          "SMSS-Симпсон: формула Симпсона, при нечётном числе интервалов с "
                          "кубической формулой на третьем интервале"),
        QT_TRANSLATE_NOOP("TStudyGroup",
                          "LMMR-Симпсон: четырёхточечная кубическая формула на каждом внутреннем "
                          "интервале, трёхточечная на двух крайних"),
    };
    TComboBox& rules = *m_form.CbBoxMethod;
    for (int i = 0; i < rules.ItemCount() && i < static_cast<int>(std::size(tips)); ++i) {
        rules.setItemData(i, QCoreApplication::translate("TStudyGroup", tips[i]), Qt::ToolTipRole);
    }
}

TConvergenceWindow* TStudyGroup::ConvergenceWindow() const {
    return m_convergenceWindow;
}

void TStudyGroup::OpenConvergence() {
    if (m_convergenceWindow) {
        m_convergenceWindow->TakeInputs();
    } else {
        // It takes the inputs itself.
        m_convergenceWindow = new TConvergenceWindow(nullptr, LinkToMainWindow(m_form));
    }
    m_convergenceWindow->show();
    m_convergenceWindow->raise();
    m_convergenceWindow->activateWindow();
}

void TStudyGroup::UpdateState() {
    m_save->SetEnabled(ShownPlot().Kind != TShownPlot::TKind::None && !PlotPanel->Data().Empty());
}

QString TStudyGroup::DefaultName() const {
    const TShownPlot& shown = ShownPlot();
    std::string name;
    if (shown.Kind == TShownPlot::TKind::Family) {
        name = std::string(shown.Family == TFamily::Legendre ? "legendre" : "chebyshev") + "_1-" +
               std::to_string(shown.Members) + "_R" + std::to_string(shown.Intervals);
    } else {
        name = std::string(SeriesFileName(shown.Series)) + "_N" + std::to_string(shown.N) + "_M" +
               std::to_string(shown.M) + "_R" + std::to_string(shown.Intervals) + "_" +
               RuleFileName(shown.Rule);
    }
    return QString::fromStdString(name);
}

void TStudyGroup::SavePlot() {
    UpdateState();
    if (!m_save->isEnabled()) {
        return;
    }
    TFileSaver saver(AskFileName, {kPngFormat, kSvgFormat, kCsvFormat},
                     QStringLiteral("save/filter"));
    std::optional<TSaveTarget> target = saver.Ask(DefaultName());
    while (target && target->Format.Suffix == kSvgFormat.Suffix && TooLargeForSvg(*PlotPanel)) {
        // Too many lines for a vector file: offer the picture instead.
        ShowTooLargeForSvg();
        const QFileInfo svg(target->Path);
        target = saver.Ask(svg.absolutePath(), svg.completeBaseName(), kPngFormat);
    }
    if (!target) {
        return;
    }
    TCommandProgress progress(&m_form);
    saver.Write(*target, [this, &progress](const TSaveTarget& file) {
        WritePlotFile(file, *m_form.PanelT, *PlotPanel, ShownPlot(), progress.Callback());
    });
}
