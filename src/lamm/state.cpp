#include "lamm/state.h"

namespace {
constinit LammState g;
}  // namespace

LammState& TheLammState() { return g; }

void ResetLammState() { g = LammState{}; }

bool& bCLAMMDEBUG = g.bCLAMMDEBUG;
bool& bCLAMMDEBUGFILEOUT = g.bCLAMMDEBUGFILEOUT;
bool& bTHREADDEBUG = g.bTHREADDEBUG;
bool& bTHREADDEBUGFILEOUT = g.bTHREADDEBUGFILEOUT;
CAllFluorophores*& pFLUOROPHORES = g.pFLUOROPHORES;
