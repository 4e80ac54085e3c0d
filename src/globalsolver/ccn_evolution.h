// Claverie evolution of one ideal species (constant s and D) on the program-wide work storage,
// in the sector-shaped cell or one of the special geometries (globalsolver/special_geometry.h).
#pragma once

// Runs from the loaded Free until running becomes 0 (last scan, key press, settled profile,
// depleted window) or an error flag is set. Nothing happens without the work storage.
void CCNCompleteEvolution();

// One accepted step with step control; the result is the step's change measure.
double CCNPropagateInTime();
// One Crank-Nicolson step from OldFree into Free (the factorisation is reused while the step
// length and the matrices stay the same).
void CCNOneStep(double dt);
// Largest relative change between Free and OldFree.
double CCNMaxRelativeDifference();
// Explicit and implicit bands for a step of length dt.
void CCNCalculateE(double dt);
// B and Φ of the sector-shaped cell, and of the current special geometry.
void CCNCalculatePhi();
void CCNCalculateSpecialGeomPhi();
// Amount of material in a 2° sector of 1.2 cm path, and in the special geometry.
double CCNCalculateMass();
double CCNCalculateSpecialGeomMass();
// Mass-balance diagnostic: adds four sums that vanish for conserving matrices to CheckVal.
void CheckMassBalanceMatrices();
