// The experiment's reaction-species table towards the solvers: its smallest species (read by
// the velocity evaluation of reacting systems, on worker threads) and its copy into the
// program-wide table of the global-state solvers.
#include <algorithm>

#include "experiment/experiment.h"
#include "kinetics/state.h"

// Writes only this experiment's two result fields after reading its own table, so workers that
// each handle their own experiments need no lock.
void CExperiment::MakeSedReactSmallestSpecies() {
  if (!XPbSedReactSpecVecsAllocated || XPNSEDREACTSPECIES < 1) return;
  const int n = std::min(XPNSEDREACTSPECIES, XPAllocatedSedReact);
  double smallestM = XPMvecSpecies[1], smallestS = XPSvecSpecies[1];
  for (int i = 2; i <= n; ++i) {
    smallestM = std::min(smallestM, XPMvecSpecies[i]);
    smallestS = std::min(smallestS, XPSvecSpecies[i]);
  }
  XPSRSmallestSpecM = smallestM;
  XPSRSmallestSpecS = smallestS;
}

bool CExperiment::CopySedReactSpecTableToGlobal() {
  if (!XPbSedReactSpecVecsAllocated || XPMAXSEDREACT != MAXSEDREACT ||
      XPMAXSEDREACTCOMPONENTS != MAXSEDREACTCOMPONENTS)
    return false;
  NSEDREACTSPECIES = XPNSEDREACTSPECIES;
  NSEDREACTCOMPONENTS = XPNSEDREACTCOMPONENTS;
  for (int i = 1; i <= MAXSEDREACT; ++i) {
    SvecSpecies[i] = XPSvecSpecies[i];
    DvecSpecies[i] = XPDvecSpecies[i];
    MvecSpecies[i] = XPMvecSpecies[i];
    ExtivecSpecies[i] = XPExtivecSpecies[i];
    koffvecSpecies[i] = XPkoffvecSpecies[i];
    KDvecspecies[i] = XPKDvecspecies[i];
    KAvecspecies[i] = XPKAvecspecies[i];
    for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c)
      SpeciesContentOfComponents[i][c] = XPSpeciesContentOfComponents[i][c];
    for (int j = 1; j <= MAXSEDREACT; ++j) koffIntoSpeciesMat[i][j] = XPkoffIntoSpeciesMat[i][j];
  }
  for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c) SedReactIniConcsTot[c] = XPSedReactIniConcsTot[c];
  return true;
}
