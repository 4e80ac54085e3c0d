// Averages of an experiment's common-grid data over the fitted points: the fitted ranges of the
// scans and grid points, the sums over the scans in which a point is fitted, and the means per
// point. Shared with the noise algebra of the evaluation (evaluation/noise_support.h).
#pragma once

#include <algorithm>
#include <vector>

#include "experiment/experiment.h"

namespace noise {

// An inclusive index range; empty when hi < lo.
struct Range {
  int lo = 1;
  int hi = 0;
  bool empty() const { return hi < lo; }
  int size() const { return hi < lo ? 0 : hi - lo + 1; }
};

// Fitted grid points of scan f, lo_f .. hi_f, kept inside the grid.
inline Range ScanRange(const CExperiment& x, int f) {
  return {std::max(x.iCommonGridLeftLimIndVEC[f], 1),
          std::min(x.iCommonGridRightLimIndVEC[f], x.nCommonGrid)};
}

// The fitted grid points common to all scans, lo .. hi, kept inside the grid.
inline Range CommonRange(const CExperiment& x) {
  return {std::max(x.iCommonGridLeftLimInd, 1), std::min(x.iCommonGridRightLimInd, x.nCommonGrid)};
}

// The time positions P(i) in which grid point i is fitted, kept inside 1 .. S.
inline Range Positions(const CExperiment& x, int i) {
  return {std::max(x.iCommonGridScanMinIndVEC[i], 1),
          std::min(x.iCommonGridScanMaxIndVEC[i], x.NFILES)};
}

// For every grid point i, the sum over its time positions P(i) of term(f)(i), the scans f taken
// in time order. The sums are formed scan after scan: each adds its terms in the order of its
// positions, and no point waits for another. sums[i] = +0 where P(i) is
// empty; +0 is added where j lies outside P(i), which leaves a sum unchanged bit for bit (a sum
// that starts at +0 never becomes -0).
template <class Term>
void SumOverPositions(const CExperiment& x, Term term, std::vector<double>& sums) {
  const int n = std::max(x.nCommonGrid, 0);
  sums.assign(static_cast<size_t>(n) + 1, 0.0);
  // P(i) of every point, and of each block of kBlock points the positions that all of them
  // share: there the block's terms are added without looking at each point, in vector steps.
  constexpr int kBlock = 8;
  const int blocks = n / kBlock;
  thread_local std::vector<int> lo, hi, blockLo, blockHi;
  lo.resize(static_cast<size_t>(n) + 1);
  hi.resize(static_cast<size_t>(n) + 1);
  blockLo.assign(static_cast<size_t>(blocks), 0);
  blockHi.assign(static_cast<size_t>(blocks), -1);
  int first = x.NFILES + 1, last = 0;
  for (int i = 1; i <= n; ++i) {
    const Range p = Positions(x, i);
    lo[i] = p.lo;
    hi[i] = p.hi;
    if (p.empty()) continue;
    first = std::min(first, p.lo);
    last = std::max(last, p.hi);
  }
  for (int b = 0; b < blocks; ++b) {
    const int i0 = 1 + b * kBlock;
    blockLo[b] = *std::max_element(&lo[i0], &lo[i0] + kBlock);
    blockHi[b] = *std::min_element(&hi[i0], &hi[i0] + kBlock);
  }
  for (int j = first; j <= last; ++j) {
    const auto row = term(x.CTIMEORDER[j]);
    int i = 1;
    for (int b = 0; b < blocks; ++b, i += kBlock) {
      if (blockLo[b] <= j && j <= blockHi[b]) {
#pragma GCC unroll 8
        for (int k = 0; k < kBlock; ++k) sums[i + k] += row(i + k);
      } else {
        for (int k = 0; k < kBlock; ++k)
          sums[i + k] += lo[i + k] <= j && j <= hi[i + k] ? row(i + k) : 0.0;
      }
    }
    for (; i <= n; ++i) sums[i] += lo[i] <= j && j <= hi[i] ? row(i) : 0.0;
  }
}

// Mean over P(i) of a row table's entry i, each scan shifted by offset[f] when given, for every
// grid point into out[i]; 0 where P(i) is empty.
void GridMeans(const CExperiment& x, float* const* rows, const float* offset, float* out);

}  // namespace noise
