// Marquardt-Levenberg minimiser of the weighted sum of squares over the floating parameters,
// with forward-difference derivatives of whole model evaluations and the covariance at the end.
#pragma once

#include "lamm/step_hold.h"

namespace platform {
class AppWindow;
}

// Fits the floating parameters of the active problem; leaves the result in the model. True after
// a completed fit and when nothing floats; false when stopped or without work space. Outside the
// quiet analyses the end of a fit that did not converge or left a parameter on a bound of its
// domain is said in one message (caption "Marquardt-Levenberg").
bool MLOptimize(platform::AppWindow* pWind);
// The same from values[1..n] (null: the model's) with the parameters where held[i] is not 0
// kept at their values (null: none held); the result, or the point where a stop left the fit,
// goes back into values. The curvature file lists the fitted parameters only.
bool MLOptimizeHolding(platform::AppWindow* pWind, float* values, const int* held);

// While one lives, the Lamm runs of mlcof and mlmin (in the thread that evaluates and in its
// workers) are held: the sum is one smooth function of the parameters (lamm/step_hold.h).
class MLLammHold {
 public:
  MLLammHold();
  ~MLLammHold();
  MLLammHold(const MLLammHold&) = delete;
  MLLammHold& operator=(const MLLammHold&) = delete;

 private:
  ScopedLammHold scope_;
  bool outer_;
};

// Curvature matrix alpha (fitted numbering), beta and the weighted sum of squares at the scaled
// point a, over the parameters whose mask entry pia[j] is not 0. Leaves the model at the last
// displaced point evaluated; returns early on a stop request.
void mlcof(platform::AppWindow* pWind, double* a, int* pia, int n, double** alpha, double* beta,
           double* sosq);
// One step: *lambda < 0 initialises (lambda 0.01), > 0 tries a damped step (accepted: lambda /10
// and a moves; rejected: lambda x10), = 0 leaves the covariance in ppcovar (parameter units) and
// ppcovarnormmat (relative units) and brings ppalpha and pbeta to parameter units.
void mlmin(platform::AppWindow* pWind, double* a, int* pia, int n, double* sosq, double* lambda);

// Scales the start values: each one becomes its own unit in pMLUnits and enters a as 1 (a value
// of 0 keeps the unit 0 and its own units); every parameter is fitted (pia and newpia 1).
void MLScaledStart(const float* start, int n, double* a, int* pia);

// Multiplies v[i] by its unit pMLUnits[i] where that is not 0.
void MLScaleParameters(float* v, int n);

// The trial value a + delta after the limit of one step: beyond MLMAXRELCHANGE times a (a not 0)
// it becomes MLMAXRELCHANGE a, or -MLMAXRELCHANGE a when the trial changed sign.
double LimitedTrialValue(double a, double trial);
