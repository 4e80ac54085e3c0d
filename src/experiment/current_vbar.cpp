// The partial specific volume an experiment uses for a species of sedimentation coefficient s:
// its own, or the global one of the invariant-particle model inside that model's s range.
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/state.h"

bool ModelCanbVaryVBAR() {
  return rOZUROVIVU == 0 && (bGlobMixContiDisc || bMixContiDisc) &&
         (bXpContainSVEL || bXpContainEquilibrium);
}

bool NeedAnyHDExchange() {
  if (!ModelCanbVaryVBAR() || !bInvariantParticleVBARoverwrite || !ppAllExperiments) return false;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    if (x && x->bIsActive && x->bWithHDExchange && x->HDExchangeDmolfract > 0) return true;
  }
  return false;
}

float CExperiment::GetCurrentVBAR(float s) {
  if (rOZUROVIVU != 0 || !ModelCanbVaryVBAR() || !bInvariantParticleVBARoverwrite) return VBAR;
  if (fVaryVBARSmin <= s && s <= fVaryVBARSmax) return VBAR20;
  return bUseVBAR20alt ? VBAR20alt : VBAR;
}
