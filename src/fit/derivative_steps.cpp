/*
 * Computes displaced parameter values for derivatives: MakeMLDPARAMS fills in default multipliers,
 * lets the active problem set its own, and passes each point through DisplacedValue into
 * MLDPARAMS.
 */
#include "fit/derivative_steps.h"

#include <algorithm>
#include <vector>

#include "fit/fit_problem.h"
#include "fit/state.h"

double DisplacedValue(double value, double multiplier) {
  // The step is relative, so a value of 0 would not move without the fallback.
  const double displaced = ((MLDIFFFACT - 1) * multiplier + 1) * value;
  return displaced == 0.0 ? MLDIFFNONZERO * multiplier : displaced;
}

void MakeMLDPARAMS(int nmaxdim, double* pPoints) {
  if (!pPoints || !MLDPARAMS) return;
  FitProblem& problem = ActiveFitProblem();
  const int n = std::min(nmaxdim, problem.Count());
  if (n <= 0) return;
  std::vector<double> mult(static_cast<size_t>(n) + 1, kDefaultStepMultiplier);
  problem.StepMultipliers(n, mult.data());
  for (int k = 1; k <= n; ++k) MLDPARAMS[k] = DisplacedValue(pPoints[k], mult[k]);
}
