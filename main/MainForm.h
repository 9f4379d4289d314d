// The main window: two command groups (the polynomial family plot and the orthogonality check),
// the X resolution shared by both, and the host panel of the plot panel.
#pragma once

#include "Curvix.h"
#include "Forms.h"
#include "GraphArr.h"
#include "Orthogonality.h"
#include "Polynomials.h"
#include "ProductCheck.h"
#include "Quadrature.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class QPainter;
class TCommandProgress;

class TForm1 : public TForm {
  public:
    TForm1();
    ~TForm1() override;

    TPanel* PanelT = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* CbBoxSelPoly = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* edMaxIndP = nullptr;
    TButton* Button1 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* edIndM = nullptr;
    TButton* butConv = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* edIndN = nullptr;
    TEdit* edConv = nullptr;
    TStaticText* stxtConv = nullptr;
    TLabel* Label5 = nullptr;
    TStaticText* stxtAbsErrConvL = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TComboBox* cbBoxSeries = nullptr;
    TLabel* Label9 = nullptr;
    TComboBox* CbBoxMethod = nullptr;
    TEdit* edMaxIndX = nullptr;
    TLabel* Label10 = nullptr;
    TStaticText* stxtReportI = nullptr;
    TLabel* Label11 = nullptr;

    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void butConvClick();

    // Any control of the form description by name (nullptr when there is none).
    QWidget* FindControl(const std::string& name) const;

  private:
    void BuildFromDescription();
    void BindFields();
    void SetTabOrder();

    std::map<std::string, QWidget*> m_controls;
};

extern TForm1* Form1;
extern TCurvix* PlotPanel;
extern TGraphArr PolyData;

// Reads an integer from the edit: true and Value set on success; otherwise the edit turns pink,
// a message box says so, and Value is left alone. The color is set on every call.
bool ReadIntEdit(TEdit* Edit, std::int32_t& Value);

// The two commands' work, callable without the buttons; long work reports to the progress.
void PlotLegendreFamily(std::int32_t Intervals, std::int32_t MaxIndex, TCommandProgress& Progress);
void PlotChebyshevFamily(std::int32_t Intervals, std::int32_t MaxIndex, TCommandProgress& Progress);
// The check, plotting the product: its value and the name of the rule that did the work (empty
// when the rule refused); nothing for a negative N or M.
std::optional<TQuadResult> ComputeProductIntegral(const TCheckInputs& Inputs,
                                                  TCommandProgress& Progress);

// The window's lists as the numerics' types: the series of an item of the series list (none for
// −1, no item picked, or any other index) and the rule of an item of the rule list (LMMR for −1
// or any other index).
std::optional<TSeries> SeriesOfIndex(std::int32_t index);
TQuadRule RuleOfIndex(std::int32_t index);
// The other way: the item of a series (−1 for none) and of a rule (−1 for a Gauss-type rule,
// which the window does not list).
std::int32_t IndexOfSeries(const std::optional<TSeries>& series);
std::int32_t IndexOfRule(TQuadRule rule);
// The caption the check gives a result of the rule, in the user's language and in the window's
// own spelling ("Сипсона"); a Gauss-type rule, which the window does not offer, by its name.
std::string RuleCaption(TQuadRule rule);

// What the plot panel shows, as the command that drew it: a family's members 1 … Members, or
// the product f_N·f_M of a series, integrated by a rule. Nothing after a reset.
struct TShownPlot {
    enum class TKind { None, Family, Product };
    TKind Kind = TKind::None;
    std::int32_t Intervals = 0;
    TFamily Family = TFamily::Chebyshev;
    std::int32_t Members = 0;
    std::optional<TSeries> Series;
    std::int32_t N = 0;
    std::int32_t M = 0;
    TQuadRule Rule = TQuadRule::LMMR;
};
const TShownPlot& ShownPlot();

// The window's two pictures on any plot panel, so that a picture made without the window (the
// command line's) has its pixels. The family: members 1 … MaxIndex sampled into data, which is
// emptied at the end, and drawn; shown follows each member drawn. The product: the samples titled
// and drawn. step may throw EAbort: what is drawn stays, the samples go.
void DrawFamily(TCurvix& panel, TGraphArr& data, TFamily family, std::int32_t Intervals,
                std::int32_t MaxIndex, const ProgressFn& step, TShownPlot& shown);
void DrawProduct(TCurvix& panel, TGraphArr& samples, const ProgressFn& step);
// What the panel shows once the check's product is drawn.
TShownPlot ShownProduct(const TCheckInputs& inputs);

// The application's icon: one picture in 32 × 32 and 16 × 16, 16 colors each.
QIcon MakeApplicationIcon();
// The icon's picture at any size: painted (for a vector copy) or as a 16-color image.
void PaintApplicationIcon(QPainter& painter, int size);
QImage DrawApplicationIcon(int size);
