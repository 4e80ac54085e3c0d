#include "evaluation/state.h"

#include "evaluation/model_links.h"

namespace {
// Constant-initialised, so the references below are valid before any dynamic initialisation.
constinit EvaluationConditionState gConditions;
constinit EvaluationState gEvaluation;
constinit EvaluationSwitchState gSwitches;
}  // namespace

EvaluationSwitchState& TheEvaluationSwitchState() { return gSwitches; }

bool& NoAlgebOpt = gSwitches.NoAlgebOpt;
bool& bSimulationOutput = gSwitches.bSimulationOutput;

SedimentationModelFunction pStandInSedimentationModel = nullptr;

EvaluationConditionState& TheEvaluationConditionState() { return gConditions; }
EvaluationState& TheEvaluationState() { return gEvaluation; }

float& SimMeniscus = gConditions.SimMeniscus;
float& SimBottom = gConditions.SimBottom;
double& SimNonPartiBuoyantMass = gConditions.SimNonPartiBuoyantMass;
std::vector<double>& pSimNonPartiConcs = gConditions.pSimNonPartiConcs;
float& testExt1 = gConditions.testExt1;
float& testExt2 = gConditions.testExt2;
float& testExt3 = gConditions.testExt3;
int& SimIsodeFirstStepN = gConditions.SimIsodeFirstStepN;
int& SimIsodeAddN = gConditions.SimIsodeAddN;
float& SimIsodeSedcoeffExponent = gConditions.SimIsodeSedcoeffExponent;
float& SimIsodeSedcoeff1 = gConditions.SimIsodeSedcoeff1;
float& SimIsodeSedcoeff2 = gConditions.SimIsodeSedcoeff2;
float& SimIsodeM1buoy = gConditions.SimIsodeM1buoy;
double& SimSedcoeff = gConditions.SimSedcoeff;
float& SimSedCoeffMo = gConditions.SimSedCoeffMo;
float& SimSedCoeffDi = gConditions.SimSedCoeffDi;
float& SimSedCoeffMo148 = gConditions.SimSedCoeffMo148;
float& SimSedCoeffTe148 = gConditions.SimSedCoeffTe148;
float& SimSedCoeffOct148 = gConditions.SimSedCoeffOct148;
double& SimDiffcoeff = gConditions.SimDiffcoeff;
float& SimDiffcoeffMo = gConditions.SimDiffcoeffMo;
float& SimDiffcoeffDi = gConditions.SimDiffcoeffDi;
float& SimDiffcoeffMo148 = gConditions.SimDiffcoeffMo148;
float& SimDiffcoeffTe148 = gConditions.SimDiffcoeffTe148;
float& SimDiffcoeffOct148 = gConditions.SimDiffcoeffOct148;
double& SimNonPartiD = gConditions.SimNonPartiD;
bool& SimSwAInvisible = gConditions.SimSwAInvisible;

int& ncomps = gEvaluation.ncomps;
int (&compindx)[kNoiseComponents + 1] = gEvaluation.compindx;
float (&fSimCompoConcentrations)[kNoiseComponents + 1] = gEvaluation.fSimCompoConcentrations;
int& firstexistcompo = gEvaluation.firstexistcompo;

thread_local bool bNoGlobalBaselineActions = false;

std::atomic<bool> pbNoiseMessageShownInFit[4] = {};

void MapComps() {
  if (bNoGlobalBaselineActions) return;
  if (bNonInteract) {
    int n = 0;
    for (int c = 1; c <= kNoiseComponents; ++c)
      if (piComponentExist[c] != 0) compindx[++n] = c;
    ncomps = n;
    return;
  }
  if (IsInteractingSystem() || bContinuous || bNonIdealSedimentation) {
    ncomps = 1;
    compindx[1] = 1;
  }
}

void ResetNoiseAlgebraWarnings() {
  for (auto& shown : pbNoiseMessageShownInFit) shown = false;
}

void ResetEvaluationState() {
  gConditions = EvaluationConditionState{};
  gEvaluation = EvaluationState{};
  gSwitches = EvaluationSwitchState{};
  pStandInSedimentationModel = nullptr;
  bNoGlobalBaselineActions = false;
  ResetNoiseAlgebraWarnings();
}
