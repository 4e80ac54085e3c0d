// STAND-INS of the global-state solvers: the species table is only marked allocated.
#include "globalsolver/stand_ins.h"

#include "globalsolver/state.h"

void AllocateSedReactSpecTable() { bSedReactSpecTableAllocated = true; }
void RemoveIterationVectors() {}
bool ChangeNGrid(int) { return false; }
