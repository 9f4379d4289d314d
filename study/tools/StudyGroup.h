// The third group of the main window, under the orthogonality check: the tools that take the
// window's results further. It is an object of its own, made with the window and owned by it;
// the window itself knows nothing of it.
#pragma once

#include "FileSaver.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TButton;
class TCoefficientsWindow;
class TConvergenceWindow;
class TForm1;
class TOrthogonalityMatrix;
class TPanel;

class TStudyGroup : public QObject {
  public:
    explicit TStudyGroup(TForm1& form);
    // Deletes the tool windows, each cancelling its work and waiting for it.
    ~TStudyGroup() override;

    // Where to save the plot (the standard save dialog).
    TAskSaveFileName AskFileName;

    TPanel* Panel() const { return m_panel; }
    TButton* SaveButton() const { return m_save; }
    TButton* ConvergenceButton() const { return m_convergence; }
    // The convergence window once it has been opened.
    TConvergenceWindow* ConvergenceWindow() const;

    // "Сохранить график…": asks for a file and writes the plot to it as PNG, SVG or CSV.
    void SavePlot();
    // "Сходимость квадратур…": opens the convergence window, or raises the one open, with the
    // window's inputs taken again.
    void OpenConvergence();
    // The save button is enabled while the plot panel shows a plot.
    void UpdateState();

    // "Матрица ортогональности…": opens the one matrix window, or raises it, with the main
    // window's inputs; null until first opened.
    TButton* MatrixButton() const { return m_matrix; }
    void OpenMatrix();
    TOrthogonalityMatrix* MatrixWindow() const;

    // "Коэффициенты разложения…": opens the one coefficients window, or raises it with its own
    // choices (it remembers them); null until first opened.
    TButton* CoefficientsButton() const { return m_coefficients; }
    void OpenCoefficients();
    TCoefficientsWindow* CoefficientsWindow() const;

    // Closes the tool windows; each cancels the work it is doing and waits for it.
    void CloseTools();

  protected:
    // The window's closing closes the tools first.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Tips on the main window's rule list that name each rule in full.
    void AddRuleToolTips();
    QString DefaultName() const;

    TForm1& m_form;
    TPanel* m_panel = nullptr;
    TButton* m_save = nullptr;
    TButton* m_convergence = nullptr;
    QPointer<TConvergenceWindow> m_convergenceWindow;
    TButton* m_matrix = nullptr;
    QPointer<TOrthogonalityMatrix> m_matrixWindow;
    TButton* m_coefficients = nullptr;
    QPointer<TCoefficientsWindow> m_coefficientsWindow;
};
