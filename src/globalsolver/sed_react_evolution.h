// Reacting-system evolution on the program-wide state: the species profiles, matrices and step
// controls of the reaction block (globalsolver/state.h) and the reacting-species table
// (kinetics/state.h) bound to the kernels the solver object uses (SedReactKernels), with the
// step control, output and stops of the global-state evolutions.
#pragma once

// The whole run of the experiment the caller set up (run variables, species table, reaction
// block, Claverie grid, back-diffusion switches); errors in TriDiagError and
// DiscretizationError. Does nothing without work storage or when the initial equilibrium is
// refused.
void SedReactEvolution();

// Binds the reaction block, the grid and the species table of the current run to the kernels;
// false without a reacting model.
bool BindSedReactSystem();

// Initial equilibrium at the loading totals: SedReactConcScale, MinTestCon, bSedReactInstantEq,
// SedReactIniMolarconcs, the complexes' KAvecspecies, uniform species profiles and Free. False
// for a model this solver does not run with the current settings (the two-step isodesmic model,
// a self-association the caller asked to run instantaneously) and for empty loading totals
// (then Free and the profiles are 0).
bool InitializeSedReactToEq();

// One accepted step; prepares the next step length in dt; the step's relative change.
double SedReactPropagateInTime();
// dtStep, or shorter where a complex would move more than SRMAXREACT of its way to
// equilibrium, but not below SRMINDT unless dtStep already was; unchanged at the first step.
double SRLimitTimeStepForReaction(double dtStep);
// Predictor of step dtTest (halved up to seven times by the sedimentation check) and corrector.
void SROneStepTest(double dtTest);
void SROneStepCorrect();
// Largest relative change of the predictor against the start of the step (negative values
// halve the step targets and return twice the old largest change).
double SRTestMaxRelativeDifference();
void SRBookKeeping();
// Signal amount in the cell (1.2 cm high, 2° sector); refreshes TotalMassComponents.
double SRCalculateMass();
