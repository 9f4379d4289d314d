// "Сходимость квадратур": how the check's error falls as the grid is refined. For one series, N
// and M (or for a function f(x) the user types, with weight 1 or 1/√(1 − x²)) it runs the check at
// R₀, 2R₀, 4R₀, … up to the last resolution with the four composite rules on the same samples (from
// R = 32 on, as the check) and the three Gauss-type rules on R + 1 nodes of their own, and shows
// the values, their differences from the exact value and the observed orders in a table, and the
// differences against R on log–log axes beside it; a check box per rule chooses the rules both
// show. A non-modal window of the main window; the work runs off the window's thread and the rows
// appear as they are finished.
#pragma once

#include "ConvergenceModel.h"
#include "ConvergenceRows.h"
#include "FileSaver.h"
#include "MainWindowChoices.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class TConvergenceChart;
class TConvergenceTable;
class TIntField;
class TToolRun;

class TConvergenceWindow : public QWidget {
    Q_OBJECT

  public:
    // A window of its own over the main window (parent), which it reads through the link.
    TConvergenceWindow(QWidget* parent, TMainWindowLink link);
    ~TConvergenceWindow() override;

    // Takes the main window's series item, N and M again; an input the window cannot read (no
    // item picked, not a number, negative) leaves the window's own as it is.
    void TakeInputs();

    // "Выполнить": a new table for the inputs, filled row by row off this thread. An input that
    // is not an integer in its range is refused with a box naming it; nothing runs then.
    void Run();
    bool Running() const;
    // Stops a run: the rows finished stay.
    void Cancel();
    // Stops a run and waits until its work has returned (RunEnded follows from the event loop).
    void CancelAndWait();
    // "Сохранить таблицу…" (CSV) and "Сохранить график…" (PNG, SVG or PDF).
    void SaveTable();
    void SaveChart();

    // Where to save (the standard save dialog; tests answer themselves).
    TAskSaveFileName AskFileName;

    // The series list carries each item's TSeries as its data.
    QComboBox* SeriesBox() const { return m_series; }
    TIntField* NBox() const { return m_n; }
    TIntField* MBox() const { return m_m; }
    TIntField* FirstBox() const { return m_first; }
    TIntField* LastBox() const { return m_last; }
    // The series list's last item, "Своя функция f(x)": the row below then takes f (the last
    // functions typed and a few examples in its list), its exact value (empty: a tanh-sinh
    // reference) and the weight, and N and M are disabled.
    static constexpr int kFunctionItem = -1;
    QComboBox* FunctionBox() const { return m_function; }
    QLineEdit* ExactBox() const { return m_exact; }
    QComboBox* WeightBox() const { return m_weight; }
    // What the table is compared with: the exact value, or the reference and its error estimate.
    QLabel* Summary() const { return m_summary; }
    QPushButton* RunButton() const { return m_runButton; }
    QPushButton* SaveTableButton() const { return m_saveTable; }
    QPushButton* SaveChartButton() const { return m_saveChart; }
    // Shows the whole chart again after zooming or panning.
    QPushButton* WholeChartButton() const { return m_wholeChart; }
    // The check box that shows or hides a rule in the table and the chart; the choice is kept
    // for the next window.
    QCheckBox* RuleBox(TQuadRule rule) const;
    TConvergenceTable* Table() const { return m_table; }
    TConvergenceChart* Chart() const { return m_chart; }
    const TConvergenceModel& Model() const { return m_model; }
    // The table beside the chart.
    QSplitter* Results() const { return m_results; }
    // The progress dialog of the run going on, once it is shown.
    QProgressDialog* Progress() const;

  signals:
    // A run has ended: finished, cancelled or stopped by an error (already shown in its box).
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildInputs(QVBoxLayout& layout);
    QWidget* BuildFunctionInputs();
    bool FunctionChosen() const;
    // Reads f and its exact value into the job; a refusal is shown in a box and gives false.
    bool ReadFunction(TConvergenceJob& job, std::optional<long double>& exact);
    void RememberFunction(const QString& text);
    void ShowReference(const TReference& reference);
    void ShowRules();
    void AddRow(const TConvergenceRow& row);
    void EndRun(const std::exception_ptr& error);
    void UpdateState();
    QString DefaultName() const;

    TMainWindowLink m_link;
    TConvergenceModel m_model;
    TToolRun* m_run = nullptr;
    QComboBox* m_series = nullptr;
    TIntField* m_n = nullptr;
    TIntField* m_m = nullptr;
    QWidget* m_functionRow = nullptr;
    QComboBox* m_function = nullptr;
    QLineEdit* m_exact = nullptr;
    QComboBox* m_weight = nullptr;
    TIntField* m_first = nullptr;
    TIntField* m_last = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_saveTable = nullptr;
    QPushButton* m_saveChart = nullptr;
    QPushButton* m_wholeChart = nullptr;
    std::vector<QCheckBox*> m_ruleBoxes; // in the order of the model's rules
    QLabel* m_summary = nullptr;
    TConvergenceTable* m_table = nullptr;
    TConvergenceChart* m_chart = nullptr;
    QSplitter* m_results = nullptr;
    bool m_halved = false; // the table and the chart got half the width each once

    // What the table shows, for file names.
    TConvergenceJob m_shown;
};
