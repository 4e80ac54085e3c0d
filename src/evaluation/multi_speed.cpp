// Multi-speed equilibrium eliminations: as the single-speed ones, but every scan has its own
// amplitude for each component. Alone or with RI the scans are independent and each solves its
// own small system; with a shared offset or TI the amplitudes of all scans are solved jointly
// (joint_system.cpp). All scans are fitted over the common range.
#include "evaluation/frame.h"

using namespace noise;

namespace noise {

// Takes TI at each common point as the mean over scans of data minus amplitude times signal, so
// residuals of 0.02 and 0.04 give 0.03. The amplitudes must match the signals as they stand:
// solved ones go with unit signals, 1 with signals that carry their own. Centring reads the stored
// scan averages, which must have been made from these same signals.
void FrameResidualToTI(CExperiment& x, const Frame& fr, int nc, const int* cindx,
                       ScanAmplitudes a, bool scanCentred) {
  const int S = x.NFILES;
  for (int u = 1; u <= x.nCommonGrid; ++u) {
    double sum = 0;
    for (int f = 1; f <= S; ++f) {
      const int j = fr.ReadIndex(f, u);
      double r = static_cast<double>(x.ppACommonGridAbs[f][j]) - (scanCentred ? x.pCommonScanAvgData[f] : 0.0f);
      for (int k = 1; k <= nc; ++k) {
        // Amplitudes are indexed by map position k, signals by component number c; mixing the two
        // fails as soon as an absent component leaves a gap.
        const int c = cindx[k];
        r -= static_cast<double>(a[f][k]) *
             (x.pppACommonLammFitData[c][f][j] - (scanCentred ? x.ppACommonLammFitScanAvg[c][f] : 0.0f));
      }
      sum += r;
    }
    x.pCommonTIBaseline[u] = S > 0 ? static_cast<float>(sum / S) : 0.0f;
  }
}

}  // namespace noise

namespace {

// Per-scan systems: each scan's amplitudes from its own normal system over the common range,
// with yt and lt the (centred) data and unit signals.
template <class YT, class LT>
void SolveEachScan(CExperiment& x, ScanAmplitudes a, YT yt, LT lt) {
  const Range r = CommonRange(x);
  for (int f = 1; f <= x.NFILES; ++f) {
    AccumulateNormalSystem(
        ncomps, f, f, [&](int) { return r; }, yt, lt, x.xpamatrix, x.xpbmatrix, true);
    SolveAmplitudes(x, x.xpamatrix, ncomps);
    // The solve leaves the amplitudes in xpbmatrix, and the next scan's sums overwrite them there,
    // so they are copied out now.
    for (int k = 1; k <= ncomps; ++k) a[f][k] = x.xpbmatrix[k];
  }
}

void StoreScanConcentrations(CExperiment& x, ScanAmplitudes a) {
  for (int f = 1; f <= x.NFILES; ++f)
    for (int k = 1; k <= ncomps; ++k) x.ppMultiLocalConcentrations[f][compindx[k]] = a[f][k];
}

}  // namespace

// Turns each scan's signal into a unit signal by dividing by that scan's own concentration: 0.2 at
// concentration 0.5 becomes 0.4. A zero concentration gives a zero signal instead of a division by
// zero. The concentrations must still be amplitudes here, not yet C1 fractions.
void CExperiment::MultiEqNormalizeLammFits(int nc, int* cindx) {
  if (!SpeciesModel()) return;
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= NFILES; ++f) {
      const float s = ppMultiLocalConcentrations[f][c];
      for (int i = 1; i <= nCommonGrid; ++i)
        pppACommonLammFitData[c][f][i] = s != 0 ? pppACommonLammFitData[c][f][i] / s : 0.0f;
    }
  }
}

// Undoes the normalization with the new amplitudes, given by map position, and records them as
// concentrations. A unit signal of 0.4 at amplitude 0.6 becomes 0.24. Outside the species model
// both signals and concentrations stay untouched.
void CExperiment::MultiEqRescaleLammFits(int nc, int* cindx, float** newconcs) {
  if (!SpeciesModel()) return;
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= NFILES; ++f) {
      for (int i = 1; i <= nCommonGrid; ++i) pppACommonLammFitData[c][f][i] *= newconcs[f][k];
      ppMultiLocalConcentrations[f][c] = newconcs[f][k];
    }
  }
}

// Without existing components nothing changes (there is no first component).
void CExperiment::MultiEqMakeConcsToC1Fractions() {
  if (!SpeciesModel()) return;
  const int first = FirstExisting();
  if (first == 0) return;
  CheckSpeciesWriteThread();
  FirstExistCompo() = first;
  // Each scan is converted by its own total: amplitudes 0.6 and 0.2 of components 1 and 2 become
  // 0.8 and 0.25. Dividing signals by these entries afterwards would no longer give unit signals.
  for (int f = 1; f <= NFILES; ++f) ToC1Fractions(ppMultiLocalConcentrations[f], first);
}

