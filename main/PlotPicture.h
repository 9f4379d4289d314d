// The plot panel alone, as the window places it, for pictures made with no window (the command
// line's): a host panel of the window's plot panel's size on a form with the window's font and
// colour, and the plot panel built on it. Nothing is shown; offscreen the host paints when
// grabbed, as the window's panel does.
#pragma once

#include "Curvix.h"
#include "Forms.h"
#include "GraphArr.h"
#include "MainForm.h"

class TPlotPicture {
  public:
    TPlotPicture();
    ~TPlotPicture();
    TPlotPicture(const TPlotPicture&) = delete;
    TPlotPicture& operator=(const TPlotPicture&) = delete;

    // The host panel: the window's PNG is its picture, and the SVG its drawing.
    TPanel& Host() { return *m_host; }
    TCurvix& Plot() { return *m_plot; }
    // The samples the panel draws, and what it shows.
    TGraphArr& Data() { return m_data; }
    TShownPlot& Shown() { return m_shown; }

  private:
    TForm m_form;
    TPanel* m_host = nullptr;
    TCurvix* m_plot = nullptr;
    TGraphArr m_data;
    TShownPlot m_shown;
};
