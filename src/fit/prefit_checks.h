// What the optimisers ask of the model before and during a fit: the floating flags derived from
// the experiments' local settings, the repair of fit limits, meniscus and bottom, the per-
// iteration hook of the distribution models and the backup of the configuration.
#pragma once
#include "evaluation/global_local_flags.h"

namespace platform {
class AppWindow;
}

// CheckGlobalLocalIncomp: evaluation/global_local_flags.h.

// For each active experiment: takes meniscus and bottom from its meniscus-and-bottom link, then
// (cell geometries only) repairs the fit limits and the meniscus and bottom ranges with a message
// each, and asks once for the ranges of a floating meniscus or bottom. Always true.
bool FitCheckLimits(platform::AppWindow* pWind);

// Per-iteration hook of the simplex loops for the continuous distributions: nothing.
void EachContiSimplexItOut(platform::AppWindow* pWind, const float* vertex);

// Writes the backup copy of the current configuration (the flag has no effect).
void TmpSaveBestParams(platform::AppWindow* pWind, bool flag);
