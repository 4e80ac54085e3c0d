// Downhill simplex of Nelder and Mead over the floating parameters.
#pragma once
#include "fit/nelder_mead_step.h"
#include "fit/objective.h"

// Evaluations after which one simplex run gives up.
constexpr int kSimplexMaxEvaluations = 100000;

// One run on the simplex p (rows 1..n+1 of n coordinates) with the values y at its vertices,
// until the relative spread of the values is below ftol, 100000 evaluations, or a stop request.
// After convergence row 1 is the best vertex.
void SimplexMin(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol, FitObjective funk,
                int* nfunk);

// Trial step: the point on the line through the worst vertex ihi and the centroid of the others
// at factor fac; it replaces the worst vertex when it is better. Returns its value.
float amotry(platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim, FitObjective funk,
             int ihi, float fac);

// Index of the lowest value of y[1..m], the first of equal values.
int LowestVertex(const float* y, int m);

// Steps shared by the restarted simplex and annealing: the set-up before the first simplex
// (returns the number of floating parameters, and the tolerance in *ftol; nothing floats: the
// set-up is undone and 0 returned), and the end after the last one, which leaves best in the
// model, evaluated. lastFit false: another fit follows at once, so the run after a fit is left
// to it.
int BeginSimplexFit(platform::AppWindow* pWind, float* ftol);
void EndSimplexFit(platform::AppWindow* pWind, float* best, bool lastFit = true);
