#include "ConvergenceTable.h"

#include "ConvergenceModel.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

TConvergenceTable::TConvergenceTable(TConvergenceModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setModel(&model);
    setAccessibleName(QCoreApplication::translate("TConvergenceTable", "Таблица сходимости"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setWordWrap(false); // a number would break at its decimal separator
    // Fitted to the rows as they arrive (FitColumns); the user may widen them.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    auto* copy = new QAction(QCoreApplication::translate("TConvergenceTable", "Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TConvergenceTable::Copy);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TConvergenceTable::FitColumns() {
    // A rule's columns show while the rule is shown, and its column of hand-overs only while it
    // has one.
    using Q = TConvergenceModel::TQuantity;
    for (const TQuadRule rule : m_model.Rules()) {
        const bool shown = m_model.Shown(rule);
        bool handedOver = false;
        for (std::size_t row = 0; row < m_model.Rows().size() && shown && !handedOver; ++row) {
            handedOver = !m_model.HandedOverTo(row, rule).empty();
        }
        for (const Q quantity : {Q::Value, Q::Error, Q::Order}) {
            setColumnHidden(m_model.Column(rule, quantity), !shown);
        }
        setColumnHidden(m_model.Column(rule, Q::Ran), !handedOver);
    }
    resizeColumnsToContents();
}

void TConvergenceTable::Copy() {
    const QModelIndexList selected = selectedIndexes(); // the visible ones
    if (!selected.isEmpty()) {
        QGuiApplication::clipboard()->setText(m_model.CopyText(selected));
    }
}

// The item view copies only the current cell on its own.
void TConvergenceTable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
