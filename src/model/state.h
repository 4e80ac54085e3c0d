// Program-wide state of the models and global parameters.
// Stand-in: only the parameters that the speciation engine initialises (the derived ratio of
// the model with two dimerising components and mixed complexes, and the start values it is
// derived from). The global model state joins this file when it is built.
#pragma once

// log10 of the constants of the model with two dimerising components (start values):
extern float logHetKaA2;      // factor of the second A in AAB/AABB over AB (0.30103)
extern float logKa2Ka1ratio;  // ratio of the second to the first site constant (−0.60206)
extern float logHetKaAMoDi;   // A monomer–dimer constant (5)
extern float logHetKaB2;      // factor of the second B (0.30103)
extern float logHetKaBMoDi;   // B monomer–dimer constant (5)
// Derived: 2·logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi − 2·logHetKaB2 − logHetKaBMoDi, set
// at start from the start values above (−0.60206); the parameter dialog recomputes it when it
// takes over edited values; the global parameter file stores it.
extern float logKb2b1ratio;

// Restores every built-in default of this subsystem's program-wide state.
void ResetModelState();
