/*
 * Holds shared model and experiment-set variables with their start values, and derives from them
 * whether the partial specific volume may vary and whether H/D exchange matters.
 */
#include "model/state.h"

#include "experiment/experiment.h"
#include "numeric/state.h"

// ---- STAND-INS used by the experiment record (replaced when this subsystem is built) ----

CExperiment** ppAllExperiments = nullptr;
int iMaxExp = 30;
int nskipfiles = 1;
CProgressLine* CPLLoadingProgress = nullptr;
bool bSuppressLoadingProgress = false;
bool bLOADSILENT = false;
bool bNonIdealSedimentation = false;
bool bVelBoundSlope = false;
int rOZUROVIVU = 0;
bool bMixContiDisc = false, bGlobMixContiDisc = false;
bool bXpContainSVEL = false, bXpContainEquilibrium = false;

bool ModelMayVaryVBAR() {
  return rOZUROVIVU == 0 && (bMixContiDisc || bGlobMixContiDisc) &&
         (bXpContainSVEL || bXpContainEquilibrium);
}

bool NeedAnyHDExchange() {
  // The null test guards the table access below, because the set may not have been made yet.
  if (!ModelMayVaryVBAR() || !bInvariantParticleVBARoverwrite || !ppAllExperiments) return false;
  for (int i = 1; i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    // One active experiment meeting all the conditions is enough, and the search stops there.
    if (x && x->bIsActive && x->bWithHDExchange && x->HDExchangeDmolfract > 0) return true;
  }
  return false;
}

void RunGlobalDiscreteDistribution(TXLAWindow*) {}

// Repeats the start values of the definitions above, so a changed default must be changed in both
// places.
void ResetModelState() {
  ppAllExperiments = nullptr;  // the set is owned by whoever made it
  iMaxExp = 30;
  nskipfiles = 1;
  CPLLoadingProgress = nullptr;
  bSuppressLoadingProgress = false;
  bLOADSILENT = false;
  bNonIdealSedimentation = false;
  bVelBoundSlope = false;
  rOZUROVIVU = 0;
  bMixContiDisc = bGlobMixContiDisc = false;
  bXpContainSVEL = bXpContainEquilibrium = false;
}
