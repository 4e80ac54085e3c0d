#include "fit/state.h"

namespace {
constinit FitState g;
}  // namespace

FitState& TheFitState() { return g; }

void ResetFitState() { g = FitState{}; }

float& FITTOL = g.FITTOL;
bool& bInOptimization = g.bInOptimization;
bool& bInMonteCarloProc = g.bInMonteCarloProc;
