// The convergence table's view: Ctrl+C (and the context menu) copies the selected cells as
// tab-separated text; a rule's column of hand-overs is hidden while it is empty.
#pragma once

#include <QTableView>

class TConvergenceModel;

class TConvergenceTable : public QTableView {
  public:
    TConvergenceTable(TConvergenceModel& model, QWidget* parent = nullptr);

    // Shows the hand-over columns that have an entry and fits the columns to the rows.
    void FitColumns();
    // Puts the selected cells on the clipboard.
    void Copy();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TConvergenceModel& m_model;
};
