// The reset of every subsystem's program-wide state, without the test framework, so that the fuzz
// targets share it.
#include "support/reset_all_state.h"

#include "experiment/scan_state.h"
#include "evaluation/state.h"
#include "experiment/state.h"
#include "globalsolver/state.h"
#include "massaction/state.h"
#include "lamm/state.h"
#include "isotherm/state.h"
#include "itc/state.h"
#include "kinetics/state.h"
#include "model/state.h"
#include "config/state.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "fit/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "plot/controls_state.h"
#include "plot/state.h"
#include "shell/state.h"
#include "explorer/state.h"
#include "globalsolver/work_storage.h"
#include "shell/save_commands.h"
#include "fit/monte_carlo.h"

namespace testing_support {

// Calls each subsystem's own reset in turn and keeps no list elsewhere: a subsystem with new
// program-wide state needs its call added here, or what one test or fuzz input leaves behind
// reaches the next. Nothing is returned or checked.
void ResetAllState() {
  ResetNumericState();
  ResetShellState();
  ResetScanFileState();
  ResetExperimentState();
  ResetDataFileState();
  ResetIsothermState();
  ResetTitrationState();
  ResetModelState();
  ResetDialogsState();
  ResetFitState();
  ResetErrorSurfaceState();
  ResetMultiWavelengthState();
  ResetPlotState();
  ResetMassActionState();
  ResetEvaluationState();
  ResetGlobalSolverState();
  ResetKineticsState();
  ResetLammState();
  ResetDistributionState();
  // This function pointer is put back by plain assignment, not by a reset call, so a runner that a
  // test put in its place does not stay for the tests that follow.
  pMonteCarloRunner = MLMonteCarlo;
  ResetExplorerState();
  ResetConfigState();
}

}  // namespace testing_support
