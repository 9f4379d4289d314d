/*
 * Lets the user choose a series, N, M and a range of resolutions, then fills a table and a chart
 * from a background run. Run validates the inputs, restarts the model and starts m_runner, whose
 * callbacks post AddRow and EndRun to this window's thread, so the model and widgets are touched
 * only there. Meanwhile a timer calls PollProgress to read the worker's progress. m_running is
 * true from Run until EndRun and decides which controls are enabled, and m_shown remembers the job
 * behind the table for naming saved files.
 */
#include "ConvergenceWindow.h"

#include "ConvergenceChart.h"
#include "ConvergenceTable.h"
#include "Dialogs.h"
#include "Forms.h"
#include "MainForm.h"
#include "PlotFiles.h"
#include "ProductCheck.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr int kProgressPollMs = 40;
// The same scale as TConvergenceRunner::Permille, so its value goes to the bar unconverted.
constexpr int kProgressSteps = 1000;
// The main window's check refuses fewer intervals.
constexpr int kMinIntervals = 32;
// R + 1 points must stay within the 32-bit range.
constexpr int kMaxIntervals = std::numeric_limits<std::int32_t>::max() - 1;

// The range is set before the value because QSpinBox clamps a value to its current range: 65536
// would be cut to the default maximum of 99.
QSpinBox* MakeSpinBox(int low, int high, int value) {
    auto* box = new QSpinBox();
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QPushButton* MakeButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setAccessibleName(caption);
    return button;
}

// A label for an input, which also names the input for assistive tools.
QLabel* LabelFor(const QString& text, QWidget* input) {
    auto* label = new QLabel(text);
    label->setBuddy(input);
    // The mnemonic mark and the colon are only for the visible label: "&N:" names its input "N".
    input->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

} // namespace

// Qt::Window makes this a separate top-level window although the main form is its parent and
// owner.
TConvergenceWindow::TConvergenceWindow(TForm1& form) : QWidget(&form, Qt::Window), m_form(form) {
    setObjectName(QStringLiteral("convergenceWindow"));
    setWindowTitle(QStringLiteral("Сходимость квадратур"));

    m_table = new TConvergenceTable(m_model);
    m_chart = new TConvergenceChart(m_model);
    m_summary = new QLabel();
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* results = new QSplitter(Qt::Horizontal);
    results->addWidget(m_table);
    results->addWidget(m_chart);
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    BuildInputs(*layout);
    layout->addWidget(m_summary);
    layout->addWidget(results, 1);
    resize(1200, 640);

    connect(m_run, &QPushButton::clicked, this, [this] { TApplication::Guard([this] { Run(); }); });
    connect(m_saveTable, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveTable(); }); });
    connect(m_saveChart, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveChart(); }); });
    connect(&m_progressTimer, &QTimer::timeout, this, &TConvergenceWindow::PollProgress);

    AskFileName = SaveDialog(this, QStringLiteral("Сохранить"));
    // These two need the controls made by BuildInputs: TakeInputs writes to the boxes, and
    // UpdateState disables the save buttons while there are no rows.
    TakeInputs();
    UpdateState();
}

TConvergenceWindow::~TConvergenceWindow() {
    // The worker posts to this window: it must be gone before the window is.
    m_runner.Cancel();
    // Waiting here can't deadlock, as the worker only queues its calls and doesn't wait for this
    // thread. Calls still in the queue are dropped by Qt when the window is destroyed.
    m_runner.Join();
}

