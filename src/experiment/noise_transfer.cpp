// Systematic noise between the fit and the raw data: subtracting moves the fitted time-invariant
// (TI, per radius) and radially-invariant (RI, per scan) noise out of the data and the fit into
// the cumulative arrays; restoring moves it back. Invariant: raw data as loaded = ppAData + the
// cumulative RI noise of the scan + the cumulative TI noise interpolated at the point's radius.
// TI noise is carried from the common grid onto each scan's radii by linear re-gridding.
#include <algorithm>
#include <vector>

#include "experiment/experiment.h"
#include "numeric/regrid.h"

namespace {

bool CanMoveNoise(const CExperiment& x) {
  const bool scans = x.ExperimentType == SEDVELOCITY || x.ExperimentType == SEDEQUILIBRIUM ||
                     x.ExperimentType == MULTISEDEQ;
  return scans && x.DataType != AUTOCORRELATIONFCT && x.NFILES > 0 && x.pCommonRIBaseline &&
         x.pCumCommonRIBaseline && x.pCommonTIBaseline && x.pCumCommonTIBaseline &&
         x.pCommonDataGrid && x.ppACommonGridAbs;
}

// Per-scan TI noise in use: the multi-speed rotor-stretch case keeps one row per scan.
bool PerScanTI(const CExperiment& x) {
  return x.ExperimentType == MULTISEDEQ && x.bCorrectRotorStretchTI && x.ppTIBaselines &&
         x.ppCumTIBaselines;
}

void RecomputeAverages(CExperiment& x) {
  const int n = x.NFILES, g = x.nCommonGrid;
  float total = 0;
  for (int k = 1; k <= g; ++k) {
    float sum = 0;
    for (int i = 1; i <= n; ++i) sum += x.ppACommonGridAbs[i][k];
    x.pCommonAvgData[k] = sum / static_cast<float>(n);
    total += x.pCommonAvgData[k];
  }
  for (int i = 1; i <= n; ++i) {
    float sum = 0;
    for (int k = 1; k <= g; ++k) sum += x.ppACommonGridAbs[i][k];
    if (x.pCommonScanAvgData) x.pCommonScanAvgData[i] = sum / static_cast<float>(g);
  }
  x.fFitAbsTotal = static_cast<float>(n) * total;
  x.nFitTotal = static_cast<float>(n) * static_cast<float>(g);
  x.MakeCommonDataAvgs();
}

// Moves the noise: subtract true takes the current noise out of the data into the cumulative
// arrays, false gives the cumulative noise back.
void MoveNoise(CExperiment& x, bool subtract) {
  if (!CanMoveNoise(x)) return;
  const int n = x.NFILES, g = x.nCommonGrid;
  const bool perScan = PerScanTI(x);
  const float sign = subtract ? -1.0f : 1.0f;

  if (!x.blocalFitRINoise) std::fill(x.pCommonRIBaseline + 1, x.pCommonRIBaseline + n + 1, 0.0f);
  if (!x.blocalFitTimeIndepNoise) {
    std::fill(x.pCommonTIBaseline + 1, x.pCommonTIBaseline + g + 1, 0.0f);
    if (x.ExperimentType == MULTISEDEQ && !x.bCorrectRotorStretchTI && x.ppTIBaselines)
      for (int i = 1; i <= n; ++i) std::fill(x.ppTIBaselines[i] + 1, x.ppTIBaselines[i] + g + 1, 0.0f);
  }

  // RI noise, scans in time order.
  for (int k = 1; k <= n; ++k) {
    const int i = x.CTIMEORDER[k];
    float& current = x.pCommonRIBaseline[i];
    float& cumulative = x.pCumCommonRIBaseline[i];
    const float amount = subtract ? current : cumulative;
    for (int j = 1; j <= x.NDAT[i]; ++j) {
      x.ppAData[i][j] += sign * amount;
      if (x.ppAFit && x.ppAFit[i]) x.ppAFit[i][j] += sign * amount;
    }
    if (x.bNewCommonData)
      for (int c = 1; c <= g; ++c) x.ppACommonGridAbs[i][c] += sign * amount;
    if (subtract) {
      cumulative += current;
      current = 0;
    } else {
      current += cumulative;
      cumulative = 0;
    }
  }
  RecomputeAverages(x);

  // TI noise, scans in storage order.
  for (int i = 1; i <= n; ++i) {
    const float* source = perScan ? (subtract ? x.ppTIBaselines[i] : x.ppCumTIBaselines[i])
                                  : (subtract ? x.pCommonTIBaseline : x.pCumCommonTIBaseline);
    std::vector<float> atRadii(static_cast<size_t>(x.NDAT[i]) + 1, 0.0f);
    O1LinearMapToNewGrid(x.NDAT[i], x.ppRData[i], atRadii.data(), g, x.pCommonDataGrid, source);
    for (int j = 1; j <= x.NDAT[i]; ++j) {
      x.ppAData[i][j] += sign * atRadii[static_cast<size_t>(j)];
      if (x.ppAFit && x.ppAFit[i]) x.ppAFit[i][j] += sign * atRadii[static_cast<size_t>(j)];
    }
    if (x.bNewCommonData)
      for (int c = 1; c <= g; ++c) x.ppACommonGridAbs[i][c] += sign * source[c];
  }
  auto move = [&](float* current, float* cumulative) {
    for (int c = 1; c <= g; ++c) {
      if (subtract) {
        cumulative[c] += current[c];
        current[c] = 0;
      } else {
        current[c] += cumulative[c];
        cumulative[c] = 0;
      }
    }
  };
  move(x.pCommonTIBaseline, x.pCumCommonTIBaseline);
  if (perScan)
    for (int i = 1; i <= n; ++i) move(x.ppTIBaselines[i], x.ppCumTIBaselines[i]);
  RecomputeAverages(x);

  if (x.MCDNormalEquationnmws > 0) x.MCDNormalEquationsNeedRecalc = true;
  x.bDataIsOriginal = !subtract;
}

}  // namespace

void CExperiment::SubtractTIRIfromRawData() { MoveNoise(*this, true); }

void CExperiment::RestoreTIRIToRawData() { MoveNoise(*this, false); }
