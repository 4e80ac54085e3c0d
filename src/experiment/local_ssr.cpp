// The local sum of squared residuals of one experiment over its fitting ranges (optionally
// weighted by per-point confidence limits), and the Monte-Carlo copies of its data: kept data,
// fit and residuals, and synthetic data made of the best fit plus Gaussian noise.
//
// Whether residuals are weighted by the confidence limits is decided once at the start of each
// call: clearing the flag in the middle of the loop, when a set lacks its limits, would weight
// the earlier sets of the same call and not the later ones.
// Synthetic data, and the measured data given back, set the hybrid normal equations to be
// rebuilt: an update would keep the projections of the data it replaced.
// A titration's synthetic heats are written into its raw heats too. Each evaluation makes the
// heats per mole again from the raw heats (so that they follow a fitted syringe concentration);
// written only per mole, the synthetic data would be replaced by the measured ones before every
// refit, and every refit would return the best fit.
#include "experiment/experiment.h"
#include "experiment/fitted_points.h"
#include "experiment/ragged_arrays.h"
#include "model/state.h"
#include "numeric/random.h"

#include <cmath>

using namespace experiment_storage;

namespace {
// True when every set has the confidence rows the weighting needs.
bool ConfidenceLimitsComplete(const CExperiment& x) {
  if (x.DataConfidenceLimitAverage == 0 || !x.ppADataConfidenceLimitUp ||
      !x.ppADataConfidenceLimitDown)
    return false;
  for (int f = 1; f <= x.NFILES; ++f) {
    if (!x.ppADataConfidenceLimitUp[f] || !x.ppADataConfidenceLimitDown[f]) return false;
  }
  return true;
}
// A titration's raw heats (µcal) made from its heats per mole with the syringe concentration
// its evaluation divides by, in the same single precision, so that the evaluation gives these
// heats per mole back.
void RawHeatsFromHeatsPerMole(CExperiment& x) {
  if (x.ExperimentType != ITC || !x.ppADataRef || !x.ppAData || !x.ITCinjvol) return;
  const float syringeconc = x.ITCSyringConcCorrFactor * x.ITCsyringconc;
  for (int f = 1; f <= x.NFILES; ++f) {
    if (!x.ppADataRef[f] || !x.ppAData[f]) continue;
    for (int i = 1; i <= x.NDAT[f]; ++i) {
      const float moles = syringeconc * x.ITCinjvol[i] * 1e-6f;
      if (moles != 0) x.ppADataRef[f][i] = x.ppAData[f][i] * moles;
    }
  }
}
}  // namespace

void ForEachFittedPoint(const CExperiment& x, const std::function<void(int f, int j)>& visit) {
  const bool excluding = x.nNumberExcludedIsothermDataPoints != 0;
  for (int i = 1; i <= x.NFILES; ++i) {
    const int f = x.CTIMEORDER ? x.CTIMEORDER[i] : i;
    int lo, hi;
    if (x.bCorrectRotorStretchTI) {
      lo = x.pStretchFitLeftLimInd ? x.pStretchFitLeftLimInd[f] : 0;
      hi = x.pStretchFitRightLimInd ? x.pStretchFitRightLimInd[f] : 0;
    } else if (bVelBoundSlope) {
      lo = x.iVelBoundMin ? x.iVelBoundMin[f] : 0;
      const bool visible = x.iVelBoundMax && x.iVelBoundVisible && x.iVelBoundVisible[f] != 0;
      hi = visible ? x.iVelBoundMax[f] : lo - 1;
    } else {
      lo = x.pFitLeftLimInd ? x.pFitLeftLimInd[f] : 0;
      hi = x.pFitRightLimInd ? x.pFitRightLimInd[f] : 0;
    }
    if (lo < 1 || hi < 1 || hi < lo) continue;
    for (int j = lo; j <= hi; ++j) {
      const int* mask = x.piMaskExcludedIsothermDataPoints;
      if (excluding && (!mask || mask[j] != 1)) continue;
      visit(f, j);
    }
  }
}

