// Normal equations of the hybrid continuous/discrete distributions, per experiment: the species
// signals on the common grid, the normal equations with the baseline, the time-invariant noise
// (TI) and the radially-invariant noise (RI) eliminated, an update mode that recomputes only
// the rows and columns of the species flagged in MCDupdate, the experiment weights of the
// global model, the partial-boundary steps and the fit rebuilt from the amplitudes. They work
// on the record's hybrid fields (experiment/record_hybrid_distribution.h) with
// M = nMCDlist species.
#pragma once

#include <utility>
#include <vector>

class CExperiment;

// Storage. The signals (all 0), the coefficient lists (0), the update flags (all 1) and the
// concentration and prior vectors of the given counts; false, with no message, when the signal
// block cannot be had (after the earlier storage is released).
bool AllocateMCDLammFitData(CExperiment* x, int nmws, int ndiscrete, int ncont1, int ncont2,
                            int ncont3);
// Test hook: while set, the signal block cannot be had.
extern bool bMCDSignalAllocationFails;
// The normal equations with every average and the non-negative solver's work arrays; false
// after "could not allocate normal equation arrays, increase memory or take fewer scans".
bool MCDAllocateNormalEquationData(CExperiment* x, int nmws);
void MCDFreeNormalEquationData(CExperiment& x);
// Every active experiment of the set whose signal block or normal equations are not sized for the
// current list (nMCDlist) gets them anew and recomputes its species (MCDCalculateNew); results
// are not checked.
void SizeActiveHybridStorage();
// The global system (first active experiment only); false after "could not allocate global
// normal equation arrays".
bool MCDAllocateGlobNormalEquationData(CExperiment& x, int nmws);
void MCDFreeGlobNormalEquationData(CExperiment& x);

// Full builders: A, b, Y, the averages and MCDNEntot from scratch (the TI builders hand over to
// the partial-boundary ones when bPartialBoundaryFit is set). Multiplied by dMCDNEWeightSquare
// while bMCDNormalEquationWeighted is set (partial-boundary equations are never weighted).
void MCDMakeNormalEquations(CExperiment& x);
void MCDMakeNormalEquationsWithBaseline(CExperiment& x);
void MCDMakeNormalEquationWithTI(CExperiment& x);
void MCDMakeNormalEquationWithRI(CExperiment& x);
void MCDMakeNormalEquationWithTIRI(CExperiment& x);
// Update builders: only the rows and columns of flagged species, from the kept data averages;
// Y is never touched.
void MCDUpdateNormalEquations(CExperiment& x);
void MCDUpdateNormalEquationsWithBaseline(CExperiment& x);
void MCDUpdateNormalEquationWithTI(CExperiment& x);
void MCDUpdateNormalEquationWithRI(CExperiment& x);
void MCDUpdateNormalEquationWithTIRI(CExperiment& x);
// The builder the experiment's noise switches choose (TI and RI, TI, RI, baseline, none),
// full or update.
void MCDBuildNormalEquations(CExperiment& x, bool full);
// Several experiments' builds (experiment, full) at once, each with the bits of its own build:
// the rows of all on one run of the worker threads.
void MCDBuildNormalEquations(const std::vector<std::pair<CExperiment*, bool>>& builds);

// Partial boundary: TI alone (one matrix, b, Y) and TI with RI (A1 centred by scan averages,
// A2 by partial-boundary radial averages; no b, Y or count).
void PBMCDMakeNormalEquationWithTI(CExperiment& x);
void PBMCDUpdateNormalEquationWithTI(CExperiment& x);
void PBMCDMakeNormalEquationWithTIRI(CExperiment& x);
void PBMCDUpdateNormalEquationWithTIRI(CExperiment& x);
// One alternation step each: TI held (RI and the amplitudes solved with MCDppAlphaNormalMatrix)
// or RI held (TI and the amplitudes with MCDppAlphaNormalMatrix2); the root-mean-square
// residual over the partial-boundary points after the step, 0 when there are none.
double PBMCDIterStepGivenTI(CExperiment& x);
double PBMCDIterStepGivenRI(CExperiment& x);

// Experiment weights of the global model over the active experiments (first active one in the
// lowest slot), and their release.
void MCDCalculateAllWeights();
void MCDSwitchOffAllWeights();

// Fit, offset and noise from MCDpNormalEquationsSolution; with TI and RI (no partial boundary)
// a TI above 100000 enters the fit as 100000.
void MCDCalculateppAFit(CExperiment& x);
// The fits of several experiments at once (each as MCDCalculateppAFit), their scans on one run
// of the worker threads.
void MCDCalculateppAFits(const std::vector<CExperiment*>& xs);
