// Constrained fits: the shared Nelder-Mead moves (fit/nelder_mead_step.h) over the remaining
// parameters with the held ones merged in at each evaluation, restarted until stable;
// Marquardt-Levenberg with the held parameters masked; and cycles of both while they improve.
// A key press seen by the reduced objective stops the fit and counts as 1e10 (never as a best
// value), so the best vertex is always an evaluated one. The simplex stage holds the
// discretisation of its Lamm runs (lamm/step_hold.h) as the plain simplex does: on runs of their
// own the sum jumps by 2e-4 of itself between values of s a millionth apart, more than the
// simplex's tolerance, and a stage could run its 100000 evaluations without converging.
#include "fit/constrained_optimizers.h"

#include <cmath>
#include <utility>
#include <vector>

#include "fit/constrained_parameters.h"
#include "fit/fit_problem.h"
#include "fit/marquardt.h"
#include "fit/objective.h"
#include "fit/optimize.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "lamm/step_hold.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Chi-square of the last evaluation each stage made at its result.
float g_stageChiSquare = 0;

std::vector<float> Merged(int nAll, const float* remaining, int nRemaining,
                          const float* constrained, int nConstrained, const int* positions) {
  std::vector<float> all(static_cast<size_t>(nAll) + 1, 0.0f);
  ConstrainOptiPars(nAll, all.data(), nRemaining, remaining, nConstrained, constrained, positions);
  return all;
}

// Runs one stage with its flag set, then shows the parameters; returns the stage's result.
template <typename Stage>
bool RunStage(bool& flag, platform::AppWindow* pWind, Stage stage) {
  bInSimplexConstr = bInMLOptimConstr = false;
  flag = true;
  const bool ok = stage();
  ActiveFitProblem().Notify(FitStep::kShowParameters, pWind);
  flag = false;
  return ok;
}

}  // namespace

float SimplexSimConstr(float* remaining, int nRemaining, float* constrained, int nConstrained,
                       int* positions, platform::AppWindow* pWind) {
  if (BKBINTERRUPT.exchange(false)) JUMPOUT = true;
  if (JUMPOUT || !remaining || (nConstrained > 0 && (!constrained || !positions)))
    return kStoppedChiSquare;
  std::vector<float> all = Merged(nRemaining + nConstrained, remaining, nRemaining, constrained,
                                  nConstrained, positions);
  return SimplexSim(all.data(), pWind);
}

// No caller in the program: SimplexMinConstr runs NelderMeadRun, which makes the same trial
// step (SimplexTry); kept as the constrained simplex's one-step entry.
float amotryConstr(platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim,
                   ConstrainedObjective funk, int ihi, float fac, int nRemaining,
                   float* constrained, int nConstrained, int* positions) {
  std::vector<float> ptry(static_cast<size_t>(ndim) + 1);
  return SimplexTry(p, y, psum, ndim, ihi, fac, ptry.data(), [&](float* x) {
    return funk(x, nRemaining, constrained, nConstrained, positions, pWind);
  });
}

void SimplexMinConstr(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol,
                      ConstrainedObjective funk, int* nfunk, int nRemaining, float* constrained,
                      int nConstrained, int* positions) {
  FitProblem& problem = ActiveFitProblem();
  const int nAll = nRemaining + nConstrained;
  auto writeBest = [&](const float* vertex) {
    std::vector<float> all = Merged(nAll, vertex, nRemaining, constrained, nConstrained, positions);
    problem.Scatter(all.data());
    if (!InQuietAnalysis()) EachSimplexItOut(pWind);
  };
  ++nsimpl;
  nOptiIt = 0;
  *nfunk = 0;
  bool haveLow = false;
  float ylow = 0;
  auto evaluate = [&](float* x) {
    return funk(x, nRemaining, constrained, nConstrained, positions, pWind);
  };
  auto iteration = [&](float** v, const float* values, int ilo) {
    if (!bContinuous) writeBest(v[ilo]);
    if (!haveLow || values[ilo] < ylow) {
      if (haveLow && bOptiTmpSave) {
        writeBest(v[ilo]);
        if (!InQuietAnalysis()) problem.Notify(FitStep::kBackup, pWind);
      }
      haveLow = true;
      ylow = values[ilo];
    }
  };
  NelderMeadRun(p, y, ndim, ftol, nfunk,
                {evaluate, [] { return JUMPOUT; }, iteration, kSimplexMaxEvaluations,
                 "Nelder-Mead not converged"});
}

