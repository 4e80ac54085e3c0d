// The boundary region of each velocity scan for the empirical boundary model: the lowest and
// highest value within the fitting limits (the two plateaus) and the first points above the
// thresholds that enclose the central VelBoundFraction of the span.
#include "experiment/experiment.h"
#include "model/state.h"

void CExperiment::CalculateVelBoundIndices() {
  if (!iVelBoundMin || !iVelBoundMax) return;
  for (int i = 1; i <= NFILES; ++i) {
    double lo = 1.0, hi = 1.0;
    const int left = pFitLeftLimInd ? pFitLeftLimInd[i] : 0;
    const int right = pFitRightLimInd ? pFitRightLimInd[i] : 0;
    if (left > 0 && right > 0) {
      const float* a = ppAData[i];
      lo = hi = a[left];
      for (int j = left; j <= right; ++j) {
        if (a[j] < lo) lo = a[j];
        if (a[j] > hi) hi = a[j];
      }
      const double f = VelBoundFraction;
      const double lowThreshold = lo + (1 - f) * (hi - lo) / 2;
      const double highThreshold = lo + (1 + f) * (hi - lo) / 2;
      bool lowFound = false, highFound = false;
      for (int j = left; j <= NDAT[i] && !(lowFound && highFound); ++j) {
        if (!lowFound && a[j] > lowThreshold) {
          iVelBoundMin[i] = j;
          lowFound = true;
        }
        if (!highFound && a[j] > highThreshold) {
          iVelBoundMax[i] = j;
          highFound = true;
        }
      }
    }
    if (VelBoundSolventPlat) VelBoundSolventPlat[i] = lo;
    if (VelBoundSolutionPlat) VelBoundSolutionPlat[i] = hi;
  }
}
