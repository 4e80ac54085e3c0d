// Simulated annealing with the downhill simplex (Press et al., Numerical Recipes in C, 2nd ed.,
// section 10.9, amebsa): each vertex value is raised by -T·yb·ln u for the ranking and each trial
// lowered by the same kind of amount; yb is the best chi-square when the step begins, so the
// temperature is relative. The simplex is carried from step to step.
// Fewer than 2 temperature steps run one step at temperature 0 (the schedule divides by the number
// of steps - 1); perturbed values of 0 at both ends count as converged.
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
#include "platform/app_window.h"

namespace {

// A fresh uniform deviate's logarithm (ran1 is never 0 or 1).
float LogUniform() { return std::log(ran1(&RANINI)); }

}  // namespace

float AnnealingTemperature(float tmax, int k, int nsteps) {
  if (nsteps < 2) return 0.0f;
  const float f = 1.0f - static_cast<float>(k) / static_cast<float>(nsteps - 1);
  return tmax * f * f;
}

float amotsa(float tt, platform::AppWindow* pWind, float** p, float* y, float* psum, int ndim, float* pb,
             float* yb, FitObjective funk, int ihi, float* yhi, float fac) {
  std::vector<float> ptry(static_cast<size_t>(ndim) + 1);
  SimplexTrialPoint(p, psum, ndim, ihi, fac, ptry.data());
  const float ytry = funk(ptry.data(), pWind);
  if (ytry <= *yb) {
    for (int j = 1; j <= ndim; ++j) pb[j] = ptry[j];
    *yb = ytry;
  }
  const float yflu = ytry - tt * LogUniform();
  if (yflu < *yhi) {
    SimplexReplaceVertex(p, y, psum, ndim, ihi, ptry.data(), ytry);
    *yhi = yflu;
  }
  return yflu;
}

void SASimplexMin(float T, platform::AppWindow* pWind, float** p, float* y, int ndim, float* pb, float* yb,
                  float ftol, FitObjective funk, int* budget) {
  FitProblem& problem = ActiveFitProblem();
  const int mpts = ndim + 1;
  std::vector<float> psum(static_cast<size_t>(ndim) + 1);
  const float tt = -T * *yb;
  SimplexColumnSums(p, ndim, psum.data());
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
        SimplexColumnSums(p, ndim, psum.data());
      }
    } else {
      ++*budget;
    }
  }
}

bool SAOptimize(platform::AppWindow* pWind) {
  FitProblem& problem = ActiveFitProblem();
  SATemperature = SAmaxTemp;
  float ftol = 0;
  const int n = BeginSimplexFit(pWind, &ftol);
  if (n <= 0) return true;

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

  EndSimplexFit(pWind, pb.get(), !(bSAFinalML || bSAFinalSimplex));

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
