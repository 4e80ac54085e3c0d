// The moving-hat evolution of one sedimenting and diffusing species on the program-wide work
// storage and moving-hat state (globalsolver/state.h): the grid and the step
// (mh_single_step.cpp), the swap (mh_single_swap.cpp) and the run with its step rules
// (mh_single_evolution.cpp). No path of the program runs it; it stands beside the
// self-association evolution, whose grid mechanics it shares.
#pragma once

// ---- Grid, bands and step ----
void InitializeGridAndMatrices();
void MHUpdateOmegaMatrices();
void MakeCorner2x2s();
void MakeNextCorners(double tau);
// The stored whole-interval operator and its factorisation (a zero pivot sets TriDiagError).
void MHInitializeMaxSpeedMatrices();
// OldFree advanced by h into Free.
void MHOneStep(double h);
void MHTriMatMultVector(const double* sub, const double* diag, const double* up, const double* x,
                        double* y, int n);
void MHTriMatMultTwoVectors(const double* aSub, const double* aDiag, const double* aUp, double fa,
                            const double* bSub, const double* bDiag, const double* bUp, double fb,
                            const double* x, double* y, int n);
// Thomas solve: a zero first pivot shows "Error 1 in tridag", a later one "Error 2 in tridag";
// both set TriDiagError.
void MHtridag(const double* sub, const double* diag, const double* up, const double* rhs,
              double* u, int n);
void MHsupertridag(const double* rhs, double* u);
// Damps runaway values of a nearly non-diffusing species.
void CheckLimits();

// ---- Swap ----
void MHSwapIndicees();
// Slope (concentration per cm) extrapolated to the bottom and to the meniscus.
double BotArchiSlope();
double MenArchiSlope();

// ---- Run ----
void MHCompleteEvolution();
double MHPropagateInTime();
void MHBookKeeping();
double MHMaxRelativeDifference();
double MHCalculateMass();
// Does nothing; nothing calls it.
void MHCheckMassBalanceMatrices();
