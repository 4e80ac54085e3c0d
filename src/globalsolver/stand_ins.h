// STAND-INS of the global-state solvers for the application shell (replaced when built).
#pragma once
#include <vector>

// The reacting-species work table was allocated.
extern bool bSedReactSpecTableAllocated;
void AllocateSedReactSpecTable();
void RemoveIterationVectors();
// Rebuilds the work storage for newgrid points when it is allocated (nGridSize = newgrid);
// nothing is ever allocated here, so it changes nothing and returns false.
bool ChangeNGrid(int newgrid);
// The requests the two stand-ins above received since the last reset, in order (their callers'
// tests read them).
extern std::vector<int> ChangeNGridRequests;
extern int RemoveIterationVectorsRequests;
void ResetGlobalSolverStandIns();
