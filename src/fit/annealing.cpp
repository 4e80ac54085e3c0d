// Simulated annealing with the downhill simplex (Press et al., Numerical Recipes in C, 2nd ed.,
// section 10.9, amebsa): each vertex value is raised by -T·yb·ln u for the ranking and each trial
// lowered by the same kind of amount; yb is the best chi-square when the step begins, so the
// temperature is relative. The simplex is carried from step to step.
// Departures: fewer than 2 temperature steps run one step at temperature 0 (the schedule divides
// by the number of steps - 1); perturbed values of 0 at both ends count as converged.
#include "fit/annealing.h"

#include <cmath>
#include <utility>
#include <vector>

#include "fit/fit_problem.h"
#include "fit/optimize.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "model/state.h"
#include "numeric/random.h"

namespace {

void ColumnSums(float** p, int ndim, float* psum) {
  for (int j = 1; j <= ndim; ++j) {
    float sum = 0;
    for (int i = 1; i <= ndim + 1; ++i) sum += p[i][j];
    psum[j] = sum;
  }
}

// A fresh uniform deviate's logarithm (ran1 is never 0 or 1).
float LogUniform() { return std::log(ran1(&RANINI)); }

}  // namespace

float AnnealingTemperature(float tmax, int k, int nsteps) {
  if (nsteps < 2) return 0.0f;
  const float f = 1.0f - static_cast<float>(k) / static_cast<float>(nsteps - 1);
  return tmax * f * f;
}

float amotsa(float tt, TXLAWindow* pWind, float** p, float* y, float* psum, int ndim, float* pb,
             float* yb, FitObjective funk, int ihi, float* yhi, float fac) {
  std::vector<float> ptry(static_cast<size_t>(ndim) + 1);
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry[j] = psum[j] * fac1 - p[ihi][j] * fac2;
  const float ytry = funk(ptry.data(), pWind);
  if (ytry <= *yb) {
    for (int j = 1; j <= ndim; ++j) pb[j] = ptry[j];
    *yb = ytry;
  }
  const float yflu = ytry - tt * LogUniform();
  if (yflu < *yhi) {
    y[ihi] = ytry;
    *yhi = yflu;
    for (int j = 1; j <= ndim; ++j) {
      psum[j] += ptry[j] - p[ihi][j];
      p[ihi][j] = ptry[j];
    }
  }
  return yflu;
}

void SASimplexMin(float T, TXLAWindow* pWind, float** p, float* y, int ndim, float* pb, float* yb,
                  float ftol, FitObjective funk, int* budget) {
  FitProblem& problem = ActiveFitProblem();
  const int mpts = ndim + 1;
  std::vector<float> psum(static_cast<size_t>(ndim) + 1);
  const float tt = -T * *yb;
  ColumnSums(p, ndim, psum.data());
  for (;;) {
    if (JUMPOUT) return;
    int ilo = 1, ihi = 2;
    float ylo = y[1] + tt * LogUniform();
    float yhi = y[2] + tt * LogUniform();
    if (ylo > yhi) {
      std::swap(ilo, ihi);
      std::swap(ylo, yhi);
    }
    float ynhi = ylo;
    for (int i = 3; i <= mpts; ++i) {
      const float yt = y[i] + tt * LogUniform();
      if (yt <= ylo) {
        ilo = i;
        ylo = yt;
      }
      if (yt > yhi) {
        ynhi = yhi;
        ihi = i;
        yhi = yt;
      } else if (yt > ynhi) {
        ynhi = yt;
      }
    }
    if (!bContinuous) {
      problem.Scatter(p[ilo]);
      EachSimplexItOut(pWind);
      if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
    }
    if (RelativeSpread(yhi, ylo) < ftol || *budget < 0) {
      std::swap(y[1], y[ilo]);
      for (int j = 1; j <= ndim; ++j) std::swap(p[1][j], p[ilo][j]);
      return;
    }
    *budget -= 2;
    float ytry = amotsa(tt, pWind, p, y, psum.data(), ndim, pb, yb, funk, ihi, &yhi, -1.0f);
    if (ytry <= ylo) {
      amotsa(tt, pWind, p, y, psum.data(), ndim, pb, yb, funk, ihi, &yhi, 2.0f);
    } else if (ytry >= ynhi) {
      const float ysave = yhi;
      ytry = amotsa(tt, pWind, p, y, psum.data(), ndim, pb, yb, funk, ihi, &yhi, 0.5f);
      if (ytry >= ysave) {
        for (int i = 1; i <= mpts; ++i) {
          if (i == ilo) continue;
          for (int j = 1; j <= ndim; ++j) p[i][j] = 0.5f * (p[i][j] + p[ilo][j]);
          y[i] = funk(p[i], pWind);
        }
        *budget -= ndim;
        ColumnSums(p, ndim, psum.data());
      }
    } else {
      ++*budget;
    }
  }
}

bool SAOptimize(TXLAWindow* pWind) {
  FitProblem& problem = ActiveFitProblem();
  SATemperature = SAmaxTemp;
  nsimpl = 0;
  problem.Notify(FitStep::kBegin, pWind);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kPrepareDistribution, pWind);
  const float ftol = SimplexTolerance(FITTOL);
  JUMPOUT = false;
  nOptiIt = nOptiItTot = 0;
  problem.Notify(FitStep::kShowParameters, pWind);
  problem.Notify(FitStep::kScaleOn, pWind);
  const int n = problem.Count();
  if (n <= 0) {
    problem.Notify(FitStep::kScaleOff, pWind);
    problem.Notify(FitStep::kEnd, pWind);
    SATemperature = SAmaxTemp;
    return true;
  }

  bInOptimization = true;
  WorkMatrix<float> p(n + 1, n);
  WorkVector<float> y(n + 1);
  WorkVector<float> pb(n);
  problem.Gather(p[1]);
  problem.Randomize(n + 1, p.get());
  for (int i = n + 1; i >= 1; --i) y[i] = SimplexSim(p[i], pWind);
  const int lowest = LowestVertex(y.get(), n + 1);
  float yb = y[lowest];
  problem.Scatter(p[lowest]);
  problem.Gather(pb.get());

  RANINI = -3;
  ran1(&RANINI);
  const int nsteps = nSANumberOfTemps < 2 ? 1 : nSANumberOfTemps;
  for (int k = 0; k < nsteps && !JUMPOUT; ++k) {
    ++nsimpl;
    nOptiIt = 0;
    int budget = nSAItMax;
    SATemperature = AnnealingTemperature(SAmaxTemp, k, nSANumberOfTemps);
    SASimplexMin(SATemperature, pWind, p.get(), y.get(), n, pb.get(), &yb, ftol, SimplexSim,
                 &budget);
    problem.Notify(FitStep::kBackup, pWind);
    if (budget > 0) break;
  }

  bInOptimization = false;
  if (JUMPOUT && bInMonteCarloProc) MCJUMPOUT = true;
  JUMPOUT = false;
  problem.Notify(FitStep::kBeforeFinalEvaluation, pWind);
  SimplexSim(pb.get(), pWind);
  problem.Notify(FitStep::kAfterFinalEvaluation, pWind);
  if (bInMonteCarloProc) problem.StoreForMonteCarlo(pb.get());
  problem.Notify(FitStep::kScaleOff, pWind);
  problem.Notify(FitStep::kEnd, pWind);
  problem.Notify(FitStep::kAfterRelease, pWind);
  if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);

  SATemperature = 0;
  if (bSAFinalML || bSAFinalSimplex) {
    Optimize(pWind);
  } else {
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
  }
  SATemperature = SAmaxTemp;
  return true;
}
