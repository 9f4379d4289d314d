/*
 * Runs a convergence study from inputs the user sets and shows the outcome as a table and a chart
 * over one shared model. A run first turns the widgets into a job and restarts the model only when
 * every input has been accepted. The job then goes to the tool runner, whose work hands back the
 * reference value, if one is needed, and after it the rows. Those results change the model and
 * refresh both views through small delivery methods, so the work itself never touches a widget. A
 * single method derives which controls are enabled from the run state, the chosen item and the
 * rows present, and it has to be called whenever one of these changes. The job of the latest run
 * is kept for the summary and the file names.
 */
#include "ConvergenceWindow.h"

#include "ChartFiles.h"
#include "ConvergenceChart.h"
#include "ConvergenceTable.h"
#include "Dialogs.h"
#include "ExpressionText.h"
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
#include <QLineEdit>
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
// N and M may use the whole 32-bit range, up to 2147483647, because no extra point is added to
// them as it is to R.
constexpr int kMaxIndex = std::numeric_limits<std::int32_t>::max();
// The rules the user hid, by key: a rule added later is shown until hidden.
const QString kHiddenRulesKey = QStringLiteral("convergence/hiddenRules");
// The functions typed last, most recent first, and the classic experiments offered beside them:
// e^x, Runge's function, |x|³ and √(1 − x²).
const QString kFunctionsKey = QStringLiteral("convergence/functions");
// Limits the list kept in the settings. The examples are not counted, as they are added only when
// the box is filled.
constexpr int kRememberedFunctions = 12;
const char* const kExampleFunctions[] = {"exp(x)", "1/(1+25*x^2)", "abs(x)^3", "sqrt(1-x^2)"};

// The button has no parent yet: it gets one when the layout it is added to is installed in the
// window.
QPushButton* MakeButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setAccessibleName(caption);
    return button;
}

// A label for an input, which also names the input for assistive tools.
QLabel* LabelFor(const QString& text, QWidget* input) {
    // The ampersand in the text marks the shortcut letter, which moves the focus to the buddy. The
    // accessible name drops it and the colon: "&Первое R:" becomes "Первое R".
    auto* label = new QLabel(text);
    label->setBuddy(input);
    input->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

} // namespace

// The table and the chart must exist before BuildInputs, since it ends with ShowRules, which
// refreshes both. BuildInputs in turn must precede the connections, which need its buttons, and
// TakeInputs, which fills its fields.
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
    // Both views were created without a parent. The splitter adopts them here and so deletes them
    // with the window.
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

    // The slots run inside Guard because an exception must not travel through Qt's event loop.
    connect(m_runButton, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { Run(); }); });
    connect(m_saveTable, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveTable(); }); });
    connect(m_saveChart, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { SaveChart(); }); });
    connect(m_wholeChart, &QPushButton::clicked, m_chart, &TConvergenceChart::ShowWhole);
    connect(m_run, &TToolRun::Ended, this, &TConvergenceWindow::EndRun);
    UseToolKeys(*this, *m_runButton);

    // A replaceable member rather than a direct call, so that a caller can answer the file
    // question without a dialog.
    AskFileName = SaveDialog(this, tr("Сохранить"));
    TakeInputs();
    // TakeInputs may leave the series as it was, and then no index change calls UpdateState. This
    // call sets the first enabled state in either case.
    UpdateState();
}

TConvergenceWindow::~TConvergenceWindow() {
    // The work hands its rows to this window: it must have returned before the window is gone.
    m_run->CancelAndWait();
}

