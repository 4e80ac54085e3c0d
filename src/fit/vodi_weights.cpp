// Weight optimisation of the experiment groups: the shared Nelder-Mead moves
// (fit/nelder_mead_step.h) over the log sigma factors of every group but the reference, each
// evaluation a full refit followed by the covariance matrix.
// After an interruption the stop request is cleared before the final evaluation and the chosen
// noise values are set directly, so "No" always returns every experiment to its initial noise (and
// "Yes" to the best weights) even when the refit there is stopped again; a maximum adjustment of 0
// or below counts as 1; with a single group the search is skipped.
#include "fit/vodi_weights.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/constrained_optimizers.h"
#include "fit/experiment_groups.h"
#include "fit/fit_problem.h"
#include "fit/objective.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/vodi_common.h"
#include "fit/work_arrays.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Drives the search from dialog to final report through a shared set of global arrays, all indexed
// from 1. Preparation allocates them, asks for groups, reference and limits, then records the
// baseline errors and noise that each later evaluation is measured against. The objective writes
// trial noise into the experiments, refits, and compares the new parameter errors with that
// baseline, while the display callback keeps the best weights found. The final step reads these
// arrays to apply or undo the result, so they are released only after it. The flag JUMPOUT carries
// a stop through all the stages.
constexpr const char* kWeightsCaption = "FIND BEST VODI WEIGHTS";
constexpr int kWeightsTextX = 350;  // progress text position (pixels)
constexpr int kWeightsTextY = 200;
constexpr int kWeightsMaxEvaluations = 10000;
constexpr float kWeightsFtol = 0.0001f;

size_t WeightsAt(int i) { return static_cast<size_t>(i); }

}  // namespace

// VODIOptimWeights_npar must be set before this call, since it sizes the parameter arrays. Element
// 0 is unused, hence the extra one. The limits are indexed by group but sized by iMaxExp, so group
// numbers must not exceed it.
void AllocateVODIWeightsOpim() {
  const size_t n = WeightsAt(VODIOptimWeights_npar) + 1, slots = WeightsAt(iMaxExp) + 1;
  VODIInitialParameters.assign(n, 0.0f);
  ppVODIParameterNames0.assign(n, std::string());
  VODIOptimWeightsIniSigmas.assign(n, 0.0);
  VODIOptimWeightsSigmas.assign(n, 0.0);
  ppholdcovarAlltmp.assign(n * n, 0.0);
  VODIOptimWeightsOriginal.assign(slots, 0.0);
  VODIOptimWeightsMin.assign(slots, 0.0f);
  VODIOptimWeightsMax.assign(slots, 0.0f);
  VODIOptimWeightsFixed.assign(slots, 0);
  VODIOptimWeightsTmpBestPars.assign(slots, 0.0f);
}

// Once the arrays are empty, the size checks in VODIBoundedLogFactor and WeightsSetGroupNoise make
// the first return its input and the second leave the noise alone.
void FreeVODIWeightsOpim() {
  for (auto* v : {&VODIInitialParameters, &VODIOptimWeightsMin, &VODIOptimWeightsMax,
                  &VODIOptimWeightsTmpBestPars})
    v->clear();
  for (auto* v : {&VODIOptimWeightsOriginal, &VODIOptimWeightsIniSigmas, &VODIOptimWeightsSigmas,
                  &ppholdcovarAlltmp})
    v->clear();
  VODIOptimWeightsFixed.clear();
  ppVODIParameterNames0.clear();
}

float VODIBoundedLogFactor(float x, int g) {
  // The test for g below 1 comes first because a negative g would turn into a huge index. Without
  // stored limits the value passes through unbounded. With limits 0 and 2.3026, an x of 3 gives
  // 2.3026 (factor 10) and -0.2 gives 0 (factor 1).
  if (g < 1 || WeightsAt(g) >= VODIOptimWeightsMin.size() || WeightsAt(g) >= VODIOptimWeightsMax.size()) return x;
  if (x <= VODIOptimWeightsMin[WeightsAt(g)]) return VODIOptimWeightsMin[WeightsAt(g)];
  if (x >= VODIOptimWeightsMax[WeightsAt(g)]) return VODIOptimWeightsMax[WeightsAt(g)];
  return x;
}

