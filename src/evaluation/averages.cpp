// Averages of the common-grid data and component signals: per scan over its fitted range, per
// grid point over the scans in which it is fitted, over all fitted points; the scan centring;
// and the noise estimates taken from residual averages. Sums run in double.
//
// Departure: the eliminations never centre the common-grid data in place; they read the
// centred values through the stored scan averages instead (noise_support.h), so the data stay
// bit for bit as they were. SubtractScanAverages and AddScanAverages remain for the callers that
// want the centred arrays themselves.
#include "evaluation/noise_support.h"

namespace noise {
namespace {

// Mean over P(i) of a row table's entry i, each scan shifted by offset[f] when given.
float GridMean(const CExperiment& x, float* const* rows, const float* offset, int i) {
  const Range p = Positions(x, i);
  if (p.empty()) return 0.0f;
  double sum = 0;
  for (int j = p.lo; j <= p.hi; ++j) {
    const int f = x.CTIMEORDER[j];
    sum += rows[f][i] - (offset ? offset[f] : 0.0f);
  }
  return static_cast<float>(sum / p.size());
}

// Mean of a row over scan f's fitted range; 0 when the range is empty.
float ScanMean(const CExperiment& x, const float* row, int f) {
  const Range r = ScanRange(x, f);
  if (r.empty()) return 0.0f;
  double sum = 0;
  for (int i = r.lo; i <= r.hi; ++i) sum += row[i];
  return static_cast<float>(sum / r.size());
}

}  // namespace

void MakeGridAverages(CExperiment& x, int nc, const int* cindx, bool scanCentred) {
  for (int i = 1; i <= x.nCommonGrid; ++i)
    x.pCommonAvgData[i] =
        GridMean(x, x.ppACommonGridAbs, scanCentred ? x.pCommonScanAvgData : nullptr, i);
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int i = 1; i <= x.nCommonGrid; ++i)
      x.ppACommonLammFitAvg[c][i] = GridMean(x, x.pppACommonLammFitData[c],
                                             scanCentred ? x.ppACommonLammFitScanAvg[c] : nullptr, i);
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
  for (int i = 1; i <= x.nCommonGrid; ++i) {
    const Range p = Positions(x, i);
    if (p.empty()) {
      x.pCommonTIBaseline[i] = 0;
      continue;
    }
    double sum = 0;
    for (int j = p.lo; j <= p.hi; ++j) {
      const int f = x.CTIMEORDER[j];
      double r = x.ppACommonGridAbs[f][i] - (scanCentred ? x.pCommonScanAvgData[f] : 0.0f);
      for (int k = 1; k <= t.n; ++k) {
        const int c = t.c[k];
        r -= t.a[k] * (x.pppACommonLammFitData[c][f][i] -
                       (scanCentred ? x.ppACommonLammFitScanAvg[c][f] : 0.0f));
      }
      sum += r;
    }
    x.pCommonTIBaseline[i] = static_cast<float>(sum / p.size());
  }
}

}  // namespace noise

using namespace noise;

void CExperiment::MakeCommonDataAvgs() {
  if (!ppACommonGridAbs || !pCommonAvgData || !iCommonGridLeftLimIndVEC ||
      !iCommonGridScanMinIndVEC || !CTIMEORDER)
    return;
  double total = 0;
  long count = 0;
  for (int f = 1; f <= NFILES; ++f) {
    if (!ppACommonGridAbs[f]) return;  // common data not made yet
    const Range r = ScanRange(*this, f);
    for (int i = r.lo; i <= r.hi; ++i) total += ppACommonGridAbs[f][i];
    count += r.size();
  }
  fFitAbsTotal = static_cast<float>(total);
  nFitTotal = static_cast<float>(count);
  for (int i = 1; i <= nCommonGrid; ++i) pCommonAvgData[i] = GridMean(*this, ppACommonGridAbs, nullptr, i);
}

void CExperiment::MakeScanAverages(int nc, int* cindx) {
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= NFILES; ++f)
      ppACommonLammFitScanAvg[c][f] = ScanMean(*this, pppACommonLammFitData[c][f], f);
  }
  for (int f = 1; f <= NFILES; ++f) pCommonScanAvgData[f] = ScanMean(*this, ppACommonGridAbs[f], f);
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
    for (int i = 1; i <= nCommonGrid; ++i)
      ppACommonLammFitAvg[c][i] = GridMean(*this, pppACommonLammFitData[c], nullptr, i);
  }
}

// Departure: without fitted points (n_V = 0) the total averages are 0.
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
