#include "fit/state.h"

namespace {
constinit FitState g;
}  // namespace

FitState& TheFitState() { return g; }

void ResetFitState() { g = FitState{}; }

float& FITTOL = g.FITTOL;
bool& bInOptimization = g.bInOptimization;
int& nsimpl = g.nsimpl;
int& nOptiIt = g.nOptiIt;
int& nOptiItTot = g.nOptiItTot;
float& SATemperature = g.SATemperature;
bool& bInSimplexConstr = g.bInSimplexConstr;
bool& bInMLOptimConstr = g.bInMLOptimConstr;
bool& bConstraintsActive = g.bConstraintsActive;
std::string& ActiveConstraintsParameterNames = g.ActiveConstraintsParameterNames;
bool& bInMonteCarloProc = g.bInMonteCarloProc;
