// Constrained parameters: the choice of the adjustable parameters held at fixed values while the
// others are re-optimised, the stores it fills (ConstrainedStores in fit/state.h), and the split
// of a full optimiser vector into its remaining and constrained parts and back.
#pragma once

namespace platform {
class AppWindow;
}

// The interactive choice: the user unchecks the parameters to hold in the parameter dialogs.
// A choice in which parameters were also switched on is refused, the flags restored.
bool GetConstrainedParameters(platform::AppWindow* pWind);
// Constrains exactly the starting parameter at the 1-based position, without dialogs; true when
// the stores hold the choice.
bool GetConstrainedParametersAuto(platform::AppWindow* pWind, int position);

// Copies all[1..nAll] into remaining and constrained (either may be null and is then skipped);
// positions[1..nConstrained] are the constrained entries, ascending.
void ConstrainOptiParsSplitUp(int nAll, const float* all, int nRemaining, float* remaining,
                              int nConstrained, float* constrained, const int* positions);
// The inverse: writes the constrained and remaining entries into all.
void ConstrainOptiPars(int nAll, float* all, int nRemaining, const float* remaining,
                       int nConstrained, const float* constrained, const int* positions);

// Linear baseline and noise parameters of the active experiments, fitted on top of the
// optimiser's vector by elimination.
int GetNumberOfFloatingLinearBaselineParameters();

// Shows the starting parameters' names with values[1..n] (n = nStartingParameters); true only
// when the message box fails.
bool DisplayAdjustableParameters(platform::AppWindow* pWind, const float* values, int n);

// Empties every store of the choice (a second call does nothing).
void CleanupConstrainedParameters();
