/*
 * Owns the one solver state object and gives some of its members program-wide names; these are
 * references, so the reset by assignment changes their values and not their binding.
 */
#include "globalsolver/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT GlobalSolverState gSolver;
}  // namespace

GlobalSolverState& TheGlobalSolverState() { return gSolver; }

void ResetGlobalSolverState() { gSolver = GlobalSolverState{}; }

double& ExtLoadOilCutR = gSolver.ExtLoadOilCutR;
bool& bSedReactSpecTableAllocated = gSolver.bSedReactSpecTableAllocated;
bool& bShutOffBackDiffusion = gSolver.bShutOffBackDiffusion;
bool& bTmpShutOffBackDiffusion = gSolver.bTmpShutOffBackDiffusion;
bool& bForceShutOffBackDiffusion = gSolver.bForceShutOffBackDiffusion;
