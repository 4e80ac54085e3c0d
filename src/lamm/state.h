// Program-wide state of the Lamm equation solver.
#pragma once

// The thread preferences bWITHMULTITHREAD and iNUMBEROFLAMMTHREADS belong to the shell.
#include "shell/state.h"

// ---- Lamm solver debugging switches ----
// Array checks and the solver's debug file (copied into each new solver object's bCLDebugArrays);
// off unless a developer switches it on.
extern bool bCLAMMDEBUG;
// The solver's debug output goes to its file (on).
extern bool bCLAMMDEBUGFILEOUT;
// Debugging of the list worker threads (off) and its file output (on).
extern bool bTHREADDEBUG;
extern bool bTHREADDEBUGFILEOUT;

// The fluorophore set of the fluorescence model; null until first created (then kept).
class CAllFluorophores;
extern CAllFluorophores* pFLUOROPHORES;

// Restores every built-in default of the Lamm solver's program-wide state.
void ResetLammState();

