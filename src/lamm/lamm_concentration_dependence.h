// Fields of the Lamm solver: the concentration-dependent models (self-association with its
// constants and look-up table, non-ideal sedimentation, several non-ideal species).
#pragma once

#include "lamm/self_association_rules.h"
#include "numeric/nrutil.h"

// What CLSetInstantSelfassModel sets: a rapidly self-associating species (which constants each
// model reads is said there). The non-ideality members count only with nonideal. s in S, D in
// cm²/s, the constants as log10.
struct InstantSelfassOptions {
  bool localSandD = false;  // s and D depend on the local concentration
  bool nonInteract = false;  // single ideal non-interacting species
  bool monoDimer = false;
  bool monoTetraOctamer = false;
  bool monoDimerTetramer = false;
  bool monoTrimer = false;
  float sMo = 0, sOligo = 0, DMo = 0, DOligo = 0, logK = 0;
  float c0 = 0;  // loading concentration
  bool nonideal = false;
  float logkcdeps = -8;     // log10 of the concentration dependence of s
  float logkcdepd = -8;     // log10 of the concentration dependence of D
  bool repulsiveS = true;   // s decreases with concentration
  bool repulsiveD = true;   // D decreases with concentration
  double signalPerMgMl = 3.3;
  float s1 = 0, s4 = 0, s8 = 0, D1 = 0, D4 = 0, D8 = 0, logK4 = 0, logK8 = 0;
};

// Copied whole from a template (CopyCLammIdealParams).
struct LammConcentrationDependenceSettings {
  bool CLbSelfAssociation = false;   // rapid self-association
  bool CLbNonIdealInteract = false;  // hydrodynamic non-ideality
  bool bCLSelfAssocLoadOK = true;    // the self-association settings are valid
  bool bCLNonidLoadOK = true;        // the non-ideality settings are valid
  bool bPolyNonid = false;           // non-ideal mixture of several species
  float fCLmodicorrlevel = 2;
  float CLSedCoeffMo = 0;   // s of the monomer, S
  float CLSedCoeffDi = 0;   // s of the oligomer, S
  float CLDiffcoeffMo = 0;  // D of the monomer, cm²/s
  float CLDiffcoeffDi = 0;  // D of the oligomer, cm²/s
  float CLlogKaMoDi = 0;    // log10 of the association constant
  float CLKaMoDi = 0;       // the association constant
  // Monomer-tetramer-octamer: s (S), D (cm²/s) and log10 K of the tetramer and octamer.
  float CLSedCoeffMo148 = 0;
  float CLSedCoeffTe148 = 0;
  float CLSedCoeffOct148 = 0;
  float CLDiffcoeffMo148 = 0;
  float CLDiffcoeffTe148 = 0;
  float CLDiffcoeffOct148 = 0;
  float CLlogKaMoTe148 = 0;
  float CLlogKaMoOct148 = 0;
  float CLKaMoTe148 = 0;
  float CLKaMoOct148 = 0;
  float CLlogkcdeps = -8;         // log10 of the concentration dependence of s
  float CLkcs = 1e-8f;            // the concentration dependence of s
  float CLlogkcdepd = -8;         // log10 of the concentration dependence of D
  float CLkcd = 1e-8f;            // the concentration dependence of D
  bool CLbRepulsiveCdepS = true;  // s decreases with concentration
  bool CLbRepulsiveCdepD = true;  // D decreases with concentration
  bool CLbHIexcludeONE = false;
  double CLSignalPerMgMl = 3.3;  // signal per mg/ml

  bool operator==(const LammConcentrationDependenceSettings&) const = default;
};

// Per object: the mixture's species vectors, which the copy duplicates into storage of its own
// when the template has them, the look-up table and the state of the run.
struct LammConcentrationDependence : LammConcentrationDependenceSettings {
  // Species of a non-ideal mixture (owned, 1..iCLPolyNonidConcLengh).
  int iCLPolyNonidConcLengh = 0;              // number of species
  double* dCLPolyNonidConcArray = nullptr;    // loading concentrations
  double* dCLPolyNonidSedArray = nullptr;     // s, S
  double* dCLPolyNonidDiffArray = nullptr;    // D, cm²/s
  double* dCLPolyNonidExtincArray = nullptr;  // signal factors

  // Look-up table and state of the concentration-dependent steps.
  bool CLbLookUpTable = false;           // a table model runs (set by the evolution)
  selfassoc::LookUpTable CLLookUp;       // its table, from the start to the end of an evolution
  int CLmodinprecision = 1000;
  double CLmodi_cmin = 1e-05;
  double CLmodi_cmax = 100;
  double CLmodi_cinc = 1;
  int CLmodi_previousuplimind = 1;
  double CLK2tmp = 0;
  double CLK3tmp = 0;
  double CLConcdepPredictorDt = 1;
  double CLslookup = 0;
  double CLdlookup = 0;
  double CLslookup2 = 0;
  double CLdlookup2 = 0;
  double CLMDupperlimitdt = 1000;      // longest step of the evolution, s
  // CLsrad and CLdrad hold the predictor's coefficients at the step's old concentrations and
  // rotor speed (a repeated predictor of the same step forms Phi from them again without the
  // node rule); cleared at each step and by the corrector.
  bool CLMDPredictorCoefficientsHeld = false;
  // Per-species arrays over the grid (species x N) of a non-ideal mixture.
  double** CLTestFreeNonidSpecArray = nullptr;
  double** CLOldFreeNonidSpecArray = nullptr;
  double** CLFreeNonidSpecArray = nullptr;
  double** CLFreeMassSigNonidSpecArray = nullptr;
  double** CLTestFreeMassSigNonidSpecArray = nullptr;
  double** CLOldFreeMassSigNonidSpecArray = nullptr;
  double** CLsradArray = nullptr;
  double** CLDradArray = nullptr;
  bool bCLNonidSpecArraysAllocated = false;

  void ReleasePolyNonidVectors() {
    free_dvector(dCLPolyNonidConcArray, 1, iCLPolyNonidConcLengh);
    free_dvector(dCLPolyNonidSedArray, 1, iCLPolyNonidConcLengh);
    free_dvector(dCLPolyNonidDiffArray, 1, iCLPolyNonidConcLengh);
    free_dvector(dCLPolyNonidExtincArray, 1, iCLPolyNonidConcLengh);
    dCLPolyNonidConcArray = dCLPolyNonidSedArray = nullptr;
    dCLPolyNonidDiffArray = dCLPolyNonidExtincArray = nullptr;
  }
  // Releases the per-species arrays over a grid of n nodes.
  void ReleaseSpeciesArrays(int n) {
    if (!bCLNonidSpecArraysAllocated) return;
    const int S = iCLPolyNonidConcLengh;
    for (double** m : {CLTestFreeNonidSpecArray, CLOldFreeNonidSpecArray, CLFreeNonidSpecArray,
                       CLTestFreeMassSigNonidSpecArray, CLOldFreeMassSigNonidSpecArray,
                       CLFreeMassSigNonidSpecArray, CLsradArray, CLDradArray})
      free_dmatrix(m, 1, S, 1, n);
    CLTestFreeNonidSpecArray = CLOldFreeNonidSpecArray = CLFreeNonidSpecArray = nullptr;
    CLTestFreeMassSigNonidSpecArray = CLOldFreeMassSigNonidSpecArray = nullptr;
    CLFreeMassSigNonidSpecArray = CLsradArray = CLDradArray = nullptr;
    bCLNonidSpecArraysAllocated = false;
  }
};