void CExperiment::MultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs) {
  FrameResidualToTI(*this, PlainFrame(*this), nc, cindx, newconcs, false);
}

void CExperiment::MultiEqAddBaseline() { AddBaseline(); }
void CExperiment::MultiEqOptimizeBaseline() { OptimizeBaseline(); }
void CExperiment::MultiEQOptimizeTimeIDNoise() { OptimizeTimeIDNoise(); }

void CExperiment::MultiEqOptimizeConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  // The offset is held fixed here: it is taken off the data before the solve and added back to the
  // fit by AddBaseline at the end.
  SolveEachScan(*this, a, CentredData(*this, {.constant = xBaseline}),
                CentredSignal(*this, compindx, {}));
  MultiEqRescaleLammFits(ncomps, compindx, a);
  MultiEqMakeConcsToC1Fractions();
  ClearTI(*this);
  ProjectToMakeNewPpAFit();
  AddBaseline();
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEqOptimizeBaselineAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  // One offset shared by all scans couples their amplitudes, so they cannot be solved scan by
  // scan.
  SolveJointAmplitudes(*this, PlainFrame(*this), ncomps, compindx, JointCentring::Baseline, false, a);
  MultiEqRescaleLammFits(ncomps, compindx, a);
  MultiEqMakeConcsToC1Fractions();
  ClearTI(*this);
  ProjectToMakeNewPpAFit();
  // The offset is the mean residual of the fit just projected, so it has to be taken after the
  // rescaled signals are in that fit and before the offset itself is added.
  xBaseline = AveragePpARes();
  AddBaseline();
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQOptimizeRIDNoise() {
  MapComps();
  MakeCommonDataAvgs();
  AverageResLocToRIBaseline();
  // FitWithRI projects TI along with the signals, so a TI left from an earlier elimination would
  // otherwise enter this fit.
  ClearTI(*this);
  FitWithRI(*this);
}

void CExperiment::MultiEqOptimizeRIDNoiseAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  // The averages must come from the unit signals, hence after the normalization; centring unit
  // signals with averages of scaled ones would not bring their mean to zero.
  MakeScanAverages(ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  // Subtracting its mean from each scan removes RI(f), a constant within the scan, so the
  // amplitudes can be solved before RI is known.
  const Centring scan{.scan = true};
  SolveEachScan(*this, a, CentredData(*this, scan), CentredSignal(*this, compindx, scan));
  StoreScanConcentrations(*this, a);
  ClearTI(*this);
  MakeCommonDataAvgs();
  MultiEqRescaleLammFits(ncomps, compindx, a);
  AverageResLocToRIBaseline();
  MultiEqMakeConcsToC1Fractions();
  FitWithRI(*this);
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQOptimizeTimeIDRIDNoise() {
  MapComps();
  MakeScanAverages(ncomps, compindx);
  // The concentrations are not fitted here, so the signals are not normalized and enter the
  // residual at amplitude 1.
  ScanAmplitudes a = MakeScanAmplitudes(*this, 1.0f);
  // TI comes first, from scan-centred residuals in which a constant per scan has dropped out.
  FrameResidualToTI(*this, PlainFrame(*this), ncomps, compindx, a, true);
  MakeCommonDataAvgs();
  AverageResLocToRIBaseline();
  FitWithRI(*this);
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQOptimizeTimeIDNoiseAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  MakeCommonDataAvgs();
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  SolveJointAmplitudes(*this, PlainFrame(*this), ncomps, compindx, JointCentring::TimeInvariant,
                       false, a);
  // Must precede the rescaling: the residual multiplies unit signals by the new amplitudes, and
  // rescaled signals would count them twice.
  MultiEqAverageResLocToTIBaseline(ncomps, compindx, a);
  MultiEqRescaleLammFits(ncomps, compindx, a);
  MultiEqMakeConcsToC1Fractions();
  // TI is the mean of the uncentred residual and so already holds any constant offset.
  xBaseline = 0;
  ProjectToMakeNewPpAFit();
  ReleaseScanAmplitudes(*this);
}

void CExperiment::MultiEQOptimizeTimeIDRIDNoiseAndConcs() {
  MapComps();
  MultiEqNormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  ScanAmplitudes a = MakeScanAmplitudes(*this, 0.0f);
  SolveJointAmplitudes(*this, PlainFrame(*this), ncomps, compindx, JointCentring::TimeInvariant,
                       true, a);
  // Signals, their stored averages and the amplitudes still belong together at this point;
  // rescaling changes the signals but not the averages.
  FrameResidualToTI(*this, PlainFrame(*this), ncomps, compindx, a, true);
  MakeCommonDataAvgs();
  MultiEqRescaleLammFits(ncomps, compindx, a);
  AverageResLocToRIBaseline();
  MultiEqMakeConcsToC1Fractions();
  FitWithRI(*this);
  ReleaseScanAmplitudes(*this);
}
