// Fields of the experiment record: the species parameters of simulated experiments
// (self-association, non-participating species, incompetent fractions).
#pragma once

struct ExperimentSimulation {
  float XPSimDiffcoeffMo = 0;  // diffusion coefficient of the monomer
  float XPSimDiffcoeffDi = 0;  // diffusion coefficient of the dimer
  float XPSimSedCoeffMo = 0;   // sedimentation coefficient of the monomer
  float XPSimSedCoeffDi = 0;   // sedimentation coefficient of the dimer
  // Diffusion coefficient of the monomer of a monomer-tetramer-octamer system.
  float XPSimDiffcoeffMo148 = 0;
  float XPSimDiffcoeffTe148 = 0;        // diffusion coefficient of its tetramer
  float XPSimDiffcoeffOct148 = 0;       // diffusion coefficient of its octamer
  float XPSimSedCoeffMo148 = 0;         // sedimentation coefficient of its monomer
  float XPSimSedCoeffTe148 = 0;         // sedimentation coefficient of its tetramer
  float XPSimSedCoeffOct148 = 0;        // sedimentation coefficient of its octamer
  double XPSimNonPartiS = 0;            // sedimentation coefficient of a non-participating species
  double XPSimNonPartiD = 0;            // its diffusion coefficient
  double XPSimNonPartiBuoyantMass = 0;  // its buoyant molar mass
  double XPSimNonPartiConc = 0;         // its concentration
  double XPIncompLocSimSedcoeffA = 0;  // sedimentation coefficient of the incompetent fraction of A
  double XPIncompLocSimDiffcoeffA = 0;  // its diffusion coefficient
  double XPIncompLocSimSedcoeffB = 0;  // sedimentation coefficient of the incompetent fraction of B
  double XPIncompLocSimDiffcoeffB = 0;  // its diffusion coefficient
  double XPIncompLocSimSedcoeffC = 0;  // sedimentation coefficient of the incompetent fraction of C
  double XPIncompLocSimDiffcoeffC = 0;  // its diffusion coefficient
};
