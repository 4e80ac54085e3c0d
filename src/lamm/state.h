// Program-wide state of the Lamm equation solver.
#pragma once

// ---- Lamm solver debugging switches ----
// Array checks and the solver's debug file (copied into each new solver object's bCLDebugArrays);
// off unless a developer switches it on.
extern bool bCLAMMDEBUG;
// The solver's debug output goes to its file (on).
extern bool bCLAMMDEBUGFILEOUT;
// Debugging of the list worker threads (off) and its file output (on).
extern bool bTHREADDEBUG;
extern bool bTHREADDEBUGFILEOUT;

// Restores every built-in default of the Lamm solver's program-wide state.
void ResetLammState();

// ---- Lamm lists (lamm_lists.cpp) ----
// Lists of species run on worker threads when set (the preference "Compute With Multiple
// Threads"; off). Callers choose CLRunMTList or CLRunList by it.
extern bool bWITHMULTITHREAD;
// Number of worker threads of a threaded Lamm list (1 at start; values below 1 count as 1).
extern int iNUMBEROFLAMMTHREADS;
// Restores the list runners' defaults (called by ResetLammState).
void ResetLammListState();