namespace {

// Noise of every member of group g: exp(log factor) times its initial noise.
void WeightsSetGroupNoise(int g, float logFactor) {
  // Scaling starts from the stored initial noise, not the current one, so repeated calls do not
  // compound: log factor 0.6931 on an initial 0.01 gives 0.02 however often it is applied.
  for (int k = 1; k <= iGroupSizes[WeightsAt(g)]; ++k) {
    const int s = iiExptGroups[WeightsAt(g)][WeightsAt(k)];
    if (CExperiment* x = ExperimentInSlot(s); x && WeightsAt(s) < VODIOptimWeightsOriginal.size())
      x->ExperimentalNoise = std::exp(static_cast<double>(logFactor)) * VODIOptimWeightsOriginal[WeightsAt(s)];
  }
}

// Covariance at the current state into ppholdcovarAlltmp; the diagonal element of parameter i
// (0 when it is not there).
void WeightsCovariance(platform::AppWindow* pWind, std::vector<double>& diagonal) {
  const int npar = VODIOptimWeights_npar;
  VodiMatrix c;
  std::vector<std::string> names;
  const int m = VODICovariance(pWind, npar, c, names);
  // Both outputs are zeroed first, so parameters beyond the m that VODICovariance returns read as
  // 0 and nothing survives from an earlier evaluation.
  diagonal.assign(WeightsAt(npar) + 1, 0.0);
  ppholdcovarAlltmp.assign((WeightsAt(npar) + 1) * (WeightsAt(npar) + 1), 0.0);
  for (int i = 1; i <= m; ++i) {
    diagonal[WeightsAt(i)] = c.at(i, i);
    // Row-major with stride npar + 1 because of the unused row and column 0: with 3 parameters,
    // element (2,3) lies at 2 * 4 + 3 = 11.
    for (int j = 1; j <= m; ++j) ppholdcovarAlltmp[WeightsAt(i) * (WeightsAt(npar) + 1) + WeightsAt(j)] = c.at(i, j);
  }
}

// The comparison is also false for NaN, so an unusable variance becomes a sigma of 0 instead of
// spreading NaN into the sums.
double WeightsRoot(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// A refit at the noise now set; false (stop request set) when it failed or was interrupted.
bool WeightsRefit(platform::AppWindow* pWind) {
  // Cleared first so that a stop left by an earlier fit is not taken for a failure of this one.
  bSTOPSUBDIMSEARCH = false;
  const bool ok = SimplMLOptimize(pWind);
  if (!ok || BKBINTERRUPT || bSTOPSUBDIMSEARCH) {
    // The interrupt is consumed here and handed on as JUMPOUT, which stays set until a caller
    // clears it; until then VODIWeightSim does no more refits.
    BKBINTERRUPT = false;
    JUMPOUT = true;
    return false;
  }
  return true;
}

// The line of group g in the lists of groups; its experiments' numbers joined by "|".
std::string WeightsMembers(int g) {
  std::string list;
  for (int k = 1; k <= iGroupSizes[WeightsAt(g)]; ++k)
    list += (k == 1 ? "" : "|") + std::to_string(iiExptGroups[WeightsAt(g)][WeightsAt(k)]);
  return list;
}

double WeightsNoise(int slot) {
  const CExperiment* x = ExperimentInSlot(slot);
  return x ? x->ExperimentalNoise : 0.0;
}

std::string WeightsExperimentName(int slot) {
  char name[PARNAMEMAX];
  NameExpt(slot, name);
  return name;
}

// Steps 1 to 4 shared by both weight commands: counts, store, names, the optimiser questions
// and the groups.
bool WeightsPrepareCommon(platform::AppWindow* pWind, const char* caption) {
  FitProblem& problem = ActiveFitProblem();
  // Returns before anything is allocated: weights are relative, so at least two active experiments
  // are needed, and at least one fitted parameter to judge them by.
  if (GetNExpActive() < 2 || problem.Count() <= 0) return false;
  VODIOptimWeights_npar = problem.Count();
  AllocateVODIWeightsOpim();
  std::vector<std::string> names;
  // Taken before any refit, so these are the values restored if the user rejects the new weights.
  VODIGatherParameters(VODIInitialParameters, names);
  ppVODIParameterNames0 = names;
  bAUTOCONSTRAINEDFITWITHSIMPLEX =
      platform::MessageBox("add Simplex before Marquardt-Levenberg at each step?", caption,
                           platform::Buttons::YesNo, platform::Icon::None, pWind,
                           2) == platform::Answer::Yes;
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX)
    bAUTOCONSTRAINEDFITALTERNATE =
        platform::MessageBox("alternate Simplex and Marquardt-Levenberg until converged?",
                             caption, platform::Buttons::YesNo, platform::Icon::None, pWind,
                             2) == platform::Answer::Yes;
  ChooseVODIGroups(pWind, caption);
  return nActiveExptsOrGroups > 0;
}

}  // namespace

