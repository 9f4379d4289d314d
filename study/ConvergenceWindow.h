// "Сходимость квадратур": how the check's error falls as the grid is refined. For one series, N
// and M it runs the check at R₀, 2R₀, 4R₀, … up to the last resolution with all four rules on the
// same samples, and shows the values, their differences from the exact value and the observed
// orders in a table, and the differences against R on log–log axes. A non-modal window of the
// main window; the work runs on a worker thread and the rows appear as they are finished.
#pragma once

#include "ConvergenceModel.h"
#include "ConvergenceRunner.h"
#include "FileSaver.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class TConvergenceChart;
class TConvergenceTable;
class TForm1;

class TConvergenceWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TConvergenceWindow(TForm1& form);
    ~TConvergenceWindow() override;

    // Takes the main window's series item, N and M again; an input the window cannot read (no
    // item picked, not a number, negative) leaves the window's own as it is.
    void TakeInputs();

    // "Выполнить": a new table for the inputs, filled row by row off this thread.
    void Run();
    bool Running() const { return m_running; }
    // Stops a run: the rows finished stay.
    void Cancel();
    // "Сохранить таблицу…" (CSV) and "Сохранить график…" (PNG).
    void SaveTable();
    void SaveChart();

    // Where to save (the standard save dialog; tests answer themselves).
    TAskSaveFileName AskFileName;

    QComboBox* SeriesBox() const { return m_series; }
    QSpinBox* NBox() const { return m_n; }
    QSpinBox* MBox() const { return m_m; }
    QSpinBox* FirstBox() const { return m_first; }
    QSpinBox* LastBox() const { return m_last; }
    QPushButton* RunButton() const { return m_run; }
    QPushButton* SaveTableButton() const { return m_saveTable; }
    QPushButton* SaveChartButton() const { return m_saveChart; }
    TConvergenceTable* Table() const { return m_table; }
    TConvergenceChart* Chart() const { return m_chart; }
    const TConvergenceModel& Model() const { return m_model; }
    // The progress dialog of the run going on, once it is shown.
    QProgressDialog* Progress() const { return m_progress; }

  signals:
    // A run has ended: finished, cancelled or stopped by an error (already shown in its box).
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildInputs(QVBoxLayout& layout);
    void AddRow(const TConvergenceRow& row);
    void EndRun(const std::exception_ptr& error);
    void PollProgress();
    void UpdateState();
    QString DefaultName() const;

    TForm1& m_form;
    TConvergenceModel m_model;
    TConvergenceRunner m_runner;
    QComboBox* m_series = nullptr;
    QSpinBox* m_n = nullptr;
    QSpinBox* m_m = nullptr;
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_saveTable = nullptr;
    QPushButton* m_saveChart = nullptr;
    QLabel* m_summary = nullptr;
    TConvergenceTable* m_table = nullptr;
    TConvergenceChart* m_chart = nullptr;

    bool m_running = false;
    // What the table shows, for file names.
    TConvergenceJob m_shown;
    QTimer m_progressTimer;
    QElapsedTimer m_runClock;
    QPointer<QProgressDialog> m_progress;
};
