// Fields of the experiment record: the fitting window, its indices in each set, the partial
// boundary fit and the boundary ranges of velocity data.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentFitLimits {
  float FitLeftLim = 0;   // left end of the fitting window (x units of the data; cm for scans)
  float FitRightLim = 0;  // right end of the fitting window
  int* pFitLeftLimInd = nullptr;   // first point of each set inside the window
  int* pFitRightLimInd = nullptr;  // last point of each set inside the window
  bool bNoLimitError = false;      // suppresses the right-limit warning
  // Partial-boundary fit: each velocity scan is fitted only between the boundary positions of
  // PBFsmin and PBFsmax.
  bool bPartialBoundaryFit = false;
  float PBFsmin = 0;                // S
  float PBFsmax = 100;              // S
  int* iVelBoundMin = nullptr;      // first point of the boundary region of each set
  int* iVelBoundMax = nullptr;      // last point of the boundary region
  int* iVelBoundVisible = nullptr;  // non-zero when the boundary of the set is used
  // Solvent plateau value of each set (boundary-slope model)
  double* VelBoundSolventPlat = nullptr;
  double* VelBoundSolutionPlat = nullptr;  // solution plateau value of each set

  // Releases the per-set index arrays and boundary ranges.
  void ReleaseFitLimitIndices() {
    using namespace experiment_storage;
    FreeIVec(pFitLeftLimInd);
    FreeIVec(pFitRightLimInd);
    FreeIVec(iVelBoundMin);
    FreeIVec(iVelBoundMax);
    FreeIVec(iVelBoundVisible);
    FreeDVec(VelBoundSolventPlat);
    FreeDVec(VelBoundSolutionPlat);
  }
};
