// One experiment's velocity simulation under a reacting-system model, on a worker thread: the
// reacting system, then the Lamm solutions of the incompetent fractions (A, B, C) and of the
// non-participating species added onto it, the baseline and noise step with the component map
// left alone, intensities for intensity data. The first failing solver ends the call with its
// code. Only this experiment, its own solver objects and read-only program-wide values are
// touched.
#include <cmath>
#include <memory>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "kinetics/state.h"
#include "lamm/lamm_ideal.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "distribution/state.h"

namespace {

// One Lamm solution of a species that takes no part in the reaction; its code.
int RunNonReactingSpecies(CExperiment& x, double s, double d, double conc, int compo, bool add,
                          platform::AppWindow* window) {
  auto solver = std::make_unique<CLammIdeal>();
  solver->CLSetGlobalModelNonIAIdeal();
  x.SetCLammSimStandardParameters(s, d, conc, compo, solver.get(), window, add);
  solver->CLINOWNTHREAD = true;
  return solver->CLRunSedimentation();
}

struct IncompetentComponent {
  const float* fraction;
  float ExperimentLocalParameters::*extinction;
  int entry;  // of the loading concentrations
  double ExperimentSimulation::*sedcoeff;
  double ExperimentSimulation::*diffcoeff;
};

}  // namespace

int CExperiment::RunSVKinetixSedimentationInThread(platform::AppWindow* pTWindow) {
  if (!bIsActive || ExperimentType != SEDVELOCITY) return -1;
  XPCurrentComponent = 1;
  XPAllocateSedReactSpecTable(MAXSEDREACT, MAXSEDREACTCOMPONENTS);
  if (!XPbSedReactSpecVecsAllocated || !SVKinetixReactingSystem) return -1;
  const int reaction = SVKinetixReactingSystem(*this, pTWindow);
  if (reaction < 0) return -1;
  if (reaction > 0) return reaction;

  const bool common = evaluation::CommonGridOutput(*this);
  const IncompetentComponent components[] = {
      {&IncompetentFractA, &ExperimentLocalParameters::xExtinctionCoeffA, 1,
       &ExperimentSimulation::XPIncompLocSimSedcoeffA,
       &ExperimentSimulation::XPIncompLocSimDiffcoeffA},
      {&IncompetentFractB, &ExperimentLocalParameters::xExtinctionCoeffB, 2,
       &ExperimentSimulation::XPIncompLocSimSedcoeffB,
       &ExperimentSimulation::XPIncompLocSimDiffcoeffB},
      {&IncompetentFractC, &ExperimentLocalParameters::xExtinctionCoeffC, 3,
       &ExperimentSimulation::XPIncompLocSimSedcoeffC,
       &ExperimentSimulation::XPIncompLocSimDiffcoeffC},
  };
  const bool takes[] = {true, bRunTwoComponentSystem || bRunThreeComponentSystem,
                        bRunThreeComponentSystem};
  for (int k = 0; k < 3; ++k) {
    const IncompetentComponent& c = components[k];
    if (!takes[k] || !(*c.fraction > 0) || BKBINTERRUPT.load()) continue;
    XPCurrentComponent = 2;
    const CExperiment* source =
        k == 0 ? evaluation::LinkedExperiment(iLINKCONCSA, this) : this;
    const float loading = source->pLocalConcentrations ? source->pLocalConcentrations[c.entry] : 0;
    localXPSimConcentration =
        *c.fraction * Pathlength * this->*c.extinction * xConcentrationFactor * loading;
    const int code = RunNonReactingSpecies(*this, this->*c.sedcoeff, this->*c.diffcoeff,
                                           localXPSimConcentration, 2, false, pTWindow);
    if (code > 0) return code;
    if (common)
      for (int f = 1; f <= NFILES; ++f)
        for (int i = 1; i <= nCommonGrid; ++i)
          pppACommonLammFitData[1][f][i] += pppACommonLammFitData[2][f][i];
    XPCurrentComponent = 1;
  }

  if (bWithNonPartiSpec && !BKBINTERRUPT.load() && XPSimNonPartiConc > 0) {
    const int code = RunNonReactingSpecies(*this, XPSimNonPartiS, XPSimNonPartiD,
                                           XPSimNonPartiConc, 1, true, pTWindow);
    if (code > 0) return code;
  }

  bNoGlobalBaselineActions = true;
  VelocityBaselineStuff();
  bNoGlobalBaselineActions = false;

  if (DataType == INTENSITY && ppADataRef) {
    constexpr double kLn10 = 2.30258509;
    for (int f = 1; f <= NFILES; ++f)
      for (int j = 1; ppADataRef[f] && j <= NDAT[f]; ++j)
        ppAFit[f][j] = static_cast<float>(std::exp(-kLn10 * ppAFit[f][j]) * ppADataRef[f][j]);
  }
  bPaintFit = true;
  return 0;
}

bool CExperiment::XPTranslateCLammErrors(int code) {
  if (code < 1) return false;
  if (code == kLammDiscretization) xpDiscretizationError = 1;
  if (code == kLammTriDiag) xpTriDiagError = 1;
  return true;
}

void CExperiment::XPSimulationErrorCheck(platform::AppWindow* pTWindow) {
  PlaySoundError();
  if (bSimForDistribution && BKBINTERRUPT.load()) bSimForDistributionError = true;
  evaluation::ShowSolverErrors(xpTriDiagError != 0, xpDiscretizationError != 0, pTWindow);
  StopSoundFun();
}
