#include "lamm/state.h"

#include "lamm/fluorophores.h"

namespace {
constinit LammState g;
}  // namespace

LammState& TheLammState() { return g; }

void ResetLammState() {
  delete g.pFLUOROPHORES;  // the state owns the fluorophore set
  g = LammState{};
}

bool& bCLAMMDEBUG = g.bCLAMMDEBUG;
bool& bCLAMMDEBUGFILEOUT = g.bCLAMMDEBUGFILEOUT;
bool& bTHREADDEBUG = g.bTHREADDEBUG;
bool& bTHREADDEBUGFILEOUT = g.bTHREADDEBUGFILEOUT;
CAllFluorophores*& pFLUOROPHORES = g.pFLUOROPHORES;