bool VODIWeightsPrepareCommon(platform::AppWindow* pWind, const char* caption) {
  return WeightsPrepareCommon(pWind, caption);
}
bool VODIWeightsRefit(platform::AppWindow* pWind) { return WeightsRefit(pWind); }
void VODIWeightsCovariance(platform::AppWindow* pWind, std::vector<double>& diagonal) {
  WeightsCovariance(pWind, diagonal);
}
void VODISetGroupNoise(int g, float logFactor) { WeightsSetGroupNoise(g, logFactor); }
std::string VODIGroupMembers(int g) { return WeightsMembers(g); }

namespace {

// An entered number's integer part within [lo, hi] (range checked before the conversion).
int WeightsIntegerPart(float v, int lo, int hi) { return VODIIntegerPart(v, lo, hi); }

}  // namespace

int VODIIntegerPart(float v, int lo, int hi) {
  // Written as a negated comparison so that NaN also yields lo. For the range 1 to 3, 2.7 gives 2,
  // 0.4 gives 1 and 9 gives 3; testing before converting avoids an overflowing cast.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(std::floor(v));
}

// x has no entry for the reference group, so k advances only for the others: with three groups and
// reference 2, x[1] drives group 1 and x[2] group 3. The display functions and the starting
// simplex use the same mapping and must change together with it.
void VODIApplyTrialWeights(const float* x) {
  int k = 0;
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    if (g == iVODIOptimReferenceGroup) continue;
    ++k;
    WeightsSetGroupNoise(g, VODIBoundedLogFactor(x[k], g));
  }
}

// A lone experiment goes by its own name; group 2 holding experiments 1 and 4 becomes "g2{1|4}".
std::string VODIGroupShortName(int g) {
  if (iGroupSizes[WeightsAt(g)] == 1) return WeightsExperimentName(iiExptGroups[WeightsAt(g)][1]);
  return "g" + std::to_string(g) + "{" + WeightsMembers(g) + "}";
}

float VODIWeightSim(float* x, platform::AppWindow* pWind) {
  // Lets a stopped search unwind quickly: remaining evaluations return the stop value without
  // touching the noise, refitting or counting.
  if (JUMPOUT) return kStoppedChiSquare;
  ++nVODIEvals;
  VODIApplyTrialWeights(x);
  if (!WeightsRefit(pWind)) return kStoppedChiSquare;
  const double chi = CalculateReducedChiSquare();
  std::vector<double> diagonal;
  WeightsCovariance(pWind, diagonal);
  double sum = 0;
  for (int i = 1; i <= VODIOptimWeights_npar; ++i) {
    // The covariance diagonal is scaled by the reduced chi-square of this refit, as the baseline
    // sigmas were by theirs, so the two are comparable.
    VODIOptimWeightsSigmas[WeightsAt(i)] = WeightsRoot(chi * diagonal[WeightsAt(i)]);
    // Parameters without a baseline error are left out, which also avoids dividing by zero. Ratios
    // of 0.5 and 1.2 give 0.25 + 1.44 = 1.69, better than the 2 that two unchanged errors would
    // give.
    if (VODIOptimWeightsIniSigmas[WeightsAt(i)] > 0) {
      const double ratio = VODIOptimWeightsSigmas[WeightsAt(i)] / VODIOptimWeightsIniSigmas[WeightsAt(i)];
      sum += ratio * ratio;
    }
  }
  return static_cast<float>(sum);
}

