// Maximum-entropy regularisation of the continuous distributions, and the weight search both
// regularisations use: the weight is chosen so that the misfit of the regularised distribution
// exceeds the unregularised misfit sosq0 by the ratio the F-statistics accept at the
// probability level AcceptedVarianceRatio.
#pragma once
#include <functional>

struct DistributionWorkSpace;

// The root function of a weight search: x = ln(weight / alphascale); solves for that weight
// (a over the mapped experiments, c over the grid) and returns misfit / sosq0 minus the target.
// First step of the weight search of both regularisations, in ln(weight).
constexpr double kWeightSearchFirstStep = 0.01;

using WeightRootFunction = std::function<double(double x, double* a, double* c)>;

// The whole maximum-entropy solution (always true). Refuses the search for P <= 0.5, P = 1 or
// fewer than three grid points ("no regularization:  either P < 0.5, P = 1, or to low
// resolution"); P > 1 is taken as the ratio itself.
bool MaxEntRegularization(DistributionWorkSpace& w, double* a, double* c);
double MaxEntOptiSim(DistributionWorkSpace& w, double x, double* a, double* c);

// Stepping search for the root of F from x1 with the first step size step, until |F| < tol or
// the reached probability level lies within pprec of AcceptedVarianceRatio; returns the final
// x. Every evaluation of F starts from the best distribution so far (MLsofarbestdist). Ends
// with "too many iterations finding root" after 200 cycles (plateau steps included), and at the
// best point (its distribution and amplitudes restored, its x returned) when the step falls
// below 1e-9, or after any step during which a key was pressed or BKBINTERRUPT was set, with the
// message of distribution/search_stop.h for the end of the command ("caught in local minimum or
// user interrupt at P = %f" and what stands). A change of F below 5 % of tol counts as a flat stretch; once the root is
// bracketed the steps stay inside the bracket, and a bracket narrower than 1e-7 ends the search.
double Adiabatroot(DistributionWorkSpace& w, const WeightRootFunction& F, double x1, double step,
                   double tol, double pprec, double* a, double* c);
// Test hook: when set, called after each evaluation of the weight search's root function.
extern void (*pWeightSearchStepHook)();

// The body of both root functions: c = the best distribution so far, solve (for the weight
// already set), then misfit / sosq0 minus AdjustToVarianceRatio.
double MisfitRatioFromBest(DistributionWorkSpace& w,
                           void (*solve)(DistributionWorkSpace&, double*, double*), double* a,
                           double* c);

// The ratio of the probability rule for the current AcceptedVarianceRatio, shown messages
// included; false (after the "no regularization" message) when no regularisation applies.
bool RegularizationTargetRatio(DistributionWorkSpace& w, double* ratio);
// TraceNormal and alphascale = TraceNormal / (6n - 12) from the global normal matrix (n > 2).
void SetRegularizationScale(DistributionWorkSpace& w);
// Draws a status line at (10, y) through the work space's device context (none: nothing).
void DrawDistributionStatus(DistributionWorkSpace& w, int y, const char* text);
