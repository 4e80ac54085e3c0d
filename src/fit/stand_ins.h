// STAND-INS of the fitting engine for the application shell (replaced when it is built).
#pragma once
// The floating flags of the global titration concentration corrections are in the titration
// state.
#include "itc/state.h"

// Long computations run: repaint requests are ignored.
extern bool bDontRefreshScreen2;

void ResetFitStandIns();
