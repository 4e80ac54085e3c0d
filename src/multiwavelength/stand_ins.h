// STAND-INS of the multi-wavelength and fluorescence analysis (replaced when it is built).
#pragma once
#include "multiwavelength/mwl_set.h"

class CExperiment;

// Per-experiment storage of the fluorescence model (normal equations, Lamm fit data, local
// matrices); nothing is allocated here yet. True unless bStandInAllocationFails is set.
bool AllocateLocalFloLammAndNormalEqs(CExperiment* x);

// Deletes the sets a run made and forgets ppmwlXSets (tests may point it at sets of their own).
void ResetMultiWavelengthStandIns();