std::string VODISimplexMinDisplayText(const float* x, float value) {
  // nGMMAsimpl is 0 until VODISimplexMin starts, so the line for the initial weights shows 0 and
  // later ones the evaluation count.
  std::string text =
      nGMMAsimpl == 0 ? PrintfText("ssrs (0) = %1.6f (", static_cast<double>(value))
                      : PrintfText("ssrs (%d) = %1.6f (", nVODIEvals, static_cast<double>(value));
  int k = 0;
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    if (g > 1) text += ",";
    if (g == iVODIOptimReferenceGroup) {
      text += " (1.0)";
      continue;
    }
    ++k;
    // Shows the factor actually applied, after bounding: a log factor of 0.5 prints as 1.648721.
    text += PrintfText(" %1.6f", std::exp(static_cast<double>(VODIBoundedLogFactor(x[k], g))));
  }
  return text + ")         ";
}

void VODISimplexMinDisplay(float* x, float value, platform::AppWindow* pWind) {
  VODIProgressText(pWind, kWeightsTextX, kWeightsTextY, VODISimplexMinDisplayText(x, value));
  // Strictly lower, so a tie keeps the earlier weights. The stop value cannot replace a real
  // result that lies below it.
  if (value < VODIOptimWeightsTmpBestSSRS) {
    VODIOptimWeightsTmpBestSSRS = value;
    int k = 0;
    for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
      if (g == iVODIOptimReferenceGroup) continue;
      ++k;
      // Stored already bounded and under k, the same layout as a simplex vertex, so the array can
      // be passed straight back to VODIApplyTrialWeights.
      VODIOptimWeightsTmpBestPars[WeightsAt(k)] = VODIBoundedLogFactor(x[k], g);
    }
  }
}

void VODISimplexMin(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol,
                    float (*funk)(float*, platform::AppWindow*), int* nfunk, VODIDisplay display) {
  ++nGMMAsimpl;
  nVODIOptiIt = 0;
  bool haveLow = false;
  float ylow = 0;
  // Called by the shared search with its vertices, their values and the index of the lowest;
  // haveLow makes the first call set ylow whatever its value.
  auto iteration = [&](float** v, const float* values, int ilo) {
    ++nVODIOptiIt;
    if (!haveLow || values[ilo] < ylow) {
      haveLow = true;
      ylow = values[ilo];
    }
    if (display) display(v[ilo], ylow, pWind);
  };
  // The adapter supplies the window to funk and lets the search poll JUMPOUT, so an interrupted
  // refit ends the loop as well as the evaluation.
  NelderMeadRun(p, y, ndim, ftol, nfunk,
                {[&](float* x) { return funk(x, pWind); }, [] { return JUMPOUT; }, iteration,
                 kWeightsMaxEvaluations, "VODI Nelder-Mead not converged"});
}

