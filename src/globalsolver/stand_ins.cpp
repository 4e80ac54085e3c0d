// STAND-INS of the global-state solvers: their work vectors do not exist yet.
#include "globalsolver/stand_ins.h"

void RemoveIterationVectors() {}
bool ChangeNGrid(int) { return false; }
void ResetGlobalSolverStandIns() {}
