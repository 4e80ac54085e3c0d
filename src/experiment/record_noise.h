// Fields of the experiment record: the systematic noise on the common grid and the work storage
// of the noise and amplitude algebra.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentNoise {
  // ---- Systematic noise on the common grid (owned) ----
  float* pCommonTIBaseline = nullptr;  // time-invariant noise: one value per grid point
  float** ppTIBaselines = nullptr;     // MULTISEDEQ only
  float* pCommonRIBaseline = nullptr;  // radially-invariant noise: one offset per set
  // Accumulated time-invariant noise (the sum of all noise removed so far)
  float* pCumCommonTIBaseline = nullptr;
  float** ppCumTIBaselines = nullptr;     // MULTISEDEQ only
  float* pCumCommonRIBaseline = nullptr;  // accumulated radially-invariant noise

  // ---- Work storage of the noise and amplitude algebra ----
  static constexpr int kAmplitudeMatrixSize = 4;  // size of the amplitude normal equations
  // Column component (slot 1..4 of the Lamm-solution tables) of the amplitude normal matrix being
  // built.
  int xpctmp = 0;
  int xprtmp = 0;                // row component of the amplitude normal matrix being built
  float** xpamatrix = nullptr;   // [1..4][1..4], made with the record
  float** xpamatrix2 = nullptr;  // [1..4][1..4], made with the record
  float* xpbmatrix = nullptr;    // [1..4], made with the record
  float* xpLammAvgs = nullptr;   // [1..4], made with the record
  float** xptmpconcs = nullptr;  // per-scan amplitudes of MULTISEDEQ experiments
  // Scan averages of the time-invariant noise (partial-boundary iteration)
  float* xpTIScanAvgs = nullptr;
  // Averages of the radially-invariant noise (partial-boundary iteration)
  float* xpRIavgs = nullptr;
  bool xpGivenTIFunInitialized = false;  // xpTIScanAvgs holds values
  bool xpGivenRIFunInitialized = false;  // xpRIavgs holds values
  // Set to 1 when the Lamm solver reported a singular tridiagonal matrix (code 3) for this
  // experiment.
  int xpTriDiagError = 0;
  // Set to 1 when the Lamm solver reported a discretisation error (code 2) for this experiment.
  int xpDiscretizationError = 0;

  void ReleaseNoiseBaselines() {
    using namespace experiment_storage;
    FreeVec(pCommonTIBaseline);
    FreeVec(pCumCommonTIBaseline);
    FreeMat(ppTIBaselines);
    FreeMat(ppCumTIBaselines);
    FreeVec(pCommonRIBaseline);
    FreeVec(pCumCommonRIBaseline);
  }
  // Makes the amplitude matrices and vectors (once, with the record).
  void MakeAmplitudeWork() {
    xpamatrix = matrix(1, kAmplitudeMatrixSize, 1, kAmplitudeMatrixSize);
    xpamatrix2 = matrix(1, kAmplitudeMatrixSize, 1, kAmplitudeMatrixSize);
    xpbmatrix = vector(1, kAmplitudeMatrixSize);
    xpLammAvgs = vector(1, kAmplitudeMatrixSize);
  }
  void ReleaseAmplitudeWork() {
    using namespace experiment_storage;
    FreeMat(xpamatrix);
    FreeMat(xpamatrix2);
    FreeVec(xpbmatrix);
    FreeVec(xpLammAvgs);
  }
};
