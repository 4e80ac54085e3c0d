// The fit of a titration written as an integrated-heat table; with its exclusions kept (the
// corrected titration of a reference subtraction), also the heats and the excluded injections'
// marks, so that the table read back fits as the experiment did.
#include <memory>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/injection_concentrations.h"

bool CExperiment::SaveITC(const char* filename, bool keepExclusions) {
  if (!filename || NFILES < 1 || !NDAT || !ITCinjvol || !ppAFit || !ppAFit[1]) return false;
  const int n = NDAT[1];
  const size_t states = static_cast<size_t>(n) + 2;
  std::vector<float> cell(states), injectant(states), ratio(states);
  cell[1] = ITCInicellconc;
  injectant[1] = 0;
  if (bITCRecalcConcs) {
    std::vector<double> c(states), t(states);
    const float syringeconc = ITCSyringConcCorrFactor * ITCsyringconc;
    ITCCalculateConcentrations(bITCUnmixedNeck, ITCcellvolume, ITCCellConcCorrFactor * ITCInicellconc,
                               syringeconc, ITCinjvol, n, c.data(), t.data());
    ReNormalizeInjectionHeats(syringeconc);
    for (int i = 1; i <= n; ++i) {
      cell[i + 1] = static_cast<float>(c[i + 1]);
      injectant[i + 1] = static_cast<float>(t[i + 1]);
      // The molar ratio over the cell concentration before the injection.
      ratio[i] = static_cast<float>(t[i + 1] / c[i]);
    }
  } else {
    if (!ITCcellconc || !ITCinjconc || !ppRData || !ppRData[1]) return false;
    for (int i = 1; i <= n; ++i) {
      cell[i + 1] = ITCcellconc[i + 1];
      injectant[i + 1] = ITCinjconc[i + 1];
      ratio[i] = ppRData[1][i];
    }
  }
  if (!keepExclusions)
    return WriteITCDatFile(filename, n, ratio.data(), ppAFit[1], ITCinjvol, injectant.data(),
                           cell.data()) != 0;
  // Every injection with its heat (µcal, from the heat per mole of injectant) and its mark when
  // the fit leaves it out (outside the fitting limits or excluded one by one).
  std::unique_ptr<bool[]> excluded(new bool[states]());
  std::vector<float> heat(states);
  const float syringeconc = ITCSyringConcCorrFactor * ITCsyringconc;
  const int* mask = bSomeIsothermDataPointsExcluded ? piMaskExcludedIsothermDataPoints : nullptr;
  const int left = pFitLeftLimInd ? pFitLeftLimInd[1] : 1;
  const int right = pFitRightLimInd ? pFitRightLimInd[1] : n;
  for (int i = 1; i <= n; ++i) {
    heat[i] = ppAFit[1][i] * syringeconc * ITCinjvol[i] * 1e-6f;
    excluded[i] = i < left || i > right || (mask && mask[i] == 0);
  }
  return WriteITCDatFile(filename, n, ratio.data(), ppAFit[1], ITCinjvol, injectant.data(),
                         cell.data(), heat.data(), excluded.get()) != 0;
}
