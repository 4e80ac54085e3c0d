// Time- and radially-invariant noise of partial-boundary fits, where each scan is fitted over
// its own radial range and each grid point in its own run of scans. TI alone (with or without
// the amplitudes) is one grid-point centring; TI with RI is found by alternating least squares
// (block coordinate descent: TI for the given RI, then RI for the given TI), which lowers the
// rms residual at every step.
// The messages are shown at most once per call, and during a fit at most once per fit
// (alternation_messages.h); the convergence test looks at the absolute change first, so a
// perfect fit (previous rms 0) never divides by zero.
#include <cmath>

#include "evaluation/alternation_messages.h"
#include "evaluation/noise_support.h"
#include "numeric/nrutil.h"

using namespace noise;

namespace {

constexpr float kEpsilonPlain = 5e-8f;          // rms change that ends the plain alternation
constexpr int kIterationsPlain = 100;           // last iteration of the plain alternation
constexpr float kEpsilonAmplitudes = 1e-6f;     // the same with amplitudes
constexpr int kIterationsAmplitudes = 1000;

bool Converged(float r, float prev, float eps) {
  if (std::fabs(r - prev) < eps) return true;
  return prev != 0 && std::fabs((r - prev) / prev) < eps;
}

void ClearTIAndRI(CExperiment& x) {
  ClearTI(x);
  std::fill(x.pCommonRIBaseline + 1, x.pCommonRIBaseline + x.NFILES + 1, 0.0f);
}

// rms over the fitted points of y - model - TI(i) - RI(f), model = sum of amp(c) L_c over E.
template <class Amp>
float FittedRms(const CExperiment& x, Amp amp) {
  const Terms e = ExistingTerms();
  double sum = 0;
  for (int f = 1; f <= x.NFILES; ++f) {
    const Range r = ScanRange(x, f);
    for (int i = r.lo; i <= r.hi; ++i) {
      double v = static_cast<double>(x.ppACommonGridAbs[f][i]) - x.pCommonTIBaseline[i] -
                 x.pCommonRIBaseline[f];
      for (int k = 1; k <= e.n; ++k) v -= amp(e.c[k]) * x.pppACommonLammFitData[e.c[k]][f][i];
      sum += v * v;
    }
  }
  return x.nFitTotal > 0 ? static_cast<float>(std::sqrt(sum / x.nFitTotal)) : 0.0f;
}

// The averages of TI over each scan and of RI over each grid point's scans, which live only
// during the alternation with amplitudes.
void ReleaseAlternationAverages(CExperiment& x) {
  if (x.xpTIScanAvgs) free_vector(x.xpTIScanAvgs, 1, 1);
  if (x.xpRIavgs) free_vector(x.xpRIavgs, 1, 1);
  x.xpTIScanAvgs = nullptr;
  x.xpRIavgs = nullptr;
}

}  // namespace

// The grid-point averages run over P(i), so these are the single-speed eliminations with each
// scan's own range.
void CExperiment::PBOptimizeTimeIDNoise() { OptimizeTimeIDNoise(); }
void CExperiment::PBOptimizeTimeIDNoiseAndConcs() { SolveTIAndAmplitudes(*this, Region::Fitted); }

float CExperiment::PBIterCalculateSSR() {
  return FittedRms(*this, [](int) { return 1.0; });
}

float CExperiment::PBIterCalculateSSRConc() {
  return FittedRms(*this, [this](int c) { return static_cast<double>(pLocalConcentrations[c]); });
}

float CExperiment::PBIterOptimTIforGivenRI() {
  const Terms e = ExistingTerms();
  for (int i = 1; i <= nCommonGrid; ++i) {
    const Range p = Positions(*this, i);
    if (p.empty()) {
      pCommonTIBaseline[i] = 0;
      continue;
    }
    double sum = 0;
    for (int j = p.lo; j <= p.hi; ++j) {
      const int f = CTIMEORDER[j];
      double v = static_cast<double>(ppACommonGridAbs[f][i]) - pCommonRIBaseline[f];
      for (int k = 1; k <= e.n; ++k) v -= pppACommonLammFitData[e.c[k]][f][i];
      sum += v;
    }
    pCommonTIBaseline[i] = static_cast<float>(sum / p.size());
  }
  return PBIterCalculateSSR();
}

float CExperiment::PBIterOptimRIforGivenTI() {
  ScanMeanResidualToRI(*this, [this](int f) { return ScanRange(*this, f); }, true);
  return PBIterCalculateSSR();
}

void CExperiment::PBOptimizeTimeIDRIDNoise() {
  MakeCommonDataAvgs();
  MapComps();
  ClearTIAndRI(*this);
  const float rT = PBIterOptimTIforGivenRI();
  ClearTIAndRI(*this);
  const float rR = PBIterOptimRIforGivenTI();
  if (rT < rR) ClearTIAndRI(*this);
  float prev = rR;
  AlternationMessages messages(true);
  for (int it = 0; it <= kIterationsPlain; ++it) {
    const float t = PBIterOptimTIforGivenRI();
    const float r = PBIterOptimRIforGivenTI();
    if (Converged(r, prev, kEpsilonPlain)) break;
    if (r - t > kEpsilonPlain) messages.Show(1);
    if (r > prev) {
      messages.Show(2);
      break;
    }
    prev = r;
    if (it == kIterationsPlain) messages.Show(3);
  }
  FitWithRI(*this);
}

