// Velocity experiments under the two- and three-component models: the reacting-species table of
// the model (or the refusal of a model without one); the reacting-system solver that runs it is
// not built yet, so the evaluation then refuses with one "not available yet" box per command
// and stops the run or fit.
#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/reacting_species_table.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "experiment/experiment.h"
#include "platform/app_window.h"

namespace evaluation {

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
  return SolverNotAvailable(bNewSedReactSimulation ? "CSedKinetix" : "SedReactEvolution", window);
}

}  // namespace evaluation
