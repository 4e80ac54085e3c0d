// The Claverie evolution of one sedimenting component whose s and D depend on the local
// concentration (rapid self-association, one non-ideal species), on the program-wide work
// storage (globalsolver/state.h).
#pragma once

// Runs from ElapsedTime 0 until running becomes 0 or an error flag is set; the scans reach the
// experiment through EachIterationOutput. Nothing happens without the work storage.
void MoDiEvolution();

// One accepted step with step-size control; the result is the step's change measure.
double MDPropagateInTime();
// Predictor: coefficients at OldFree, Crank-Nicolson solve into TestFree.
void MDOneStepTest(double dt);
// Corrector: time-centred coefficients, solve from OldFree into Free with the predictor's step.
void MDOneStepCorrect();
// Largest relative change between TestFree and OldFree; a value below −1e-8 halves the three
// step-size controls and returns twice the halved maximum.
double MDTestMaxRelativeDifference();
// The transport matrix from srad, drad and the element vectors.
void MDCalculatePhi();
// The step's bookkeeping (oldtimeinc = dt): the Crank-Nicolson matrices of a step are formed
// row by row within its solve.
void MDCalculateE(double dt);
// Amount of material in a 2° sector of 1.2 cm path.
double MDCalculateMass();