void TConvergenceWindow::BuildInputs(QVBoxLayout& layout) {
    m_series = new QComboBox();
    // The items keep the main form's order, because TakeInputs carries the index across and Run
    // passes it to SeriesOfIndex.
    for (int i = 0; i < m_form.cbBoxSeries->ItemCount(); ++i) {
        m_series->addItem(QString::fromStdString(m_form.cbBoxSeries->Item(i)).trimmed());
    }
    m_n = MakeSpinBox(0, std::numeric_limits<std::int32_t>::max(), 0);
    m_m = MakeSpinBox(0, std::numeric_limits<std::int32_t>::max(), 0);
    // The starting values 32 and 65536 give 12 rows, from 2^5 to 2^16.
    m_first = MakeSpinBox(kMinIntervals, kMaxIntervals, 32);
    m_last = MakeSpinBox(kMinIntervals, kMaxIntervals, 65536);
    m_run = MakeButton(QStringLiteral("Выполнить"));
    m_run->setDefault(true);
    m_saveTable = MakeButton(QStringLiteral("Сохранить таблицу…"));
    m_saveChart = MakeButton(QStringLiteral("Сохранить график…"));

    auto* function = new QHBoxLayout();
    function->addWidget(LabelFor(QStringLiteral("&Функции:"), m_series));
    function->addWidget(m_series, 1);
    function->addWidget(LabelFor(QStringLiteral("&N:"), m_n));
    function->addWidget(m_n);
    function->addWidget(LabelFor(QStringLiteral("&M:"), m_m));
    function->addWidget(m_m);
    function->addStretch();

    auto* grid = new QHBoxLayout();
    grid->addWidget(LabelFor(QStringLiteral("&Первое R:"), m_first));
    grid->addWidget(m_first);
    grid->addWidget(LabelFor(QStringLiteral("П&оследнее R:"), m_last));
    grid->addWidget(m_last);
    grid->addStretch();
    grid->addWidget(m_run);
    grid->addWidget(m_saveTable);
    grid->addWidget(m_saveChart);

    layout.addLayout(function);
    layout.addLayout(grid);
}

void TConvergenceWindow::TakeInputs() {
    const int series = m_form.cbBoxSeries->ItemIndex();
    if (series >= 0 && series < m_series->count()) {
        m_series->setCurrentIndex(series);
    }
    const std::pair<TEdit*, QSpinBox*> indices[] = {{m_form.edIndN, m_n}, {m_form.edIndM, m_m}};
    // N and M are read independently, so a bad text in one doesn't stop the other from being
    // taken.
    for (const auto& [edit, box] : indices) {
        try {
            const std::int32_t value = StrToInt(edit->Text());
            if (value >= 0) {
                box->setValue(value);
            }
        } catch (const EConvertError&) {
            // The window keeps its own.
        }
    }
}

void TConvergenceWindow::Run() {
    if (m_running) {
        return;
    }
    TConvergenceJob job;
    job.Series = SeriesOfIndex(m_series->currentIndex());
    job.N = m_n->value();
    job.M = m_m->value();
    job.Resolutions = DoublingResolutions(m_first->value(), m_last->value());
    // For example first = 64 with last = 32. Returning before Restart leaves the previous table
    // and its m_shown as they were.
    if (job.Resolutions.empty()) {
        ShowMessage("Необходимо: последнее R >= первого R");
        return;
    }
    // Computed on this thread before the model is cleared, so an exception here leaves the old
    // table in place.
    const long double exact = CheckExactValue(job.Series, job.N, job.M);
    m_model.Restart(exact);
    m_table->FitColumns();
    m_chart->Refresh();
    m_summary->setText(QStringLiteral("%1, N = %2, M = %3: точное значение E = %4")
                           .arg(m_series->currentText())
                           .arg(job.N)
                           .arg(job.M)
                           .arg(QString::fromStdString(FloatToStr(exact))));
    // Copied before job is moved into the runner below.
    m_shown = job;
    m_running = true;
    UpdateState();
    m_runClock.start();
    m_progressTimer.start(kProgressPollMs);
    // Both callbacks run on the worker thread and only post to this one. Qt delivers queued calls
    // to one receiver in posting order, so EndRun comes after the last AddRow.
    m_runner.Start(
        std::move(job),
        [this](const TConvergenceRow& row) {
            // The row is captured by value: the worker's reference ends when the callback returns,
            // before AddRow runs.
            QMetaObject::invokeMethod(
                this, [this, row] { AddRow(row); }, Qt::QueuedConnection);
        },
        [this](std::exception_ptr error) {
            QMetaObject::invokeMethod(
                this, [this, error] { EndRun(error); }, Qt::QueuedConnection);
        });
}

void TConvergenceWindow::Cancel() {
    // Only raises the runner's flag. m_running stays true until EndRun arrives, so a new run can't
    // start before then.
    m_runner.Cancel();
}

void TConvergenceWindow::AddRow(const TConvergenceRow& row) {
    m_model.Append(row);
    // Refitted for every row, since a new row may hold wider numbers or the first hand-over of a
    // rule, which makes a hidden column appear.
    m_table->FitColumns();
    m_chart->Refresh();
}

