// The final fit: the common-grid model (TI plus the existing components' signals) carried to
// each scan's radii by linear interpolation, with RI or the baseline offset added; and the
// weighted mean residual on the data radii that the baseline offset is taken from.
//
// A scan onto which the common grid cannot be carried gets a fit of 0, so that it keeps no fit
// of an earlier evaluation and gets no signals added from stale scratch; the exclusion mask is
// never read past its end.
#include <vector>

#include "evaluation/noise_support.h"
#include "numeric/regrid.h"

namespace noise {
namespace {

// Scan f lies on the grid's own radii, where the interpolation would give the grid values back:
// the same points, and enough of them for the interpolation to map at all.
bool OnTheGrid(const CExperiment& x, int f) {
  const int n = x.nCommonGrid;
  if (x.NDAT[f] != n || n < 9) return false;
  const float* r = x.ppRData[f];
  return r == x.pCommonDataGrid || std::equal(r + 1, r + n + 1, x.pCommonDataGrid + 1);
}

}  // namespace

void ProjectFit(CExperiment& x, float* const* tiPerScan) {
  const Terms e = ExistingTerms();
  // The model on the grid, carried in one interpolation: the map is linear, so this is the sum
  // of TI and the signals carried one by one.
  std::vector<float> model(static_cast<size_t>(std::max(x.nCommonGrid, 0)) + 1);
  for (int f = 1; f <= x.NFILES; ++f) {
    float* fit = x.ppAFit[f];
    if (!fit) continue;
    const int n = x.NDAT[f];
    const float* ti = tiPerScan ? tiPerScan[f] : x.pCommonTIBaseline;
    // On the grid the model is the fit itself.
    const bool onGrid = OnTheGrid(x, f);
    float* out = onGrid ? fit : model.data();
    // TI, then each signal added over the whole row: per point the same sums in the same order.
    std::copy(ti + 1, ti + std::max(x.nCommonGrid, 0) + 1, out + 1);
    for (int k = 1; k <= e.n; ++k) AddRow(out, x.pppACommonLammFitData[e.c[k]][f], 1, x.nCommonGrid);
    if (!onGrid && !O1LinearMapToNewGrid(n, x.ppRData[f], fit, x.nCommonGrid, x.pCommonDataGrid,
                                         model.data()))
      std::fill(fit + 1, fit + n + 1, 0.0f);
  }
}

void ClearTI(CExperiment& x) { std::fill(x.pCommonTIBaseline + 1, x.pCommonTIBaseline + x.nCommonGrid + 1, 0.0f); }

void AddRIToFit(CExperiment& x) {
  for (int f = 1; f <= x.NFILES; ++f) {
    if (x.ppAFit[f]) AddToRow(x.ppAFit[f], 1, x.NDAT[f], x.pCommonRIBaseline[f]);
  }
}

void FitWithRI(CExperiment& x, float* const* tiPerScan) {
  x.xBaseline = 0;
  ProjectFit(x, tiPerScan);
  AddRIToFit(x);
}

}  // namespace noise

using namespace noise;

void CExperiment::ProjectToMakeNewPpAFit() { ProjectFit(*this, nullptr); }

void CExperiment::AddBaseline() {
  for (int f = 1; f <= NFILES; ++f) {
    if (!ppAFit[f]) continue;
    for (int j = 1; j <= NDAT[f]; ++j) ppAFit[f][j] += xBaseline;
  }
}

float CExperiment::AveragePpARes() {
  const bool excluding = nNumberExcludedIsothermDataPoints != 0;
  const int maskLength = NDAT ? NDAT[1] : 0;  // the mask runs over the first data set's points
  const bool weighted = bWeightWithDataConfidenceLimit && DataConfidenceLimitAverage != 0 &&
                        ppADataConfidenceLimitUp && ppADataConfidenceLimitDown;
  double sumW = 0, sumR = 0;
  for (int f = 1; f <= NFILES; ++f) {
    if (!ppAData[f] || !ppAFit[f]) continue;
    const bool limits = weighted && ppADataConfidenceLimitUp[f] && ppADataConfidenceLimitDown[f];
    for (int j = std::max(pFitLeftLimInd[f], 1); j <= std::min(pFitRightLimInd[f], NDAT[f]); ++j) {
      if (excluding &&
          !(piMaskExcludedIsothermDataPoints && j <= maskLength && piMaskExcludedIsothermDataPoints[j] == 1))
        continue;
      const double r = static_cast<double>(ppAData[f][j]) - ppAFit[f][j];
      double w = 1;
      if (limits) {
        const double d = r < 0 ? ppADataConfidenceLimitUp[f][j] - ppAData[f][j]
                               : ppAData[f][j] - ppADataConfidenceLimitDown[f][j];
        if (d != 0) w = DataConfidenceLimitAverage / d;
      }
      sumW += w * w;
      sumR += w * w * r;
    }
  }
  return sumW != 0 ? static_cast<float>(sumR / sumW) : 0.0f;
}