bool VODIPrepareWeightOptimization(platform::AppWindow* pWind) {
  if (!WeightsPrepareCommon(pWind, kWeightsCaption)) {
    // Preparation can fail after allocating, for instance when no group was chosen, so the arrays
    // are released here; on success the command releases them.
    FreeVODIWeightsOpim();
    return false;
  }
  const int G = nActiveExptsOrGroups;
  std::string text = "groups:  \n";
  for (int g = 1; g <= G; ++g) {
    const int first = iiExptGroups[WeightsAt(g)][1];
    if (iGroupSizes[WeightsAt(g)] == 1)
      text += PrintfText("group %d: %s (sigma = %f)\n", g, WeightsExperimentName(first).c_str(),
                         WeightsNoise(first));
    else
      text += PrintfText("group %d: xps ", g) + WeightsMembers(g) +
              PrintfText(" (sigma(1)= %f)\n", WeightsNoise(first));
  }
  text += "\n\nOne group (or xp) needs unchanged weights for reference - please decide which one!";
  platform::MessageBox(text, "Information Matrix", platform::Buttons::Ok, platform::Icon::None,
                       pWind);
  float reference = 1;
  if (!GetCount(pWind, &reference, 1, true, "which one is reference?", kWeightsCaption))
    reference = 1;
  // A fractional or out-of-range answer is brought to an existing group, since the number is used
  // as an index right after.
  iVODIOptimReferenceGroup = WeightsIntegerPart(reference, 1, G);
  platform::MessageBox("OK, constant reference for optimization of weights is " +
                           VODIGroupShortName(iVODIOptimReferenceGroup),
                       kWeightsCaption, platform::Buttons::Ok, platform::Icon::None, pWind);
  std::fill(VODIOptimWeightsFixed.begin(), VODIOptimWeightsFixed.end(), 0);
  for (int k = 1; k <= iGroupSizes[WeightsAt(iVODIOptimReferenceGroup)]; ++k) {
    const int s = iiExptGroups[WeightsAt(iVODIOptimReferenceGroup)][WeightsAt(k)];
    if (WeightsAt(s) < VODIOptimWeightsFixed.size()) VODIOptimWeightsFixed[WeightsAt(s)] = 1;
  }
  float maximum = 10;
  if (!GetFloat(pWind, &maximum, 10, true, "input maximum sigma adjustment", kWeightsCaption))
    maximum = 10;
  // A maximum of 1 makes both limits log 1 = 0, which holds the factors at 1.
  if (maximum <= 0) maximum = 1;
  for (int g = 1; g <= G; ++g) {
    // A lower limit of 0 means factor 1, so with a maximum of 10 the log factors run from 0 to
    // 2.3026 and a group's noise can be raised up to tenfold but not lowered.
    VODIOptimWeightsMin[WeightsAt(g)] = 0;
    VODIOptimWeightsMax[WeightsAt(g)] = std::log(maximum);
  }
  // The baseline is built in order: fit at the initial noise, its chi-square, then the covariance
  // at that fitted state. VODIWeightSim divides by the resulting sigmas, so it must not run before
  // this is done.
  SimplMLOptimize(pWind);
  VODIOptimWeightsOriginalChiSquare = CalculateReducedChiSquare();
  std::vector<double> diagonal;
  WeightsCovariance(pWind, diagonal);
  for (int i = 1; i <= VODIOptimWeights_npar; ++i)
    VODIOptimWeightsIniSigmas[WeightsAt(i)] = WeightsRoot(VODIOptimWeightsOriginalChiSquare * diagonal[WeightsAt(i)]);
  // Empty slots are stored as 0. WeightsSetGroupNoise multiplies these values, so they must be
  // recorded before any trial weights are applied.
  for (int s = 1; s <= iMaxExp; ++s) VODIOptimWeightsOriginal[WeightsAt(s)] = WeightsNoise(s);
  return true;
}

