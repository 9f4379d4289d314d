/*
 * Reads a function or a series member, a basis and a count, has TToolRun compute the coefficients,
 * and shows them as a caption, a chart and a table. Run checks the inputs, stores the choices and
 * starts the work; EndRun passes a finished result to Show, which gives the same shared, constant
 * expansion to the chart and the table model. The save commands take the chart's expansion, not
 * the inputs, so a file matches what is on show even after the inputs have been edited.
 * UpdateState derives what is enabled from the run, the chosen source and the expansion shown.
 */
#include "CoefficientsWindow.h"

#include "ChartFiles.h"
#include "Controls.h"
#include "CsvFile.h"
#include "Dialogs.h"
#include "Expression.h"
#include "ExpressionText.h"
#include "Forms.h"
#include "HelpWindow.h"
#include "IntField.h"
#include "NumberText.h"
#include "Progress.h"
#include "StudyNames.h"
#include "SysUtils.h"
#include "ToolKeys.h"
#include "ToolRun.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

// k and a_k of the expansion shown, each coefficient as the shortest text that reads back as the
// same 80-bit value; rows are made as the view asks, so a table of 10⁵ rows costs nothing.
class TCoefficientsTable : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The swap stands between the reset calls because the row count changes with it: the view
    // drops its old indexes and asks again. Null empties the table.
    void SetExpansion(std::shared_ptr<const TExpansion> expansion) {
        beginResetModel();
        m_expansion = std::move(expansion);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent has no rows: the table is flat, and Qt asks the same question for child
        // items.
        return parent.isValid() || !m_expansion ? 0 : static_cast<int>(m_expansion->A.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole || !m_expansion) {
            return {};
        }
        const auto k = static_cast<std::size_t>(index.row());
        if (index.column() == 0) {
            return index.row();
        }
        // The row is not checked against A; the index must come from this model since its last
        // reset.
        return QString::fromStdString(ShortestText(m_expansion->A[k]));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
            return {};
        }
        return section == 0 ? QStringLiteral("k") : QStringLiteral("a_k");
    }

  private:
    std::shared_ptr<const TExpansion> m_expansion;
};

namespace {

constexpr int kDefaultCount = 128;
// Names in the stored settings: after a change of one, the choice kept under the old name is no
// longer found.
const QString kSourceKey = QStringLiteral("coefficients/source");
const QString kFunctionKey = QStringLiteral("coefficients/function");
const QString kSeriesKey = QStringLiteral("coefficients/series");
const QString kIndexKey = QStringLiteral("coefficients/N");
const QString kBasisKey = QStringLiteral("coefficients/basis");
const QString kCountKey = QStringLiteral("coefficients/n");

TButton* Button(const QString& caption, QWidget* parent) {
    auto* button = new TButton(parent);
    button->SetCaption(caption.toStdString());
    button->setAccessibleName(caption);
    return button;
}

// The "&" marks the shortcut letter that moves the focus to the buddy. It and the colon are
// removed from the accessible name: "&Ряд:" becomes "Ряд".
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

// Whatever is not Chebyshev is named Legendre, so a further basis needs its own case here.
QString BasisText(TBasis basis) {
    return basis == TBasis::Chebyshev
               ? QCoreApplication::translate("TCoefficientsWindow", "Чебышёва T_k")
               : QCoreApplication::translate("TCoefficientsWindow", "Лежандра P_k");
}

} // namespace

