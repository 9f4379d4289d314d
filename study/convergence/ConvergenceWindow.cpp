#include "ConvergenceWindow.h"

#include "ChartFiles.h"
#include "ConvergenceChart.h"
#include "ConvergenceTable.h"
#include "Dialogs.h"
#include "FileSaver.h"
#include "Forms.h"
#include "HelpWindow.h"
#include "IntField.h"
#include "PlotFiles.h"
#include "StudyNames.h"
#include "SysUtils.h"
#include "ToolKeys.h"
#include "ToolRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// One interval is two nodes for a Gauss-type rule; the composite rules run from
// kCompositeMinIntervals on.
constexpr int kMinIntervals = 1;
// R + 1 points must stay within the 32-bit range.
constexpr int kMaxIntervals = std::numeric_limits<std::int32_t>::max() - 1;
constexpr int kMaxIndex = std::numeric_limits<std::int32_t>::max();
// The rules the user hid, by key: a rule added later is shown until hidden.
const QString kHiddenRulesKey = QStringLiteral("convergence/hiddenRules");

QPushButton* MakeButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setAccessibleName(caption);
    return button;
}

// A label for an input, which also names the input for assistive tools.
QLabel* LabelFor(const QString& text, QWidget* input) {
    auto* label = new QLabel(text);
    label->setBuddy(input);
    input->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

} // namespace

TConvergenceWindow::TConvergenceWindow(QWidget* parent, TMainWindowLink link)
    : QWidget(parent, Qt::Window), m_link(std::move(link)) {
    setObjectName(QStringLiteral("convergenceWindow"));
    setWindowTitle(tr("Сходимость квадратур"));

    m_run = new TToolRun(this);
    m_table = new TConvergenceTable(m_model);
    m_chart = new TConvergenceChart(m_model);
    m_summary = new QLabel();
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The table and the chart side by side, half the width each: the chart needs the room for
    // its axes and legend to be read.
    m_results = new QSplitter(Qt::Horizontal);
    m_results->addWidget(m_table);
    m_results->addWidget(m_chart);
    m_results->setChildrenCollapsible(false);
    m_results->setStretchFactor(0, 1);
    m_results->setStretchFactor(1, 1);
    m_results->setHandleWidth(6);

    auto* layout = new QVBoxLayout(this);
    BuildInputs(*layout);
    layout->addWidget(m_summary);
    layout->addWidget(m_results, 1);
    resize(1200, 640);

    connect(m_runButton, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Run(); }); });
    connect(m_saveTable, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveTable(); }); });
    connect(m_saveChart, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveChart(); }); });
    connect(m_wholeChart, &QPushButton::clicked, m_chart, &TConvergenceChart::ShowWhole);
    connect(m_run, &TToolRun::Ended, this, &TConvergenceWindow::EndRun);
    UseToolKeys(*this, *m_runButton);

    AskFileName = SaveDialog(this, tr("Сохранить"));
    TakeInputs();
    UpdateState();
}

TConvergenceWindow::~TConvergenceWindow() {
    // The work hands its rows to this window: it must have returned before the window is gone.
    m_run->CancelAndWait();
}

