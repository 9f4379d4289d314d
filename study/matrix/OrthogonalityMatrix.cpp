/*
 * Takes a series, a rule, R and K, has the Gram matrix computed in a tool run and hands the result
 * to the heat map. Run reads the inputs and starts the work, which leaves its matrix in a shared
 * slot; the Ended signal brings it to EndRun, which shows it or, after a cancel or an error, keeps
 * the earlier one. The matrix held by the map is the one source for saving, file names and the
 * main window's check, so these describe what is shown even if the inputs have changed since.
 * UpdateState locks inputs and save buttons while a run goes on.
 */
#include "OrthogonalityMatrix.h"

#include "ChartFiles.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GaussRules.h"
#include "GramHeatMap.h"
#include "HelpWindow.h"
#include "IntField.h"
#include "PlotFiles.h"
#include "Progress.h"
#include "StudyNames.h"
#include "StudyTables.h"
#include "SysUtils.h"
#include "ToolKeys.h"
#include "ToolRun.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace {

// K = 512 already means 513 × 513 = 263169 pairs to compute and draw.
constexpr int kMaxIndexLimit = 512;
constexpr int kDefaultMaxIndex = 16;
constexpr int kMinIntervals = kCompositeMinIntervals; // the composite rules'
// A Gauss-type rule runs on R + 1 nodes of its own from two on: small R is where it shines.
constexpr int kMinGaussIntervals = 1;
// intervals + 1 grid points must keep a 32-bit index.
constexpr int kMaxIntervals = std::numeric_limits<std::int32_t>::max() - 1;
QString Hint() {
    // A free function has no tr(), so the class name is given as the context to keep the text with
    // the window's other translations.
    return QCoreApplication::translate("TOrthogonalityMatrix",
                                       "Наведите указатель на клетку; двойной щелчок покажет пару "
                                       "в главном окне.");
}

QComboBox* SeriesList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const TSeriesInfo& info : SeriesTable()) {
        // The enum value travels as the item's data. Run reads it back and TakeMainWindowInputs
        // searches by it, so the order of the table does not matter.
        box->addItem(SeriesText(info.Series), static_cast<int>(info.Series));
    }
    return box;
}

// Every rule the study compares, by its properly spelt name; the series list has no "none", so a
// Gauss-type rule always has a series to integrate.
QComboBox* RuleList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        box->addItem(RuleText(info.Rule), static_cast<int>(info.Rule));
    }
    return box;
}

TButton* Button(const QString& caption, QWidget* parent) {
    auto* button = new TButton(parent);
    button->SetCaption(caption.toStdString());
    // Screen readers get the caption as the button's name.
    button->setAccessibleName(caption);
    return button;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy makes the letter after & move the focus to the field. The field's accessible name
    // is the same text without the marks: "Разрешение &R:" becomes "Разрешение R".
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

} // namespace

