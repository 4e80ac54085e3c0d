// Program-wide state of the binding-isotherm subsystem.
#pragma once

// The smooth-curve settings the isotherm readers use (NPRETTY, PRETTYDIST,
// bSHOWISOTHERMSINGLEPRETTYCURVE) are preferences, owned by the shell (shell/state.h).
#include "shell/state.h"

struct IsothermState {
  // Set by the partial-population isotherm wrappers around their evaluation; the weight-average
  // isotherm calculators then leave the fit alone.
  bool bPartialPop = false;

  bool operator==(const IsothermState&) const = default;
};

// The one instance the program-wide names refer to.
IsothermState& TheIsothermState();

extern bool& bPartialPop;

// Restores every built-in default of this subsystem's program-wide state.
void ResetIsothermState();
