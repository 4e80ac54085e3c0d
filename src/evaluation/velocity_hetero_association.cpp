// Velocity experiments under the two- and three-component models: the reacting-species table of
// the model (or the refusal of a model without one), the reacting-system solver object on it
// (or, with bNewSedReactSimulation off, the global-state reacting evolution), then the
// incompetent fractions and the non-participating species added to its signal.
//
// In the global-state run the fixed step that a run with bSRFixedDt halves on negative
// concentrations is restored after the run, and the forced back-diffusion shut-off follows the
// experiment's own switch at every run, so that no run's settings leak into the next run of any
// experiment.
#include <memory>

#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/reacting_species_table.h"
#include "evaluation/state.h"
#include "evaluation/evaluation.h"
#include "globalsolver/sed_react_evolution.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "experiment/experiment.h"
#include "kinetics/state.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/app_window.h"

namespace evaluation {

void NonParticipatingRun(CExperiment& x, platform::AppWindow* window);

namespace {

// Incompetent fractions of A, B and (three components) C, each one Lamm run of its free
// component added to the reacting system's signal.
void HeteroIncompetentRuns(CExperiment& x, platform::AppWindow* window) {
  const bool three = x.XPNSEDREACTCOMPONENTS >= 3;
  const float fractions[] = {IncompetentFractA, IncompetentFractB, IncompetentFractC};
  const double eps[] = {x.xExtinctionCoeffA, x.xExtinctionCoeffB, x.xExtinctionCoeffC};
  for (int c = 1; c <= (three ? 3 : 2); ++c) {
    if (!(fractions[c - 1] > 0) || BKBINTERRUPT) continue;
    x.XPCurrentComponent = 2;
    const float loading = x.pLocalConcentrations ? x.pLocalConcentrations[c] : 0.0f;
    x.localXPSimConcentration =
        fractions[c - 1] * x.Pathlength * eps[c - 1] * x.xConcentrationFactor * loading;
    pfConcentration[2] = static_cast<float>(x.localXPSimConcentration);
    double s = x.XPSvecSpecies[c], d = x.XPDvecSpecies[c];
    if (bExternDimerIncomp && c <= 2) s *= ExternDimerSFact, d *= ExternDimerDFact;
    auto solver = std::make_unique<CLammIdeal>();
    solver->CLSetGlobalModelNonIAIdeal();
    x.RunCLammSimStandard(s, d, x.localXPSimConcentration, 2, solver.get(), window);
    AddSecondComponentIntoFirst(x);
    pfConcentration[2] = 0;
    x.XPCurrentComponent = 1;
  }
}

}  // namespace

bool GlobalReactingRun(CExperiment& x, platform::AppWindow* window) {
  if (!bSedReactSpecTableAllocated || !x.CopySedReactSpecTableToGlobal()) return false;
  bClaverieCN = true;
  bMovingGrid = false;
  if (!CheckSedReactMolarDistAllocation()) return false;
  if (x.NFILES < 1 || !x.pAllParams) return false;
  const double fixed[] = {MaxRelativeIncrease, MinRelativeIncrease, DesiredRelativeIncrease};
  if (!bSRFixedDt) {
    MaxRelativeIncrease = 1.0;
    MinRelativeIncrease = 0.1;
    DesiredRelativeIncrease = 0.5;
  }
  const XLAPARAMETER& last = x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[x.NFILES] : x.NFILES];
  SimOmega = last.Omega;
  if (bAccelerating && SimRampTime < 10.0) bAccelerating = false;
  running = 1;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  BKBINTERRUPT = false;
  nextcurve = 1;
  const XLAPARAMETER& first = x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[1] : 1];
  nextcurvetime = timert = bTimesFromWWT ? first.ElapsedSeconds : first.RealTime;
  timeron = 1;
  dt = userdefdt;
  x.MakeSedReactSmallestSpecies();
  const double Mb = (1 - static_cast<double>(x.VBAR) * x.fBufferDensity) * x.XPSRSmallestSpecM;
  bTmpShutOffBackDiffusion =
      x.bContainsNoBackdiffusion && TestNoBackDiffusion(x.XPSRSmallestSpecS, 0, Mb, &x);
  bForceShutOffBackDiffusion = x.bContainsNoBackdiffusion;
  pSimExperiment = &x;
  exttmpTWind = window;
  SedReactEvolution();
  pSimExperiment = nullptr;
  exttmpTWind = nullptr;
  if (bSRFixedDt) {
    MaxRelativeIncrease = fixed[0];
    MinRelativeIncrease = fixed[1];
    DesiredRelativeIncrease = fixed[2];
  }
  SimulationErrorCheck(window);
  return !TriDiagError && !DiscretizationError && !BKBINTERRUPT;
}

bool HeteroAssociationVelocity(CExperiment& x, platform::AppWindow* window) {
  bSedReactSimulation = true;
  UpdateABCConcs();
  if (!AllocateReactingSpeciesTable(x)) return false;
  bClaverieCN = true;
  bMovingGrid = false;
  if (const char* refusal = FillHeteroAssociationTable(x, window)) {
    Refuse(x, refusal, window);
    return false;
  }
  if (!bNewSedReactSimulation) {
    if (!GlobalReactingRun(x, window)) return false;
  } else {
    if (SedReactVelocityRun(x, window) != 0) return false;
  }
  HeteroIncompetentRuns(x, window);
  NonParticipatingRun(x, window);
  return true;
}

}  // namespace evaluation
