// The main window's form description: every control with its class, parent, geometry, tab order,
// caption or text, items and other properties. The window is built from this table.
#pragma once

#include <string>
#include <vector>

enum class TControlClass { Panel, Label, ComboBox, Edit, Button, StaticText };

struct TControlDescription {
    std::string Name;
    TControlClass Class;
    std::string Parent; // "" for the form itself
    int Left, Top, Width, Height;
    int TabOrder;        // -1 for controls outside the tab order (labels)
    std::string Caption; // caption or text
    std::vector<std::string> Items = {};
    int ItemIndex = -1;
    bool AutoSize = true;
    bool WordWrap = false;
    bool Sunken = false;
    std::string FocusControl = {}; // the control a label names
};

struct TFormDescription {
    int Left, Top, Width, Height;
    std::string Caption;
    std::string FontName;
    int FontHeight; // negative: pixels
    std::vector<TControlDescription> Controls;
};

const TFormDescription& Form1Description();
