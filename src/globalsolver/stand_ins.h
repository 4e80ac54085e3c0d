// STAND-INS of the global-state solvers for the application shell (replaced when built). The
// allocation flag of the species table, bSedReactSpecTableAllocated, is in globalsolver/state.h.
#pragma once
void AllocateSedReactSpecTable();
void RemoveIterationVectors();
