// The expansion coefficients window: a typed f(x) or a member f_N of a series expanded in
// Chebyshev or Legendre polynomials, a_0 … a_(n−1) in 80 bits (ExpansionCoefficients.h), shown as
// a decay chart (|a_k| on a logarithmic scale, the 80-bit rounding level and the chop point) and a
// table k, a_k; saved as CSV or as a picture. The choices are remembered between runs.
#pragma once

#include "CoefficientsChart.h"
#include "FileSaver.h"
#include "MainWindowChoices.h"

#include <QWidget>

#include <exception>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QTableView;
class TButton;
class TCoefficientsTable;
class TIntField;
class TToolRun;

class TCoefficientsWindow : public QWidget {
    Q_OBJECT

  public:
    // A window of its own over the main window (parent), whose series and N it can take.
    TCoefficientsWindow(QWidget* parent, TMainWindowLink link);
    ~TCoefficientsWindow() override;

    // Takes the main window's series and N for the series member; what it cannot read stays.
    void TakeMainWindowInputs();

    // "Выполнить": reads the inputs (a bad expression or number is refused with a box, and
    // nothing runs), computes off this thread and shows the result. A cancelled run keeps the
    // last finished expansion on show.
    void Run();
    bool Running() const;
    void CancelAndWait();
    QProgressDialog* Progress() const;
    // "Сохранить коэффициенты…" (CSV: k,coefficient) and "Сохранить график…" (PNG, SVG, PDF).
    void SaveCoefficients();
    void SaveChart();

    TAskSaveFileName AskFileName;

    // The source list: item 0 the typed function, item 1 a series member.
    QComboBox* SourceBox() const { return m_source; }
    QLineEdit* FunctionBox() const { return m_function; }
    // Each item carries its TSeries, and the basis list its TBasis, as the data.
    QComboBox* SeriesBox() const { return m_series; }
    TIntField* IndexBox() const { return m_index; }
    QComboBox* BasisBox() const { return m_basis; }
    TIntField* CountBox() const { return m_count; }
    TButton* RunButton() const { return m_run; }
    TButton* SaveCoefficientsButton() const { return m_saveTable; }
    TButton* SaveChartButton() const { return m_saveChart; }
    TCoefficientsChart* Chart() const { return m_chart; }
    QTableView* Table() const { return m_table; }
    QLabel* Caption() const { return m_caption; }

  signals:
    // A run has ended: finished, cancelled or stopped by an error (already shown in its box).
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildInputs(class QGridLayout& grid);
    void EndRun(const std::exception_ptr& error, std::shared_ptr<const TExpansion> expansion);
    void Show(std::shared_ptr<const TExpansion> expansion);
    void UpdateState();
    void KeepChoices() const;
    void RestoreChoices();
    QString DefaultName() const;

    TMainWindowLink m_link;
    TToolRun* m_work = nullptr;
    QComboBox* m_source = nullptr;
    QLineEdit* m_function = nullptr;
    QComboBox* m_series = nullptr;
    TIntField* m_index = nullptr;
    QComboBox* m_basis = nullptr;
    TIntField* m_count = nullptr;
    TButton* m_run = nullptr;
    TButton* m_saveTable = nullptr;
    TButton* m_saveChart = nullptr;
    QLabel* m_caption = nullptr;
    TCoefficientsChart* m_chart = nullptr;
    TCoefficientsTable* m_model = nullptr;
    QTableView* m_table = nullptr;
};
