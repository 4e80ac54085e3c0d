#include "lamm/state.h"

#include "lamm/fluorophores.h"

bool bCLAMMDEBUG = false;
bool bCLAMMDEBUGFILEOUT = true;
bool bTHREADDEBUG = false;
bool bTHREADDEBUGFILEOUT = true;
CAllFluorophores* pFLUOROPHORES = nullptr;

void ResetLammState() {
  bCLAMMDEBUG = false;
  bCLAMMDEBUGFILEOUT = true;
  bTHREADDEBUG = false;
  bTHREADDEBUGFILEOUT = true;
  delete pFLUOROPHORES;
  pFLUOROPHORES = nullptr;
}

