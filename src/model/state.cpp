#include "model/state.h"

#include "experiment/experiment.h"
#include "numeric/state.h"

#include "massaction/dimerizing_hetero.h"


// ---- STAND-INS used by the experiment record (replaced when this subsystem is built) ----

CExperiment** ppAllExperiments = nullptr;
int iMaxExp = 30;
int nskipfiles = 1;
CProgressLine* CPLLoadingProgress = nullptr;
bool bSuppressLoadingProgress = false;
bool bLOADSILENT = false;
bool bNonIdealSedimentation = false;
bool bVelBoundSlope = false;
int rOZUROVIVU = 1;  // the second edition is active at start
bool bMixContiDisc = false, bGlobMixContiDisc = false;
bool bXpContainSVEL = false, bXpContainEquilibrium = false;

bool ModelMayVaryVBAR() {
  return rOZUROVIVU == 0 && (bMixContiDisc || bGlobMixContiDisc) &&
         (bXpContainSVEL || bXpContainEquilibrium);
}

bool NeedAnyHDExchange() {
  if (!ModelMayVaryVBAR() || !bInvariantParticleVBARoverwrite || !ppAllExperiments) return false;
  for (int i = 1; i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (x && x->bIsActive && x->bWithHDExchange && x->HDExchangeDmolfract > 0) return true;
  }
  return false;
}

void RunGlobalDiscreteDistribution(TXLAWindow*) {}

float logHetKaA2 = 0.30103f;
float logKa2Ka1ratio = -0.60206f;
float logHetKaAMoDi = 5.0f;
float logHetKaB2 = 0.30103f;
float logHetKaBMoDi = 5.0f;
float logKb2b1ratio = DerivedLogKb2b1ratio(0.30103f, -0.60206f, 5.0f, 0.30103f, 5.0f);

// ---- STAND-INS used by the Lamm solver (replaced when this subsystem is built) ----

bool bExpIniDist = false;
bool bTestGeometry = false;
bool bLammLinear = false;
bool bExternalLoad = false;
bool bConstantForceLamm = false;

void ResetModelState() {
  ppAllExperiments = nullptr;  // the set is owned by whoever made it
  iMaxExp = 30;
  nskipfiles = 1;
  CPLLoadingProgress = nullptr;
  bSuppressLoadingProgress = false;
  bLOADSILENT = false;
  bNonIdealSedimentation = false;
  bVelBoundSlope = false;
  rOZUROVIVU = 1;
  bMixContiDisc = bGlobMixContiDisc = false;
  bXpContainSVEL = bXpContainEquilibrium = false;
  logHetKaA2 = 0.30103f;
  logKa2Ka1ratio = -0.60206f;
  logHetKaAMoDi = 5.0f;
  logHetKaB2 = 0.30103f;
  logHetKaBMoDi = 5.0f;
  logKb2b1ratio =
      DerivedLogKb2b1ratio(logHetKaA2, logKa2Ka1ratio, logHetKaAMoDi, logHetKaB2, logHetKaBMoDi);
  bExpIniDist = false;
  bTestGeometry = false;
  bLammLinear = false;
  bExternalLoad = false;
  bConstantForceLamm = false;
}