TCoefficientsWindow::TCoefficientsWindow(QWidget* parent, TMainWindowLink link)
    : QWidget(parent, Qt::Window), m_link(std::move(link)) {
    setObjectName(QStringLiteral("coefficientsWindow"));
    setWindowTitle(tr("Коэффициенты разложения"));
    auto* grid = new QGridLayout;
    BuildInputs(*grid);

    m_run = Button(tr("Выполнить"), this);
    m_saveTable = Button(tr("Сохранить коэффициенты…"), this);
    m_saveChart = Button(tr("Сохранить график…"), this);
    m_run->setDefault(true);
    m_run->OnClick = [this] { RunCommand(this, [this] { Run(); }); };
    m_work = new TToolRun(this);
    m_saveTable->OnClick = [this] { SaveCoefficients(); };
    m_saveChart->OnClick = [this] { SaveChart(); };
    UseToolKeys(*this, *m_run);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addStretch();
    buttons->addWidget(m_saveTable);
    buttons->addWidget(m_saveChart);
    buttons->addWidget(HelpButton(this, THelpTopic::Coefficients));

    m_caption = new QLabel(this);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setWordWrap(true);
    m_chart = new TCoefficientsChart(this);
    m_model = new TCoefficientsTable(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(tr("Таблица коэффициентов"));
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    // The sample stands for a wide row: six digits of k, then a negative coefficient with a long
    // mantissa and a four-digit exponent, which 80-bit values can reach (about 1e±4932).
    m_table->setMinimumWidth(m_table->fontMetrics().horizontalAdvance(
        QStringLiteral("000000  -0.00000000000000000000e-0000")));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_chart);
    splitter->addWidget(m_table);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_caption);
    layout->addWidget(splitter, 1);
    resize(980, 640);

    // Needs the window title, set above.
    AskFileName = SaveDialog(this, windowTitle());
    // Only now that every control exists: a restored source or basis fires the handlers from
    // BuildInputs, and UpdateState uses the run, the chart and the save buttons. Show(nullptr)
    // then sets the empty caption and disables saving.
    RestoreChoices();
    Show(nullptr);
}

// Ends the work while the window is still whole, because the handler of TToolRun::Ended uses its
// widgets.
TCoefficientsWindow::~TCoefficientsWindow() {
    m_work->CancelAndWait();
}

void TCoefficientsWindow::BuildInputs(QGridLayout& grid) {
    m_source = new QComboBox(this);
    m_source->addItem(tr("функция f(x)"));
    m_source->addItem(tr("член ряда f_N"));
    m_function = new QLineEdit(QStringLiteral("exp(x)"), this);
    m_function->setPlaceholderText(tr("например, 1/(1+25*x^2)"));
    m_function->setToolTip(tr("Выражение от x: + − * / ^, sin cos tan exp log sqrt abs … pi e, "
                              "члены рядов P(n, x), T(n, x), S(n, x), C(n, x), R(n, x)."));
    m_series = new QComboBox(this);
    // The enum value travels as item data, and selections are made with findData, so the order of
    // the list does not matter.
    for (const TSeriesInfo& info : SeriesTable()) {
        m_series->addItem(SeriesText(info.Series), static_cast<int>(info.Series));
    }
    m_index = new TIntField(tr("Индекс N"), 0, std::numeric_limits<std::int32_t>::max(), 5, this);
    m_basis = new QComboBox(this);
    for (const TBasisInfo& info : BasisTable()) {
        m_basis->addItem(BasisText(info.Basis), static_cast<int>(info.Basis));
    }
    // The limit here is the Chebyshev one; the basis handler below replaces it when the basis
    // changes.
    m_count = new TIntField(tr("Число коэффициентов n"), 1, MaxCoefficients(TBasis::Chebyshev),
                            kDefaultCount, this);
    grid.addWidget(Label(tr("&Что разложить:"), m_source, this), 0, 0);
    grid.addWidget(m_source, 0, 1);
    grid.addWidget(Label(tr("&Функция f(x):"), m_function, this), 0, 2);
    grid.addWidget(m_function, 0, 3, 1, 3);
    grid.addWidget(Label(tr("&Ряд:"), m_series, this), 1, 0);
    grid.addWidget(m_series, 1, 1);
    grid.addWidget(Label(tr("&Индекс N:"), m_index, this), 1, 2);
    grid.addWidget(m_index, 1, 3);
    grid.addWidget(Label(tr("&Базис:"), m_basis, this), 2, 0);
    grid.addWidget(m_basis, 2, 1);
    grid.addWidget(Label(tr("Число &коэффициентов n:"), m_count, this), 2, 2);
    grid.addWidget(m_count, 2, 3);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
    // Connected after the lists are filled: the first addItem moves the current index from −1 to
    // 0, and the handlers would then reach m_work or m_count while still null.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(m_basis, &QComboBox::currentIndexChanged, this, [this] {
        // The Legendre sums are O(n²): their own limit (the text stays; red when beyond).
        const auto basis = static_cast<TBasis>(m_basis->currentData().toInt());
        m_count->SetMaximum(MaxCoefficients(basis));
    });
}

