// The orthogonality matrix window: the Gram matrix ⟨f_N, f_M⟩ of a series for every pair of
// indices up to K, computed as the main window's check computes one pair, shown as a heat map of
// the difference from the exact values; saved as CSV or as a picture. A double click on a cell
// runs the main window's check for that pair.
#pragma once

#include "GramMatrix.h"
#include "MainWindowChoices.h"
#include "PlotFiles.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QProgressDialog;
class TButton;
class TGramHeatMap;
class TIntField;
class TToolRun;

class TOrthogonalityMatrix : public QWidget {
    Q_OBJECT

  public:
    // A window of its own over the main window (parent), which it reads through the link.
    TOrthogonalityMatrix(QWidget* parent, TMainWindowLink link);
    ~TOrthogonalityMatrix() override;

    // Takes the series, rule and resolution from the main window; what it cannot read there stays.
    void TakeMainWindowInputs();

    // "Выполнить": computes the matrix of the window's inputs off this thread and shows it. A
    // cancelled run shows nothing of its own: the unfinished matrix is dropped and the map keeps
    // the last finished one, which the caption above it names. An input that is not an integer in
    // its range is refused with a box naming it; nothing runs then.
    void Run();
    bool Running() const;
    // Stops a run and waits until its work has returned (RunEnded follows from the event loop).
    void CancelAndWait();
    // The progress dialog of the run going on, once it is shown.
    QProgressDialog* Progress() const;
    // Sets the main window's series, N, M, rule and resolution to a cell of the shown matrix and
    // runs its check.
    void ShowPairInMainWindow(std::int32_t n, std::int32_t m);
    // "Сохранить матрицу…" (CSV, one row per pair) and "Сохранить рисунок…" (the map as shown:
    // PNG, SVG or PDF).
    void SaveMatrix();
    void SavePicture();

    // Where to save, as the plot's save asks.
    TAskSaveFileName AskFileName;

    // The lists carry each item's TSeries and TQuadRule as its data.
    QComboBox* SeriesBox() const { return m_series; }
    QComboBox* RuleBox() const { return m_rule; }
    TIntField* IntervalsBox() const { return m_intervals; }
    TIntField* MaxIndexBox() const { return m_maxIndex; }
    TButton* RunButton() const { return m_run; }
    TButton* SaveMatrixButton() const { return m_saveMatrix; }
    TButton* SavePictureButton() const { return m_savePicture; }
    // Shows the whole matrix again after zooming or panning.
    TButton* WholeMapButton() const { return m_wholeMap; }
    // The colour scale: each item carries its TGramHeatMap::TScale as its data.
    QComboBox* ScaleBox() const { return m_scale; }
    TGramHeatMap* HeatMap() const { return m_map; }
    QLabel* Caption() const { return m_caption; }
    QLabel* Status() const { return m_status; }

  signals:
    // A run has ended: finished, cancelled or stopped by an error (already shown in its box).
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildInputs(class QGridLayout& grid);
    void EndRun(const std::exception_ptr& error, std::shared_ptr<const TGramMatrix> matrix);
    void UpdateState();
    void ShowMatrix(std::shared_ptr<const TGramMatrix> matrix);
    QString DefaultName() const;

    TMainWindowLink m_link;
    TToolRun* m_work = nullptr;
    QComboBox* m_series = nullptr;
    QComboBox* m_rule = nullptr;
    TIntField* m_intervals = nullptr;
    TIntField* m_maxIndex = nullptr;
    TButton* m_run = nullptr;
    TButton* m_saveMatrix = nullptr;
    TButton* m_savePicture = nullptr;
    TButton* m_wholeMap = nullptr;
    QComboBox* m_scale = nullptr;
    QLabel* m_caption = nullptr;
    TGramHeatMap* m_map = nullptr;
    QLabel* m_status = nullptr;
};
