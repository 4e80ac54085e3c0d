// Downhill simplex (Nelder and Mead, after Press et al., Numerical Recipes in C, 2nd ed.,
// section 10.4, amoeba): reflection -1, expansion 2, one-dimensional contraction 0.5 and
// contraction of the whole simplex towards its best vertex; single-precision vertices.
// Departure: values of 0 at both the best and the worst vertex (an exact fit) count as converged
// instead of dividing 0 by 0.
#include "fit/simplex.h"

#include <utility>
#include <vector>

#include "fit/fit_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"

void SimplexColumnSums(float** p, int ndim, float* psum) {
  for (int j = 1; j <= ndim; ++j) {
    float sum = 0;
    for (int i = 1; i <= ndim + 1; ++i) sum += p[i][j];
    psum[j] = sum;
  }
}

void SimplexTrialPoint(float** p, const float* psum, int ndim, int ihi, float fac, float* ptry) {
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry[j] = psum[j] * fac1 - p[ihi][j] * fac2;
}

void SimplexReplaceVertex(float** p, float* y, float* psum, int ndim, int ihi, const float* ptry,
                          float ytry) {
  y[ihi] = ytry;
  for (int j = 1; j <= ndim; ++j) {
    psum[j] += ptry[j] - p[ihi][j];
    p[ihi][j] = ptry[j];
  }
}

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

void EndSimplexFit(platform::AppWindow* pWind, float* best) {
  FitProblem& problem = ActiveFitProblem();
  bInOptimization = false;
  if (JUMPOUT && bInMonteCarloProc) MCJUMPOUT = true;
  JUMPOUT = false;
  problem.Notify(FitStep::kBeforeFinalEvaluation, pWind);
  SimplexSim(best, pWind);
  problem.Notify(FitStep::kAfterFinalEvaluation, pWind);
  if (bInMonteCarloProc) problem.StoreForMonteCarlo(best);
  problem.Notify(FitStep::kScaleOff, pWind);
  problem.Notify(FitStep::kEnd, pWind);
  problem.Notify(FitStep::kAfterRelease, pWind);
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
  SimplexTrialPoint(p, psum, ndim, ihi, fac, ptry.data());
  const float ytry = funk(ptry.data(), pWind);
  if (ytry < y[ihi]) SimplexReplaceVertex(p, y, psum, ndim, ihi, ptry.data(), ytry);
  return ytry;
}

void SimplexMin(platform::AppWindow* pWind, float** p, float* y, int ndim, float ftol, FitObjective funk,
                int* nfunk) {
  FitProblem& problem = ActiveFitProblem();
  const int mpts = ndim + 1;
  std::vector<float> psum(static_cast<size_t>(ndim) + 1);
  ++nsimpl;
  nOptiIt = 0;
  float ylow = 0;
  *nfunk = 0;
  SimplexColumnSums(p, ndim, psum.data());
  for (;;) {
    if (JUMPOUT) return;
    int ilo = 1, ihi, inhi;
    if (y[1] > y[2]) {
      ihi = 1;
      inhi = 2;
    } else {
      ihi = 2;
      inhi = 1;
    }
    for (int i = 1; i <= mpts; ++i) {
      if (y[i] <= y[ilo]) ilo = i;
      if (y[i] > y[ihi]) {
        inhi = ihi;
        ihi = i;
      } else if (y[i] > y[inhi] && i != ihi) {
        inhi = i;
      }
    }
    if (!bContinuous) {
      problem.Scatter(p[ilo]);
      EachSimplexItOut(pWind);
    }
    if (!(ylow > 0)) {
      ylow = y[ilo];
    } else if (y[ilo] < ylow) {
      ylow = y[ilo];
      if (bOptiTmpSave) {
        problem.Scatter(p[ilo]);
        problem.Notify(FitStep::kBackup, pWind);
      }
    }
    if (RelativeSpread(y[ihi], y[ilo]) < ftol) {
      std::swap(y[1], y[ilo]);
      for (int j = 1; j <= ndim; ++j) std::swap(p[1][j], p[ilo][j]);
      return;
    }
    if (*nfunk >= kSimplexMaxEvaluations) {
      ErrorMessage("Nelder-Mead not converged", 0);
      return;
    }
    *nfunk += 2;
    float ytry = amotry(pWind, p, y, psum.data(), ndim, funk, ihi, -1.0f);
    if (ytry <= y[ilo]) {
      amotry(pWind, p, y, psum.data(), ndim, funk, ihi, 2.0f);
    } else if (ytry >= y[inhi]) {
      const float ysave = y[ihi];
      ytry = amotry(pWind, p, y, psum.data(), ndim, funk, ihi, 0.5f);
      if (ytry >= ysave) {
        for (int i = 1; i <= mpts; ++i) {
          if (i == ilo) continue;
          for (int j = 1; j <= ndim; ++j) p[i][j] = psum[j] = 0.5f * (p[i][j] + p[ilo][j]);
          y[i] = funk(p[i], pWind);
        }
        *nfunk += ndim;
        SimplexColumnSums(p, ndim, psum.data());
      }
    } else {
      --*nfunk;
    }
  }
}
