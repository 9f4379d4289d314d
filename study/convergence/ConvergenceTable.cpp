/*
 * Shows one convergence model in three tabs: the differences, the orders and all columns. The
 * first two views read through a TRuleColumns proxy, which keeps the rows and picks one quantity
 * of each rule; the third reads the model itself. New runs and rows reach the views through the
 * model's signals, while FitColumns sets hidden columns and widths from the state at the moment of
 * its call, so it must be called again when rows or shown rules change. Copying maps the selection
 * back to the model's columns, so the texts come from the model whichever tab is in front.
 */
#include "ConvergenceTable.h"

#include "ConvergenceModel.h"
#include "StudyNames.h"
#include "SysUtils.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

// R and one quantity of every rule, one column each: the model's columns 0 and
// Column(rule, quantity), in the order of the rules.
class TRuleColumns : public QAbstractProxyModel {
  public:
    TRuleColumns(TConvergenceModel& model, TConvergenceModel::TQuantity quantity, QObject* parent)
        : QAbstractProxyModel(parent), m_model(model), m_quantity(quantity) {
        setSourceModel(&model);
        // The rows come and go with the model's.
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this,
                &TRuleColumns::beginResetModel);
        // QAbstractProxyModel leaves forwarding of structural changes to its subclasses. Resets
        // and insertions are passed on, the two ways in which TConvergenceModel changes its rows.
        connect(&model, &QAbstractItemModel::modelReset, this, &TRuleColumns::endResetModel);
        connect(
            &model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        // Sent once the model holds the new row, so rowCount already includes it when the views
        // ask.
        connect(&model, &QAbstractItemModel::rowsInserted, this, &TRuleColumns::endInsertRows);
        // The window's model goes before the window's views: they must find no rows then.
        connect(&model, &QObject::destroyed, this, [this] {
            // QObject emits destroyed from its own destructor, when the TConvergenceModel part is
            // already gone, so m_model must not be read from here on. The flag changes inside the
            // reset, so that views asking again at its end get zero rows and columns.
            beginResetModel();
            m_alive = false;
            endResetModel();
        });
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        // Row and column alone identify a cell of this flat table, so the index carries no
        // pointer.
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !m_alive ? 0 : m_model.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // One column for R and one per rule: seven rules give 8 columns here against 29 in the
        // model.
        return parent.isValid() || !m_alive ? 0 : 1 + static_cast<int>(m_model.Rules().size());
    }
    QModelIndex mapToSource(const QModelIndex& index) const override {
        if (!index.isValid() || !m_alive) {
            return {};
        }
        // R belongs to no rule, and SourceColumn would look up the rule at -1 for it.
        const int column = index.column() == 0 ? 0 : SourceColumn(index.column());
        return m_model.index(index.row(), column);
    }
    QModelIndex mapFromSource(const QModelIndex& source) const override {
        if (!source.isValid() || !m_alive) {
            return {};
        }
        if (source.column() == 0) {
            return index(source.row(), 0);
        }
        // For differences, source column 6 gives place 5 / 4 = 1, whose Error column is 1 + 1 · 4
        // + 1 = 6, so it maps to column 2 here. Source column 7 gives the same place but is an
        // order, so it has no counterpart and maps to an invalid index.
        const int place = (source.column() - 1) / TConvergenceModel::kQuantities;
        return source.column() ==
                       m_model.Column(m_model.Rules()[static_cast<std::size_t>(place)], m_quantity)
                   ? index(source.row(), 1 + place)
                   : QModelIndex();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Only differences get a text of their own; R and the orders are shown as the model words
        // them.
        if (!m_alive || !index.isValid() || index.column() == 0 || m_quantity != TQuantity::Error) {
            return QAbstractProxyModel::data(index, role);
        }
        const auto row = static_cast<std::size_t>(index.row());
        const TQuadRule rule = m_model.Rules()[static_cast<std::size_t>(index.column() - 1)];
        // There is no difference to shorten, and the model's own text, the dash, is wanted.
        if (!m_model.Ran(row, rule)) {
            return QAbstractProxyModel::data(index, role);
        }
        const long double error = m_model.Error(row, rule);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(ShortDifferenceText(error));
        case Qt::ToolTipRole:
            // The cell is cut to three significant digits, so the tooltip gives the number as the
            // model's own table shows it.
            return QString::fromStdString(FloatToStr(error));
        default:
            return QAbstractProxyModel::data(index, role);
        }
    }
    // A rule's name on two lines where it has a hyphen or dash, so that the column is no wider
    // than its numbers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!m_alive) {
            return {};
        }
        if (orientation != Qt::Horizontal || section == 0 ||
            (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
            return m_model.headerData(section == 0 ? 0 : SourceColumn(section), orientation, role);
        }
        QString name = RuleText(m_model.Rules()[static_cast<std::size_t>(section - 1)]);
        for (const QChar dash : {QChar(u'–'), QChar(u'-')}) {
            const qsizetype at = name.indexOf(dash);
            // Greater than 0 rules out both a missing dash (-1) and a leading one, which would
            // leave a lone dash on the first line. The loop ends at the first hit, so a name never
            // takes more than two lines.
            if (at > 0) {
                name.insert(at + 1, QLatin1Char('\n'));
                break;
            }
        }
        return name;
    }

  private:
    using TQuantity = TConvergenceModel::TQuantity;
    // Needs a column of at least 1 and a living model. For orders, column 2 is the second rule and
    // gives 1 + 1 · 4 + 2 = 7.
    int SourceColumn(int column) const {
        return m_model.Column(m_model.Rules()[static_cast<std::size_t>(column - 1)], m_quantity);
    }

    TConvergenceModel& m_model;
    TQuantity m_quantity;
    // False once the model is destroyed; to be tested before m_model is used.
    bool m_alive = true;
};

