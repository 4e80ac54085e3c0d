// The molar-ratio axis of a titration and the relation between its raw injection heats
// (ppADataRef) and its heats per mole of injectant (ppAData).
// An injection with no syringe concentration or no volume keeps its heat per mole (the division
// would give infinities).
#include <algorithm>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/injection_concentrations.h"
#include "experiment/titration_heats.h"
#include "numeric/messages.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {
constexpr int kTopZoomLevel = 9;
constexpr float kMarginOfStep = 0.1f;  // fraction of the first x step beyond the fit limits
}  // namespace

void CExperiment::ReNormalizeInjectionHeats(float syringeconc) {
  if (!ppAData || !ppADataRef || !NDAT || !ITCinjvol) return;
  auto perMole = [&](float* const* raw, float** heats, int set) {
    if (!raw || !heats || !raw[set] || !heats[set]) return;
    for (int i = 1; i <= NDAT[set]; ++i) {
      const float moles = syringeconc * ITCinjvol[i] * 1e-6f;
      if (moles != 0) heats[set][i] = raw[set][i] / moles;
    }
  };
  for (int f = 1; f <= NFILES; ++f) perMole(ppADataRef, ppAData, f);
  if (!bWeightWithDataConfidenceLimit) return;
  for (int f = 1; f <= NFILES; ++f) {
    perMole(ppADataRefConfidenceLimitDown, ppADataConfidenceLimitDown, f);
    perMole(ppADataRefConfidenceLimitUp, ppADataConfidenceLimitUp, f);
  }
  if (!ppADataConfidenceLimitUp || !ppADataConfidenceLimitDown || !ppADataConfidenceLimitUp[1] ||
      !ppADataConfidenceLimitDown[1] || NFILES < 1 || NDAT[1] < 1)
    return;
  float sum = 0;
  for (int i = 1; i <= NDAT[1]; ++i)
    sum += 0.5f * (ppADataConfidenceLimitUp[1][i] - ppADataConfidenceLimitDown[1][i]);
  DataConfidenceLimitAverage = sum / static_cast<float>(NDAT[1]);
  if (!(DataConfidenceLimitAverage > 0)) {
    ErrorMessage(std::string("error reading with transformation of confidence limits of isotherm data ") +
                     (LoadFilenamesString ? LoadFilenamesString : ""),
                 0);
    bWeightWithDataConfidenceLimit = false;
  }
}

namespace {

// The experiment's zoom history moves up one level; that level's x range is [xmin, xmax] and,
// when given, its y range [ymin, ymax].
void RaiseZoomLevel(int slot, float xmin, float xmax, const float* ymin, const float* ymax) {
  if (slot < 1 || slot > kZoomSlots || !PrevXMin || !PrevXMax) return;
  const int level = std::min(PrevRangeIndex[slot] + 1, kTopZoomLevel);
  PrevRangeIndex[slot] = level;
  PrevXMin[slot][level] = xmin;
  PrevXMax[slot][level] = xmax;
  if (ymin && ymax && PrevYMin && PrevYMax) {
    PrevYMin[slot][level] = *ymin;
    PrevYMax[slot][level] = *ymax;
  }
}

// The isotherm range over the x values of data set 1, and the fitting limits a tenth of the
// first step beyond the points at the limit indices.
void SetAxisLimits(CExperiment& e) {
  const float* x = e.ppRData[1];
  const int n = e.NDAT[1];
  e.IsothermCMin = x[1];
  e.IsothermCMax = x[n];
  const float step = n >= 2 ? x[2] - x[1] : 0.0f;
  const int left = e.pFitLeftLimInd ? std::clamp(e.pFitLeftLimInd[1], 1, n) : 1;
  const int right = e.pFitRightLimInd ? std::clamp(e.pFitRightLimInd[1], 1, n) : n;
  e.FitLeftLim = x[left] - kMarginOfStep * step;
  e.FitRightLim = x[right] + kMarginOfStep * step;
}

}  // namespace

void CExperiment::SetOriginalPlotMolarRatio() {
  if (NFILES < 1 || !NDAT || !ppRData || !ppRData[1] || !pOriginalMolarRatioData ||
      NDAT[1] != nOriginalMolarRatioData)
    return;
  float* x = ppRData[1];
  std::copy(pOriginalMolarRatioData + 1, pOriginalMolarRatioData + NDAT[1] + 1, x + 1);
  ReNormalizeInjectionHeats(ITCsyingeconcIniRef);
  SetAxisLimits(*this);
  if (pDataPlot) pDataPlot->MakeMetaFile();
  float lo = IsothermCMin, hi = IsothermCMax;
  CWINPlot::WidenByAutoMargins(lo, hi, false);  // the first and last injection inside the frame
  RaiseZoomLevel(iExperimentNumber, lo, hi, nullptr, nullptr);
}

void SetTitrationMolarRatios(CExperiment& e) {
  if (e.NFILES < 1 || !e.NDAT || !e.ppRData || !e.ppRData[1] || !e.ITCinjvol) return;
  const int n = e.NDAT[1];
  std::vector<double> cell(static_cast<size_t>(n) + 2), injectant(static_cast<size_t>(n) + 2);
  ITCCalculateConcentrations(e.bITCUnmixedNeck, e.ITCcellvolume,
                             e.ITCCellConcCorrFactor * e.ITCInicellconc,
                             e.ITCSyringConcCorrFactor * e.ITCsyringconc, e.ITCinjvol, n,
                             cell.data(), injectant.data());
  float* x = e.ppRData[1];
  for (int i = 1; i <= n; ++i)
    x[i] = TitrationMolarRatio(cell[static_cast<size_t>(i) + 1], injectant[static_cast<size_t>(i) + 1]);
}

void FollowTitrationCorrections(CExperiment& e) {
  if (e.NFILES < 1 || !e.NDAT || e.NDAT[1] < 1 || !e.ppRData || !e.ppRData[1] || !e.ITCinjvol)
    return;
  SetTitrationMolarRatios(e);
  SetAxisLimits(e);
  const float* x = e.ppRData[1];
  const int n = e.NDAT[1];
  e.Bottom = x[n] + kMarginOfStep * (n >= 2 ? x[2] - x[1] : 0.0f);
}

void CExperiment::RecalculatePlotMolarRatio() {
  if (NFILES < 1 || !NDAT || !ppRData || !ppRData[1] || !ITCinjvol) return;
  const int n = NDAT[1];
  SetTitrationMolarRatios(*this);
  float* x = ppRData[1];
  ReNormalizeInjectionHeats(ITCSyringConcCorrFactor * ITCsyringconc);

  SetAxisLimits(*this);
  float lowest = 1e10f, highest = -1e10f;
  if (ppAData && ppAData[1])
    for (int i = 1; i <= n; ++i) {
      lowest = std::min(lowest, ppAData[1][i]);
      highest = std::max(highest, ppAData[1][i]);
    }
  Meniscus = 0;
  Bottom = x[n] + kMarginOfStep * (n >= 2 ? x[2] - x[1] : 0.0f);
  if (pDataPlot) {
    pDataPlot->SetFullRange();
    pDataPlot->MakeMetaFile();
  }
  const float margin = kMarginOfStep * (highest - lowest);
  const float ymin = lowest - margin, ymax = highest + margin;
  float lo = IsothermCMin, hi = IsothermCMax;
  CWINPlot::WidenByAutoMargins(lo, hi, false);  // the first and last injection inside the frame
  RaiseZoomLevel(iExperimentNumber, lo, hi, &ymin, &ymax);
}
