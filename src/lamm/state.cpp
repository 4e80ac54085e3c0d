/*
 * Defines the solver's one state object, its reset, and the global names bound to its members.
 */
#include "lamm/state.h"

#include "lamm/fluorophores.h"
#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT LammState g;
}  // namespace

LammState& TheLammState() { return g; }

void ResetLammState() {
  delete g.pFLUOROPHORES;  // the state owns the fluorophore set
  // Assigning in place keeps the references below valid and nulls the pointer just deleted, so a
  // repeated reset is harmless.
  g = LammState{};
}

bool& bCLAMMDEBUG = g.bCLAMMDEBUG;
bool& bCLAMMDEBUGFILEOUT = g.bCLAMMDEBUGFILEOUT;
bool& bTHREADDEBUG = g.bTHREADDEBUG;
bool& bTHREADDEBUGFILEOUT = g.bTHREADDEBUGFILEOUT;
CAllFluorophores*& pFLUOROPHORES = g.pFLUOROPHORES;
