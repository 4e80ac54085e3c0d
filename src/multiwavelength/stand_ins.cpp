// STAND-INS of the multi-wavelength and fluorescence analysis.
#include "multiwavelength/stand_ins.h"

#include "distribution/stand_ins.h"
#include "multiwavelength/state.h"

bool AllocateLocalFloLammAndNormalEqs(CExperiment*) { return !bStandInAllocationFails; }

CmwlXSet** ppmwlXSets = nullptr;

CmwlXSet* ComputedMultiWLSet(int n) {
  if (!ppmwlXSets || n < 1 || n > gNSETS) return nullptr;
  return ppmwlXSets[n];
}

void ResetMultiWavelengthStandIns() { ppmwlXSets = nullptr; }
