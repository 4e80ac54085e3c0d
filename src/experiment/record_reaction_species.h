// Fields of the experiment record: the reaction-species table of reacting systems (made by
// XPAllocateSedReactSpecTable).
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentReactionSpecies {
  bool XPbSedReactSpecVecsAllocated = false;
  double* XPSvecSpecies = nullptr;
  double* XPDvecSpecies = nullptr;
  double* XPMvecSpecies = nullptr;
  double* XPExtivecSpecies = nullptr;
  double* XPStoich1vecSpecies = nullptr;
  double* XPStoich2vecSpecies = nullptr;
  double* XPkonvecSpecies = nullptr;
  double* XPkoffvecSpecies = nullptr;
  double* XPKDvecspecies = nullptr;
  double* XPKAvecspecies = nullptr;
  double* XPSedReactIniConcsTot = nullptr;
  double* XPTotalMassComponents = nullptr;
  double** XPSpeciesContentOfComponents = nullptr;
  double** XPkoffIntoSpeciesMat = nullptr;
  double* XPSedReactIniMolarconcs = nullptr;
  int XPMAXSEDREACT = 15;
  int XPMAXSEDREACTCOMPONENTS = 3;
  int XPNSEDREACTSPECIES = 0;
  int XPNSEDREACTCOMPONENTS = 0;
  double XPSRSmallestSpecM = 0;
  double XPSRSmallestSpecS = 0;
  int XPCurrentComponent = 0;

  // Allocated capacities of the table (they may exceed XPMAXSEDREACT and
  // XPMAXSEDREACTCOMPONENTS after a smaller request); 0 while it is not allocated.
  int XPAllocatedSedReact = 0;
  int XPAllocatedSedReactComponents = 0;

  // Releases the table; it is no longer allocated.
  void ReleaseSpeciesTable() {
    if (!XPbSedReactSpecVecsAllocated) return;
    for (double** v : {&XPSvecSpecies, &XPDvecSpecies, &XPMvecSpecies, &XPExtivecSpecies,
                       &XPStoich1vecSpecies, &XPStoich2vecSpecies, &XPkonvecSpecies,
                       &XPkoffvecSpecies, &XPKDvecspecies, &XPKAvecspecies,
                       &XPSedReactIniMolarconcs, &XPSedReactIniConcsTot, &XPTotalMassComponents})
      experiment_storage::FreeDVec(*v);
    experiment_storage::FreeDMat(XPSpeciesContentOfComponents);
    experiment_storage::FreeDMat(XPkoffIntoSpeciesMat);
    XPAllocatedSedReact = 0;
    XPAllocatedSedReactComponents = 0;
    XPbSedReactSpecVecsAllocated = false;
  }
};
