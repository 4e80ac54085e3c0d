// The fit of a titration written as an integrated-heat table.
#include <vector>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/injection_concentrations.h"

bool CExperiment::SaveITC(const char* filename) {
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
  return WriteITCDatFile(filename, n, ratio.data(), ppAFit[1], ITCinjvol, injectant.data(),
                         cell.data()) != 0;
}
