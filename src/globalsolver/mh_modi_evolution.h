// The moving-hat evolution of one sedimenting component whose s and D depend on the local
// concentration (monomer-dimer, monomer-trimer, one non-ideal species), on the program-wide
// work storage and the moving-hat state (globalsolver/state.h): the grid and its Crank-
// Nicolson system (mh_modi_grid.cpp) and the run with its fixed step rule.
#pragma once

// ---- Grid and system ----
// Grid, swap interval, all band arrays and the swap weights at the start of a run.
void MHMoDiInitializeGridAndMatrices();
// Reference end nodes for τ s after the last swap.
void MoDiTempUpdateMHGrid(double tau);
// The boundary set of the bands (rows 1, 2, N−1, N) from the current mhr.
void MoDiMakeCorner2x2s();
// The end-of-step scalars for the end nodes at τ; mhr unchanged.
void MoDiMakeNextCorners(double tau);
// The Crank-Nicolson bands of a step of length h from ElapsedTime.
void MHMDCalculatePhiandE(double h);
// The step of length h from ElapsedTime itself, OldFree into target, the bands formed row by
// row on the way through the solve (what MHMDCalculatePhiandE and MHMDtridag give, up to
// rounding, in one pass); a zero pivot sets TriDiagError and leaves OldFree in target.
void MHMDStepInto(double h, double* target);
// The sedimentation entries for a new SimOmega.
void MHMDUpdateOmegaMatrices();
// Renumbers Free and OldFree when the nodes have moved by one grid ratio.
void MHMoDiSwapIndicees();
// y = tridiagonal matrix × x.
void MHMDTriMatMultVector(const double* sub, const double* diag, const double* sup,
                          const double* x, double* y, int n);
// Thomas solve; a zero pivot (any row) sets TriDiagError.
void MHMDtridag(const double* a, const double* b, const double* c, const double* r, double* u,
                int n);

// ---- Run ----
// From ElapsedTime until running is 0 or an error flag is set. Nothing without the work
// storage. A floating grid (GridSedCoeff < 0) runs MoDiEvolution on the Claverie grid instead,
// with bMovingGrid cleared and bClaverieCN set.
void MHMoDiEvolution();
// One step: the length for the run's first step, else 1.
double MHMDPropagateInTime();
void MHMDOneStepTest(double h);
void MHMDOneStepCorrect();
// Amount in a 2° sector of 1.2 cm path.
double MHMoDiCalculateMass();
