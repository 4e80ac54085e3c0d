// The means per grid point over the scans in which it is fitted, and the common-grid data's
// averages (CExperiment::MakeCommonDataAvgs). Sums run in double.
#include "experiment/grid_averages.h"

namespace noise {

// Mean over P(i) of a row table's entry i, each scan shifted by offset[f] when given, for every
// grid point into out[i]; 0 where P(i) is empty.
void GridMeans(const CExperiment& x, float* const* rows, const float* offset, float* out) {
  thread_local std::vector<double> sums;
  SumOverPositions(
      x,
      [rows, offset](int f) {
        const float* r = rows[f];
        const float o = offset ? offset[f] : 0.0f;
        return [r, o](int i) { return static_cast<double>(r[i] - o); };
      },
      sums);
  for (int i = 1; i <= x.nCommonGrid; ++i) {
    const Range p = Positions(x, i);
    out[i] = p.empty() ? 0.0f : static_cast<float>(sums[i] / p.size());
  }
}

}  // namespace noise

void CExperiment::MakeCommonDataAvgs() {
  if (!ppACommonGridAbs || !pCommonAvgData || !iCommonGridLeftLimIndVEC ||
      !iCommonGridScanMinIndVEC || !CTIMEORDER)
    return;
  double total = 0;
  long count = 0;
  for (int f = 1; f <= NFILES; ++f) {
    if (!ppACommonGridAbs[f]) return;  // common data not made yet
    const noise::Range r = noise::ScanRange(*this, f);
    for (int i = r.lo; i <= r.hi; ++i) total += ppACommonGridAbs[f][i];
    count += r.size();
  }
  fFitAbsTotal = static_cast<float>(total);
  nFitTotal = static_cast<float>(count);
  noise::GridMeans(*this, ppACommonGridAbs, nullptr, pCommonAvgData);
}
