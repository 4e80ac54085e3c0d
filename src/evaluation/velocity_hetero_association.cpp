// Velocity experiments under the two- and three-component models: the reacting-species table of
// the model (or the refusal of a model without one), the reacting-system solver object on it,
// then the incompetent fractions and the non-participating species added to its signal. The
// global-state reacting solver is not built yet: without the solver object the evaluation
// refuses with one "not available yet" box per command and stops the run or fit.
#include <memory>

#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/reacting_species_table.h"
#include "evaluation/state.h"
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
  if (!bNewSedReactSimulation || !SedReactVelocityRun)
    return SolverNotAvailable(bNewSedReactSimulation ? "CSedKinetix" : "SedReactEvolution",
                              window);
  if (SedReactVelocityRun(x, window) != 0) return false;
  HeteroIncompetentRuns(x, window);
  NonParticipatingRun(x, window);
  return true;
}

}  // namespace evaluation