TOrthogonalityMatrix::TOrthogonalityMatrix(QWidget* parent, TMainWindowLink link)
    : QWidget(parent, Qt::Window), m_link(std::move(link)) {
    setObjectName(QStringLiteral("orthogonalityMatrix"));
    setWindowTitle(tr("Матрица ортогональности"));
    auto* grid = new QGridLayout;
    // Comes first because the connections below use the lists and fields it creates.
    BuildInputs(*grid);

    m_run = Button(tr("Выполнить"), this);
    m_saveMatrix = Button(tr("Сохранить матрицу…"), this);
    m_savePicture = Button(tr("Сохранить рисунок…"), this);
    m_wholeMap = Button(tr("Вся матрица"), this);
    m_wholeMap->setToolTip(tr("Колесо мыши меняет масштаб, перетаскивание сдвигает карту, "
                              "двойной щелчок рядом с клетками или эта кнопка показывают всю "
                              "матрицу."));
    m_run->setDefault(true);
    // Not while a command of the main window runs (they share nothing, but one thing at a time).
    m_run->OnClick = [this] { RunCommand(this, [this] { Run(); }); };
    // The run object must exist before any click or close, as Running and CancelAndWait go
    // straight to it.
    m_work = new TToolRun(this);
    m_saveMatrix->OnClick = [this] { SaveMatrix(); };
    m_savePicture->OnClick = [this] { SavePicture(); };
    UseToolKeys(*this, *m_run);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addStretch();
    buttons->addWidget(m_saveMatrix);
    buttons->addWidget(m_savePicture);
    buttons->addWidget(m_wholeMap);
    buttons->addWidget(HelpButton(this, THelpTopic::Matrix));

    m_caption = new QLabel(this);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_map = new TGramHeatMap(this);
    m_map->setAccessibleName(tr("Тепловая карта |G − E|"));
    m_map->OnCellDoubleClick = [this](std::int32_t n, std::int32_t m) {
        ShowPairInMainWindow(n, m);
    };
    m_wholeMap->OnClick = [this] { m_map->ShowWhole(); };
    // Connected after BuildInputs has selected the kept scale, so opening the window does not
    // write the setting back. The map read the same setting in its own constructor, so list and
    // map start out agreeing.
    connect(m_scale, &QComboBox::currentIndexChanged, this, [this] {
        const auto scale = static_cast<TGramHeatMap::TScale>(m_scale->currentData().toInt());
        m_map->SetScale(scale);
        TGramHeatMap::KeepScale(scale);
    });
    m_status = new QLabel(this);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setText(Hint());
    m_map->OnHover = [this](const QString& text) {
        // The cell's text has several lines, joined here into one: "N = 2, M = 3; вычислено: …".
        // Leaving the cells passes an empty text, which clears the line.
        m_status->setText(QString(text).replace('\n', QStringLiteral("; ")));
    };

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_caption);
    // The stretch of 1 gives the map the spare height when the window grows.
    layout->addWidget(m_map, 1);
    layout->addWidget(m_status);
    resize(760, 700);

    AskFileName = SaveDialog(this, windowTitle());
    // Needs the caption, the map and the save buttons, so it follows their creation; it puts all
    // of them into the state without a matrix.
    ShowMatrix(nullptr);
    TakeMainWindowInputs();
}

TOrthogonalityMatrix::~TOrthogonalityMatrix() {
    // The work is waited for here, while the child widgets still exist; they are destroyed later,
    // by the base class.
    m_work->CancelAndWait();
}

void TOrthogonalityMatrix::BuildInputs(QGridLayout& grid) {
    m_series = SeriesList(this);
    m_rule = RuleList(this);
    // Starts with the limits of a composite rule; the handler at the end of this method changes
    // the minimum with the rule.
    m_intervals = new TIntField(tr("Разрешение R"), kMinIntervals, kMaxIntervals, 64, this);
    m_maxIndex =
        new TIntField(tr("Наибольший индекс K"), 0, kMaxIndexLimit, kDefaultMaxIndex, this);
    grid.addWidget(Label(tr("&Ряд:"), m_series, this), 0, 0);
    grid.addWidget(m_series, 0, 1);
    grid.addWidget(Label(tr("&Метод:"), m_rule, this), 0, 2);
    grid.addWidget(m_rule, 0, 3);
    grid.addWidget(Label(tr("Разрешение &R:"), m_intervals, this), 1, 0);
    grid.addWidget(m_intervals, 1, 1);
    grid.addWidget(Label(tr("Наибольший индекс &K:"), m_maxIndex, this), 1, 2);
    grid.addWidget(m_maxIndex, 1, 3);
    // The colour scale: the matrix's own span, or one span for every matrix.
    m_scale = new QComboBox(this);
    m_scale->addItem(tr("относительная (от наименьшей до наибольшей разности)"),
                     static_cast<int>(TGramHeatMap::TScale::Relative));
    m_scale->addItem(tr("абсолютная (от −20 до 0)"),
                     static_cast<int>(TGramHeatMap::TScale::Absolute));
    // Items are found by their data, so the list's order is free to differ from the enum's.
    m_scale->setCurrentIndex(m_scale->findData(static_cast<int>(TGramHeatMap::KeptScale())));
    grid.addWidget(Label(tr("&Шкала цвета:"), m_scale, this), 2, 0);
    grid.addWidget(m_scale, 2, 1, 1, 3);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
    // A Gauss-type rule lets R go down to 1, and picking a composite one brings the higher minimum
    // back. The connection is made before TakeMainWindowInputs runs, so a rule taken from the main
    // window adjusts the limit too.
    connect(m_rule, &QComboBox::currentIndexChanged, this, [this] {
        const auto rule = static_cast<TQuadRule>(m_rule->currentData().toInt());
        m_intervals->SetMinimum(IsCompositeRule(rule) ? kMinIntervals : kMinGaussIntervals);
    });
}

