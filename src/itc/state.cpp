#include "itc/state.h"

namespace {
constinit TitrationState g;
}  // namespace

TitrationState& TheTitrationState() { return g; }

float& GlobalITCCellConcCorrection = g.GlobalITCCellConcCorrection;
float& GlobalITCSyringConcCorrection = g.GlobalITCSyringConcCorrection;
int& VaryGlobalITCCellConcCorrection = g.VaryGlobalITCCellConcCorrection;
int& VaryGlobalITCSyringConcCorrection = g.VaryGlobalITCSyringConcCorrection;
bool& bDontChangeXpLoadFileString = g.bDontChangeXpLoadFileString;

void ResetTitrationState() { g = TitrationState{}; }
