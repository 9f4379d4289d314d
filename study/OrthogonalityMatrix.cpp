/*
 * Joins the input boxes, the computation, the heat map and the file savers in one window. Run
 * reads the inputs and hands a finished matrix to ShowMatrix, which sets the caption and buttons
 * and passes it to the map. The map holds the shown matrix, and saving or opening a pair reads it
 * from there, so these follow the matrix on screen even after the inputs are edited. List
 * positions turn into series and rules through SeriesOfIndex and RuleOfIndex, which requires the
 * copied lists to keep the main window's order.
 */
#include "OrthogonalityMatrix.h"

#include "Controls.h"
#include "Dialogs.h"
#include "GramHeatMap.h"
#include "MainForm.h"
#include "PlotFiles.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Matrix size grows with the square: an index of 512 means 513 × 513 = 263169 pairs.
constexpr int kMaxIndexLimit = 512;
constexpr int kDefaultMaxIndex = 16;
constexpr int kMinIntervals = 32; // as the check asks
// intervals + 1 grid points must keep a 32-bit index.
constexpr int kMaxIntervals = std::numeric_limits<std::int32_t>::max() - 1;

// The main window's list item of a series and of a rule.
int SeriesIndex(const std::optional<TSeries>& series) {
    for (int i = 0; SeriesOfIndex(i); ++i) {
        if (SeriesOfIndex(i) == series) {
            return i;
        }
    }
    return -1;
}

// The loop has no upper bound, so the rule must be one that RuleOfIndex returns for some position.
int RuleIndex(TQuadRule rule) {
    for (int i = 0;; ++i) {
        if (RuleOfIndex(i) == rule) {
            return i;
        }
    }
}

// Copies the items in order, so a position in the copy means the same as in the original. Later
// changes to the original list are not followed.
QComboBox* CopyOfList(const TComboBox& list, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (int i = 0; i < list.ItemCount(); ++i) {
        box->addItem(QString::fromStdString(list.Item(i)));
    }
    return box;
}

TButton* Button(const char* caption, QWidget* parent) {
    auto* button = new TButton(parent);
    button->SetCaption(caption);
    button->setAccessibleName(QString::fromUtf8(caption));
    return button;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // The accessible name drops the shortcut mark and the colon: "&Ряд:" is read as "Ряд".
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

} // namespace

TOrthogonalityMatrix::TOrthogonalityMatrix(TForm1& form)
    : QWidget(&form, Qt::Window), m_form(form) {
    setObjectName(QStringLiteral("orthogonalityMatrix"));
    setWindowTitle(QStringLiteral("Матрица ортогональности"));
    auto* grid = new QGridLayout;
    BuildInputs(*grid);

    m_run = Button("Выполнить", this);
    m_saveMatrix = Button("Сохранить матрицу…", this);
    m_savePicture = Button("Сохранить рисунок…", this);
    m_run->setDefault(true);
    m_run->OnClick = [this] { Run(); };
    m_saveMatrix->OnClick = [this] { SaveMatrix(); };
    m_savePicture->OnClick = [this] { SavePicture(); };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addStretch();
    buttons->addWidget(m_saveMatrix);
    buttons->addWidget(m_savePicture);

    m_caption = new QLabel(this);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_map = new TGramHeatMap(this);
    m_map->setAccessibleName(QStringLiteral("Тепловая карта |G − E|"));
    m_map->OnCellDoubleClick = [this](std::int32_t n, std::int32_t m) {
        ShowPairInMainWindow(n, m);
    };
    m_status = new QLabel(this);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setText(QStringLiteral("Наведите указатель на клетку; двойной щелчок покажет пару "
                                     "в главном окне."));
    m_map->OnHover = [this](const QString& text) {
        // The cell's text has several lines and the status one, so line breaks become "; ".
        // Leaving the map sends an empty text, which clears the status.
        m_status->setText(QString(text).replace('\n', QStringLiteral("; ")));
    };

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_caption);
    // The stretch factor gives the map the spare height when the window grows.
    layout->addWidget(m_map, 1);
    layout->addWidget(m_status);
    resize(760, 700);

    AskFileName = SaveDialog(this, windowTitle());
    // Needs the caption, the map and both save buttons, so it runs after they are built; it
    // disables saving until there is a matrix.
    ShowMatrix(nullptr);
    TakeMainWindowInputs();
}

