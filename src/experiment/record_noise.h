// Fields of the experiment record: the systematic noise on the common grid and the work storage
// of the noise and amplitude algebra.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentNoise {
  // ---- Systematic noise on the common grid (owned) ----
  float* pCommonTIBaseline = nullptr;
  float** ppTIBaselines = nullptr;  // MULTISEDEQ only
  float* pCommonRIBaseline = nullptr;
  float* pCumCommonTIBaseline = nullptr;
  float** ppCumTIBaselines = nullptr;  // MULTISEDEQ only
  float* pCumCommonRIBaseline = nullptr;

  // ---- Work storage of the noise and amplitude algebra ----
  static constexpr int kAmplitudeMatrixSize = 4;  // size of the amplitude normal equations
  int xpctmp = 0;
  int xprtmp = 0;
  float** xpamatrix = nullptr;   // [1..4][1..4], made with the record
  float** xpamatrix2 = nullptr;  // [1..4][1..4], made with the record
  float* xpbmatrix = nullptr;    // [1..4], made with the record
  float* xpLammAvgs = nullptr;   // [1..4], made with the record
  float** xptmpconcs = nullptr;
  float* xpTIScanAvgs = nullptr;
  float* xpRIavgs = nullptr;
  bool xpGivenTIFunInitialized = false;
  bool xpGivenRIFunInitialized = false;
  int xpTriDiagError = 0;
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
