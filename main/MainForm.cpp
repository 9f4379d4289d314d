/*
 * Turns the form description into live widgets and wires them up as the main window. The
 * constructor creates the widgets and stores them by name in m_controls, then points the typed
 * fields at them, chains the tab order and attaches the handlers. That order matters: the fields
 * are null until bound, and both binding and tab order look names up in the map. The plot panel
 * sits in a global that FormCreate sets and FormDestroy clears. ReadIntEdit stands apart, turning
 * an edit's text into a number and marking the edit when that fails.
 */
#include "MainForm.h"

#include "Dialogs.h"
#include "FormDescription.h"
#include "Language.h"
#include "Progress.h"
#include "SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

TForm1* Form1 = nullptr;
TCurvix* PlotPanel = nullptr;
TGraphArr PolyData;

namespace {

// Background of an edit whose text did not convert; the next successful read puts clWindow back.
constexpr TColor kUnreadableColor = RGB(240, 127, 127);

// Gives nullptr when the widget is of another class, which lets callers use it as a type test.
template <class T> T* As(QWidget* widget) {
    return dynamic_cast<T*>(widget);
}

// A text of the form description in the user's language (the description marks them).
std::string Translated(const std::string& text) {
    // An empty text skips the lookup and stays empty.
    return text.empty() ? text : QCoreApplication::translate("TForm1", text.c_str()).toStdString();
}

std::vector<std::string> Translated(const std::vector<std::string>& texts) {
    std::vector<std::string> translated;
    translated.reserve(texts.size());
    for (const std::string& text : texts) {
        translated.push_back(Translated(text));
    }
    return translated;
}

// Makes the widget for one description entry and sets its class-specific properties. Name,
// geometry, auto-size and label buddies are left to BuildFromDescription.
QWidget* CreateControl(const TControlDescription& d, QWidget* parent) {
    switch (d.Class) {
    case TControlClass::Panel: {
        auto* panel = new TPanel(parent);
        panel->SetCaption(Translated(d.Caption));
        return panel;
    }
    case TControlClass::Label: {
        auto* label = new TLabel(parent);
        label->SetCaption(Translated(d.Caption));
        label->SetWordWrap(d.WordWrap);
        return label;
    }
    case TControlClass::ComboBox: {
        auto* combo = new TComboBox(parent);
        combo->SetItems(Translated(d.Items));
        combo->SetItemIndex(d.ItemIndex);
        return combo;
    }
    case TControlClass::Edit: {
        auto* edit = new TEdit(parent);
        // The form's designer left the field's own name as its first text ("edConv"): the
        // program's own language keeps it; a translation shows no internal name, only an empty
        // field.
        const bool ownName = d.Caption == d.Name && CurrentLanguage() != TLanguage::Russian;
        // Edit text is not translated, unlike captions and list items. With Name and Caption both
        // "edConv", Russian shows "edConv" and another language shows nothing.
        edit->SetText(ownName ? std::string() : d.Caption);
        return edit;
    }
    case TControlClass::Button: {
        auto* button = new TButton(parent);
        button->SetCaption(Translated(d.Caption));
        return button;
    }
    case TControlClass::StaticText: {
        auto* text = new TStaticText(parent);
        text->SetCaption(Translated(d.Caption));
        text->SetBorderStyle(d.Sunken ? sbsSunken : sbsNone);
        return text;
    }
    }
    return nullptr;
}

} // namespace

TForm1::TForm1() {
    const TFormDescription& form = Form1Description();
    SetFontHeight(form.FontName, form.FontHeight);
    SetCaption(Translated(form.Caption));
    SetColor(clBtnFace);
    SetOuterBounds(form.Left, form.Top, form.Width, form.Height);
    setWindowIcon(MakeApplicationIcon());
    BuildFromDescription();
    BindFields();
    SetTabOrder();
    // RunCommand drops a click that arrives while another command is running, and holds back
    // closing the window until this one ends.
    Button1->OnClick = [this] { RunCommand(this, [this] { Button1Click(); }); };
    butConv->OnClick = [this] { RunCommand(this, [this] { butConvClick(); }); };
    OnCreate = [this] { FormCreate(); };
    OnDestroy = [this] { FormDestroy(); };
    DoCreate();
}

TForm1::~TForm1() {
    // The OnDestroy handler calls a method of TForm1 through this, so it has to run while this
    // part of the object still exists.
    DoDestroy();
}

