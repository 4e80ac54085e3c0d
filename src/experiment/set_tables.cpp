/*
 * Builds the storage of a scan-like experiment in two stages. AllocateSetTables runs once the
 * number of sets is known; FinishSetRows then runs for each set, after NDAT[i] and its data row
 * are filled. Sets and points both count from 1.
 */
#include "experiment/set_tables.h"

#include <algorithm>
#include <cstring>

#include "experiment/experiment.h"
#include "experiment/owned_objects.h"
#include "experiment/ragged_arrays.h"

namespace experiment_storage {

namespace {
// At least one element is allocated, so n = 0 still gives a valid array with v[1] = 0. The fill's
// end is one past the last element.
int* ZeroIVec(int n) {
  int* v = ivector(1, std::max(n, 1));
  std::fill(v + 1, v + std::max(n, 1) + 1, 0);
  return v;
}
double* ZeroDVec(int n) {
  double* v = dvector(1, std::max(n, 1));
  std::fill(v + 1, v + std::max(n, 1) + 1, 0.0);
  return v;
}
}  // namespace

// Frees nothing that x already points to, so it must hold no earlier tables on entry.
void AllocateSetTables(CExperiment& x, int n) {
  x.NFILES = n;
  x.ppDataFileNames = NewTable<char>(n);
  x.pDataDirectory = new char[kPathChars]();
  x.LoadFilenamesString = new char[kLoadNamesChars]();
  x.NDAT = ZeroIVec(n);
  x.CTIMEORDER = ivector(1, std::max(n, 1));
  for (int i = 1; i <= n; ++i) x.CTIMEORDER[i] = i;
  x.ppRData = NewTable<float>(n);
  x.ppAData = NewTable<float>(n);
  x.ppAFittmp = NewTable<float>(n);
  x.ppAFit = NewTable<float>(n);
  x.ppARes = NewTable<float>(n);
  x.ppADataRef = NewTable<float>(n);
  x.ppCX = NewTable<CVector>(n);
  x.ppCY = NewTable<CVector>(n);
  x.ppCYRef = NewTable<CVector>(n);
  x.ppCYFit = NewTable<CVector>(n);
  x.ppCYRes = NewTable<CVector>(n);
  x.ppCurves = NewTable<CCurve>(n);
  x.ppCurvesRef = NewTable<CCurve>(n);
  x.ppFitCurves = NewTable<CCurve>(n);
  x.ppResCurves = NewTable<CCurve>(n);
  // One extra header lets index n be valid: n = 3 makes four, with 0 spare.
  x.pAllParams = new XLAPARAMETER[n + 1]();
  x.ppADataConfidenceLimitUp = nullptr;
  x.ppADataConfidenceLimitDown = nullptr;
  x.ppADataRefConfidenceLimitUp = nullptr;
  x.ppADataRefConfidenceLimitDown = nullptr;
  x.pAllDLSParams = nullptr;
  x.pFitLeftLimInd = ZeroIVec(n);
  x.pFitRightLimInd = ZeroIVec(n);
  x.pStretchFitLeftLimInd = ZeroIVec(n);
  x.pStretchFitRightLimInd = ZeroIVec(n);
  x.iVelBoundMin = ZeroIVec(n);
  x.iVelBoundMax = ZeroIVec(n);
  x.iVelBoundVisible = ZeroIVec(n);
  x.VelBoundSolventPlat = ZeroDVec(n);
  x.VelBoundSolutionPlat = ZeroDVec(n);
}

void FinishSetRows(CExperiment& x, int i, bool withRef) {
  const int n = x.NDAT[i];
  x.ppAFit[i] = vector(1, std::max(n, 1));
  x.ppAFittmp[i] = vector(1, std::max(n, 1));
  x.ppARes[i] = vector(1, std::max(n, 1));
  // The fit starts at zero, so data minus fit is the data itself: a point of 0.52 gets residual
  // 0.52.
  for (int j = 1; j <= n; ++j) {
    x.ppARes[i][j] = x.ppAData[i][j];
    x.ppAFit[i][j] = 0;
    x.ppAFittmp[i][j] = 0;
  }
  MakeSetWrappers(x, i, withRef);
}

}  // namespace experiment_storage
