// Fields of the experiment record: the reaction-species table of reacting systems (made by
// XPAllocateSedReactSpecTable).
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentReactionSpecies {
  bool XPbSedReactSpecVecsAllocated = false;  // all arrays of the table exist
  double* XPSvecSpecies = nullptr;            // sedimentation coefficient of each species
  double* XPDvecSpecies = nullptr;            // diffusion coefficient of each species
  double* XPMvecSpecies = nullptr;            // molar mass of each species
  double* XPExtivecSpecies = nullptr;         // signal coefficient (extinction) of each species
  double* XPStoich1vecSpecies = nullptr;    // stoichiometry of the first component in each species
  double* XPStoich2vecSpecies = nullptr;    // stoichiometry of the second component
  double* XPkonvecSpecies = nullptr;        // association rate constant of each species
  double* XPkoffvecSpecies = nullptr;       // dissociation rate constant of each species
  double* XPKDvecspecies = nullptr;         // dissociation equilibrium constant of each species
  double* XPKAvecspecies = nullptr;         // association equilibrium constant of each species
  double* XPSedReactIniConcsTot = nullptr;  // total loading concentration of each component
  double* XPTotalMassComponents = nullptr;  // total mass of each component
  // Number of copies of each component in each species.
  double** XPSpeciesContentOfComponents = nullptr;
  double** XPkoffIntoSpeciesMat = nullptr;    // dissociation rates from one species into another
  double* XPSedReactIniMolarconcs = nullptr;  // initial molar concentration of each species
  int XPMAXSEDREACT = 15;                     // species capacity of the table
  int XPMAXSEDREACTCOMPONENTS = 3;            // component capacity of the table
  int XPNSEDREACTSPECIES = 0;                 // number of species in use
  int XPNSEDREACTCOMPONENTS = 0;              // number of components in use
  double XPSRSmallestSpecM = 0;               // molar mass of the smallest species
  double XPSRSmallestSpecS = 0;               // sedimentation coefficient of the smallest species
  int XPCurrentComponent = 0;                 // component whose signal is being simulated

  // Allocated capacities of the table (they may exceed XPMAXSEDREACT and
  // XPMAXSEDREACTCOMPONENTS after a smaller request); 0 while it is not allocated.
  int XPAllocatedSedReact = 0;
  int XPAllocatedSedReactComponents = 0;

  // Releases the table; afterwards it holds no storage.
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