void TForm1::BuildFromDescription() {
    for (const TControlDescription& d : Form1Description().Controls) {
        // A parent must stand before its children in the description: at() throws
        // std::out_of_range for a name not yet stored.
        QWidget* parent = d.Parent.empty() ? static_cast<QWidget*>(this) : m_controls.at(d.Parent);
        QWidget* control = CreateControl(d, parent);
        control->setObjectName(QString::fromStdString(d.Name));
        control->setGeometry(d.Left, d.Top, d.Width, d.Height);
        m_controls[d.Name] = control;
    }
    // Sizes and buddies once every control exists: a label may name a control created after it.
    for (const TControlDescription& d : Form1Description().Controls) {
        QWidget* control = m_controls.at(d.Name);
        if (auto* label = As<TLabel>(control)) {
            label->SetAutoSize(d.AutoSize);
            if (!d.FocusControl.empty()) {
                label->SetFocusControl(m_controls.at(d.FocusControl));
            }
        } else if (auto* text = As<TStaticText>(control)) {
            text->SetAutoSize(d.AutoSize);
        }
    }
}

void TForm1::BindFields() {
    // The field's declared type chooses the cast. A name missing from the map throws, while a
    // control of a different class leaves the field null without any error.
    auto bind = [this](auto*& field, const char* name) {
        field = As<std::remove_reference_t<decltype(*field)>>(m_controls.at(name));
    };
    bind(PanelT, "PanelT");
    bind(Panel1, "Panel1");
    bind(Label1, "Label1");
    bind(CbBoxSelPoly, "CbBoxSelPoly");
    bind(Label2, "Label2");
    bind(edMaxIndP, "edMaxIndP");
    bind(Button1, "Button1");
    bind(Panel2, "Panel2");
    bind(Label3, "Label3");
    bind(edIndM, "edIndM");
    bind(butConv, "butConv");
    bind(Label4, "Label4");
    bind(edIndN, "edIndN");
    bind(edConv, "edConv");
    bind(stxtConv, "stxtConv");
    bind(Label5, "Label5");
    bind(stxtAbsErrConvL, "stxtAbsErrConvL");
    bind(Label6, "Label6");
    bind(Label7, "Label7");
    bind(Label8, "Label8");
    bind(cbBoxSeries, "cbBoxSeries");
    bind(Label9, "Label9");
    bind(CbBoxMethod, "CbBoxMethod");
    bind(edMaxIndX, "edMaxIndX");
    bind(Label10, "Label10");
    bind(stxtReportI, "stxtReportI");
    bind(Label11, "Label11");
}

// Tab order runs through the form's controls by their tab order, entering each panel in turn.
void TForm1::SetTabOrder() {
    std::vector<QWidget*> chain;
    // Collects a parent's children, sorts them and descends into panels depth first. A panel adds
    // no link itself, but its place in the order decides where its contents go.
    std::function<void(const std::string&)> walk = [&](const std::string& parent) {
        std::vector<const TControlDescription*> children;
        for (const TControlDescription& d : Form1Description().Controls) {
            // A negative order leaves a control out; for a panel, that leaves out its whole
            // contents as well.
            if (d.Parent == parent && d.TabOrder >= 0) {
                children.push_back(&d);
            }
        }
        // The stable sort keeps description order between equal tab orders.
        std::stable_sort(children.begin(), children.end(),
                         [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
        for (const TControlDescription* d : children) {
            if (d->Class == TControlClass::Panel) {
                walk(d->Name);
            } else {
                chain.push_back(m_controls.at(d->Name));
            }
        }
    };
    walk("");
    // Links neighbours pairwise: a chain A, B, C gives (A, B) and (B, C). With fewer than two
    // controls nothing is linked.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

QWidget* TForm1::FindControl(const std::string& name) const {
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

void TForm1::FormCreate() {
    PlotPanel = TCurvix::Create(PanelT);
}

void TForm1::FormDestroy() {
    // The null test and the reset make a second call harmless.
    if (PlotPanel != nullptr) {
        PlotPanel->Dispose();
        PlotPanel = nullptr;
    }
}

bool ReadIntEdit(TEdit* Edit, std::int32_t& Value) {
    bool result = false;
    try {
        const std::int32_t number = StrToInt(Edit->Text());
        Value = number;
        Edit->SetColor(clWindow);
        result = true;
    } catch (const std::exception&) {
        // Catches any standard exception from the block above, so a failed conversion does not
        // leave this function; the caller learns of it from the false result.
        Edit->SetColor(kUnreadableColor);
        ShowMessage(
            QCoreApplication::translate("TForm1", "НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ").toStdString());
    }
    return result;
}