void TCoefficientsWindow::TakeMainWindowInputs() {
    const TMainWindowChoices choices = m_link.Read();
    if (choices.Series) {
        m_series->setCurrentIndex(m_series->findData(static_cast<int>(*choices.Series)));
    }
    // A negative N lies outside the field's range, which starts at 0, and is passed over like a
    // missing one.
    if (choices.N && *choices.N >= 0) {
        m_index->setValue(*choices.N);
    }
}

// Stored values are checked before they reach a control. One that is missing or does not fit
// leaves what the control already holds, such as exp(x) or n = 128.
void TCoefficientsWindow::RestoreChoices() {
    const QSettings settings = StudySettings();
    m_source->setCurrentIndex(settings.value(kSourceKey, 0).toInt() == 1 ? 1 : 0);
    m_function->setText(settings.value(kFunctionKey, m_function->text()).toString());
    const std::optional<TSeries> series =
        SeriesOfKey(settings.value(kSeriesKey).toString().toStdString());
    if (series) {
        m_series->setCurrentIndex(m_series->findData(static_cast<int>(*series)));
    } else {
        // With no known series stored, the main window's series and N are the starting point. A
        // stored N, read next, still replaces the N taken here.
        TakeMainWindowInputs();
    }
    bool ok = false;
    // A missing key yields an invalid QVariant, for which toInt sets ok to false, so it is not
    // mistaken for N = 0.
    const int index = settings.value(kIndexKey).toInt(&ok);
    if (ok && index >= 0) {
        m_index->setValue(index);
    }
    const std::optional<TBasis> basis =
        BasisOfKey(settings.value(kBasisKey).toString().toStdString());
    if (basis) {
        m_basis->setCurrentIndex(m_basis->findData(static_cast<int>(*basis)));
    }
    // Must follow the basis: its handler sets the maximum the stored count is compared with. In
    // the other order a count would be judged by the wrong basis's limit.
    const int count = settings.value(kCountKey).toInt(&ok);
    if (ok && count >= 1 && count <= m_count->maximum()) {
        m_count->setValue(count);
    }
}

// Series and basis are stored as their key texts, not as enum or list numbers; RestoreChoices
// turns them back with SeriesOfKey and BasisOfKey.
void TCoefficientsWindow::KeepChoices() const {
    QSettings settings = StudySettings();
    settings.setValue(kSourceKey, m_source->currentIndex());
    settings.setValue(kFunctionKey, m_function->text());
    const auto series = static_cast<TSeries>(m_series->currentData().toInt());
    settings.setValue(kSeriesKey, QString::fromLatin1(SeriesInfo(series).Key));
    // Run does not insist on N for a typed function, so the field may hold no valid number here.
    // The N stored earlier then stays.
    if (const std::optional<std::int32_t> index = m_index->Value()) {
        settings.setValue(kIndexKey, *index);
    }
    const auto basis = static_cast<TBasis>(m_basis->currentData().toInt());
    settings.setValue(kBasisKey, QString::fromLatin1(BasisInfo(basis).Key));
    if (const std::optional<std::int32_t> count = m_count->Value()) {
        settings.setValue(kCountKey, *count);
    }
}

bool TCoefficientsWindow::Running() const {
    return m_work->Running();
}

QProgressDialog* TCoefficientsWindow::Progress() const {
    return m_work->Dialog();
}

