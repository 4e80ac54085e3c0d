// Multi-speed TI under rotor stretch: the cell and its optical noise pattern move outward at
// higher speeds, so TI is a function of the reference point u of the scan at the lowest speed,
// seen in scan f at grid point u + sigma_f (frame.h). Averages, centring and the joint system
// run in that frame; the fit of each scan is built from its own shifted TI.
// The fitted reference points end at N - sigma_max, so every shifted range stays on the grid:
// where the common range ends fewer than sigma_max points before the grid's end, the shifted
// ranges would otherwise read past it.
#include "evaluation/frame.h"

using namespace noise;

namespace noise {

void MakePerScanTI(CExperiment& x, const Frame& fr) {
  if (!x.ppTIBaselines) return;
  for (int f = 1; f <= x.NFILES; ++f) {
    const int s = fr.Shift(f);
    for (int j = 1; j <= x.nCommonGrid; ++j)
      x.ppTIBaselines[f][j] = j <= s ? x.pCommonTIBaseline[j] : x.pCommonTIBaseline[j - s];
  }
}

void MakeShiftedScanAverages(CExperiment& x, const Frame& fr, int nc, const int* cindx) {
  auto mean = [&](const float* row, int f) {
    const Range r = fr.Shifted(f);
    if (r.empty()) return 0.0f;
    double sum = 0;
    for (int j = r.lo; j <= r.hi; ++j) sum += row[j];
    return static_cast<float>(sum / r.size());
  };
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= x.NFILES; ++f)
      x.ppACommonLammFitScanAvg[c][f] = mean(x.pppACommonLammFitData[c][f], f);
  }
  for (int f = 1; f <= x.NFILES; ++f) x.pCommonScanAvgData[f] = mean(x.ppACommonGridAbs[f], f);
}

}  // namespace noise

void CExperiment::StretchMakeCommonDataAvgs() {
  const Frame fr = StretchFrame(*this);
  for (int u = 1; u <= nCommonGrid; ++u) {
    double sum = 0;
    for (int f = 1; f <= NFILES; ++f) sum += ppACommonGridAbs[f][fr.ReadIndex(f, u)];
    pCommonAvgData[u] = NFILES > 0 ? static_cast<float>(sum / NFILES) : 0.0f;
  }
  long count = 0;
  for (int f = 1; f <= NFILES; ++f) count += ScanRange(*this, f).size();
  nFitTotal = static_cast<float>(count);
}

// No caller in the program: the scan centring of the stretch frame.
void CExperiment::StretchSubtractScanAverages(int nc, int* cindx) {
  MakeShiftedScanAverages(*this, StretchFrame(*this), nc, cindx);
  ShiftByScanAverages(*this, nc, cindx, -1);
  StretchMakeCommonDataAvgs();
}

void CExperiment::StretchMultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs) {
  const Frame fr = StretchFrame(*this);
  FrameResidualToTI(*this, fr, nc, cindx, newconcs, false);
  MakePerScanTI(*this, fr);
}

void CExperiment::StretchAverageResLocToRIBaseline() {
  const Frame fr = StretchFrame(*this);
  ScanMeanResidualToRI(*this, [&fr](int f) { return fr.Shifted(f); }, false);
}

void CExperiment::StretchProjectToMakeNewPpAFit() { ProjectFit(*this, ppTIBaselines); }

void CExperiment::StretchOptimizeTimeIDNoise() {
  const Frame fr = StretchFrame(*this);
  const Terms e = ExistingTerms();
  for (int u = 1; u <= nCommonGrid; ++u) {
    double sum = 0;
    for (int f = 1; f <= NFILES; ++f)
      for (int k = 1; k <= e.n; ++k) sum += pppACommonLammFitData[e.c[k]][f][fr.ReadIndex(f, u)];
    pCommonTIBaseline[u] =
        static_cast<float>(pCommonAvgData[u] - (NFILES > 0 ? sum / NFILES : 0.0));
  }
  MakePerScanTI(*this, fr);
  StretchProjectToMakeNewPpAFit();
  xBaseline = 0;
}

void CExperiment::MultiEQStretchOptimizeTimeIDNoise() {
  StretchMakeCommonDataAvgs();
  StretchOptimizeTimeIDNoise();
  MakeCommonDataAvgs();
}

void CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise() {
  MapComps();
  const Frame fr = StretchFrame(*this);
  MakeShiftedScanAverages(*this, fr, ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 1.0f);
  FrameResidualToTI(*this, fr, ncomps, compindx, a, true);
  MakePerScanTI(*this, fr);
  MakeCommonDataAvgs();
  StretchAverageResLocToRIBaseline();
  FitWithRI(*this, ppTIBaselines);
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  StretchMakeCommonDataAvgs();
  const Frame fr = StretchFrame(*this);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  SolveJointAmplitudes(*this, fr, ncomps, compindx, JointCentring::TimeInvariant, false, a);
  StretchMultiEqAverageResLocToTIBaseline(ncomps, compindx, a);
  MultiEqRescaleLammFits(ncomps, compindx, a);
  MultiEqMakeConcsToC1Fractions();
  xBaseline = 0;
  StretchProjectToMakeNewPpAFit();
  MakeCommonDataAvgs();
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  const Frame fr = StretchFrame(*this);
  MakeShiftedScanAverages(*this, fr, ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  SolveJointAmplitudes(*this, fr, ncomps, compindx, JointCentring::TimeInvariant, true, a);
  FrameResidualToTI(*this, fr, ncomps, compindx, a, true);
  MakePerScanTI(*this, fr);
  MakeCommonDataAvgs();
  MultiEqRescaleLammFits(ncomps, compindx, a);
  StretchAverageResLocToRIBaseline();
  MultiEqMakeConcsToC1Fractions();
  FitWithRI(*this, ppTIBaselines);
  ReleaseScanAmplitudes(*this);
}