void TConvergenceWindow::EndRun(const std::exception_ptr& error) {
    // The worker posts this call as its last act, so the wait is short.
    m_runner.Join();
    // Cleared before UpdateState, which reads it to enable the inputs and the save buttons again.
    m_running = false;
    m_progressTimer.stop();
    if (m_progress) {
        // Not deleted here: this may run inside the dialog's own event processing.
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    UpdateState();
    TApplication::HandleException(error); // silent for a cancel
    // Emitted last, so that a listener finds the controls restored and the error already handled.
    emit RunEnded();
}

// Shows the dialog once the run has gone on for the window's delay, as the main commands do,
// then moves its bar.
void TConvergenceWindow::PollProgress() {
    if (!m_running) {
        return;
    }
    if (!m_progress) {
        const TProgressOptions& options = TProgressOptions::Of(this);
        // A run that ends within the delay shows no dialog at all.
        if (m_runClock.elapsed() < options.DelayMs) {
            return;
        }
        m_progress = new QProgressDialog(QStringLiteral("Выполняется…"), QStringLiteral("Отмена"),
                                         0, kProgressSteps, this);
        m_progress->setWindowTitle(QString::fromStdString(Application->Title()));
        m_progress->setWindowModality(Qt::WindowModal);
        // The delay has already been measured with m_runClock, so the dialog's own is switched
        // off.
        m_progress->setMinimumDuration(0);
        // With automatic closing and resetting off, the dialog's lifetime is left to EndRun.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        connect(m_progress, &QProgressDialog::canceled, this, &TConvergenceWindow::Cancel);
        m_progress->show();
        if (options.OnShown) {
            options.OnShown(*m_progress);
        }
    }
    // Tested again because OnShown has run in between and the QPointer turns null if the dialog is
    // deleted.
    if (m_progress) {
        // Capped at 999 so that the bar doesn't look complete before EndRun. For a modal dialog
        // setValue processes events, so EndRun may run inside this call; nothing after it may use
        // m_progress.
        m_progress->setValue(std::min(m_runner.Permille(), kProgressSteps - 1));
    }
}

void TConvergenceWindow::UpdateState() {
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_series, m_n, m_m, m_first, m_last, m_run}) {
        input->setEnabled(!m_running);
    }
    // Saving needs a finished run with at least one row; the rows of a cancelled run count too.
    const bool rows = !m_running && !m_model.Rows().empty();
    m_saveTable->setEnabled(rows);
    m_saveChart->setEnabled(rows);
}

void TConvergenceWindow::closeEvent(QCloseEvent* event) {
    // The worker stops at its next progress report, and EndRun then tidies up through the queue
    // even though the window is closed.
    Cancel();
    QWidget::closeEvent(event);
}

// Needs a non-empty m_shown.Resolutions, which the callers ensure by requiring rows. The range
// names the last resolution of the job, not the box's value: N = 2, M = 3 and 32 to 100 end in
// "_N2_M3_R32-64".
QString TConvergenceWindow::DefaultName() const {
    const std::string name = std::string("convergence_") + SeriesFileName(m_shown.Series) + "_N" +
                             std::to_string(m_shown.N) + "_M" + std::to_string(m_shown.M) + "_R" +
                             std::to_string(m_shown.Resolutions.front()) + "-" +
                             std::to_string(m_shown.Resolutions.back());
    return QString::fromStdString(name);
}

void TConvergenceWindow::SaveTable() {
    // Tested here as well as in UpdateState, since the method is public and can be called without
    // its button.
    if (m_running || m_model.Rows().empty()) {
        return;
    }
    TFileSaver(AskFileName, {kCsvFormat}).Save(DefaultName(), [this](const TSaveTarget& file) {
        m_model.SaveCsv(file.Path);
    });
}

void TConvergenceWindow::SaveChart() {
    if (m_running || m_model.Rows().empty()) {
        return;
    }
    TFileSaver(AskFileName, {kPngFormat}).Save(DefaultName(), [this](const TSaveTarget& file) {
        // The image is the chart as the widget draws it, so its size follows the window and the
        // splitter.
        SavePng(m_chart->grab().toImage(), file.Path);
    });
}
