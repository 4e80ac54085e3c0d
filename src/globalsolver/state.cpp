#include "globalsolver/state.h"

namespace {
constinit GlobalSolverState g;
}  // namespace

GlobalSolverState& TheGlobalSolverState() { return g; }

void ResetGlobalSolverState() { g = GlobalSolverState{}; }

double& ExtLoadOilCutR = g.ExtLoadOilCutR;
bool& bSedReactSpecTableAllocated = g.bSedReactSpecTableAllocated;
bool& bShutOffBackDiffusion = g.bShutOffBackDiffusion;
bool& bTmpShutOffBackDiffusion = g.bTmpShutOffBackDiffusion;
bool& bForceShutOffBackDiffusion = g.bForceShutOffBackDiffusion;
