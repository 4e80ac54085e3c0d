// STAND-INS of the multi-wavelength and fluorescence analysis (replaced when it is built).
#pragma once
class CExperiment;

// Per-experiment storage of the fluorescence model (normal equations, Lamm fit data, local
// matrices); nothing is allocated here yet. True unless bStandInAllocationFails is set.
bool AllocateLocalFloLammAndNormalEqs(CExperiment* x);

// The number of wavelengths per set (gNMULTIWLVEL, 1..3), or -1 when an active experiment is no
// velocity experiment or the number is out of range.
int GetNWLs();
// The working extinctions RealMultiWLExt* from the entered ones and the chromophore matrix.
void MakeRealWLExt();

// One multi-signal data set of the multi-wavelength and fluorescence distribution models (stand-in
// with nothing computed): the concentrations of the discrete species (1..MCDnactivedisc) and, per
// signal c (1..gNMULTIWLVEL), of the grid points of each continuous segment
// (MultiWLCont1Concs[c][1..nMCDspecies1]).
struct CmwlXSet {
  float* MultiWLDiscConcs = nullptr;
  float** MultiWLCont1Concs = nullptr;
  float** MultiWLCont2Concs = nullptr;
  float** MultiWLCont3Concs = nullptr;
};
// The sets 1..gNSETS (null: none computed). Tests fill it with sets of their own; the reset only
// forgets it.
extern CmwlXSet** ppmwlXSets;
// The set numbered n when it was computed, else null.
CmwlXSet* ComputedMultiWLSet(int n);
void ResetMultiWavelengthStandIns();
