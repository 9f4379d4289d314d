/*
 * Builds the form, host panel and plot from the window's own description, so that size, font and
 * colour match it; a description without "PanelT" throws.
 */
#include "PlotPicture.h"

#include "FormDescription.h"

#include <algorithm>
#include <stdexcept>

TPlotPicture::TPlotPicture() {
    const TFormDescription& form = Form1Description();
    m_form.SetFontHeight(form.FontName, form.FontHeight);
    m_form.SetColor(clBtnFace);
    const auto panel =
        std::find_if(form.Controls.begin(), form.Controls.end(),
                     [](const TControlDescription& d) { return d.Name == "PanelT"; });
    if (panel == form.Controls.end()) {
        throw std::logic_error("the window describes no plot panel");
    }
    m_host = new TPanel(&m_form);
    m_host->setGeometry(panel->Left, panel->Top, panel->Width, panel->Height);
    m_form.resize(form.Width, form.Height);
    m_plot = TCurvix::Create(m_host);
}

TPlotPicture::~TPlotPicture() {
    // The samples are emptied and the plot disposed of before the members, including the form, are
    // destroyed.
    m_data.SetLength(0);
    m_plot->Dispose();
}
