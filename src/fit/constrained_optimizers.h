// Fits with some parameters held at given values: a Nelder-Mead stage over the remaining
// parameters, a Marquardt-Levenberg stage with the held ones masked, and their alternation.
// Every function takes the full vector all[1..nAll], the remaining values [1..nRemaining], the
// held values [1..nConstrained] and their ascending positions in all; on return the three hold
// the result in plain units.
#pragma once

namespace platform {
class AppWindow;
}

// Reduced objective: the chi-square at the merge of remaining and the held values. A pending key
// press becomes the stop request (JUMPOUT); once stopped it returns 1e10 without evaluating.
float SimplexSimConstr(float* remaining, int nRemaining, float* constrained, int nConstrained,
                       int* positions, platform::AppWindow* pWind);
using ConstrainedObjective = float (*)(float*, int, float*, int, int*, platform::AppWindow*);

// Downhill simplex over ndim = nRemaining coordinates (vertices p[1..ndim+1], values y); after
// convergence vertex 1 is the best.
void SimplexMinConstr(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol,
                      ConstrainedObjective funk, int* nfunk, int nRemaining, float* constrained,
                      int nConstrained, int* positions);
float amotryConstr(platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim,
                   ConstrainedObjective funk, int ihi, float fac, int nRemaining,
                   float* constrained, int nConstrained, int* positions);

bool SimplOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                              float* remaining, int nConstrained, float* constrained,
                              int* positions);
bool MLOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                           float* remaining, int nConstrained, float* constrained, int* positions);
// The stages as bAUTOCONSTRAINEDFITWITHSIMPLEX and bAUTOCONSTRAINEDFITALTERNATE ask; true when
// the last stages that ran succeeded.
bool SimplMLOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                                float* remaining, int nConstrained, float* constrained,
                                int* positions);
// The same sequence over every floating parameter, nothing held.
bool SimplMLOptimize(platform::AppWindow* pWind);
