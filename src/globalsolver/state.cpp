#include "globalsolver/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT GlobalSolverState g;
}  // namespace

GlobalSolverState& TheGlobalSolverState() { return g; }

void ResetGlobalSolverState() { g = GlobalSolverState{}; }

double& ExtLoadOilCutR = g.ExtLoadOilCutR;
bool& bSedReactSpecTableAllocated = g.bSedReactSpecTableAllocated;
bool& bShutOffBackDiffusion = g.bShutOffBackDiffusion;
bool& bTmpShutOffBackDiffusion = g.bTmpShutOffBackDiffusion;
bool& bForceShutOffBackDiffusion = g.bForceShutOffBackDiffusion;
