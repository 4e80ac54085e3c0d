// Program-wide state of the fitting engine.
// (The optimiser choice bSimAnnealMin / bMarquardLevenbergMin is a preference of the shell.)
#pragma once
#include <string>

struct FitState {
  // Fit tolerance of the optimiser: the model commands set 0.001 for the association models; the
  // Lamm options dialog and the non-ideal parameter file edit it (in percent).
  float FITTOL = 0.01f;
  // A fit is running: set by the fit commands for the whole fit, cleared when it ends.
  bool bInOptimization = false;
  // A Monte-Carlo analysis is running: its synthetic data sets must not be rebuilt.
  bool bInMonteCarloProc = false;

  // Simplex runs (or Marquardt-Levenberg steps) of this fit; objective evaluations in the
  // current annealing step; objective evaluations since the optimiser started.
  int nsimpl = 0;
  int nOptiIt = 0;
  int nOptiItTot = 0;
  float SATemperature = 1.0f;  // current temperature; 0 during the polish after annealing
  bool bInSimplexConstr = false;  // a constrained simplex stage runs
  bool bInMLOptimConstr = false;  // a constrained Marquardt-Levenberg stage runs
  // Some constraint holds a parameter at its bound; the constraints at their bounds, one
  // "name [min - max]" entry each (the bound reached marked with "*").
  bool bConstraintsActive = false;
  std::string ActiveConstraintsParameterNames;

  bool operator==(const FitState&) const = default;
};

// The one instance the program-wide names refer to.
FitState& TheFitState();

extern float& FITTOL;
extern bool& bInOptimization;
extern int &nsimpl, &nOptiIt, &nOptiItTot;
extern float& SATemperature;
extern bool &bInSimplexConstr, &bInMLOptimConstr;
extern bool& bConstraintsActive;
extern std::string& ActiveConstraintsParameterNames;
extern bool& bInMonteCarloProc;

// Restores every built-in default of this subsystem's program-wide state.
void ResetFitState();