bool SimplOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                              float* remaining, int nConstrained, float* constrained,
                              int* positions) {
  if (bInMonteCarloProc) {
    platform::MessageBox("Error - cannot do Monte Carlo with Constrained Simplex Optimization",
                         "ERROR", platform::Buttons::Ok, platform::Icon::None, pWind);
    return false;
  }
  FitProblem& problem = ActiveFitProblem();
  nsimpl = 0;
  problem.Notify(FitStep::kBegin, pWind);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kPrepareDistribution, pWind);
  const float ftol = SimplexTolerance(FITTOL);
  JUMPOUT = false;
  nOptiIt = nOptiItTot = 0;
  if (!InQuietAnalysis()) problem.Notify(FitStep::kShowParameters, pWind);
  if (nRemaining <= 0) {
    problem.Notify(FitStep::kEnd, pWind);
    return true;
  }
  bInOptimization = true;
  // The Lamm runs of the stage on held discretisations, as in the plain simplex: a sum without
  // jumps to converge on.
  ScopedLammHold lammHold(true);

  // Work vectors, and the factors of the concentrations the simplex sees scaled.
  std::vector<float> rest(remaining, remaining + nRemaining + 1);
  std::vector<float> held(constrained ? constrained : remaining,
                          (constrained ? constrained : remaining) + nConstrained + 1);
  std::vector<float> plain(static_cast<size_t>(nAll) + 1), scaled(plain), factor(plain.size(), 1);
  problem.Notify(FitStep::kScaleOff, pWind);
  problem.Gather(plain.data());
  problem.Notify(FitStep::kScaleOn, pWind);
  problem.Gather(scaled.data());
  for (int i = 1; i <= nAll; ++i)
    if (plain[i] != scaled[i] && plain[i] != 0 && scaled[i] != 0) factor[i] = scaled[i] / plain[i];
  std::vector<float> restFactor(rest.size(), 1), heldFactor(held.size(), 1);
  ConstrainOptiParsSplitUp(nAll, factor.data(), nRemaining, restFactor.data(), nConstrained,
                           heldFactor.data(), positions);
  for (int j = 1; j <= nRemaining; ++j) rest[j] *= restFactor[j];
  for (int k = 1; k <= nConstrained; ++k) held[k] *= heldFactor[k];

  const int n = nRemaining;
  WorkMatrix<float> full(n + 1, nAll);
  WorkMatrix<float> p(n + 1, n);
  WorkVector<float> y(n + 1);
  int nfunk = 0;
  auto newSimplex = [&](const float* start, bool fromLast) {
    ConstrainOptiPars(nAll, full[1], n, start, nConstrained, held.data(), positions);
    problem.Randomize(n + 1, full.get());
    for (int i = 1; i <= n + 1; ++i) {
      ConstrainOptiPars(nAll, full[i], 0, nullptr, nConstrained, held.data(), positions);
      ConstrainOptiParsSplitUp(nAll, full[i], n, p[i], nConstrained, nullptr, positions);
    }
    for (int k = 0; k < n + 1; ++k) {
      const int i = fromLast ? n + 1 - k : k + 1;
      y[i] = SimplexSimConstr(p[i], n, held.data(), nConstrained, positions, pWind);
    }
  };
  auto writeBest = [&](int i) {
    std::vector<float> v = Merged(nAll, p[i], n, held.data(), nConstrained, positions);
    problem.Scatter(v.data());
  };
  newSimplex(rest.data(), true);
  SimplexMinConstr(pWind, p.get(), y.get(), n, ftol, SimplexSimConstr, &nfunk, n, held.data(),
                   nConstrained, positions);
  int best = LowestVertex(y.get(), n + 1);
  std::vector<float> bestVertex(p[best], p[best] + n + 1);
  float chi = y[best];
  writeBest(best);
  while (!JUMPOUT) {
    newSimplex(bestVertex.data(), false);
    SimplexMinConstr(pWind, p.get(), y.get(), n, ftol, SimplexSimConstr, &nfunk, n, held.data(),
                     nConstrained, positions);
    best = LowestVertex(y.get(), n + 1);
    if (y[best] > chi) break;  // a stopped run: keep the best vertex evaluated so far
    writeBest(best);
    const bool converged = RestartConverged(bestVertex.data(), p[best], n, chi, y[best], FITTOL);
    bestVertex.assign(p[best], p[best] + n + 1);
    chi = y[best];
    if (converged) break;
  }

  bInOptimization = false;
  if (JUMPOUT) bSTOPSUBDIMSEARCH = true;
  JUMPOUT = false;
  problem.Notify(FitStep::kBeforeFinalEvaluation, pWind);
  g_stageChiSquare =
      SimplexSimConstr(bestVertex.data(), n, held.data(), nConstrained, positions, pWind);
  problem.Notify(FitStep::kAfterFinalEvaluation, pWind);
  for (int j = 1; j <= n; ++j) remaining[j] = bestVertex[j] / restFactor[j];
  ConstrainOptiPars(nAll, all, n, remaining, nConstrained, constrained, positions);
  problem.Notify(FitStep::kScaleOff, pWind);
  problem.Notify(FitStep::kEnd, pWind);
  problem.Notify(FitStep::kAfterRelease, pWind);
  if (!InQuietAnalysis()) {
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
  }
  return true;
}

