#include "ConvergenceTable.h"

#include "ConvergenceModel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

TConvergenceTable::TConvergenceTable(TConvergenceModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setModel(&model);
    setAccessibleName(QStringLiteral("Таблица сходимости"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* copy = new QAction(QStringLiteral("Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TConvergenceTable::Copy);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TConvergenceTable::Copy() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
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
