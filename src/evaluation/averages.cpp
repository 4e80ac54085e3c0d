// Averages of the common-grid data and component signals: per scan over its fitted range, per
// grid point over the scans in which it is fitted, over all fitted points; the scan centring;
// and the noise estimates taken from residual averages. Sums run in double.
//
// The eliminations never centre the common-grid data in place; they read the centred values
// through the stored scan averages (noise_support.h), so the data stay bit for bit as they were.
// SubtractScanAverages and AddScanAverages serve the callers that want the centred arrays
// themselves.
#include <vector>

#include "evaluation/noise_support.h"
#include "numeric/debug_check.h"

namespace noise {
namespace {

// Means of M rows over scan f's fitted range into out[k] (0 when the range is empty), side by
// side: each sum in the order of its own points. M fixed at compile time keeps the sums in
// registers.
template <int M>
void ScanMeansOf(const Range& r, const float* const* rows, float* out) {
  double sum[M] = {};
  for (int i = r.lo; i <= r.hi; ++i)
#pragma GCC unroll 5
    for (int k = 0; k < M; ++k) sum[k] += rows[k][i];
  for (int k = 0; k < M; ++k) out[k] = r.empty() ? 0.0f : static_cast<float>(sum[k] / r.size());
}
// count: the components and the data, 1 .. kNoiseComponents + 1 (the caller checks).
void ScanMeans(const CExperiment& x, int f, const float* const* rows, int count, float* out) {
  static_assert(kNoiseComponents + 1 == 5, "one case per count");
  const Range r = ScanRange(x, f);
  switch (count) {
    case 1: return ScanMeansOf<1>(r, rows, out);
    case 2: return ScanMeansOf<2>(r, rows, out);
    case 3: return ScanMeansOf<3>(r, rows, out);
    case 4: return ScanMeansOf<4>(r, rows, out);
    case 5: return ScanMeansOf<5>(r, rows, out);
    default: __builtin_unreachable();
  }
}

}  // namespace

void MakeGridAverages(CExperiment& x, int nc, const int* cindx, bool scanCentred) {
  GridMeans(x, x.ppACommonGridAbs, scanCentred ? x.pCommonScanAvgData : nullptr, x.pCommonAvgData);
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    GridMeans(x, x.pppACommonLammFitData[c], scanCentred ? x.ppACommonLammFitScanAvg[c] : nullptr,
              x.ppACommonLammFitAvg[c]);
  }
}

void ShiftByScanAverages(CExperiment& x, int nc, const int* cindx, int sign) {
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= x.NFILES; ++f)
      for (int i = 1; i <= x.nCommonGrid; ++i)
        x.pppACommonLammFitData[c][f][i] += sign * x.ppACommonLammFitScanAvg[c][f];
  }
  for (int f = 1; f <= x.NFILES; ++f)
    for (int i = 1; i <= x.nCommonGrid; ++i) x.ppACommonGridAbs[f][i] += sign * x.pCommonScanAvgData[f];
}

void GridMeanResidualToTI(CExperiment& x, const Terms& t, bool scanCentred) {
  thread_local std::vector<double> sums;
  SumOverPositions(
      x,
      [&x, &t, scanCentred](int f) {
        struct Row {
          const float* y;
          float ys;
          int n;
          const float* l[kNoiseComponents + 1];
          float ls[kNoiseComponents + 1];
          double a[kNoiseComponents + 1];
          double operator()(int i) const {
            double r = y[i] - ys;
            for (int k = 1; k <= n; ++k) r -= a[k] * (l[k][i] - ls[k]);
            return r;
          }
        } row{x.ppACommonGridAbs[f], scanCentred ? x.pCommonScanAvgData[f] : 0.0f, t.n, {}, {}, {}};
        for (int k = 1; k <= t.n; ++k) {
          const int c = t.c[k];
          row.l[k] = x.pppACommonLammFitData[c][f];
          row.ls[k] = scanCentred ? x.ppACommonLammFitScanAvg[c][f] : 0.0f;
          row.a[k] = t.a[k];
        }
        return row;
      },
      sums);
  for (int i = 1; i <= x.nCommonGrid; ++i) {
    const Range p = Positions(x, i);
    x.pCommonTIBaseline[i] = p.empty() ? 0.0f : static_cast<float>(sums[i] / p.size());
  }
}

}  // namespace noise

using namespace noise;

void CExperiment::MakeScanAverages(int nc, int* cindx) {
  // The mapped components (MapComps) fill at most the kNoiseComponents slots.
  VELCARO_CHECK(nc >= 0 && nc <= kNoiseComponents);
  for (int f = 1; f <= NFILES; ++f) {
    // The components' rows and the data's, side by side.
    const float* rows[kNoiseComponents + 1];
    float means[kNoiseComponents + 1];
    for (int k = 1; k <= nc; ++k) rows[k - 1] = pppACommonLammFitData[cindx[k]][f];
    rows[nc] = ppACommonGridAbs[f];
    ScanMeans(*this, f, rows, nc + 1, means);
    for (int k = 1; k <= nc; ++k) ppACommonLammFitScanAvg[cindx[k]][f] = means[k - 1];
    pCommonScanAvgData[f] = means[nc];
  }
}

void CExperiment::SubtractScanAverages(int nc, int* cindx) {
  MakeScanAverages(nc, cindx);
  ShiftByScanAverages(*this, nc, cindx, -1);
  MakeCommonDataAvgs();
}

void CExperiment::AddScanAverages(int nc, int* cindx) {
  ShiftByScanAverages(*this, nc, cindx, +1);
  MakeCommonDataAvgs();
}

void CExperiment::MakeLammFitAvgs(int nc, int* cindx) {
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    GridMeans(*this, pppACommonLammFitData[c], nullptr, ppACommonLammFitAvg[c]);
  }
}

// Without fitted points (n_V = 0) the total averages are 0.
void CExperiment::MakeTotalLammAvgs(int nc, int* cindx) {
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    double sum = 0;
    for (int f = 1; f <= NFILES; ++f) {
      const Range r = ScanRange(*this, f);
      for (int i = r.lo; i <= r.hi; ++i) sum += pppACommonLammFitData[c][f][i];
    }
    xpLammAvgs[c] = nFitTotal > 0 ? static_cast<float>(sum / nFitTotal) : 0.0f;
  }
}

void CExperiment::AverageResLocToTIBaseline(int nc, int* cindx, float* newconcs) {
  GridMeanResidualToTI(*this, MappedTerms(nc, cindx, newconcs), false);
}

void CExperiment::AverageResLocToRIBaseline() {
  ScanMeanResidualToRI(*this, [this](int f) { return ScanRange(*this, f); }, false);
}
