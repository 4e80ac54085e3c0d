// The per-step output of the experiment a global-state solver simulates: progress text, the
// keyboard poll, and at each scan time the solution stored into the fit, the common-grid
// component or a distribution kernel.
// The scratch row that receives a solution on a scan's own radii is cleared first, so a scan
// onto which the grid cannot be mapped adds nothing (not what the row held before).
#include <memory>
#include <string>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/text_format.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/regrid.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/backend.h"

namespace evaluation {

// True sends the solution to the component's own rows on the common grid; false adds it straight
// into ppAFit on the scan's own radii. EachIterationOutput asks only outside distribution runs.
bool CommonGridOutput(const CExperiment& x) {
  return bAutoVaryConc || x.blocalFitRINoise || x.blocalFitTimeIndepNoise;
}

}  // namespace evaluation

// Stores at most one scan per call. A scan is due once ElapsedTime reaches nextcurvetime; of two
// scans with equal times the second waits for the next call.
void CExperiment::EachIterationOutput(double relinc) {
  if (bSimulationOutput && !bSimForDistribution) DisplaySimEvolutionInfo(static_cast<float>(relinc));
  // A key press only sets the flags; a scan due in this same call is still stored.
  if (WinKbHit()) {
    running = 0;
    BKBINTERRUPT = true;
  }
  if (ElapsedTime < nextcurvetime || nextcurve < 1 || nextcurve > NFILES) return;
  // nextcurve counts in time order while f is the scan's storage index; without CTIMEORDER the two
  // are equal.
  const int f = CTIMEORDER ? CTIMEORDER[nextcurve] : nextcurve;
  if (bMovingGrid) MapCurrentGrid();
  if (bSimForDistribution) {
    if (bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc)
      MCDCopyCurve(f, Grid, Free, nGridSize);
    else
      ContiCopyCurve(f, Grid, Free, nGridSize);
  } else if (!evaluation::CommonGridOutput(*this)) {
    float* tmp = ppAFittmp ? ppAFittmp[f] : nullptr;
    if (tmp && ppAFit && ppAFit[f]) {
      for (int j = 1; j <= NDAT[f]; ++j) tmp[j] = 0;
      O1LinearMapToNewGrid(NDAT[f], ppRData[f], tmp, nGridSize, Grid, Free);
      // Added, not assigned: ppAFit keeps what was summed into it before, which is why the mapping
      // goes through tmp.
      for (int j = 1; j <= NDAT[f]; ++j) ppAFit[f][j] += tmp[j];
    }
  } else if (float** rows = pppACommonLammFitData[XPCurrentComponent]; rows && rows[f]) {
    // Accumulating adds to what the row already holds; otherwise the mapping writes into the row
    // directly.
    if (bAccumulateSVData)
      O1LinearMapToNewGridAdd(nCommonGrid, pCommonDataGrid, rows[f], nGridSize, Grid, Free);
    else
      O1LinearMapToNewGrid(nCommonGrid, pCommonDataGrid, rows[f], nGridSize, Grid, Free);
  }
  if (bIntermediateSpeciesOutput) OutputSedReactSpecies(nextcurve);
  ++nextcurve;
  // The run ends with the last scan, before pAllParams would be read past NFILES.
  if (nextcurve > NFILES) {
    running = 0;
    return;
  }
  const XLAPARAMETER& next = pAllParams[CTIMEORDER ? CTIMEORDER[nextcurve] : nextcurve];
  nextcurvetime = bTimesFromWWT ? next.ElapsedSeconds : next.RealTime;
  // Arms the scan for ClampStepToScan, which clears timeron when it cuts a step to end at timert.
  timeron = 1;
  timert = nextcurvetime;
}

void CExperiment::DisplaySimEvolutionInfo(float relinc) {
  if (!exttmpTWind) return;
  constexpr int kX = 10;
  const int ys[] = {70, 90, 110, 130};
  std::string ri = PrintfText("ri=%f  ", relinc);
  if (bSedReactSimulation)
    ri = bSedReactInstantEq
             ? PrintfText("ri=%f  (calculate with instantaneous reaction, level %d)   ", relinc,
                          SRCORRLEVEL)
             : PrintfText("ri=%f  (calculate with reaction kinetic, level %d)   ", relinc,
                          SRCORRLEVEL);
  // The texts pair with ys by index, so both arrays and the loop bound must change together.
  const std::string texts[] = {PrintfText("dt = %f sec  ", dt),
                               PrintfText("#it = %d   ", int(NumberOfIterations)),
                               TESTRUN != 0 ? PrintfText("t = %.0f sec (M=%f) ", ElapsedTime, Mass)
                                            : PrintfText("t = %.0f sec  ", ElapsedTime),
                               ri};
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*exttmpTWind);
  if (!dc) return;
  for (int i = 0; i < 4; ++i) dc->TextOut(kX, ys[i], texts[i]);
}

void CExperiment::ContiCopyCurve(int t, double* G, double* F, int n) {
  // The row is chosen by CurrentMNumber, then by scan; a missing table or row skips the curve
  // silently.
  float** rows = pppAContiLammFitData ? pppAContiLammFitData[CurrentMNumber] : nullptr;
  if (rows && rows[t]) O1LinearMapToNewGrid(nCommonGrid, pCommonDataGrid, rows[t], n, G, F);
}

void CExperiment::MCDCopyCurve(int t, double* G, double* F, int n) {
  float** rows = pppAMCDLammFitData ? pppAMCDLammFitData[CurrentMNumber] : nullptr;
  if (!rows || !rows[t]) return;
  O1LinearMapToNewGrid(nCommonGrid, pCommonDataGrid, rows[t], n, G, F);
  // The sign is turned in place after the mapping, so the solver's own profile F keeps its sign.
  if (bNegativeSedSignal)
    for (int i = 1; i <= nCommonGrid; ++i) rows[t][i] = -rows[t][i];
}
