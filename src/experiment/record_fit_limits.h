// Fields of the experiment record: the fitting window, its indices in each set, the partial
// boundary fit and the boundary ranges of velocity data.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentFitLimits {
  float FitLeftLim = 0;
  float FitRightLim = 0;
  int* pFitLeftLimInd = nullptr;   // first point of each set inside the window
  int* pFitRightLimInd = nullptr;  // last point of each set inside the window
  bool bNoLimitError = false;      // suppresses the right-limit warning
  bool bPartialBoundaryFit = false;
  float PBFsmin = 0;    // S
  float PBFsmax = 100;  // S
  int* iVelBoundMin = nullptr;
  int* iVelBoundMax = nullptr;
  int* iVelBoundVisible = nullptr;
  double* VelBoundSolventPlat = nullptr;
  double* VelBoundSolutionPlat = nullptr;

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
