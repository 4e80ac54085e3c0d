// Single-speed eliminations of the linear parameters: loading concentrations (non-negative
// amplitudes of the unit component signals), one baseline offset, time-invariant noise TI(i)
// and radially-invariant noise RI(f). Each is linear least squares over the fitted points:
// the noise terms are removed by centring data and signals with their scan, grid-point or total
// averages, the amplitudes solved from the small normal system by NNLS, and the noise then
// taken from residual averages.
// Departure: the centred data are read through the stored averages rather than made in place,
// so the common-grid data are left exactly as they were (see averages.cpp).
#include "evaluation/noise_support.h"

using namespace noise;

void CExperiment::OptimizeBaseline() {
  ClearTI(*this);
  xBaseline = AveragePpARes();
  AddBaseline();
}

void CExperiment::OptimizeConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeTotalLammAvgs(ncomps, compindx);
  const float beta = xBaseline;
  BuildNormalSystem(
      *this, ncomps, Region::Fitted,
      [&](int f, int i) { return static_cast<double>(ppACommonGridAbs[f][i]) - beta; },
      [&](int k, int f, int i) { return pppACommonLammFitData[compindx[k]][f][i]; }, xpamatrix,
      xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  MakeConcsToC1Fractions();
  ClearTI(*this);
  ProjectToMakeNewPpAFit();
  AddBaseline();
}

void CExperiment::OptimizeBaselineAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeTotalLammAvgs(ncomps, compindx);
  // Any constant centres the data: the centred signals sum to 0 over the fitted points.
  double ybar = 0;
  for (int f = 1; f <= NFILES; ++f) ybar += pCommonScanAvgData[f];
  if (NFILES > 0) ybar /= NFILES;
  BuildNormalSystem(
      *this, ncomps, Region::Fitted, [&](int f, int i) { return ppACommonGridAbs[f][i] - ybar; },
      [&](int k, int f, int i) {
        const int c = compindx[k];
        return static_cast<double>(pppACommonLammFitData[c][f][i]) - xpLammAvgs[c];
      },
      xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  MakeConcsToC1Fractions();
  ClearTI(*this);
  ProjectToMakeNewPpAFit();
  // The offset is taken on the data radii after the projection, with the data weights.
  xBaseline = AveragePpARes();
  AddBaseline();
}

void CExperiment::OptimizeRINoise() {
  xBaseline = 0;
  ClearTI(*this);
  AverageResLocToRIBaseline();
  ProjectToMakeNewPpAFit();
  AddRIToFit(*this);
}

void CExperiment::OptimizeRIDNoiseAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  BuildNormalSystem(
      *this, ncomps, Region::Fitted,
      [&](int f, int i) {
        return static_cast<double>(ppACommonGridAbs[f][i]) - pCommonScanAvgData[f];
      },
      [&](int k, int f, int i) {
        const int c = compindx[k];
        return static_cast<double>(pppACommonLammFitData[c][f][i]) - ppACommonLammFitScanAvg[c][f];
      },
      xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  ClearTI(*this);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  AverageResLocToRIBaseline();
  MakeConcsToC1Fractions();
  MakeCommonDataAvgs();
  xBaseline = 0;
  ProjectToMakeNewPpAFit();
  AddRIToFit(*this);
}

void CExperiment::OptimizeTimeIDNoise() {
  MakeCommonDataAvgs();
  GridMeanResidualToTI(*this, ExistingTerms(), false);
  ProjectToMakeNewPpAFit();
  xBaseline = 0;
}

void CExperiment::OptimizeTimeIDNoiseAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeLammFitAvgs(ncomps, compindx);
  MakeCommonDataAvgs();
  BuildNormalSystem(
      *this, ncomps, Region::Common,
      [&](int f, int i) { return static_cast<double>(ppACommonGridAbs[f][i]) - pCommonAvgData[i]; },
      [&](int k, int f, int i) {
        const int c = compindx[k];
        return static_cast<double>(pppACommonLammFitData[c][f][i]) - ppACommonLammFitAvg[c][i];
      },
      xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  MakeConcsToC1Fractions();
  AverageResLocToTIBaseline(ncomps, compindx, xpbmatrix);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  xBaseline = 0;
  ProjectToMakeNewPpAFit();
}

void CExperiment::OptimizeTimeIDRIDNoise() {
  MapComps();
  // The amplitudes the signals were computed with; normalising and rescaling by them leaves
  // the signals at their evaluated scale.
  float a[kNoiseComponents + 1] = {};
  for (int k = 1; k <= ncomps; ++k) a[k] = CarriedAmplitude(compindx[k]);
  NormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  GridMeanResidualToTI(*this, MappedTerms(ncomps, compindx, a), true);
  RescaleLammFits(ncomps, compindx, a);
  AverageResLocToRIBaseline();
  MakeCommonDataAvgs();
  xBaseline = 0;
  ProjectToMakeNewPpAFit();
  AddRIToFit(*this);
}

void CExperiment::OptimizeTimeIDRIDNoiseAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  MakeGridAverages(*this, ncomps, compindx, true);
  BuildNormalSystem(
      *this, ncomps, Region::Common,
      [&](int f, int i) {
        return static_cast<double>(ppACommonGridAbs[f][i]) - pCommonScanAvgData[f] -
               pCommonAvgData[i];
      },
      [&](int k, int f, int i) {
        const int c = compindx[k];
        return static_cast<double>(pppACommonLammFitData[c][f][i]) -
               ppACommonLammFitScanAvg[c][f] - ppACommonLammFitAvg[c][i];
      },
      xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  GridMeanResidualToTI(*this, MappedTerms(ncomps, compindx, xpbmatrix), true);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  AverageResLocToRIBaseline();
  MakeConcsToC1Fractions();
  MakeCommonDataAvgs();
  xBaseline = 0;
  ProjectToMakeNewPpAFit();
  AddRIToFit(*this);
}