void TOrthogonalityMatrix::TakeMainWindowInputs() {
    const TMainWindowChoices choices = m_link.Read();
    // An empty series means the main window had none to give, and the list keeps its selection.
    if (choices.Series) {
        m_series->setCurrentIndex(m_series->findData(static_cast<int>(*choices.Series)));
    }
    // The check itself takes LMMR when no rule is picked.
    m_rule->setCurrentIndex(m_rule->findData(static_cast<int>(choices.Rule)));
    // R comes after the rule, whose change may move the field's minimum. A value that is absent or
    // outside the composite limits is not taken over, whichever rule is selected.
    if (choices.Intervals && *choices.Intervals >= kMinIntervals &&
        *choices.Intervals <= kMaxIntervals) {
        m_intervals->setValue(*choices.Intervals);
    } // otherwise the window keeps its own
}

void TOrthogonalityMatrix::ShowMatrix(std::shared_ptr<const TGramMatrix> matrix) {
    m_saveMatrix->SetEnabled(matrix != nullptr);
    m_savePicture->SetEnabled(matrix != nullptr);
    if (matrix) {
        // The three texts go in with one call, so a percent sign inside a name cannot be taken for
        // a placeholder; the numbers then fill %4 and %5. A matrix without RuleRun leaves the
        // third place empty.
        m_caption->setText(tr("%1; метод %2, сработал %3; R = %4; K = %5")
                               .arg(SeriesText(matrix->Series), RuleText(matrix->Rule),
                                    matrix->RuleRun ? RanRuleText(*matrix->RuleRun) : QString())
                               .arg(matrix->Intervals)
                               .arg(matrix->MaxIndex));
    } else {
        m_caption->setText(tr("Матрица ещё не вычислена."));
    }
    // The pointer is moved away last, since the caption above still reads from it.
    m_map->SetMatrix(std::move(matrix));
}

bool TOrthogonalityMatrix::Running() const {
    return m_work->Running();
}

QProgressDialog* TOrthogonalityMatrix::Progress() const {
    return m_work->Dialog();
}

void TOrthogonalityMatrix::CancelAndWait() {
    m_work->CancelAndWait();
}

void TOrthogonalityMatrix::Run() {
    // A second start would share m_work with the run in progress, so it is ignored.
    if (Running()) {
        return;
    }
    // Both numbers are read before anything starts, so a refused input leaves nothing to undo and
    // the map unchanged.
    const std::optional<std::int32_t> intervals = m_intervals->Read();
    if (!intervals) {
        return;
    }
    const std::optional<std::int32_t> maxIndex = m_maxIndex->Read();
    if (!maxIndex) {
        return;
    }
    const auto series = static_cast<TSeries>(m_series->currentData().toInt());
    const auto rule = static_cast<TQuadRule>(m_rule->currentData().toInt());
    // Filled by the work before it returns; read once the run has ended.
    auto result = std::make_shared<std::shared_ptr<const TGramMatrix>>();
    // The handler serves one run and must disconnect itself, but its connection is known only
    // after connect returns; the shared holder lets the lambda see it then. If it stayed
    // connected, each later run would also call EndRun with this run's result.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_work, &TToolRun::Ended, this,
                          [this, result, connection](const std::exception_ptr& error) {
                              disconnect(*connection);
                              EndRun(error, *result);
                          });
    // The work gets copies of the inputs and the shared slot, and no widget, so it never touches
    // the window. If the computation throws, the slot stays null.
    m_work->Start([series, rule, intervals = *intervals, maxIndex = *maxIndex,
                   result](const ProgressFn& progress) {
        *result = std::make_shared<const TGramMatrix>(
            ComputeGramMatrix(series, rule, intervals, maxIndex, progress));
    });
    // Called after Start, so that Running reports the new run and the inputs are locked.
    UpdateState();
}

