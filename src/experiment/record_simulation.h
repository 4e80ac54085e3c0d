// Fields of the experiment record: the species parameters of simulated experiments
// (self-association, non-participating species, incompetent fractions).
#pragma once

struct ExperimentSimulation {
  float XPSimDiffcoeffMo = 0;
  float XPSimDiffcoeffDi = 0;
  float XPSimSedCoeffMo = 0;
  float XPSimSedCoeffDi = 0;
  float XPSimDiffcoeffMo148 = 0;
  float XPSimDiffcoeffTe148 = 0;
  float XPSimDiffcoeffOct148 = 0;
  float XPSimSedCoeffMo148 = 0;
  float XPSimSedCoeffTe148 = 0;
  float XPSimSedCoeffOct148 = 0;
  double XPSimNonPartiS = 0;
  double XPSimNonPartiD = 0;
  double XPSimNonPartiBuoyantMass = 0;
  double XPSimNonPartiConc = 0;
  double XPIncompLocSimSedcoeffA = 0;
  double XPIncompLocSimDiffcoeffA = 0;
  double XPIncompLocSimSedcoeffB = 0;
  double XPIncompLocSimDiffcoeffB = 0;
  double XPIncompLocSimSedcoeffC = 0;
  double XPIncompLocSimDiffcoeffC = 0;
};
