// Pictures as the windows draw them, for the subcommands that are asked for one. Only these start
// the widget library, on Qt's offscreen platform, so that no display is needed; every other
// subcommand runs without it.
#pragma once

#include "ConvergenceModel.h"
#include "GramMatrix.h"
#include "Orthogonality.h"
#include "Quadrature.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

// What the main window's check shows in its result fields.
struct TCheckTexts {
    std::string Value;
    std::string Exact;
    std::string Difference;
    std::string RuleRan;
};

// Starts the widget library now (a picture starts it anyway), so that what the windows make before
// they draw already speaks the user's language.
void StartPictures();
// Ends the widget library if a picture started it (before the program ends, so that it leaves
// nothing behind).
void EndPictures();

// The main window's family plot, saved as "Сохранить график…" saves it (PNG or SVG by suffix).
void SaveFamilyPlot(bool legendre, std::int32_t members, std::int32_t intervals,
                    const QString& path);
// The main window's check with its product's plot saved to the path (PNG, SVG or CSV by suffix);
// the texts it shows.
TCheckTexts CheckWithPlot(TSeries series, std::int32_t n, std::int32_t m, std::int32_t intervals,
                          TQuadRule rule, const QString& path);
// The convergence window's chart of the model's rows, at the size it saves.
void SaveConvergenceChart(const TConvergenceModel& model, const QString& path);
// The matrix window's heat map of the matrix.
void SaveHeatMap(std::shared_ptr<const TGramMatrix> matrix, const QString& path);