// Creates the input widgets and lays them out in four rows: function, typed function, grid and
// rules. The widgets are made before BuildFunctionInputs runs, because that method connects to the
// series box.
void TConvergenceWindow::BuildInputs(QVBoxLayout& layout) {
    m_series = new QComboBox();
    for (const TSeriesInfo& info : SeriesTable()) {
        // The enum value travels as the item's data, so Run and TakeInputs find a series by value
        // and depend neither on the order of the list nor on its text.
        m_series->addItem(SeriesText(info.Series), static_cast<int>(info.Series));
    }
    m_series->addItem(tr("Своя функция f(x)"), kFunctionItem);
    m_n = new TIntField(QStringLiteral("N"), 0, kMaxIndex, 0);
    m_m = new TIntField(QStringLiteral("M"), 0, kMaxIndex, 0);
    // Each field checks only its own range, 1 to 2147483646. That the last R is not below the
    // first is checked in Run, once both have been read.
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
    // With "Своя функция f(x)" chosen, the help on typed functions.
    grid->addWidget(HelpButton(this, [this] {
        return FunctionChosen() ? THelpTopic::Function : THelpTopic::Convergence;
    }));

    auto* rules = new QHBoxLayout();
    rules->addWidget(new QLabel(tr("Показывать правила:")));
    const QStringList hidden = StudySettings().value(kHiddenRulesKey).toStringList();
    for (const TQuadRule rule : m_model.Rules()) {
        auto* box = new QCheckBox(RuleText(rule));
        box->setAccessibleName(box->text());
        // Set before the signal is connected: restoring a saved choice must neither write the
        // settings again nor call ShowRules while the list of boxes is still incomplete.
        box->setChecked(!hidden.contains(QString::fromUtf8(QuadRuleInfo(rule).Key)));
        connect(box, &QCheckBox::toggled, this, [this] {
            ShowRules();
            // The list is rebuilt from the model, which ShowRules has just updated, so the order
            // of these two steps matters.
            QStringList hiddenNow;
            for (const TQuadRule each : m_model.Rules()) {
                if (!m_model.Shown(each)) {
                    hiddenNow.append(QString::fromUtf8(QuadRuleInfo(each).Key));
                }
            }
            StudySettings().setValue(kHiddenRulesKey, hiddenNow);
        });
        rules->addWidget(box);
        // A box's place here equals its rule's place in the model's rules. ShowRules and RuleBox
        // rely on that and keep no other link between the two.
        m_ruleBoxes.push_back(box);
    }
    rules->addStretch();

    layout.addLayout(function);
    layout.addWidget(BuildFunctionInputs());
    layout.addLayout(grid);
    layout.addLayout(rules);
    // Carries the restored check marks into the model, since no toggled signal was connected when
    // they were set.
    ShowRules();
}

