// The convergence table's view: Ctrl+C (and the context menu) copies the selected cells as
// tab-separated text.
#pragma once

#include <QTableView>

class TConvergenceModel;

class TConvergenceTable : public QTableView {
  public:
    TConvergenceTable(TConvergenceModel& model, QWidget* parent = nullptr);

    // Puts the selected cells on the clipboard.
    void Copy();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TConvergenceModel& m_model;
};
