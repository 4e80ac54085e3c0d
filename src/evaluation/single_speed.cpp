// Single-speed eliminations of the linear parameters: loading concentrations (non-negative
// amplitudes of the unit component signals), one baseline offset, time-invariant noise TI(i)
// and radially-invariant noise RI(f). Each is linear least squares over the fitted points:
// the noise terms are removed by centring data and signals with their scan, grid-point or total
// averages, the amplitudes solved from the small normal system by NNLS, and the noise then
// taken from residual averages.
// The centred data are read through the stored averages, never made in place, so the
// common-grid data are left exactly as they were (see averages.cpp).
#include "evaluation/noise_support.h"

using namespace noise;

namespace noise {

void SolveTIAndAmplitudes(CExperiment& x, Region region) {
  MapComps();
  x.NormalizeLammFits(ncomps, compindx);
  x.MakeLammFitAvgs(ncomps, compindx);
  x.MakeCommonDataAvgs();
  const Centring grid{.grid = true};
  BuildNormalSystem(x, ncomps, region, CentredData(x, grid), CentredSignal(x, compindx, grid),
                    x.xpamatrix, x.xpbmatrix, true);
  SolveAmplitudes(x, x.xpamatrix, ncomps);
  StoreLocalConcentrations(x, ncomps, compindx, x.xpbmatrix);
  x.MakeConcsToC1Fractions();
  x.AverageResLocToTIBaseline(ncomps, compindx, x.xpbmatrix);
  x.RescaleLammFits(ncomps, compindx, x.xpbmatrix);
  x.xBaseline = 0;
  x.ProjectToMakeNewPpAFit();
}

}  // namespace noise

namespace {

// The amplitudes from the normal system built, the signals scaled by them, the concentrations
// stored in C1-fraction form, TI = 0 and the projection.
void AmplitudesWithoutTI(CExperiment& x) {
  SolveAmplitudes(x, x.xpamatrix, ncomps);
  x.RescaleLammFits(ncomps, compindx, x.xpbmatrix);
  StoreLocalConcentrations(x, ncomps, compindx, x.xpbmatrix);
  x.MakeConcsToC1Fractions();
  ClearTI(x);
  x.ProjectToMakeNewPpAFit();
}

}  // namespace

void CExperiment::OptimizeBaseline() {
  ClearTI(*this);
  xBaseline = AveragePpARes();
  AddBaseline();
}

void CExperiment::OptimizeConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeTotalLammAvgs(ncomps, compindx);
  BuildNormalSystem(*this, ncomps, Region::Fitted, CentredData(*this, {.constant = xBaseline}),
                    CentredSignal(*this, compindx, {}), xpamatrix, xpbmatrix, true);
  AmplitudesWithoutTI(*this);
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
  BuildNormalSystem(*this, ncomps, Region::Fitted, CentredData(*this, {.constant = ybar}),
                    CentredSignal(*this, compindx, {.total = true}), xpamatrix, xpbmatrix, true);
  AmplitudesWithoutTI(*this);
  // The offset is taken on the data radii after the projection, with the data weights.
  xBaseline = AveragePpARes();
  AddBaseline();
}

void CExperiment::OptimizeRINoise() {
  ClearTI(*this);
  AverageResLocToRIBaseline();
  FitWithRI(*this);
}

void CExperiment::OptimizeRIDNoiseAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  const Centring scan{.scan = true};
  BuildNormalSystem(*this, ncomps, Region::Fitted, CentredData(*this, scan),
                    CentredSignal(*this, compindx, scan), xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  ClearTI(*this);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  AverageResLocToRIBaseline();
  MakeConcsToC1Fractions();
  MakeCommonDataAvgs();
  FitWithRI(*this);
}

void CExperiment::OptimizeTimeIDNoise() {
  MakeCommonDataAvgs();
  GridMeanResidualToTI(*this, ExistingTerms(), false);
  ProjectToMakeNewPpAFit();
  xBaseline = 0;
}

void CExperiment::OptimizeTimeIDNoiseAndConcs() { SolveTIAndAmplitudes(*this, Region::Common); }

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
  FitWithRI(*this);
}

void CExperiment::OptimizeTimeIDRIDNoiseAndConcs() {
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeScanAverages(ncomps, compindx);
  MakeGridAverages(*this, ncomps, compindx, true);
  const Centring both{.scan = true, .grid = true};
  BuildNormalSystem(*this, ncomps, Region::Common, CentredData(*this, both),
                    CentredSignal(*this, compindx, both), xpamatrix, xpbmatrix, true);
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  GridMeanResidualToTI(*this, MappedTerms(ncomps, compindx, xpbmatrix), true);
  RescaleLammFits(ncomps, compindx, xpbmatrix);
  AverageResLocToRIBaseline();
  MakeConcsToC1Fractions();
  MakeCommonDataAvgs();
  FitWithRI(*this);
}