double CExperiment::CalculateLocalSSR() {
  nlocres = 0;
  locssr = 0;
  if (bWeightWithDataConfidenceLimit && !ConfidenceLimitsComplete(*this))
    bWeightWithDataConfidenceLimit = false;
  const bool weighted = bWeightWithDataConfidenceLimit;
  const bool itc = ExperimentType == ITC;
  const double itcFactor = ITCSyringConcCorrFactor;
  const double average = DataConfidenceLimitAverage;

  ForEachFittedPoint(*this, [&](int f, int j) {
    const float data = ppAData[f][j];
    double r = static_cast<double>(ppAFit[f][j]) - static_cast<double>(data);
    if (itc) r *= itcFactor;
    if (weighted) {
      const float w = r > 0 ? ppADataConfidenceLimitUp[f][j] - data
                             : data - ppADataConfidenceLimitDown[f][j];
      if (w != 0) r /= (w / average);
    }
    locssr += r * r;
    ++nlocres;
  });
  if (nlocres > 0) {
    locrmsd = std::sqrt(locssr / nlocres);
    return locssr;
  }
  return 0;
}

double CExperiment::CalculateLocalMonteCarloSSR() { return CalculateLocalSSR(); }

bool CExperiment::AllocateMonteCarloData() {
  ReleaseMonteCarloCopies(NFILES);
  ppAMonteCarloResStore = NewRaggedCopy(ppARes, NFILES, NDAT);
  ppAMonteCarloFitStore = NewRaggedCopy(ppAFit, NFILES, NDAT);
  ppADataMonteCarloStore = NewRaggedCopy(ppAData, NFILES, NDAT);
  if (ExperimentType == ITC) ppADataRefMonteCarloStore = NewRaggedCopy(ppADataRef, NFILES, NDAT);
  if (bUseMonteCarloResiduals)
    fMonteCarloNoise = static_cast<float>(locrmsd);
  else if (bUseMonteCarloNoise)
    fMonteCarloNoise = static_cast<float>(MonteCarloNoise);
  else
    fMonteCarloNoise = static_cast<float>(ExperimentalNoise);
  return true;
}

bool CExperiment::MakeMonteCarloData() {
  if (!ppAMonteCarloFitStore || !ppAData) return true;
  for (int i = 1; i <= NFILES; ++i) {
    if (!ppAMonteCarloFitStore[i] || !ppAData[i]) continue;
    for (int j = 1; j <= NDAT[i]; ++j)
      ppAData[i][j] = ppAMonteCarloFitStore[i][j] + gausdev(fMonteCarloNoise);
  }
  RawHeatsFromHeatsPerMole(*this);
  MakeCommonData();
  if (MCDNormalEquationnmws > 0) MCDNormalEquationsNeedRecalc = true;  // made of other data
  if (FitLeftLim != 0) SetFitLeftLimIndices();
  if (FitRightLim != 0) SetFitRightLimIndices();
  return true;
}

bool CExperiment::FreeMonteCarloData() {
  if (!ppADataMonteCarloStore || !ppAMonteCarloFitStore || !ppAMonteCarloResStore) return true;
  CopyRagged(ppAMonteCarloResStore, ppARes, NFILES, NDAT);
  CopyRagged(ppAMonteCarloFitStore, ppAFit, NFILES, NDAT);
  CopyRagged(ppADataMonteCarloStore, ppAData, NFILES, NDAT);
  CopyRagged(ppADataRefMonteCarloStore, ppADataRef, NFILES, NDAT);
  MakeCommonData();
  if (MCDNormalEquationnmws > 0) MCDNormalEquationsNeedRecalc = true;
  if (FitLeftLim != 0) SetFitLeftLimIndices();
  if (FitRightLim != 0) SetFitRightLimIndices();
  CalculateLocalSSR();
  ReleaseMonteCarloCopies(NFILES);
  fMonteCarloNoise = 0;
  return true;
}
