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
#include "lamm/text_format.h"

namespace {
constexpr double kAmountTolerance = 0.01;     // relative
constexpr double kLowestValue = -1e-3;        // relative to the loading level
constexpr double kLowLimCutOffNodes = 3;      // the lower cut-off averages three nodes
}  // namespace

double CLammIdeal::CLSolutionAmount() const {
  const double* r = CLGrid;
  const double* c = CLFree;
  double sum = 0;
  for (int i = 1; i < CLnGridSize; ++i)
    sum += (r[i + 1] - r[i]) * (c[i] * (2 * r[i] + r[i + 1]) + c[i + 1] * (r[i] + 2 * r[i + 1]));
  return sum / 6;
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
  if (!(CLCheckLevel > 0) || !CLGrid || !CLFree) return true;
  double lowest = HUGE_VAL;
  bool finite = true;
  for (int i = 1; i <= CLnGridSize; ++i) {
    if (!std::isfinite(CLFree[i])) finite = false;
    else if (CLFree[i] < lowest) lowest = CLFree[i];
  }
  const bool negative = !finite || lowest < kLowestValue * CLCheckLevel;
  double drift = 0;
  bool amountOff = false;
  if (!CLbShutOffBackDiffusion && CLCheckAmount > 0) {
    double tolerance = kAmountTolerance;
    if (CLbWithSimLimCutOff && !CLbNoLowlimCutoff)
      tolerance += kLowLimCutOffNodes * CLRELCUTOFFLIM;
    drift = CLSolutionAmount() / CLCheckAmount - 1;
    amountOff = !(std::fabs(drift) <= tolerance);
  }
  if (!negative && !amountOff) return true;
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
