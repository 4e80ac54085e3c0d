// The plain downhill simplex over the floating parameters: the shared Nelder-Mead moves
// (fit/nelder_mead_step.h) with the model kept at the best vertex, the parameter texts redrawn
// and the configuration backup written as the best value improves.
// Values of 0 at both the best and the worst vertex (an exact fit) count as converged, as the
// test would divide 0 by 0.
#include "fit/simplex.h"

#include <vector>

#include "fit/fit_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"

int BeginSimplexFit(platform::AppWindow* pWind, float* ftol) {
  FitProblem& problem = ActiveFitProblem();
  nsimpl = 0;
  problem.Notify(FitStep::kBegin, pWind);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kPrepareDistribution, pWind);
  *ftol = SimplexTolerance(FITTOL);
  JUMPOUT = false;
  nOptiIt = nOptiItTot = 0;
  problem.Notify(FitStep::kShowParameters, pWind);
  problem.Notify(FitStep::kScaleOn, pWind);
  const int n = problem.Count();
  if (n <= 0) {
    problem.Notify(FitStep::kScaleOff, pWind);
    problem.Notify(FitStep::kEnd, pWind);
    return 0;
  }
  bInOptimization = true;
  return n;
}

void EndSimplexFit(platform::AppWindow* pWind, float* best, bool lastFit) {
  FitProblem& problem = ActiveFitProblem();
  bInOptimization = false;
  if (JUMPOUT && bInMonteCarloProc) MCJUMPOUT = true;
  JUMPOUT = false;
  problem.Notify(FitStep::kBeforeFinalEvaluation, pWind);
  SimplexSimAsRun(best, pWind);
  problem.Notify(FitStep::kAfterFinalEvaluation, pWind);
  if (bInMonteCarloProc) problem.StoreForMonteCarlo(best);
  problem.Notify(FitStep::kScaleOff, pWind);
  problem.Notify(FitStep::kEnd, pWind);
  if (lastFit) problem.Notify(FitStep::kAfterRelease, pWind);
  if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
}

int LowestVertex(const float* y, int m) {
  int best = 1;
  for (int i = 2; i <= m; ++i)
    if (y[i] < y[best]) best = i;
  return best;
}

float amotry(platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim, FitObjective funk,
             int ihi, float fac) {
  std::vector<float> ptry(static_cast<size_t>(ndim) + 1);
  return SimplexTry(p, y, psum, ndim, ihi, fac, ptry.data(),
                    [&](float* x) { return funk(x, pWind); });
}

void SimplexMin(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol, FitObjective funk,
                int* nfunk) {
  FitProblem& problem = ActiveFitProblem();
  ++nsimpl;
  nOptiIt = 0;
  *nfunk = 0;
  float ylow = 0;
  auto iteration = [&](float** v, const float* values, int ilo) {
    if (!bContinuous) {
      problem.Scatter(v[ilo]);
      EachSimplexItOut(pWind);
    }
    if (!(ylow > 0)) {
      ylow = values[ilo];
    } else if (values[ilo] < ylow) {
      ylow = values[ilo];
      if (bOptiTmpSave) {
        problem.Scatter(v[ilo]);
        problem.Notify(FitStep::kBackup, pWind);
      }
    }
  };
  NelderMeadRun(p, y, ndim, ftol, nfunk,
                {[&](float* x) { return funk(x, pWind); }, [] { return JUMPOUT; }, iteration,
                 kSimplexMaxEvaluations, "Nelder-Mead not converged"});
}