void TCoefficientsWindow::CancelAndWait() {
    m_work->CancelAndWait();
}

void TCoefficientsWindow::Run() {
    if (Running()) {
        return;
    }
    const bool member = m_source->currentIndex() == 1;
    std::optional<std::int32_t> index;
    // N is read only for a series member, so a bad N does not stop the expansion of a typed
    // function.
    if (member && !(index = m_index->Read())) {
        return;
    }
    const std::optional<std::int32_t> count = m_count->Read();
    if (!count) {
        return;
    }
    const auto basis = static_cast<TBasis>(m_basis->currentData().toInt());
    const auto series = static_cast<TSeries>(m_series->currentData().toInt());
    // Before the expression is parsed, so even a text that is then refused comes back the next
    // time the window is built.
    KeepChoices();
    std::shared_ptr<const TExpression> f;
    try {
        f = std::make_shared<const TExpression>(
            member ? SeriesMemberExpression(series, *index)
                   : TExpression::Parse(m_function->text().toStdString()));
    } catch (const EExpressionError& error) {
        // Refused as the convergence window refuses it: the box names the column; nothing runs.
        ShowMessage(("f(x): " + ExpressionErrorText(error)).toStdString());
        m_function->setFocus();
        return;
    }
    // A shared slot for the result. The work and the Ended handler each copy the outer pointer and
    // so see the same inner one, which the work fills and the handler reads. It stays null when
    // the work throws.
    auto result = std::make_shared<std::shared_ptr<const TExpansion>>();
    // The handler has to disconnect itself, but its connection is known only after connect
    // returns; the shared holder lets it find the value later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_work, &TToolRun::Ended, this,
                          [this, result, connection](const std::exception_ptr& error) {
                              // First of all, since EndRun emits RunEnded and a listener may start
                              // another run. A handler left connected would be called again for
                              // that run, with this run's result.
                              disconnect(*connection);
                              EndRun(error, *result);
                          });
    // Captures values and shared pointers but neither this nor a widget, because it runs off the
    // window's thread. The slot is assigned last, after the coefficients and the chop point, so a
    // cancelled or failed run never leaves half an expansion there.
    m_work->Start([basis, f, n = *count, result](const ProgressFn& progress) {
        auto expansion = std::make_shared<TExpansion>();
        expansion->Basis = basis;
        expansion->Function = f->Text();
        expansion->A = ExpansionCoefficients(basis, *f, n, progress);
        expansion->Chop = ChopPoint(expansion->A);
        *result = std::move(expansion);
    });
    // After Start, so that it sees the run and locks the inputs.
    UpdateState();
}

void TCoefficientsWindow::EndRun(const std::exception_ptr& error,
                                 std::shared_ptr<const TExpansion> expansion) {
    // After a cancel or an error Show is not reached, so this call is what unlocks the inputs.
    UpdateState();
    if (error) {
        // Rethrown to sort it by type: EAbort, a cancel, passes silently, and anything else is
        // reported. The EAbort clause has to stand before the general one.
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // The chart and the table keep the last finished expansion, which the caption names.
        } catch (...) {
            // A fault of f at a point in the user's language.
            TApplication::HandleException(WithExpressionText(std::current_exception()));
        }
    } else {
        Show(std::move(expansion));
    }
    // Comes last on all three paths, so listeners find the display and the controls already
    // settled.
    emit RunEnded();
}

