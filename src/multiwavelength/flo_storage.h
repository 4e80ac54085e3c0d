// Work storage of the fluorescence multi-component model per experiment: the unit Lamm solutions
// of every active fluorophore and short species (one zero-filled block with row tables), the
// signals of the fluorescence list (the hybrid signal block), the display arrays per component
// slot, the stoichiometry matrix with its index map, and the sizes they were made for.
#pragma once

class CExperiment;

// Refusal shown when a block of the model cannot be had.
inline constexpr const char* kFloAllocationRefused =
    "could not allocate normal equation arrays, increase memory or take fewer scans";


// Sizes every part of x for the current lists and fluorophores (each part only when a size it
// was made for changed) and rebuilds the stoichiometry matrix and index map; false at the first
// refused allocation (its message shown once), with the later steps not done.
bool AllocateLocalFloLammAndNormalEqs(CExperiment* x);

// The per-fluorophore Lamm block for nflo fluorophores and nshort species, zero-filled, with the
// update flags and the remembered species values cleared; false (nothing changed) when nflo or
// nshort is 0, false (block freed) when refused.
bool AllocatePrimaryLammFitDataFlo(CExperiment& x, int nflo, int nshort);
// CExperiment::FreePrimaryLammFitDataFlo releases it with the display arrays and the index map
// (the record's destructor calls it; safe on any record).

// The signal block of n list elements (refused unless n is MCDnSimSpecsFlo) with the display
// arrays for ndisc discrete species and N1..N3 grid points in gNMULTIWLCONT1..3 slots.
bool AllocateMCDLammFitDataAllFlo(CExperiment& x, int n, int ndisc, int N1, int N2, int N3);
// Releases the signal block and every display array (either model's), counts to 0.
void FreeMCDLammFitDataFlo(CExperiment& x);

// Stoichiometry matrix (n × nflo), its companion vector (n) and the index map (short species ×
// nflo); the previous ones released first. Always true.
bool AllocateMultiWLLocMatricesFlo(CExperiment& x, int n, int nflo, int ndisc, int N1, int N2,
                                   int N3);
void FreeMultiWLLocMatricesFlo(CExperiment& x);

// The stoichiometry matrix and index map of x for the recorded sizes; a key pressed meanwhile
// sets BKBINTERRUPT.
void MakeLocalExtinctionMatrixFlo(CExperiment& x);

// Remembered species values of the per-fluorophore block: the standard-condition s and D of the
// solution of short species k under active fluorophore w, and the absolute fluorophore active
// index w was last solved for. False when nothing is remembered.
bool FloRememberedSpecies(const CExperiment& x, int w, int k, double* s, double* D);
void FloRememberSpecies(CExperiment& x, int w, int k, double s, double D);
void FloForgetSpecies(CExperiment& x, int w, int k);
int FloSolvedFluorophore(const CExperiment& x, int w);
void FloSetSolvedFluorophore(CExperiment& x, int w, int absolute);

// The stoichiometries [L·(nflo + 1) + w] each list element's signal was last built with (NaN:
// never), forgotten whenever n or nflo differ from the last call; null without a Lamm block.
double* FloBuiltStoichiometries(CExperiment& x, int n, int nflo);

// The set-up of the distribution plot for this model.
void InitializeMonoChromFloPlot();

