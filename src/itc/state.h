// Program-wide state of titration calorimetry and thermodynamics.
#pragma once

struct TitrationState {
  // Concentration corrections of the cell and syringe components shared by the titration
  // experiments that fit them globally; set by the experiment-file reader and by the optimiser.
  float GlobalITCCellConcCorrection = 1;
  float GlobalITCSyringConcCorrection = 1;
  // Floating flags of the two corrections: 1 when any titration of the set fits it globally.
  int VaryGlobalITCCellConcCorrection = 0;
  int VaryGlobalITCSyringConcCorrection = 0;
  // Set by the generators of simulated titration configurations around their relative copies:
  // the experiment-file writer leaves the in-memory data-file list alone.
  bool bDontChangeXpLoadFileString = false;

  bool operator==(const TitrationState&) const = default;
};

// The one instance the program-wide names refer to.
TitrationState& TheTitrationState();

extern float& GlobalITCCellConcCorrection;
extern float& GlobalITCSyringConcCorrection;
extern int& VaryGlobalITCCellConcCorrection;
extern int& VaryGlobalITCSyringConcCorrection;
extern bool& bDontChangeXpLoadFileString;

// Restores every built-in default of this subsystem's program-wide state.
void ResetTitrationState();
