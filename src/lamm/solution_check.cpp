// Soundness check of an evolution, made whenever a scan is due: the amount in the cell (the
// exact integral of r c over the piecewise-linear solution) must stay within 1 % of the amount
// at the start, and no value may fall below -1e-3 of the loading level. The Lamm equation keeps
// the amount and the concentrations non-negative; a solution that breaks either has diverged or
// oscillates, and is a discretisation failure (so the run driver's retries take over) instead
// of scans reported as a success.
//
// The amount is not checked where mass leaves on purpose: with the back-diffusion shut-off
// (outflow through the bottom, and the analytic plateau beyond the upper cut-off that only runs
// with it). The lower cut-off drops at most a few times its relative level of the amount, which
// the tolerance includes.
#include <cmath>

#include "lamm/lamm_ideal.h"
#include "lamm/solution_check.h"
#include "lamm/text_format.h"

namespace {
constexpr double kLowestValue = -1e-3;        // relative to the loading level
constexpr double kLowLimCutOffNodes = 3;      // the lower cut-off averages three nodes
}  // namespace

double SolutionAmount(const double* r, const double* c, int n) {
  double sum = 0;
  for (int i = 1; i < n; ++i)
    sum += (r[i + 1] - r[i]) * (c[i] * (2 * r[i] + r[i + 1]) + c[i + 1] * (r[i] + 2 * r[i + 1]));
  return sum / 6;
}

bool SolutionIsSound(const double* r, const double* c, int n, double level, double amount,
                     double amountTolerance, double* lowest, double* drift) {
  *lowest = HUGE_VAL;
  *drift = 0;
  if (!(level > 0) || !r || !c) return true;
  bool finite = true;
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(c[i])) finite = false;
    else if (c[i] < *lowest) *lowest = c[i];
  }
  const bool negative = !finite || *lowest < kLowestValue * level;
  bool amountOff = false;
  if (amountTolerance > 0 && amount > 0) {
    *drift = SolutionAmount(r, c, n) / amount - 1;
    amountOff = !(std::fabs(*drift) <= amountTolerance);
  }
  return !negative && !amountOff;
}

double CLammIdeal::CLSolutionAmount() const {
  return SolutionAmount(CLGrid, CLFree, CLnGridSize);
}

void CLammIdeal::CLStartSoundnessCheck() {
  CLCheckLevel = 0;
  CLCheckAmount = 0;
  if (!CLGrid || !CLFree || CLnGridSize < 2) return;
  for (int i = 1; i <= CLnGridSize; ++i)
    if (CLFree[i] > CLCheckLevel) CLCheckLevel = CLFree[i];
  CLCheckAmount = CLSolutionAmount();
}

bool CLammIdeal::CLSolutionIsSound() {
  double tolerance = 0;  // the amount is not checked where mass leaves on purpose
  if (!CLbShutOffBackDiffusion) {
    tolerance = kAmountTolerance;
    if (CLbWithSimLimCutOff && !CLbNoLowlimCutoff)
      tolerance += kLowLimCutOffNodes * CLRELCUTOFFLIM;
  }
  double lowest = 0, drift = 0;
  if (SolutionIsSound(CLGrid, CLFree, CLnGridSize, CLCheckLevel, CLCheckAmount, tolerance, &lowest,
                      &drift))
    return true;
  CLDiscretizationError = 1;
  CLrunning = 0;
  if (bCLDebugArrays) {
    CLErrorString = PrintfText(
        "\nunsound solution at %f sec (%s, %d nodes): lowest value %g, "
        "amount off by %g",
        CLElapsedTime, CLbMovingGrid ? "moving hat" : "Claverie", CLnGridSize,
        lowest / CLCheckLevel, drift);
    CLDebugFileWrite(CLErrorString.c_str());
  }
  return false;
}
