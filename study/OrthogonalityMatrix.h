// The orthogonality matrix window: the Gram matrix ⟨f_N, f_M⟩ of a series for every pair of
// indices up to K, computed as the main window's check computes one pair, shown as a heat map of
// the difference from the exact values; saved as CSV or as a picture. A double click on a cell
// runs the main window's check for that pair.
#pragma once

#include "GramMatrix.h"
#include "PlotFiles.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class TButton;
class TForm1;
class TGramHeatMap;

class TOrthogonalityMatrix : public QWidget {
  public:
    // A window of its own, owned by the main window.
    explicit TOrthogonalityMatrix(TForm1& form);

    // Takes the series, rule and resolution from the main window; what it cannot read there stays.
    void TakeMainWindowInputs();

    // "Выполнить": computes the matrix of the window's inputs and shows it. A cancelled run shows
    // nothing of its own: the unfinished matrix is dropped and the map keeps the last finished one,
    // which the caption above it names.
    void Run();
    // Sets the main window's series, N, M, rule and resolution to a cell of the shown matrix and
    // runs its check.
    void ShowPairInMainWindow(std::int32_t n, std::int32_t m);
    // "Сохранить матрицу…" (CSV, one row per pair) and "Сохранить рисунок…" (PNG of the map).
    void SaveMatrix();
    void SavePicture();

    // Where to save, as the plot's save asks.
    TAskSaveFileName AskFileName;

    QComboBox* SeriesBox() const { return m_series; }
    QComboBox* RuleBox() const { return m_rule; }
    QSpinBox* IntervalsBox() const { return m_intervals; }
    QSpinBox* MaxIndexBox() const { return m_maxIndex; }
    TButton* RunButton() const { return m_run; }
    TButton* SaveMatrixButton() const { return m_saveMatrix; }
    TButton* SavePictureButton() const { return m_savePicture; }
    TGramHeatMap* HeatMap() const { return m_map; }
    QLabel* Caption() const { return m_caption; }
    QLabel* Status() const { return m_status; }

  private:
    void BuildInputs(class QGridLayout& grid);
    void ShowMatrix(std::shared_ptr<const TGramMatrix> matrix);
    QString DefaultName() const;

    TForm1& m_form;
    QComboBox* m_series = nullptr;
    QComboBox* m_rule = nullptr;
    QSpinBox* m_intervals = nullptr;
    QSpinBox* m_maxIndex = nullptr;
    TButton* m_run = nullptr;
    TButton* m_saveMatrix = nullptr;
    TButton* m_savePicture = nullptr;
    QLabel* m_caption = nullptr;
    TGramHeatMap* m_map = nullptr;
    QLabel* m_status = nullptr;
};
