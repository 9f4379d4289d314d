// Pictures as the windows draw them, for the subcommands that are asked for one: the plot panel
// and the tool windows' own drawing, not the windows themselves. Only these start the widget
// library, on Qt's offscreen platform, so that no display is needed; every other subcommand runs
// without it.
#pragma once

#include "BlockRunner.h"
#include "ConvergenceRows.h"
#include "GramMatrix.h"
#include "Polynomials.h"
#include "ProductCheck.h"

#include <QString>

#include <cstdint>
#include <memory>

// Starts the widget library now (a picture starts it anyway), so that what the windows make before
// they draw already speaks the user's language.
void StartPictures();
// Ends the widget library if a picture started it (before the program ends, so that it leaves
// nothing behind).
void EndPictures();

// The main window's family plot, drawn on its plot panel and saved as "Сохранить график…" saves
// it (PNG, SVG or CSV by suffix).
void SaveFamilyPlot(TFamily family, std::int32_t members, std::int32_t intervals,
                    const QString& path, const ProgressFn& progress);
// The check's product plot of the samples, drawn and saved the same way.
void SaveProductPlot(const TCheckInputs& inputs, TGraphArr samples, const QString& path,
                     const ProgressFn& progress);
// The convergence window's chart of the rows, at the size it saves; PNG, SVG or PDF by the
// path's suffix.
void SaveConvergenceChart(const TConvergenceResults& results, const QString& path);
// The matrix window's heat map of the matrix, in the scale the window last showed; PNG, SVG or PDF
// by the path's suffix.
void SaveHeatMap(std::shared_ptr<const TGramMatrix> matrix, const QString& path);