float CExperiment::PBIterOptimTIandConcsforGivenRI() {
  if (!xpRIavgs) return PBIterCalculateSSRConc();
  for (int i = 1; i <= nCommonGrid; ++i) {
    const Range p = Positions(*this, i);
    double sum = 0;
    for (int j = p.lo; j <= p.hi; ++j) sum += pCommonRIBaseline[CTIMEORDER[j]];
    xpRIavgs[i] = p.empty() ? 0.0f : static_cast<float>(sum / p.size());
  }
  BuildNormalSystem(
      *this, ncomps, Region::Fitted,
      [&](int f, int i) {
        return (static_cast<double>(ppACommonGridAbs[f][i]) - pCommonAvgData[i]) -
               (static_cast<double>(pCommonRIBaseline[f]) - xpRIavgs[i]);
      },
      CentredSignal(*this, compindx, {.grid = true}), xpamatrix2, xpbmatrix, !xpGivenRIFunInitialized);
  xpGivenRIFunInitialized = true;
  SolveAmplitudes(*this, xpamatrix2, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  const Terms e = ExistingTerms();
  for (int i = 1; i <= nCommonGrid; ++i) {
    double ti = static_cast<double>(pCommonAvgData[i]) - xpRIavgs[i];
    for (int k = 1; k <= e.n; ++k)
      ti -= static_cast<double>(pLocalConcentrations[e.c[k]]) * ppACommonLammFitAvg[e.c[k]][i];
    pCommonTIBaseline[i] = static_cast<float>(ti);
  }
  xBaseline = 0;
  return PBIterCalculateSSRConc();
}

float CExperiment::PBIterOptimRIandConcsforGivenTI() {
  if (!xpTIScanAvgs) return PBIterCalculateSSRConc();
  for (int f = 1; f <= NFILES; ++f) {
    const Range r = ScanRange(*this, f);
    double sum = 0;
    for (int i = r.lo; i <= r.hi; ++i) sum += pCommonTIBaseline[i];
    xpTIScanAvgs[f] = r.empty() ? 0.0f : static_cast<float>(sum / r.size());
  }
  BuildNormalSystem(
      *this, ncomps, Region::Fitted,
      [&](int f, int i) {
        return static_cast<double>(ppACommonGridAbs[f][i]) - pCommonScanAvgData[f] -
               pCommonTIBaseline[i] + xpTIScanAvgs[f];
      },
      CentredSignal(*this, compindx, {.scan = true}), xpamatrix, xpbmatrix, !xpGivenTIFunInitialized);
  xpGivenTIFunInitialized = true;
  SolveAmplitudes(*this, xpamatrix, ncomps);
  StoreLocalConcentrations(*this, ncomps, compindx, xpbmatrix);
  const Terms e = ExistingTerms();
  for (int f = 1; f <= NFILES; ++f) {
    double ri = static_cast<double>(pCommonScanAvgData[f]) - xpTIScanAvgs[f];
    for (int k = 1; k <= e.n; ++k)
      ri -= static_cast<double>(pLocalConcentrations[e.c[k]]) * ppACommonLammFitScanAvg[e.c[k]][f];
    pCommonRIBaseline[f] = static_cast<float>(ri);
  }
  xBaseline = 0;
  return PBIterCalculateSSRConc();
}

void CExperiment::PBIterOptimizeTimeIDRIDNoiseandConcs() {
  MakeCommonDataAvgs();
  MapComps();
  NormalizeLammFits(ncomps, compindx);
  MakeLammFitAvgs(ncomps, compindx);
  MakeCommonDataAvgs();
  MakeScanAverages(ncomps, compindx);
  ReleaseAlternationAverages(*this);
  xpTIScanAvgs = vector(1, std::max(NFILES, 1));
  xpRIavgs = vector(1, std::max(nCommonGrid, 1));
  xpGivenTIFunInitialized = false;
  xpGivenRIFunInitialized = false;

  ClearTIAndRI(*this);
  const float r1 = PBIterOptimTIandConcsforGivenRI();
  float prev = r1;
  ClearTIAndRI(*this);
  const float r2 = PBIterOptimRIandConcsforGivenTI();
  if (r1 < r2)
    ClearTIAndRI(*this);
  else
    prev = r2;
  AlternationMessages messages(false);
  for (int it = 0; it <= kIterationsAmplitudes; ++it) {
    const float t = PBIterOptimTIandConcsforGivenRI();
    const float r = PBIterOptimRIandConcsforGivenTI();
    if (r - t > kEpsilonAmplitudes) messages.Show(1);
    if (Converged(r, prev, kEpsilonAmplitudes)) break;
    if (r > prev) {
      messages.Show(2);
      break;
    }
    prev = r;
    if (it == kIterationsAmplitudes) messages.Show(3);
  }

  RescaleLammFits(ncomps, compindx, xpbmatrix);
  MakeConcsToC1Fractions();
  FitWithRI(*this);
  ReleaseAlternationAverages(*this);
}