TConvergenceTable::TConvergenceTable(TConvergenceModel& model, QWidget* parent)
    : QTabWidget(parent), m_model(model) {
    setAccessibleName(QCoreApplication::translate("TConvergenceTable", "Таблица сходимости"));
    using Q = TConvergenceModel::TQuantity;
    // Made before the views, which take them as their models, and owned by this widget as their
    // parent.
    m_differenceColumns = new TRuleColumns(model, Q::Error, this);
    m_orderColumns = new TRuleColumns(model, Q::Order, this);
    m_differences = AddView(m_differenceColumns, QStringLiteral("V − E"));
    m_orders =
        AddView(m_orderColumns, QCoreApplication::translate("TConvergenceTable", "порядок p"));
    m_all = AddView(&model, QCoreApplication::translate("TConvergenceTable", "Все столбцы"));

    auto* copy = new QAction(QCoreApplication::translate("TConvergenceTable", "Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works while the focus is in one of the views that hold the action, and leaves
    // the copy key to the rest of the window.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &TConvergenceTable::Copy);
    for (QTableView* view : {m_differences, m_orders, m_all}) {
        // One action serves all three views: ActionsContextMenu builds each view's menu from the
        // actions added to it.
        view->addAction(copy);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

QTableView* TConvergenceTable::AddView(QAbstractItemModel* model, const QString& title) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setAccessibleName(title);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setWordWrap(false); // a number would break at its decimal separator
    // Fitted to the rows as they arrive (FitColumns); the user may widen them.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->installEventFilter(this);
    // Gives the view, created without a parent, to the tab widget, which then owns it. The order
    // of the AddView calls is the order of the tabs.
    addTab(view, title);
    return view;
}

void TConvergenceTable::FitColumns() {
    // A rule's columns show while the rule is shown, and its column of hand-overs only while it
    // has one.
    using Q = TConvergenceModel::TQuantity;
    for (std::size_t place = 0; place < m_model.Rules().size(); ++place) {
        const TQuadRule rule = m_model.Rules()[place];
        const bool shown = m_model.Shown(rule);
        bool handedOver = false;
        // Stops at the first hand-over. For a hidden rule the loop does not run, so handedOver
        // stays false and the hand-over column is hidden along with the others.
        for (std::size_t row = 0; row < m_model.Rows().size() && shown && !handedOver; ++row) {
            handedOver = !m_model.HandedOverTo(row, rule).empty();
        }
        for (const Q quantity : {Q::Value, Q::Error, Q::Order}) {
            m_all->setColumnHidden(m_model.Column(rule, quantity), !shown);
        }
        m_all->setColumnHidden(m_model.Column(rule, Q::Ran), !handedOver);
        // Place 0 is column 1 in the proxies, as column 0 is R.
        m_differences->setColumnHidden(static_cast<int>(place) + 1, !shown);
        m_orders->setColumnHidden(static_cast<int>(place) + 1, !shown);
    }
    for (QTableView* view : {m_differences, m_orders, m_all}) {
        // Done after the hiding, so that columns just shown are fitted too. Widths the user has
        // set are replaced.
        view->resizeColumnsToContents();
    }
}

void TConvergenceTable::Copy() {
    auto* view = qobject_cast<QTableView*>(currentWidget());
    if (view == nullptr) {
        return;
    }
    // Null in the tab of all columns, whose indexes are already the model's.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    QModelIndexList selected; // the visible ones, as cells of the whole table
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        // Selecting a whole row or everything takes in hidden columns as well, and those must not
        // reach the clipboard.
        if (!view->isColumnHidden(index.column())) {
            selected.append(proxy != nullptr ? proxy->mapToSource(index) : index);
        }
    }
    // With nothing visible selected the clipboard keeps what it had.
    if (!selected.isEmpty()) {
        // CopyText takes indexes of the model, not of a proxy. It writes the differences in the
        // model's wording, not the three digits the first tab shows.
        QGuiApplication::clipboard()->setText(m_model.CopyText(selected));
    }
}

// The item view copies only the current cell on its own.
bool TConvergenceTable::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Copy();
        event->accept();
        // Returning true keeps the key from the view, whose own copy would otherwise replace what
        // Copy has just put on the clipboard.
        return true;
    }
    return QTabWidget::eventFilter(watched, event);
}
