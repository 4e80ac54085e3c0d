// STAND-INS of the global-state solvers for the application shell (replaced when built). The
// reacting-species table they read is in kinetics/state.h.
#pragma once
void RemoveIterationVectors();
// Rebuilds the work storage for newgrid points when it is allocated (nGridSize = newgrid);
// nothing is ever allocated here, so it changes nothing and returns false.
bool ChangeNGrid(int newgrid);
void ResetGlobalSolverStandIns();
