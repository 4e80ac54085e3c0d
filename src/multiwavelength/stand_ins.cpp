// STAND-INS of the multi-wavelength and fluorescence analysis.
#include "multiwavelength/stand_ins.h"

#include "distribution/stand_ins.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/state.h"

bool AllocateLocalFloLammAndNormalEqs(CExperiment*) { return !bStandInAllocationFails; }

void ResetMultiWavelengthStandIns() { ReleaseMultiWLSets(); }

int GetNWLs() {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
    const CExperiment* x = ppAllExperiments[e];
    if (x && x->bIsActive && x->ExperimentType != SEDVELOCITY) return -1;
  }
  return gNMULTIWLVEL >= 1 && gNMULTIWLVEL <= 3 ? gNMULTIWLVEL : -1;
}

void MakeRealWLExt() {
  auto fromChromophores = [](const float* given, float* real) {
    for (int w = 1; w <= NMAXWL; ++w) {
      real[w] = 0;
      for (int k = 1; k <= NMAXWL; ++k) real[w] += given[k] * MultiWLChromoExt[k][w];
    }
  };
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (MCDSpecExistArray[i] != 1) continue;
    if (bExtInChromMultiplesDisc[i] == 0 || (bExtInChromMultiplesDiscExcept1 && i == 1))
      for (int w = 1; w <= NMAXWL; ++w) RealMultiWLExtDisc[i][w] = MultiWLExtDisc[i][w];
    else
      fromChromophores(MultiWLExtDisc[i], RealMultiWLExtDisc[i]);
  }
  float (*given[])[NMAXWL + 1] = {MultiWLExtCont1, MultiWLExtCont2, MultiWLExtCont3};
  float (*real[])[NMAXWL + 1] = {RealMultiWLExtCont1, RealMultiWLExtCont2, RealMultiWLExtCont3};
  for (int k = 0; k < 3; ++k)
    for (int c = 1; c <= NMAXWL; ++c) {
      if (bExtInChromophoreMultiples)
        fromChromophores(given[k][c], real[k][c]);
      else
        for (int w = 1; w <= NMAXWL; ++w) real[k][c][w] = given[k][c][w];
    }
}
