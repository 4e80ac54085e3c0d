// Weights of the experiment groups: the sigma factors that make the parameters best determined
// (scaled resolution: the sum of each parameter's squared error ratio to its error at the initial
// weights), searched by Nelder-Mead over the logarithms of the factors, and the spread of the
// best-fit parameters over a range of factors. The store is VodiStore in fit/state.h.
#pragma once
#include <string>
#include <vector>

namespace platform {
class AppWindow;
}

// The store for VODIOptimWeights_npar parameters and iMaxExp slots and groups; and its release.
void AllocateVODIWeightsOpim();
void FreeVODIWeightsOpim();

// Log factor x of group g bounded to the group's limits.
float VODIBoundedLogFactor(float x, int g);
// Writes the trial noise of every group that is not the reference: the k-th such group's
// experiments get exp(bounded x[k]) times their initial noise.
void VODIApplyTrialWeights(const float* x);
// Group lines and short names of the reference question.
std::string VODIGroupShortName(int g);

// The objective: refits at the trial weights and returns the scaled resolution; 1e10 (and the
// stop request set) once stopped, or after a failed or interrupted refit.
float VODIWeightSim(float* x, platform::AppWindow* pWind);
using VODIDisplay = void (*)(float* x, float value, platform::AppWindow* pWind);
// Downhill simplex over ndim log factors (vertices p[1..ndim+1], values y); the best vertex ends
// in row 1 after convergence.
void VODISimplexMin(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol,
                    float (*funk)(float*, platform::AppWindow*), int* nfunk, VODIDisplay display);
// The progress line and the best-so-far bookkeeping.
void VODISimplexMinDisplay(float* x, float value, platform::AppWindow* pWind);
// The progress text of a vertex (as the display writes it).
std::string VODISimplexMinDisplayText(const float* x, float value);

bool VODIPrepareWeightOptimization(platform::AppWindow* pWind);
void VODIWeightOptimizationFinalOutput(platform::AppWindow* pWind);
void VODIAdjustWeightsCommand(platform::AppWindow* pWind);

// Shared by both weight commands: counts, store, names, optimiser questions and groups (false
// when the analysis cannot run); a refit that sets the stop request when it fails or is
// interrupted; the covariance diagonal at the current state (the matrix into ppholdcovarAlltmp);
// the noise of a group's members at a log factor; the members joined by "|"; an entered number's
// integer part within [lo, hi].
bool VODIWeightsPrepareCommon(platform::AppWindow* pWind, const char* caption);
bool VODIWeightsRefit(platform::AppWindow* pWind);
void VODIWeightsCovariance(platform::AppWindow* pWind, std::vector<double>& diagonal);
void VODISetGroupNoise(int g, float logFactor);
std::string VODIGroupMembers(int g);
int VODIIntegerPart(float v, int lo, int hi);

// The weight range: preparation, one refit at log factors x[1..G] (parameters, normalised
// errors and scaled resolution through the pointers), the progress line and the command.
bool VODIPrepareWeightRange(platform::AppWindow* pWind);
float VODIWeightRangeSim(float* x, float* parameters, float* errors, float* resolution,
                         platform::AppWindow* pWind);
void VODIRangeDisplay(float* x, float resolution, platform::AppWindow* pWind);
void VODIExamineRangeCommand(platform::AppWindow* pWind);
