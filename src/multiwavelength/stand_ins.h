// STAND-INS of the multi-wavelength and fluorescence analysis (replaced when it is built).
#pragma once
#include "multiwavelength/mwl_set.h"

class CExperiment;

// Per-experiment storage of the fluorescence model (normal equations, Lamm fit data, local
// matrices); nothing is allocated here yet. True unless bStandInAllocationFails is set.
bool AllocateLocalFloLammAndNormalEqs(CExperiment* x);

// The number of wavelengths per set (gNMULTIWLVEL, 1..3), or -1 when an active experiment is no
// velocity experiment or the number is out of range.
int GetNWLs();
// The working extinctions RealMultiWLExt* from the entered ones and the chromophore matrix.
void MakeRealWLExt();

// Deletes the sets a run made and forgets ppmwlXSets (tests may point it at sets of their own).
void ResetMultiWavelengthStandIns();
