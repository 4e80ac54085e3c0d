// STAND-INS of the global-state solvers for the application shell (replaced when built). The
// allocation flag of the species table, bSedReactSpecTableAllocated, is in globalsolver/state.h.
#pragma once
void AllocateSedReactSpecTable();
void RemoveIterationVectors();
// Rebuilds the work storage for newgrid points when it is allocated (nGridSize = newgrid);
// nothing is ever allocated here, so it changes nothing and returns false.
bool ChangeNGrid(int newgrid);
