// The fit objective that every optimiser calls, and what the optimisers share around it.
#pragma once

namespace platform {
class AppWindow;
}

// Objective of the optimisers: a function of a 1-based float vector and the window.
using FitObjective = float (*)(float* params, platform::AppWindow* pWind);

// The value the objective returns once a stop was requested.
constexpr float kStoppedChiSquare = 1e10f;

// Writes params into the model, evaluates it and returns the global reduced chi-square (as a
// float); 1e10 without evaluating once JUMPOUT is set. A key press seen during the evaluation
// (BKBINTERRUPT) becomes JUMPOUT: this call still returns its value, later ones 1e10.
float SimplexSim(float* params, platform::AppWindow* pWind);
// SimplexSim at the result of a fit or statistic: outside the quiet analyses on the Lamm runs of
// a plain run (the fit's held discretisation released), so that the fits, residuals and
// chi-square left are those a Global Run at the result gives.
float SimplexSimAsRun(float* params, platform::AppWindow* pWind);

// Per-iteration output of the simplex optimisers: redraws the parameter texts.
void EachSimplexItOut(platform::AppWindow* pWind);

// An analysis runs optimisations quietly: no progress line, repaint or report file.
bool InQuietAnalysis();

// Simplex tolerance for the fit tolerance FITTOL: 5e-5 below 0.01 (compared in double, so the
// float 0.01 selects it), else 5e-4.
float SimplexTolerance(float fittol);