// Builds the row for a typed function and leaves it to the caller to place. The remembered
// functions come first, and an example already among them is not listed twice.
QWidget* TConvergenceWindow::BuildFunctionInputs() {
    m_function = new QComboBox();
    m_function->setEditable(true);
    // Pressing Enter must not add raw text to the list. A function enters it only through
    // RememberFunction, after it has been parsed.
    m_function->setInsertPolicy(QComboBox::NoInsert);
    QStringList items = StudySettings().value(kFunctionsKey).toStringList();
    for (const char* example : kExampleFunctions) {
        if (!items.contains(QString::fromUtf8(example))) {
            items.append(QString::fromUtf8(example));
        }
    }
    m_function->addItems(items);
    m_exact = new QLineEdit();
    m_exact->setPlaceholderText(tr("пусто: опорное значение tanh-sinh"));
    m_weight = new QComboBox();
    for (const TWeightInfo& info : WeightTable()) {
        m_weight->addItem(QString::fromUtf8(info.Text), static_cast<int>(info.Weight));
    }

    m_functionRow = new QWidget();
    auto* row = new QHBoxLayout(m_functionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(LabelFor(tr("f(&x) ="), m_function));
    row->addWidget(m_function, 2);
    row->addWidget(LabelFor(tr("&Точное значение:"), m_exact));
    row->addWidget(m_exact, 1);
    row->addWidget(LabelFor(tr("&Вес:"), m_weight));
    row->addWidget(m_weight);
    // Connected only now because adding the first series item already changes the index from -1 to
    // 0, and UpdateState would then use widgets not yet created.
    connect(m_series, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    return m_functionRow;
}

bool TConvergenceWindow::FunctionChosen() const {
    return m_series->currentData().toInt() == kFunctionItem;
}

// An empty exact value leaves the optional unset, which Run takes as the request for a computed
// reference. The value may be a constant expression such as 2/3. On false the job may be partly
// filled, so the caller must drop it.
bool TConvergenceWindow::ReadFunction(TConvergenceJob& job, std::optional<long double>& exact) {
    try {
        job.Integrand = TIntegrand{TExpression::Parse(m_function->currentText().toStdString()),
                                   static_cast<TWeight>(m_weight->currentData().toInt())};
    } catch (const EExpressionError& error) {
        ShowMessage(("f(x): " + ExpressionErrorText(error)).toStdString());
        m_function->setFocus();
        return false;
    }
    const QString exactText = m_exact->text().trimmed();
    if (!exactText.isEmpty()) {
        try {
            exact = ConstantExpressionValue(exactText.toStdString());
        } catch (const EExpressionError& error) {
            ShowMessage((tr("Точное значение: ") + ExpressionErrorText(error)).toStdString());
            m_exact->setFocus();
            return false;
        }
    }
    return true;
}

// Moves the text to the front of both the saved list and the box. Removing it first keeps it from
// appearing twice: using the third of 12 functions again leaves 12, while a new one pushes out the
// oldest.
void TConvergenceWindow::RememberFunction(const QString& text) {
    QStringList remembered = StudySettings().value(kFunctionsKey).toStringList();
    remembered.removeAll(text);
    remembered.prepend(text);
    while (remembered.size() > kRememberedFunctions) {
        remembered.removeLast();
    }
    StudySettings().setValue(kFunctionsKey, remembered);
    // The result is -1 for a text not listed, which is just inserted; 0 needs no move; a larger
    // index is removed first and then inserted at the top. The box is not cut to the limit, so it
    // can grow longer than the saved list.
    const int at = m_function->findText(text);
    if (at != 0) {
        if (at > 0) {
            m_function->removeItem(at);
        }
        m_function->insertItem(0, text);
    }
    m_function->setCurrentIndex(0);
}

// Replaces the provisional zero that Run gave the model with the computed reference. It reads the
// function and weight from m_shown, so Run must have stored the job before starting the work.
void TConvergenceWindow::ShowReference(const TReference& reference) {
    m_model.RestartFunction(reference.Value, true);
    // All values go into one arg call, which substitutes them in a single pass, so a percent sign
    // with a digit inside an inserted text is not taken for a placeholder.
    QString text = tr("f(x) = %1, вес %2: опорное значение ≈ %3, оценка погрешности %4")
                       .arg(QString::fromStdString(m_shown.Integrand->F.Text()),
                            QString::fromUtf8(WeightInfo(m_shown.Integrand->Weight).Text),
                            QString::fromStdString(FloatToStr(reference.Value)),
                            QString::fromStdString(FloatToStr(reference.Error)));
    // The table tells differences apart down to its rounding floor: an estimate above that makes
    // the smallest differences meaningless.
    if (!m_model.AtRoundingFloor(reference.Error)) {
        text += tr(" — больше, чем различает таблица: разности меньше этой оценки не значимы");
    }
    m_summary->setText(text);
}

// Finds the box by the rule's place in the model's list; a rule the model does not have gives
// null.
QCheckBox* TConvergenceWindow::RuleBox(TQuadRule rule) const {
    const std::vector<TQuadRule>& rules = m_model.Rules();
    const auto at = std::find(rules.begin(), rules.end(), rule);
    return at == rules.end() ? nullptr : m_ruleBoxes[static_cast<std::size_t>(at - rules.begin())];
}

// Copies the state of all boxes, not only the one toggled, so it serves both the first fill and
// later clicks. The model must be updated before the views, which read the shown rules from it.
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
        // A change of index also calls UpdateState through the connection made in
        // BuildFunctionInputs, which shows or hides the row for a typed function.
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

// Works in three stages: read and check the inputs, restart the model and the summary, start the
// work. Each refusal returns in the first stage, so a rejected input leaves the previous table,
// chart and m_shown as they were.
void TConvergenceWindow::Run() {
    if (Running()) {
        return;
    }
    TConvergenceJob job;
    const bool function = FunctionChosen();
    std::optional<long double> exact;
    if (function) {
        if (!ReadFunction(job, exact)) {
            return;
        }
    } else {
        job.Series = static_cast<TSeries>(m_series->currentData().toInt());
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::vector<std::pair<TIntField*, std::int32_t*>> fields = {{m_first, &first}, {m_last, &last}};
    if (!function) {
        // Put before the two R fields so that they are read first. For a typed function N and M
        // are not read at all, and text left in the disabled fields cannot stop the run.
        fields.insert(fields.begin(), {{m_n, &job.N}, {m_m, &job.M}});
    }
    // The first field that refuses its text says so and stops the run.
    for (const auto& [field, value] : fields) {
        const std::optional<std::int32_t> read = field->Read();
        if (!read) {
            return;
        }
        *value = *read;
    }
    // With the default fields, 32 and 65536, doubling gives 12 resolutions: 32, 64, 128 and so on
    // to 65536. An empty list means the last R is below the first.
    job.Resolutions = DoublingResolutions(first, last);
    if (job.Resolutions.empty()) {
        ShowMessage(tr("Необходимо: последнее R >= первого R").toStdString());
        return;
    }
    if (function) {
        RememberFunction(QString::fromStdString(job.Integrand->F.Text()));
        const QString f = QString::fromStdString(job.Integrand->F.Text());
        const QString weight = QString::fromUtf8(WeightInfo(job.Integrand->Weight).Text);
        // Without an exact value the model starts from zero, marked as a reference. No row is
        // compared with that zero, because ShowReference restarts the model before rows arrive.
        m_model.RestartFunction(exact.value_or(0.0L), !exact);
        m_summary->setText(
            exact ? tr("f(x) = %1, вес %2: точное значение E = %3")
                        .arg(f, weight, QString::fromStdString(FloatToStr(*exact)))
                  : tr("f(x) = %1, вес %2: опорное значение считается…").arg(f, weight));
    } else {
        m_model.Restart(job.Series, job.N, job.M);
        m_summary->setText(tr("%1, N = %2, M = %3: точное значение E = %4")
                               .arg(m_series->currentText())
                               .arg(job.N)
                               .arg(job.M)
                               .arg(QString::fromStdString(FloatToStr(m_model.Exact()))));
    }
    m_table->FitColumns();
    m_chart->Refresh();
    // Stored before the start, since ShowReference reads it while the run goes on and DefaultName
    // after it.
    m_shown = job;
    const bool needsReference = function && !exact;
    // The work gets its own copies of the job and the rules, because it runs off the window's
    // thread. Through the captured window it only calls Deliver, and the model and widgets are
    // changed in the functions delivered.
    m_run->Start([this, job, needsReference, rules = m_model.Rules()](const ProgressFn& progress) {
        if (needsReference) {
            // Before the rows, which are compared with it.
            const TReference reference = IntegrandReference(*job.Integrand, progress);
            m_run->Deliver([this, reference] { ShowReference(reference); });
        }
        ComputeConvergenceRows(
            job, rules,
            [this](TConvergenceRow row) {
                m_run->Deliver([this, row = std::move(row)] { AddRow(row); });
            },
            progress);
    });
    // Called after the start, as UpdateState asks Running() to decide what to disable.
    UpdateState();
}

void TConvergenceWindow::Cancel() {
    m_run->Cancel();
}

void TConvergenceWindow::CancelAndWait() {
    m_run->CancelAndWait();
}

// The columns are fitted again for every row, since a new row can bring the first entry of a
// hand-over column that was hidden until then.
void TConvergenceWindow::AddRow(const TConvergenceRow& row) {
    m_model.Append(row);
    m_table->FitColumns();
    m_chart->Refresh();
}

// The controls are enabled again before a message box can open, and RunEnded comes last, so its
// receivers find the window ready and the error already shown.
void TConvergenceWindow::EndRun(const std::exception_ptr& error) {
    UpdateState();
    // Silent for a cancel; a typed function's fault at a point in the user's language.
    TApplication::HandleException(WithExpressionText(error));
    emit RunEnded();
}

// Computes every state afresh instead of toggling it, so it can be called at any time and in any
// order. Disabling the function row disables the inputs inside it as well.
void TConvergenceWindow::UpdateState() {
    const bool running = Running();
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_series, m_first, m_last, m_runButton, m_functionRow}) {
        input->setEnabled(!running);
    }
    const bool function = FunctionChosen();
    m_n->setEnabled(!running && !function);
    m_m->setEnabled(!running && !function);
    m_functionRow->setVisible(function);
    // The same condition that SaveTable and SaveChart check for themselves, as both can also be
    // called without their buttons.
    const bool rows = !running && !m_model.Rows().empty();
    m_saveTable->setEnabled(rows);
    m_saveChart->setEnabled(rows);
}

// Halves the splitter on the first showing only, so a division the user drags later survives
// hiding and showing. The second part takes the remainder: a width of 1007 with the handle of 6
// gives 500 and 501.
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

// Needs a job with at least one resolution, as it reads the first and the last; both callers make
// sure of this by returning when there are no rows. It names the run shown, not what the fields
// hold now: a typed function from 32 to 65536 gives "convergence_function_R32-65536".
QString TConvergenceWindow::DefaultName() const {
    const std::string subject = m_shown.Integrand ? std::string("function")
                                                  : std::string(SeriesFileName(m_shown.Series)) +
                                                        "_N" + std::to_string(m_shown.N) + "_M" +
                                                        std::to_string(m_shown.M);
    const std::string name = std::string("convergence_") + subject + "_R" +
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
