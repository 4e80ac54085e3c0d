#include "globalsolver/state.h"

namespace {
constinit GlobalSolverState g;
}  // namespace

double ExtLoadOilCutR = ExtLoadCutDR;

GlobalSolverState& TheGlobalSolverState() { return g; }

bool& bShutOffBackDiffusion = g.bShutOffBackDiffusion;
bool& bTmpShutOffBackDiffusion = g.bTmpShutOffBackDiffusion;
bool& bForceShutOffBackDiffusion = g.bForceShutOffBackDiffusion;

void ResetGlobalSolverState() {
  ExtLoadOilCutR = ExtLoadCutDR;
  g = GlobalSolverState{};
}