void TConvergenceWindow::BuildInputs(QVBoxLayout& layout) {
    m_series = new QComboBox();
    for (const TSeriesInfo& info : SeriesTable()) {
        m_series->addItem(SeriesText(info.Series), static_cast<int>(info.Series));
    }
    m_n = new TIntField(QStringLiteral("N"), 0, kMaxIndex, 0);
    m_m = new TIntField(QStringLiteral("M"), 0, kMaxIndex, 0);
    m_first = new TIntField(tr("Первое R"), kMinIntervals, kMaxIntervals, 32);
    m_last = new TIntField(tr("Последнее R"), kMinIntervals, kMaxIntervals, 65536);
    m_runButton = MakeButton(tr("Выполнить"));
    m_runButton->setDefault(true);
    m_saveTable = MakeButton(tr("Сохранить таблицу…"));
    m_saveChart = MakeButton(tr("Сохранить график…"));
    m_wholeChart = MakeButton(tr("Весь график"));
    m_wholeChart->setToolTip(tr("Колесо мыши меняет масштаб, перетаскивание сдвигает график, "
                                "двойной щелчок или эта кнопка показывают его целиком."));

    auto* function = new QHBoxLayout();
    function->addWidget(LabelFor(tr("&Функции:"), m_series));
    function->addWidget(m_series, 1);
    function->addWidget(LabelFor(QStringLiteral("&N:"), m_n));
    function->addWidget(m_n);
    function->addWidget(LabelFor(QStringLiteral("&M:"), m_m));
    function->addWidget(m_m);
    function->addStretch();

    auto* grid = new QHBoxLayout();
    grid->addWidget(LabelFor(tr("&Первое R:"), m_first));
    grid->addWidget(m_first);
    grid->addWidget(LabelFor(tr("П&оследнее R:"), m_last));
    grid->addWidget(m_last);
    grid->addStretch();
    grid->addWidget(m_runButton);
    grid->addWidget(m_saveTable);
    grid->addWidget(m_saveChart);
    grid->addWidget(m_wholeChart);
    grid->addWidget(HelpButton(this, THelpTopic::Convergence));

    auto* rules = new QHBoxLayout();
    rules->addWidget(new QLabel(tr("Показывать правила:")));
    const QStringList hidden = StudySettings().value(kHiddenRulesKey).toStringList();
    for (const TQuadRule rule : m_model.Rules()) {
        auto* box = new QCheckBox(RuleText(rule));
        box->setAccessibleName(box->text());
        box->setChecked(!hidden.contains(QString::fromUtf8(QuadRuleInfo(rule).Key)));
        connect(box, &QCheckBox::toggled, this, [this] {
            ShowRules();
            QStringList hiddenNow;
            for (const TQuadRule each : m_model.Rules()) {
                if (!m_model.Shown(each)) {
                    hiddenNow.append(QString::fromUtf8(QuadRuleInfo(each).Key));
                }
            }
            StudySettings().setValue(kHiddenRulesKey, hiddenNow);
        });
        rules->addWidget(box);
        m_ruleBoxes.push_back(box);
    }
    rules->addStretch();

    layout.addLayout(function);
    layout.addLayout(grid);
    layout.addLayout(rules);
    ShowRules();
}

QCheckBox* TConvergenceWindow::RuleBox(TQuadRule rule) const {
    const std::vector<TQuadRule>& rules = m_model.Rules();
    const auto at = std::find(rules.begin(), rules.end(), rule);
    return at == rules.end() ? nullptr : m_ruleBoxes[static_cast<std::size_t>(at - rules.begin())];
}

void TConvergenceWindow::ShowRules() {
    for (std::size_t place = 0; place < m_ruleBoxes.size(); ++place) {
        m_model.SetShown(m_model.Rules()[place], m_ruleBoxes[place]->isChecked());
    }
    m_table->FitColumns();
    m_chart->Refresh();
}

void TConvergenceWindow::TakeInputs() {
    const TMainWindowChoices choices = m_link.Read();
    if (choices.Series) {
        m_series->setCurrentIndex(m_series->findData(static_cast<int>(*choices.Series)));
    }
    const std::pair<std::optional<std::int32_t>, TIntField*> indices[] = {{choices.N, m_n},
                                                                          {choices.M, m_m}};
    for (const auto& [value, field] : indices) {
        if (value && *value >= 0) { // otherwise the window keeps its own
            field->setValue(*value);
        }
    }
}

bool TConvergenceWindow::Running() const {
    return m_run->Running();
}

QProgressDialog* TConvergenceWindow::Progress() const {
    return m_run->Dialog();
}

