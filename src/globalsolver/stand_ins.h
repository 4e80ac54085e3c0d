// STAND-INS of the global-state solvers for the application shell (replaced when built). The
// reacting-species table they read is in kinetics/state.h.
#pragma once
void RemoveIterationVectors();
void ResetGlobalSolverStandIns();
