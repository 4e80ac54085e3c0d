// The steep part of each velocity boundary for the boundary-slope model: between the first
// points above the low and the high threshold, which lie symmetrically inside the span of the
// scan's values within its fitting limits (VelBoundFraction of the span between them).
#include <algorithm>

#include "experiment/experiment.h"
#include "model/state.h"

void CExperiment::CalculateVelBoundIndices() {
  if (!iVelBoundMin || !iVelBoundMax) return;
  for (int i = 1; i <= NFILES; ++i) {
    double lo = 1.0, hi = 1.0;
    const int left = pFitLeftLimInd ? pFitLeftLimInd[i] : 0;
    const int right = pFitRightLimInd ? std::min(pFitRightLimInd[i], NDAT[i]) : 0;
    if (left > 0 && right > 0 && ppAData && ppAData[i]) {
      lo = 1e30;
      hi = -1e30;
      for (int j = left; j <= right; ++j) {
        lo = std::min(lo, static_cast<double>(ppAData[i][j]));
        hi = std::max(hi, static_cast<double>(ppAData[i][j]));
      }
      if (right < left) lo = hi = 1.0;
      const double f = VelBoundFraction;
      const double low = lo + (1 - f) * (hi - lo) / 2, high = lo + (1 + f) * (hi - lo) / 2;
      for (int j = left; j <= right; ++j) {
        if (ppAData[i][j] > low) {
          iVelBoundMin[i] = j;
          break;
        }
      }
      for (int j = left; j <= right; ++j) {
        if (ppAData[i][j] > high) {
          iVelBoundMax[i] = j;
          break;
        }
      }
    }
    if (VelBoundSolventPlat) VelBoundSolventPlat[i] = lo;
    if (VelBoundSolutionPlat) VelBoundSolutionPlat[i] = hi;
  }
}
