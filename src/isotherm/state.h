// Program-wide state of the binding-isotherm subsystem.
#pragma once

// The smooth-curve settings the isotherm readers use (NPRETTY, PRETTYDIST,
// bSHOWISOTHERMSINGLEPRETTYCURVE) are preferences, owned by the shell (shell/state.h).
#include "shell/state.h"

// Restores every built-in default of this subsystem's program-wide state.
void ResetIsothermState();