void TCoefficientsWindow::Show(std::shared_ptr<const TExpansion> expansion) {
    if (expansion) {
        // The two-string arg fills %1 and %2 in one pass, then the count goes to %3: "exp(x) по
        // многочленам Чебышёва T_k, n = 128".
        const QString what =
            tr("%1 по многочленам %2, n = %3")
                .arg(QString::fromStdString(expansion->Function), BasisText(expansion->Basis))
                .arg(expansion->A.size());
        // The number of terms kept is also the first k of the plateau, since k starts at 0, so one
        // value fills both places of %1. Terms = 20 keeps k = 0 … 19, and the plateau begins at k
        // = 20.
        const QString chop =
            expansion->Chop.Resolved
                ? tr("плато с k = %1: число членов — %1 (уровень округления %2)")
                      .arg(expansion->Chop.Terms)
                      .arg(QString::fromStdString(
                          FloatToStr(TCoefficientsChart::RoundingLevel(expansion->A))))
                : tr("плато не найдено: коэффициенты ещё не дошли до уровня округления, нужно "
                     "больше членов");
        m_caption->setText(what + u'\n' + chop);
    } else {
        m_caption->setText(tr("Коэффициенты ещё не вычислены."));
    }
    // The chart gets a copy of the pointer and the model the original, so the move must come
    // second. UpdateState follows both, because it asks the chart whether there is anything to
    // save.
    m_chart->SetExpansion(expansion);
    m_model->SetExpansion(std::move(expansion));
    UpdateState();
}

// Computes each state afresh instead of toggling it, so it may be called at any time once the
// constructor has made the controls. The source decides which inputs are open: the function text,
// or the series and N.
void TCoefficientsWindow::UpdateState() {
    const bool running = Running();
    const bool member = m_source->currentIndex() == 1;
    for (QWidget* input : std::initializer_list<QWidget*>{m_source, m_basis, m_count, m_run}) {
        input->setEnabled(!running);
    }
    m_function->setEnabled(!running && !member);
    m_series->setEnabled(!running && member);
    m_index->setEnabled(!running && member);
    const bool shown = !running && m_chart->Expansion() != nullptr;
    m_saveTable->SetEnabled(shown);
    m_saveChart->SetEnabled(shown);
}

// Closing a Qt window by default only hides it, so without this call the work would go on behind a
// hidden window.
void TCoefficientsWindow::closeEvent(QCloseEvent* event) {
    CancelAndWait();
    QWidget::closeEvent(event);
}

// Needs an expansion on show; both save commands check that first. Basis and size come from the
// expansion, not from the controls, which may have changed since: 128 coefficients give a name
// ending in "_n128".
QString TCoefficientsWindow::DefaultName() const {
    const TExpansion& expansion = *m_chart->Expansion();
    return QStringLiteral("coefficients_%1_n%2")
        .arg(QLatin1String(BasisInfo(expansion.Basis).Key))
        .arg(expansion.A.size());
}

void TCoefficientsWindow::SaveCoefficients() {
    // A copy of the pointer, not a reference to the chart's, keeps this expansion alive for the
    // row callback whatever the chart shows later.
    const std::shared_ptr<const TExpansion> expansion = m_chart->Expansion();
    if (!expansion) {
        return;
    }
    TCsvTable table;
    table.Columns = {"k", "coefficient"};
    table.Rows = expansion->A.size();
    // Fills one row on request, so the table is not built in memory. It writes two cells without
    // resizing, so the caller must supply one for each of the two columns.
    table.Row = [expansion](std::size_t row, std::vector<TCsvCell>& cells) {
        cells[0] = static_cast<std::int64_t>(row);
        cells[1] = expansion->A[row];
    };
    TFileSaver(AskFileName, {kCsvFormat})
        .Save(DefaultName(), [this, &table](const TSaveTarget& file) {
            // Made inside the callback, so it exists only once there is a target to write to, and
            // it outlives the SaveCsv call that uses its callback.
            TCommandProgress progress(this);
            SaveCsv(table, file.Path, progress.Callback());
        });
}

void TCoefficientsWindow::SaveChart() {
    if (!m_chart->Expansion()) {
        return;
    }
    // In the callback, the leading :: picks the free function; without it the name would find this
    // member, which takes no arguments. The picture gets the chart's present size on screen.
    TFileSaver(AskFileName, ChartFormats(), QStringLiteral("coefficients/chartFormat"))
        .Save(DefaultName(), [this](const TSaveTarget& file) {
            ::SaveChart(*m_chart, m_chart->size(), file.Path);
        });
}
