// Depletion test of the visible window for the global-state evolutions: a test point just
// beyond the far edge of the fitted window in the direction of sedimentation, and a threshold
// of depletionratio times the starting concentration there (globalsolver/state.h).
// A test point left by an earlier run beyond the current nGridSize (the grid was made smaller
// since) is reset to 1, so that nothing is read out of bounds.
#pragma once

// Chooses depletiontestindx from Grid, SimSedcoeff and the fitted window and sets depletion
// from Free there. Call after the start profile stands in Free.
void InitializeDepletionTest();
// True when Free at the test point lies strictly below the threshold.
bool DepletionInVisibleWindow();
