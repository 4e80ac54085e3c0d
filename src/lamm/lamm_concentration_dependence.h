// Fields of the Lamm solver: the concentration-dependent models (self-association with its
// constants and look-up table, non-ideal sedimentation, several non-ideal species).
#pragma once

#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammConcentrationDependenceSettings {
  bool CLbSelfAssociation = false;
  bool CLbNonIdealInteract = false;
  bool bCLSelfAssocLoadOK = true;
  bool bCLNonidLoadOK = true;
  bool bPolyNonid = false;
  float fCLmodicorrlevel = 2;
  float CLSedCoeffMo = 0;
  float CLSedCoeffDi = 0;
  float CLDiffcoeffMo = 0;
  float CLDiffcoeffDi = 0;
  float CLlogKaMoDi = 0;
  float CLKaMoDi = 0;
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
  float CLlogkcdeps = -8;
  float CLkcs = 1e-8f;
  float CLlogkcdepd = -8;
  float CLkcd = 1e-8f;
  bool CLbRepulsiveCdepS = true;
  bool CLbRepulsiveCdepD = true;
  bool CLbHIexcludeONE = false;
  double CLSignalPerMgMl = 3.3;

  bool operator==(const LammConcentrationDependenceSettings&) const = default;
};

// Per object: the mixture's species vectors, which the copy duplicates into storage of its own
// when the template has them, the look-up table and the state of the run.
struct LammConcentrationDependence : LammConcentrationDependenceSettings {
  int iCLPolyNonidConcLengh = 0;
  double* dCLPolyNonidConcArray = nullptr;  // owned, 1..iCLPolyNonidConcLengh
  double* dCLPolyNonidSedArray = nullptr;
  double* dCLPolyNonidDiffArray = nullptr;
  double* dCLPolyNonidExtincArray = nullptr;
  bool CLbLookUpTable = false;
  double** CLpsdofctotmatrix = nullptr;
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
  double CLMDupperlimitdt = 1000;
  double** CLTestFreeNonidSpecArray = nullptr;  // species x N, with bPolyNonid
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