void TOrthogonalityMatrix::BuildInputs(QGridLayout& grid) {
    m_series = CopyOfList(*m_form.cbBoxSeries, this);
    m_rule = CopyOfList(*m_form.CbBoxMethod, this);
    m_intervals = new QSpinBox(this);
    // The spin box keeps its value within these limits, so Run can pass it on without checking it
    // again.
    m_intervals->setRange(kMinIntervals, kMaxIntervals);
    m_intervals->setValue(64);
    m_maxIndex = new QSpinBox(this);
    m_maxIndex->setRange(0, kMaxIndexLimit);
    m_maxIndex->setValue(kDefaultMaxIndex);
    grid.addWidget(Label(QStringLiteral("&Ряд:"), m_series, this), 0, 0);
    grid.addWidget(m_series, 0, 1);
    grid.addWidget(Label(QStringLiteral("&Метод:"), m_rule, this), 0, 2);
    grid.addWidget(m_rule, 0, 3);
    grid.addWidget(Label(QStringLiteral("Разрешение &R:"), m_intervals, this), 1, 0);
    grid.addWidget(m_intervals, 1, 1);
    grid.addWidget(Label(QStringLiteral("Наибольший индекс &K:"), m_maxIndex, this), 1, 2);
    grid.addWidget(m_maxIndex, 1, 3);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
}

void TOrthogonalityMatrix::TakeMainWindowInputs() {
    // With no series picked in the main window, this window keeps its own choice.
    if (SeriesOfIndex(m_form.cbBoxSeries->ItemIndex())) {
        m_series->setCurrentIndex(m_form.cbBoxSeries->ItemIndex());
    }
    // The check itself takes LMMR when no rule is picked.
    m_rule->setCurrentIndex(RuleIndex(RuleOfIndex(m_form.CbBoxMethod->ItemIndex())));
    try {
        const std::int32_t intervals = StrToInt(m_form.edMaxIndX->Text());
        // The test comes first because setValue would clamp: a 10 in the main window would turn
        // into 32 here instead of being ignored.
        if (intervals >= kMinIntervals && intervals <= kMaxIntervals) {
            m_intervals->setValue(intervals);
        }
    } catch (const EConvertError&) {
        // Not a number there: the window keeps its own.
    }
}

void TOrthogonalityMatrix::ShowMatrix(std::shared_ptr<const TGramMatrix> matrix) {
    m_saveMatrix->SetEnabled(matrix != nullptr);
    m_savePicture->SetEnabled(matrix != nullptr);
    // The caption describes the matrix by its own fields, not by the input boxes, which may
    // already differ.
    if (matrix) {
        m_caption->setText(
            QStringLiteral("%1; метод %2, сработал %3; R = %4; K = %5")
                .arg(QString::fromStdString(m_form.cbBoxSeries->Item(SeriesIndex(matrix->Series))),
                     QString::fromStdString(m_form.CbBoxMethod->Item(RuleIndex(matrix->Rule))),
                     QString::fromStdString(matrix->RuleRun))
                .arg(matrix->Intervals)
                .arg(matrix->MaxIndex));
    } else {
        m_caption->setText(QStringLiteral("Матрица ещё не вычислена."));
    }
    // Moving the pointer empties it, so this comes after the last use of the matrix above.
    m_map->SetMatrix(std::move(matrix));
}

