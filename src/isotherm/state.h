// Program-wide state of the binding-isotherm subsystem. It has no variables of its own yet: the
// smooth-curve settings the isotherm readers use (NPRETTY, PRETTYDIST,
// bSHOWISOTHERMSINGLEPRETTYCURVE) are preferences, owned by the shell (shell/state.h).
#pragma once

// Restores every built-in default of this subsystem's program-wide state.
void ResetIsothermState();
