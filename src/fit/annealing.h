// Simulated annealing: the downhill simplex with thermal fluctuations added to the values, run
// through a falling schedule of temperatures relative to the best chi-square.
#pragma once
#include "fit/objective.h"

// Anneals from the current parameters, leaves the best point met in the model, then polishes
// through Optimize at temperature 0 unless neither bSAFinalML nor bSAFinalSimplex is set.
// Always true.
bool SAOptimize(platform::AppWindow* pWind);

// Temperature of step k of nsteps: tmax (1 - k/(nsteps - 1))² in single precision; 0 when
// nsteps is below 2.
float AnnealingTemperature(float tmax, int k, int nsteps);

// The perturbed simplex at temperature T until converged or *budget is used up; pb and *yb keep
// the best point met by its trial steps. On return row 1 is the vertex of lowest perturbed value.
void SASimplexMin(float T, platform::AppWindow* pWind, float** p, float* y, int ndim, float* pb, float* yb,
                  float ftol, FitObjective funk, int* budget);

// Trial step of the perturbed simplex; returns the perturbed value of the trial point.
float amotsa(float tt, platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim, float* pb,
             float* yb, FitObjective funk, int ihi, float* yhi, float fac);
