// Program-wide state of the Lamm equation solver.
//
// The variables are members of one LammState whose member initialisers are the built-in values a
// run starts with; the program-wide names below are references into the one instance, and
// ResetLammState() restores it. (The thread preferences bWITHMULTITHREAD and
// iNUMBEROFLAMMTHREADS belong to the shell: shell/state.h.)
#pragma once

class CAllFluorophores;

struct LammState {
  // ---- Debugging switches ----
  // Array checks and the solver's debug file (copied into each new solver object's
  // bCLDebugArrays); off unless a developer switches it on.
  bool bCLAMMDEBUG = false;
  // The solver's debug output goes to its file (on).
  bool bCLAMMDEBUGFILEOUT = true;
  // Debugging of the list worker threads (off) and its file output (on).
  bool bTHREADDEBUG = false;
  bool bTHREADDEBUGFILEOUT = true;

  // The fluorophore set of the fluorescence model; null until first created, then kept and
  // owned here (the reset releases it).
  CAllFluorophores* pFLUOROPHORES = nullptr;

  bool operator==(const LammState&) const = default;
};

// The one instance the program-wide names refer to.
LammState& TheLammState();

extern bool& bCLAMMDEBUG;
extern bool& bCLAMMDEBUGFILEOUT;
extern bool& bTHREADDEBUG;
extern bool& bTHREADDEBUGFILEOUT;
extern CAllFluorophores*& pFLUOROPHORES;

// Restores every built-in default of the Lamm solver's program-wide state.
void ResetLammState();

// Lets the messages a Lamm run shows once per command show again: the switch from a failed
// Claverie run to the moving hat, and the flotation outflow an inhomogeneous solvent cannot take.
void ForgetLammRunReports();