bool MLOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                           float* remaining, int nConstrained, float* constrained, int* positions) {
  ConstrainOptiPars(nAll, all, nRemaining, remaining, nConstrained, constrained, positions);
  std::vector<int> held(static_cast<size_t>(nAll) + 1, 0);
  for (int k = 1; k <= nConstrained; ++k)
    if (positions[k] >= 1 && positions[k] <= nAll) held[static_cast<size_t>(positions[k])] = 1;
  const bool ok = MLOptimizeHolding(pWind, all, held.data());
  if (!ok) bSTOPSUBDIMSEARCH = true;
  // The held entries keep the caller's values exactly.
  ConstrainOptiPars(nAll, all, 0, nullptr, nConstrained, constrained, positions);
  ConstrainOptiParsSplitUp(nAll, all, nRemaining, remaining, nConstrained, nullptr, positions);
  g_stageChiSquare = static_cast<float>(ActiveFitProblem().Count() > 0 ? mlsosq : 0);
  return ok;
}

bool SimplMLOptimizeConstrained(platform::AppWindow* pWind, int nAll, float* all, int nRemaining,
                                float* remaining, int nConstrained, float* constrained,
                                int* positions) {
  auto simplex = [&] {
    const bool ok = RunStage(bInSimplexConstr, pWind, [&] {
      return SimplOptimizeConstrained(pWind, nAll, all, nRemaining, remaining, nConstrained,
                                      constrained, positions);
    });
    return std::pair<bool, float>(ok, g_stageChiSquare);
  };
  auto ml = [&] {
    const bool ok = RunStage(bInMLOptimConstr, pWind, [&] {
      return MLOptimizeConstrained(pWind, nAll, all, nRemaining, remaining, nConstrained,
                                   constrained, positions);
    });
    std::vector<float> v = Merged(nAll, remaining, nRemaining, constrained, nConstrained, positions);
    return std::pair<bool, float>(ok, SimplexSim(v.data(), pWind));
  };
  bool simplexOk = true;
  float s = 0;
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX) std::tie(simplexOk, s) = simplex();
  auto [mlOk, m] = ml();
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX && bAUTOCONSTRAINEDFITALTERNATE) {
    double d = std::fabs(static_cast<double>(m) - s), best = m;
    for (int cycle = 1; cycle < 11; ++cycle) {
      if (d / best <= 1e-5) break;
      std::tie(simplexOk, s) = simplex();
      if (s >= best) break;
      std::tie(mlOk, m) = ml();
      const double d2 = std::fabs(static_cast<double>(m) - s);
      if (d2 >= d || m >= best) break;
      d = d2;
      best = m;
    }
  }
  // The last evaluation (of the chi-square above) is the objective's, unregularised for a
  // continuous distribution: the result once more as a run at it gives it.
  if (!InQuietAnalysis()) ActiveFitProblem().Notify(FitStep::kAfterRelease, pWind);
  return simplexOk && mlOk;
}

bool SimplMLOptimize(platform::AppWindow* pWind) {
  const int n = ActiveFitProblem().Count();
  std::vector<float> all(static_cast<size_t>(n) + 1, 0.0f), rest(all);
  if (n > 0) ActiveFitProblem().Gather(all.data());
  rest = all;
  float held[2] = {};
  int positions[2] = {};
  return SimplMLOptimizeConstrained(pWind, n, all.data(), n, rest.data(), 0, held, positions);
}
