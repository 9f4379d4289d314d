// What the study tools take from the main window and give back to it. The tools see the main
// window only through this: its current choices as the numerics' types, and a way to run its
// check for a pair.
#pragma once

#include "Orthogonality.h"
#include "ProductCheck.h"
#include "Quadrature.h"

#include <cstdint>
#include <functional>
#include <optional>

class TForm1;

// The main window's choices as they stand; what it cannot read is left empty.
struct TMainWindowChoices {
    std::optional<TSeries> Series;         // none: no series item picked
    std::optional<std::int32_t> N;         // none: the edit does not read as an integer
    std::optional<std::int32_t> M;         // likewise
    std::optional<std::int32_t> Intervals; // likewise
    TQuadRule Rule = TQuadRule::LMMR;      // as the check takes it: LMMR when none is picked
};

// The link a tool window keeps to the main window.
struct TMainWindowLink {
    // Reads the main window's current choices.
    std::function<TMainWindowChoices()> Read;
    // Sets the main window's series, rule, N, M and resolution and runs its check.
    std::function<void(const TCheckInputs&)> RunCheck;
};

TMainWindowChoices ReadMainWindowChoices(const TForm1& form);
TMainWindowLink LinkToMainWindow(TForm1& form);
