// Optimiser driver: the dispatch by method and the restarted Nelder-Mead simplex. Each restart
// randomises a new simplex around the best point of the previous run; the fit ends when a
// restart changes neither the chi-square nor any parameter by more than FITTOL (relative).
// A reference chi-square of 0 (an exact fit) passes the chi-square part of the test, which
// would otherwise divide by 0.
#include "fit/optimize.h"

#include <cmath>

#include "fit/annealing.h"
#include "fit/fit_problem.h"
#include "fit/marquardt.h"
#include "fit/objective.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "fit/work_arrays.h"
#include "kinetics/held_steps.h"
#include "lamm/step_hold.h"
#include "shell/state.h"
#include "platform/app_window.h"

bool RestartConverged(const float* reference, const float* current, int n, float chi, float y,
                      float tol) {
  const double dchi = std::fabs(static_cast<double>(y) - chi);
  if (chi != 0 ? dchi / std::fabs(static_cast<double>(chi)) > tol : dchi > 0) return false;
  for (int k = 1; k <= n; ++k) {
    const double r = reference[k], v = current[k];
    if (r != 0 ? std::fabs(r - v) / std::fabs(r) > tol : std::fabs(v) > tol) return false;
  }
  return true;
}

namespace {

// Randomises rows 2..n+1 around row 1 and evaluates the vertices in the given order.
void NewSimplex(FitProblem& problem, platform::AppWindow* pWind, WorkMatrix<float>& p, float* y, int n,
                bool fromLast) {
  problem.Randomize(n + 1, p.get());
  if (fromLast) {
    for (int i = n + 1; i >= 1; --i) y[i] = SimplexSim(p[i], pWind);
  } else {
    for (int i = 1; i <= n + 1; ++i) y[i] = SimplexSim(p[i], pWind);
  }
}

}  // namespace

bool SimplexOptimize(platform::AppWindow* pWind) {
  FitProblem& problem = ActiveFitProblem();
  float ftol = 0;
  const int n = BeginSimplexFit(pWind, &ftol);
  if (n <= 0) return true;
  // The Lamm runs of the fit on held discretisations: a sum without jumps to converge on.
  ScopedLammHold lammHold(true);

  WorkMatrix<float> p(n + 1, n);
  WorkVector<float> y(n + 1);
  WorkVector<float> reference(n);
  int nfunk = 0;
  problem.Gather(p[1]);
  NewSimplex(problem, pWind, p, y.get(), n, true);
  SimplexMin(pWind, p.get(), y.get(), n, ftol, SimplexSim, &nfunk);
  int best = LowestVertex(y.get(), n + 1);
  float chi = y[best];
  problem.Scatter(p[best]);
  problem.Gather(reference.get());
  problem.Notify(FitStep::kBackup, pWind);

  while (!JUMPOUT) {
    RenewHeldReactingSteps();  // each run on reacting-system steps taken at its start
    problem.Gather(p[1]);
    NewSimplex(problem, pWind, p, y.get(), n, false);
    SimplexMin(pWind, p.get(), y.get(), n, ftol, SimplexSim, &nfunk);
    best = LowestVertex(y.get(), n + 1);
    problem.Scatter(p[best]);
    problem.Notify(FitStep::kBackup, pWind);
    WorkVector<float> current(n);
    problem.Gather(current.get());
    const bool converged = RestartConverged(reference.get(), current.get(), n, chi, y[best], FITTOL);
    reference = current;
    chi = y[best];
    if (converged) break;
  }

  // The result evaluated on steps of its own, as a run at it gives it (not on those of the
  // last restart's start).
  RenewHeldReactingSteps();
  EndSimplexFit(pWind, p[best]);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kShowParameters, pWind);
  return true;
}

bool Optimize(platform::AppWindow* pWind) {
  if (bSaveFitTrajectory) InitializeSavingFitTrajectory(pWind);
  if (bSimAnnealMin && SATemperature > 0) return SAOptimize(pWind);
  if (bMarquardLevenbergMin || (bSimAnnealMin && bSAFinalML && SATemperature == 0))
    return MLOptimize(pWind);
  return SimplexOptimize(pWind);
}
