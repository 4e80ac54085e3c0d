// STAND-INS of the global-state solvers for the application shell (replaced when built).
#pragma once
// The reacting-species work table was allocated.
extern bool bSedReactSpecTableAllocated;
void AllocateSedReactSpecTable();
void RemoveIterationVectors();
void ResetGlobalSolverStandIns();
