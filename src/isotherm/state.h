// Program-wide state of the binding-isotherm subsystem.
#pragma once

// ---- Isotherm data files: the smooth curve drawn through an isotherm's model ----

// Smooth-curve points per range, 1 to 1000; set by the preference file and its command, read at
// every isotherm load.
extern int NPRETTY;
// Factor by which each range's smooth curve reaches below and above the range's data (a whole
// number of at least 1); set like NPRETTY.
extern float PRETTYDIST;
// Force one interpolated smooth curve over all points of a file, whatever their order; set like
// NPRETTY.
extern bool bSHOWISOTHERMSINGLEPRETTYCURVE;

// Restores every built-in default of this subsystem's program-wide state.
void ResetIsothermState();
