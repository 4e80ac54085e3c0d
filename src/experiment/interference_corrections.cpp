// Corrections of interference scans, whose values are fringe counts: whole-fringe offsets between
// scans, fringe jumps within a scan, and the jitter of each scan's mean over a radial window.
// Radius searches stop at the end of a scan or of the grid (a radius beyond them finds nothing
// and changes nothing); fringe jumps are found against the scan as it stood before the pass,
// and the passes are bounded, so the removal always ends; jitter is taken out of each scan's
// own points, so that a scan shorter than the grid is never written past its end.
#include <algorithm>
#include <cmath>
#include <vector>

#include "experiment/experiment.h"

namespace {

// Jumps of a fringe or more between neighbouring points.
constexpr float kJumpThreshold = 0.8f;
// Passes of the fringe-jump removal at most.
constexpr int kMaxJumpPasses = 100;

// First point of a scan at or beyond radius; 0 when the scan ends before it.
int FirstAtOrBeyond(const float* r, int n, float radius) {
  for (int j = 1; j <= n; ++j)
    if (r[j] >= radius) return j;
  return 0;
}

float WholeFringes(float d) {
  if (d > 0.5f) return std::floor(d + 0.5f);
  if (d < -0.5f) return -std::floor(-d + 0.5f);
  return 0.0f;
}

}  // namespace

void CExperiment::SortInterferenceOffset(float offset, float radius) {
  if (DataType != INTERFERENCE || NFILES < 1) return;
  const int first = CTIMEORDER[1];
  const int at = FirstAtOrBeyond(ppRData[first], NDAT[first], radius);
  if (at > 0) {
    const float reference = ppAData[first][at];
    for (int k = 2; k <= NFILES; ++k) {
      const int i = CTIMEORDER[k];
      const int j = FirstAtOrBeyond(ppRData[i], NDAT[i], radius);
      if (j == 0) continue;
      const float shift = WholeFringes(ppAData[i][j] - reference);
      if (shift != 0)
        for (int p = 1; p <= NDAT[i]; ++p) ppAData[i][p] -= shift;
    }
  }
  if (offset != 0)
    for (int i = 1; i <= NFILES; ++i)
      for (int p = 1; p <= NDAT[i]; ++p) ppAData[i][p] += offset;
  MakeCommonDataAvgs();
  UpdateDataMF(true);
}

void CExperiment::RemoveFringeJumps() {
  if (DataType != INTERFERENCE || FitLeftLim == 0 || FitRightLim == 0 || !pFitLeftLimInd ||
      !pFitRightLimInd)
    return;
  for (int i = 1; i <= NFILES; ++i) {
    const int left = pFitLeftLimInd[i], right = std::min(pFitRightLimInd[i], NDAT[i]);
    if (left <= 0 || right <= 0) continue;
    float* a = ppAData[i];
    std::vector<float> before(static_cast<size_t>(right) + 1);
    for (int pass = 0; pass < kMaxJumpPasses; ++pass) {
      std::copy(a + 1, a + right + 1, before.begin() + 1);
      float shift = 0;
      for (int j = left + 1; j <= right; ++j) {
        const float d = before[static_cast<size_t>(j)] - before[static_cast<size_t>(j - 1)];
        if (std::fabs(d) >= kJumpThreshold) shift += d > 0 ? 1.0f : -1.0f;
        if (shift != 0) a[j] -= shift;
      }
      if (std::fabs(shift) < 0.5f) break;
    }
  }
  MakeCommonDataAvgs();
}

void CExperiment::EliminateJitter(float xmin, float xmax) {
  if (DataType != INTERFERENCE || NFILES < 1 || !pCommonDataGrid || !ppACommonGridAbs ||
      !pCommonRIBaseline)
    return;
  const int lo = FirstAtOrBeyond(pCommonDataGrid, nCommonGrid, xmin);
  if (lo == 0) return;
  int hi = lo;
  while (hi <= nCommonGrid && pCommonDataGrid[hi] < xmax) ++hi;
  if (hi <= lo) return;  // an empty window
  auto windowMean = [&](int i) {
    double sum = 0;
    for (int k = lo; k < hi; ++k) sum += ppACommonGridAbs[i][k];
    return static_cast<float>(sum / (hi - lo));
  };
  const int first = CTIMEORDER[1];
  const float reference = windowMean(first);
  pCommonRIBaseline[first] = 0;
  for (int k = 2; k <= NFILES; ++k) {
    const int i = CTIMEORDER[k];
    const float jitter = windowMean(i) - reference;
    pCommonRIBaseline[i] = jitter;
    for (int j = 1; j <= NDAT[i]; ++j) ppAData[i][j] -= jitter;
    if (bNewCommonData)
      for (int c = 1; c <= nCommonGrid; ++c) ppACommonGridAbs[i][c] -= jitter;
  }
  UpdateDataMF(true);
}
