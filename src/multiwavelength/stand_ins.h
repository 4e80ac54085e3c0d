// STAND-INS of the multi-wavelength and fluorescence analysis (replaced when it is built).
#pragma once
class CExperiment;

// Per-experiment storage of the fluorescence model (normal equations, Lamm fit data, local
// matrices); nothing is allocated here yet. True unless bStandInAllocationFails is set.
bool AllocateLocalFloLammAndNormalEqs(CExperiment* x);
