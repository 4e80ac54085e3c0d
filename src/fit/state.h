// Program-wide state of the fitting engine.
// (The optimiser choice bSimAnnealMin / bMarquardLevenbergMin is a preference of the shell.)
#pragma once

struct FitState {
  // Fit tolerance of the optimiser: the model commands set 0.001 for the association models; the
  // Lamm options dialog and the non-ideal parameter file edit it (in percent).
  float FITTOL = 0.01f;
  // A fit is running: set by the fit commands for the whole fit, cleared when it ends.
  bool bInOptimization = false;
  // A Monte-Carlo analysis is running: its synthetic data sets must not be rebuilt.
  bool bInMonteCarloProc = false;

  bool operator==(const FitState&) const = default;
};

// The one instance the program-wide names refer to.
FitState& TheFitState();

extern float& FITTOL;
extern bool& bInOptimization;
extern bool& bInMonteCarloProc;

// Restores every built-in default of this subsystem's program-wide state.
void ResetFitState();
