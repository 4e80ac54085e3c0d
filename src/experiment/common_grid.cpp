// The common radial grid of an experiment's scans, on which the noise and amplitude algebra
// works: the sets' own x row when all sets share it, otherwise a grid of 0.001 cm steps over the
// mean radial range with every set re-gridded linearly onto it (intensity scans as
// pseudo-absorbances log10(I / Iref)).
//
// The number of grid points is counted with an integer from the span, not by stepping a
// single-precision radius by 0.001, which would never end once the span is so large (about
// 32768, as correlation lag times reach) that adding the step leaves the radius unchanged.
// A grid of more than kMaxCommonGridPoints is refused before anything is allocated.
#include <algorithm>
#include <climits>
#include <cmath>

#include "experiment/common_grid.h"
#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "numeric/conversions.h"
#include "numeric/regrid.h"

using namespace experiment_storage;

namespace {

constexpr double kGridStep = 0.001;  // cm
// Relative slack with which the last step may reach the end of the range (the step count is
// taken from a rounded span).
constexpr double kStepSlack = 1e-4;

bool SetsShareOneGrid(const CExperiment& x) {
  for (int i = 2; i <= x.NFILES; ++i) {
    if (x.NDAT[i] != x.NDAT[1]) return false;
    if (x.ppRData[i][1] != x.ppRData[1][1]) return false;
  }
  return true;
}

float* ZeroVec(int n) {
  float* v = vector(1, std::max(n, 1));
  std::fill(v + 1, v + std::max(n, 1) + 1, 0.0f);
  return v;
}

float** ZeroMat(int rows, int cols) {
  float** m = matrix(1, std::max(rows, 1), 1, std::max(cols, 1));
  for (int i = 1; i <= std::max(rows, 1); ++i) std::fill(m[i] + 1, m[i] + std::max(cols, 1) + 1, 0.0f);
  return m;
}

}  // namespace

int CommonGridPointCount(float rmin, float rmax) {
  if (!(rmax >= rmin)) return 1;
  const double steps = std::floor((static_cast<double>(rmax) - rmin) / kGridStep + kStepSlack);
  return std::min(TruncToInt(steps), INT_MAX - 2) + 2;
}

bool CExperiment::MakeCommonData() {
  if (HasNoCommonGrid()) return true;
  if (nCommonGrid != 0 || ppACommonGridAbs || pCommonDataGrid) FreeCommonData();
  if (NFILES < 1 || !NDAT || !ppRData || !ppAData || !CTIMEORDER) return true;
  for (int i = 1; i <= NFILES; ++i)
    if (NDAT[i] < 1 || !ppRData[i] || !ppAData[i]) return true;

  bNewCommonData = DataType == ABSORBANCE || DataType == INTENSITY || !SetsShareOneGrid(*this);
  ppACommonGridAbs = NewTable<float>(NFILES);
  if (!bNewCommonData) {
    const int first = CTIMEORDER[1];
    pCommonDataGrid = ppRData[first];
    nCommonGrid = NDAT[first];
    for (int i = 1; i <= NFILES; ++i) ppACommonGridAbs[i] = ppAData[i];
  } else {
    float rmin = 0, rmax = 0;
    for (int i = 1; i <= NFILES; ++i) {
      rmin += ppRData[i][1];
      rmax += ppRData[i][NDAT[i]];
    }
    rmin /= static_cast<float>(NFILES);
    rmax /= static_cast<float>(NFILES);
    const int count = CommonGridPointCount(rmin, rmax);
    if (count > kMaxCommonGridPoints) {
      DeleteTable(ppACommonGridAbs);
      return false;
    }
    nCommonGrid = count;
    pCommonDataGrid = vector(1, nCommonGrid);
    for (int k = 1; k <= nCommonGrid; ++k)
      pCommonDataGrid[k] = static_cast<float>(rmin + kGridStep * k);
    const bool intensity = DataType == INTENSITY && ppADataRef;
    for (int i = 1; i <= NFILES; ++i) {
      ppACommonGridAbs[i] = ZeroVec(nCommonGrid);
      float* values = ppAData[i];
      float* pseudo = nullptr;
      if (intensity && ppADataRef[i]) {
        pseudo = vector(1, NDAT[i]);
        for (int j = 1; j <= NDAT[i]; ++j) {
          const float a = ppAData[i][j], r = ppADataRef[i][j];
          pseudo[j] = (a > 0 && r > 0) ? std::log10(a / r) : 0.0f;
        }
        values = pseudo;
      }
      O1LinearMapToNewGrid(nCommonGrid, pCommonDataGrid, ppACommonGridAbs[i], NDAT[i], ppRData[i],
                           values);
      if (pseudo) free_vector(pseudo, 1, NDAT[i]);
    }
  }

  pCommonAvgData = ZeroVec(nCommonGrid);
  pCommonScanAvgData = ZeroVec(NFILES);
  float gridSum = 0;
  for (int k = 1; k <= nCommonGrid; ++k) {
    float sum = 0;
    for (int i = 1; i <= NFILES; ++i) sum += ppACommonGridAbs[i][k];
    pCommonAvgData[k] = sum / static_cast<float>(NFILES);
    gridSum += pCommonAvgData[k];
  }
  for (int i = 1; i <= NFILES; ++i) {
    float sum = 0;
    for (int k = 1; k <= nCommonGrid; ++k) sum += ppACommonGridAbs[i][k];
    pCommonScanAvgData[i] = sum / static_cast<float>(nCommonGrid);
  }

  pCommonTIBaseline = ZeroVec(nCommonGrid);
  pCumCommonTIBaseline = ZeroVec(nCommonGrid);
  if (ExperimentType == MULTISEDEQ) {
    ppTIBaselines = ZeroMat(NFILES, nCommonGrid);
    ppCumTIBaselines = ZeroMat(NFILES, nCommonGrid);
  }
  pCommonRIBaseline = ZeroVec(NFILES);
  pCumCommonRIBaseline = ZeroVec(NFILES);

  fFitAbsTotal = static_cast<float>(NFILES) * gridSum;
  nFitTotal = static_cast<float>(NFILES) * static_cast<float>(nCommonGrid);

  iCommonGridLeftLimInd = 1;
  iCommonGridRightLimInd = nCommonGrid;
  iCommonGridLeftLimIndVEC = ivector(1, NFILES);
  iCommonGridRightLimIndVEC = ivector(1, NFILES);
  for (int i = 1; i <= NFILES; ++i) {
    iCommonGridLeftLimIndVEC[i] = 1;
    iCommonGridRightLimIndVEC[i] = nCommonGrid;
  }
  iCommonGridScanMinIndVEC = ivector(1, nCommonGrid);
  iCommonGridScanMaxIndVEC = ivector(1, nCommonGrid);
  for (int k = 1; k <= nCommonGrid; ++k) {
    iCommonGridScanMinIndVEC[k] = 1;
    iCommonGridScanMaxIndVEC[k] = NFILES;
  }
  AllocateLammSimData();
  return true;
}
