#include "evaluation/state.h"

namespace {
constinit EvaluationSwitchState gSwitches;
}  // namespace

EvaluationSwitchState& TheEvaluationSwitchState() { return gSwitches; }

bool& NoAlgebOpt = gSwitches.NoAlgebOpt;
bool& bSimulationOutput = gSwitches.bSimulationOutput;

SedimentationModelFunction pStandInSedimentationModel = nullptr;

void ResetEvaluationSwitchState() {
  gSwitches = EvaluationSwitchState{};
  pStandInSedimentationModel = nullptr;
}
