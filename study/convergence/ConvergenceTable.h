// The convergence table's views, on tabs: "V − E" and "p" show one narrow column per rule (the
// difference, or the observed order, to three significant digits), so that at the window's size
// every shown rule can be compared in one row without scrolling sideways; "Все столбцы" shows
// every column of the model (values and differences to all digits, orders, the rule that ran).
// A cell's tooltip gives the difference to all digits. Ctrl+C (and the context menu) copies the
// selected cells as tab-separated text, with all the digits the full table shows; a rule's
// column of hand-overs is hidden while it is empty.
#pragma once

#include <QTabWidget>

class QAbstractItemModel;
class QTableView;
class TConvergenceModel;
class TRuleColumns;

class TConvergenceTable : public QTabWidget {
  public:
    TConvergenceTable(TConvergenceModel& model, QWidget* parent = nullptr);

    // The tabs' views: the differences, the orders (both one column per rule), every column.
    QTableView* Differences() const { return m_differences; }
    QTableView* Orders() const { return m_orders; }
    QTableView* All() const { return m_all; }

    // Shows the columns of the rules shown (and the hand-over columns that have an entry) and
    // fits the columns to the rows.
    void FitColumns();
    // Puts the selected cells of the tab shown on the clipboard.
    void Copy();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTableView* AddView(QAbstractItemModel* model, const QString& title);

    TConvergenceModel& m_model;
    TRuleColumns* m_differenceColumns = nullptr;
    TRuleColumns* m_orderColumns = nullptr;
    QTableView* m_differences = nullptr;
    QTableView* m_orders = nullptr;
    QTableView* m_all = nullptr;
};