void VODIWeightOptimizationFinalOutput(platform::AppWindow* pWind) {
  std::string text = "xp\tinitial sigma  estimated sigma";
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    for (int k = 1; k <= iGroupSizes[WeightsAt(g)]; ++k) {
      const int s = iiExptGroups[WeightsAt(g)][WeightsAt(k)];
      text += PrintfText("\n%d\t%1.6e   %1.6e", s, VODIOptimWeightsOriginal[WeightsAt(s)],
                         WeightsNoise(s));
      if (g == iVODIOptimReferenceGroup) text += " (fixed)";
    }
  }
  text += "\n\ncovariance parameter sigmas: initial - final(scaled)\n";
  // Both columns are divided by the root of the baseline chi-square, so the initial one shows the
  // plain root of the covariance diagonal.
  const double scale = WeightsRoot(VODIOptimWeightsOriginalChiSquare);
  for (int i = 1; i <= VODIOptimWeights_npar; ++i) {
    text += PrintfText("%15s:\t", ppVODIParameterNames0[WeightsAt(i)].substr(0, 15).c_str());
    text += PrintfText("%1.6f\t\t%1.6f\n",
                       scale > 0 ? VODIOptimWeightsIniSigmas[WeightsAt(i)] / scale : 0.0,
                       scale > 0 ? VODIOptimWeightsSigmas[WeightsAt(i)] / scale : 0.0);
  }
  text += "\n\nkeep new weights?";
  const bool keep = platform::MessageBox(text, kWeightsCaption, platform::Buttons::YesNo,
                                         platform::Icon::None, pWind) == platform::Answer::Yes;
  // With JUMPOUT still set, VODIWeightSim below would return at once and leave the parameters
  // without a refit at the chosen noise.
  JUMPOUT = false;
  BKBINTERRUPT = false;
  if (keep) {
    std::vector<float> best = VODIOptimWeightsTmpBestPars;
    VODIApplyTrialWeights(best.data());
    VODIWeightSim(best.data(), pWind);
  } else {
    std::vector<float> initial = VODIInitialParameters;
    // Written back only while the number of fitted parameters still matches the stored set.
    if (ActiveFitProblem().Count() == VODIOptimWeights_npar) ActiveFitProblem().Scatter(initial.data());
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ExperimentInSlot(s)) x->ExperimentalNoise = VODIOptimWeightsOriginal[WeightsAt(s)];
    // Zero log factors mean exp(0) = 1, so this evaluation refits at the initial noise just
    // restored.
    std::vector<float> zero(WeightsAt(iMaxExp) + 1, 0.0f);
    VODIWeightSim(zero.data(), pWind);
  }
}

void VODIAdjustWeightsCommand(platform::AppWindow* pWind) {
  if (!VODIPrepareWeightOptimization(pWind)) return;
  const int n = nActiveExptsOrGroups - 1;
  std::fill(VODIOptimWeightsTmpBestPars.begin(), VODIOptimWeightsTmpBestPars.end(), 0.0f);
  std::vector<float> start = VODIOptimWeightsTmpBestPars;
  // Evaluates the unchanged weights as the value to beat; the best parameters are already zero to
  // match it.
  VODIOptimWeightsTmpBestSSRS = VODIWeightSim(start.data(), pWind);
  // Reset after the baseline evaluation so that it is not counted, and before the display, which
  // reads nGMMAsimpl.
  nGMMAsimpl = nVODIOptiIt = nVODIEvals = 0;
  VODISimplexMinDisplay(start.data(), VODIOptimWeightsTmpBestSSRS, pWind);
  JUMPOUT = false;
  bInOptimization = true;
  if (n >= 1) {
    WorkMatrix<float> p(n + 1, n);
    WorkVector<float> y(n + 1);
    // Vertex 1 is the initial weights; the others scatter around factor exp(0.5).
    int k = 0;
    for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
      if (g == iVODIOptimReferenceGroup) continue;
      ++k;
      p[1][k] = 0;
      // Bounding keeps the vertices inside the limits: a draw of -0.7 gives -0.2, which is raised
      // to 0.
      for (int i = 2; i <= n + 1; ++i) p[i][k] = VODIBoundedLogFactor(0.5f + gausdev(0.5f), g);
    }
    // Every vertex needs its value before the search starts. Counting down leaves the initial
    // weights, vertex 1, for last.
    for (int i = n + 1; i >= 1; --i) y[i] = VODIWeightSim(p[i], pWind);
    int nfunk = 0;
    VODISimplexMin(pWind, p.get(), y.get(), n, kWeightsFtol, VODIWeightSim, &nfunk,
                   VODISimplexMinDisplay);
    // Row 1 holds the best vertex only after convergence, so after a stop or the evaluation limit
    // the lowest is looked up among all n + 1.
    const int best = LowestVertex(y.get(), n + 1);
    VODISimplexMinDisplay(p[best], y[best], pWind);
  }
  VODIWeightOptimizationFinalOutput(pWind);
  FreeVODIWeightsOpim();
  bInOptimization = false;
}