// Inputs are copied into locals before the computation starts. Exceptions other than EAbort pass
// on to the caller.
void TOrthogonalityMatrix::Run() {
    const std::optional<TSeries> series = SeriesOfIndex(m_series->currentIndex());
    const TQuadRule rule = RuleOfIndex(m_rule->currentIndex());
    const std::int32_t intervals = m_intervals->value();
    const std::int32_t maxIndex = m_maxIndex->value();
    TCommandProgress progress(this);
    try {
        // ShowMatrix is reached after ComputeGramMatrix has returned, so an abort leaves the map,
        // the caption and the buttons as they were.
        ShowMatrix(std::make_shared<const TGramMatrix>(
            ComputeGramMatrix(series, rule, intervals, maxIndex, progress.Callback())));
    } catch (const EAbort&) {
        m_status->setText(QStringLiteral("Вычисление отменено."));
    }
}

// Series, rule and resolution come from the matrix, because the boxes of this window may have been
// changed since it was computed.
void TOrthogonalityMatrix::ShowPairInMainWindow(std::int32_t n, std::int32_t m) {
    const std::shared_ptr<const TGramMatrix>& matrix = m_map->Matrix();
    if (!matrix) {
        return;
    }
    m_form.cbBoxSeries->SetItemIndex(SeriesIndex(matrix->Series));
    m_form.CbBoxMethod->SetItemIndex(RuleIndex(matrix->Rule));
    m_form.edIndN->SetText(IntToStr(n));
    m_form.edIndM->SetText(IntToStr(m));
    m_form.edMaxIndX->SetText(IntToStr(matrix->Intervals));
    m_form.raise();
    m_form.activateWindow();
    // The click comes last, since the check has to find all five values already set.
    m_form.butConv->click();
}

// Needs a shown matrix; both callers test for it first. For Legendre with LMMR, R = 64 and K = 16
// the name is matrix_legendre_R64_K16_lmmr, without an extension.
QString TOrthogonalityMatrix::DefaultName() const {
    const TGramMatrix& matrix = *m_map->Matrix();
    return QStringLiteral("matrix_%1_R%2_K%3_%4")
        .arg(QLatin1String(SeriesFileName(matrix.Series)))
        .arg(matrix.Intervals)
        .arg(matrix.MaxIndex)
        .arg(QLatin1String(RuleFileName(matrix.Rule)));
}

void TOrthogonalityMatrix::SaveMatrix() {
    // A copy of the shared pointer, also held by the row function, keeps this matrix alive if the
    // map is given another one.
    const std::shared_ptr<const TGramMatrix> matrix = m_map->Matrix();
    if (!matrix) {
        return;
    }
    TCsvTable table;
    table.Columns = {"N", "M", "value", "exact", "difference"};
    const std::size_t order = matrix->Order();
    table.Rows = order * order;
    // Rows are numbered with M running fastest: for order 17, row 20 is N = 1, M = 3. The cells
    // must already be sized to the five columns, as they are assigned by position.
    table.Row = [matrix, order](std::size_t row, std::vector<TCsvCell>& cells) {
        const auto n = static_cast<std::int32_t>(row / order);
        const auto m = static_cast<std::int32_t>(row % order);
        const long double value = matrix->Value(n, m);
        const long double exact = matrix->ExactValue(n, m);
        cells[0] = std::int64_t{n};
        cells[1] = std::int64_t{m};
        cells[2] = value;
        cells[3] = exact;
        cells[4] = value - exact;
    };
    TFileSaver(AskFileName, {kCsvFormat})
        .Save(DefaultName(), [this, &table](const TSaveTarget& file) {
            TCommandProgress progress(this);
            SaveCsv(table, file.Path, progress.Callback());
        });
}

void TOrthogonalityMatrix::SavePicture() {
    // Without a matrix the image holds just the prompt to run the computation.
    if (!m_map->Matrix()) {
        return;
    }
    TFileSaver(AskFileName, {kPngFormat}).Save(DefaultName(), [this](const TSaveTarget& file) {
        // The picture has the size of the map widget at this moment, so resizing the window
        // changes the saved size.
        SavePng(m_map->Image(), file.Path);
    });
}