void TOrthogonalityMatrix::EndRun(const std::exception_ptr& error,
                                  std::shared_ptr<const TGramMatrix> matrix) {
    // Unlocks the inputs, and after a cancel or an error also the save buttons if an earlier
    // matrix is shown. For the very first matrix the map is still empty at this point, and
    // ShowMatrix below enables them.
    UpdateState();
    if (error) {
        try {
            // Rethrowing is how a stored exception is told apart by type: EAbort means a cancel
            // and gets a quiet status line, anything else goes to the application's handler.
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // The map keeps the last finished matrix, which the caption names.
            m_status->setText(tr("Вычисление отменено; показана прежняя матрица."));
        } catch (...) {
            TApplication::HandleException(std::current_exception());
        }
    } else {
        ShowMatrix(std::move(matrix));
        m_status->setText(Hint());
    }
    // Emitted last on all three paths, so a listener finds the caption, map and buttons already up
    // to date.
    emit RunEnded();
}

void TOrthogonalityMatrix::UpdateState() {
    const bool running = Running();
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_series, m_rule, m_intervals, m_maxIndex, m_run}) {
        input->setEnabled(!running);
    }
    // Saving is held back during a run even though the earlier matrix is still on view.
    const bool shown = !running && m_map->Matrix() != nullptr;
    m_saveMatrix->SetEnabled(shown);
    m_savePicture->SetEnabled(shown);
}

void TOrthogonalityMatrix::closeEvent(QCloseEvent* event) {
    // Closing in the middle of a run cancels it and waits, so no work goes on behind a closed
    // window.
    CancelAndWait();
    QWidget::closeEvent(event);
}

void TOrthogonalityMatrix::ShowPairInMainWindow(std::int32_t n, std::int32_t m) {
    const std::shared_ptr<const TGramMatrix>& matrix = m_map->Matrix();
    if (!matrix) {
        return;
    }
    if (!IsCompositeRule(matrix->Rule)) {
        // The main window's check has the four composite rules only.
        m_status->setText(tr("Главное окно не проверяет методом %1.").arg(RuleText(matrix->Rule)));
        return;
    }
    // The values come from the matrix, not from the input fields, so the check repeats the very
    // pair that was clicked. R and the rule are those the matrix was asked for.
    m_link.RunCheck({.Series = matrix->Series,
                     .N = n,
                     .M = m,
                     .Intervals = matrix->Intervals,
                     .Rule = matrix->Rule});
}

QString TOrthogonalityMatrix::DefaultName() const {
    // Needs a matrix in the map; both callers test for it first. R = 64 and K = 16 give a name
    // with "_R64_K16_" between the series and the rule.
    const TGramMatrix& matrix = *m_map->Matrix();
    return QStringLiteral("matrix_%1_R%2_K%3_%4")
        .arg(QLatin1String(SeriesFileName(matrix.Series)))
        .arg(matrix.Intervals)
        .arg(matrix.MaxIndex)
        .arg(QLatin1String(RuleFileName(matrix.Rule)));
}

void TOrthogonalityMatrix::SaveMatrix() {
    // A copy of the pointer, not a reference: with the one captured by the row function it keeps
    // this matrix alive until the table is written, even if the map gets another.
    const std::shared_ptr<const TGramMatrix> matrix = m_map->Matrix();
    if (!matrix) {
        return;
    }
    TCsvTable table;
    table.Columns = GramMatrixColumns();
    // One row per ordered pair: an order of 17 gives 289 rows.
    table.Rows = matrix->Order() * matrix->Order();
    table.Row = [matrix](std::size_t row, std::vector<TCsvCell>& cells) {
        const TGramEntry entry = GramMatrixEntry(*matrix, row);
        // The cells are filled by position, so their order must match GramMatrixColumns, and the
        // vector must already hold five elements.
        cells[0] = std::int64_t{entry.N};
        cells[1] = std::int64_t{entry.M};
        cells[2] = entry.Value;
        cells[3] = entry.Exact;
        cells[4] = entry.Difference;
    };
    // The progress object is created inside the callback, so it covers the writing and goes away
    // with it, also when SaveCsv throws.
    TFileSaver(AskFileName, {kCsvFormat})
        .Save(DefaultName(), [this, &table](const TSaveTarget& file) {
            TCommandProgress progress(this);
            SaveCsv(table, file.Path, progress.Callback());
        });
}

void TOrthogonalityMatrix::SavePicture() {
    // DefaultName dereferences the matrix, so the test has to come before it.
    if (!m_map->Matrix()) {
        return;
    }
    TFileSaver(AskFileName, ChartFormats(), QStringLiteral("matrix/pictureFormat"))
        .Save(DefaultName(), [this](const TSaveTarget& file) {
            // As shown on the screen, at its size there.
            m_map->Save(file.Path, m_map->size());
        });
}