void TConvergenceWindow::Run() {
    if (Running()) {
        return;
    }
    TConvergenceJob job;
    job.Series = static_cast<TSeries>(m_series->currentData().toInt());
    std::int32_t first = 0;
    std::int32_t last = 0;
    // The first field that refuses its text says so and stops the run.
    for (const auto& [field, value] : {std::pair{m_n, &job.N}, std::pair{m_m, &job.M},
                                       std::pair{m_first, &first}, std::pair{m_last, &last}}) {
        const std::optional<std::int32_t> read = field->Read();
        if (!read) {
            return;
        }
        *value = *read;
    }
    job.Resolutions = DoublingResolutions(first, last);
    if (job.Resolutions.empty()) {
        ShowMessage(tr("Необходимо: последнее R >= первого R").toStdString());
        return;
    }
    m_model.Restart(job.Series, job.N, job.M);
    m_table->FitColumns();
    m_chart->Refresh();
    m_summary->setText(tr("%1, N = %2, M = %3: точное значение E = %4")
                           .arg(m_series->currentText())
                           .arg(job.N)
                           .arg(job.M)
                           .arg(QString::fromStdString(FloatToStr(m_model.Exact()))));
    m_shown = job;
    m_run->Start([this, job, rules = m_model.Rules()](const ProgressFn& progress) {
        ComputeConvergenceRows(
            job, rules,
            [this](TConvergenceRow row) {
                m_run->Deliver([this, row = std::move(row)] { AddRow(row); });
            },
            progress);
    });
    UpdateState();
}

void TConvergenceWindow::Cancel() {
    m_run->Cancel();
}

void TConvergenceWindow::CancelAndWait() {
    m_run->CancelAndWait();
}

void TConvergenceWindow::AddRow(const TConvergenceRow& row) {
    m_model.Append(row);
    m_table->FitColumns();
    m_chart->Refresh();
}

void TConvergenceWindow::EndRun(const std::exception_ptr& error) {
    UpdateState();
    TApplication::HandleException(error); // silent for a cancel
    emit RunEnded();
}

void TConvergenceWindow::UpdateState() {
    const bool running = Running();
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_series, m_n, m_m, m_first, m_last, m_runButton}) {
        input->setEnabled(!running);
    }
    const bool rows = !running && !m_model.Rows().empty();
    m_saveTable->setEnabled(rows);
    m_saveChart->setEnabled(rows);
}

void TConvergenceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_halved) {
        // Once laid out: the splitter then shares its own width, not the hint's.
        m_halved = true;
        layout()->activate();
        const int half = (m_results->width() - m_results->handleWidth()) / 2;
        m_results->setSizes({half, m_results->width() - m_results->handleWidth() - half});
    }
}

void TConvergenceWindow::closeEvent(QCloseEvent* event) {
    // Closed (also with the main window): the run stops before the window goes.
    CancelAndWait();
    QWidget::closeEvent(event);
}

QString TConvergenceWindow::DefaultName() const {
    const std::string name = std::string("convergence_") + SeriesFileName(m_shown.Series) + "_N" +
                             std::to_string(m_shown.N) + "_M" + std::to_string(m_shown.M) + "_R" +
                             std::to_string(m_shown.Resolutions.front()) + "-" +
                             std::to_string(m_shown.Resolutions.back());
    return QString::fromStdString(name);
}

void TConvergenceWindow::SaveTable() {
    if (Running() || m_model.Rows().empty()) {
        return;
    }
    TFileSaver(AskFileName, {kCsvFormat}).Save(DefaultName(), [this](const TSaveTarget& file) {
        m_model.SaveCsv(file.Path);
    });
}

void TConvergenceWindow::SaveChart() {
    if (Running() || m_model.Rows().empty()) {
        return;
    }
    // The format picked is proposed next time: a paper's charts are all PDF.
    TFileSaver(AskFileName, ChartFormats(), QStringLiteral("convergence/chartFormat"))
        .Save(DefaultName(), [this](const TSaveTarget& file) {
            // At a readable size of its own, whatever the size on the screen.
            m_chart->Save(file.Path);
        });
}
