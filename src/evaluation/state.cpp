/*
 * Holds the storage behind the program-wide names of the model evaluation and builds the component
 * map for the noise algebra. Most names are references into three state structs, so code that uses
 * a plain name and code that goes through a struct see the same value. The thread-local switches,
 * the atomic message flags and the command state live outside those structs. MapComps has to run
 * before the eliminations read ncomps and compindx. ResetEvaluationState puts the defaults back by
 * assigning to the existing objects, which keeps the references valid.
 */
#include "evaluation/state.h"

#include "evaluation/model_links.h"
#include "lamm/state.h"
#include "platform/state_init.h"

// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT EvaluationConditionState theEvaluationConditionState;

namespace {
// Only another name for the external instance; a reset through it changes what other files see.
EvaluationConditionState& gConditions = theEvaluationConditionState;
VELCARO_STATE_INIT EvaluationState gEvaluation;
VELCARO_STATE_INIT EvaluationRunState gRun;
}  // namespace

EvaluationState& TheEvaluationState() { return gEvaluation; }

// A new condition needs a struct field, an extern declaration in the header and a reference here;
// the reset then covers it through the struct.
float& SimMeniscus = gConditions.SimMeniscus;
float& SimBottom = gConditions.SimBottom;
double& SimNonPartiBuoyantMass = gConditions.SimNonPartiBuoyantMass;
// A reset empties this vector, so pointers to its elements do not survive it.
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
float& SimFitLeftLim = gConditions.SimFitLeftLim;
float& SimFitRightLim = gConditions.SimFitRightLim;
double& SimOmega = gConditions.SimOmega;
bool& bAccelerating = gConditions.bAccelerating;
double& SimRampTime = gConditions.SimRampTime;
double& SimRotorAcceleration = gConditions.SimRotorAcceleration;
double& SimConstOmega = gConditions.SimConstOmega;
double& SimRampdt = gConditions.SimRampdt;
float& cfraction = gConditions.cfraction;
double& Sedcoeff = gConditions.Sedcoeff;
double& Diffcoeff = gConditions.Diffcoeff;
double& Mbuoy = gConditions.Mbuoy;
double& SimMbuoy = gConditions.SimMbuoy;
float& SimExtinctionCoeffMono = gConditions.SimExtinctionCoeffMono;
float& DiffcoeffMo = gConditions.DiffcoeffMo;
float& DiffcoeffDi = gConditions.DiffcoeffDi;
float& DiffcoeffMo148 = gConditions.DiffcoeffMo148;
float& DiffcoeffTe148 = gConditions.DiffcoeffTe148;
float& DiffcoeffOct148 = gConditions.DiffcoeffOct148;
float& SimMolarConcentration = gConditions.SimMolarConcentration;
float& kcdepsSelfAssoc = gConditions.kcdepsSelfAssoc;
float& kcdepdSelfAssocmgml = gConditions.kcdepdSelfAssocmgml;
float& kcdepdSelfAssoc = gConditions.kcdepdSelfAssoc;
double& SimNonPartiS = gConditions.SimNonPartiS;

bool& bSimulationOutput = gRun.bSimulationOutput;
bool& NoAlgebOpt = gRun.NoAlgebOpt;
bool& bAccumulateSVData = gRun.bAccumulateSVData;
bool& bNegativeSedSignal = gRun.bNegativeSedSignal;
bool& bSimForDistributionError = gRun.bSimForDistributionError;
int& firstcurvetofit = gRun.firstcurvetofit;
int& DiscretizationError = gRun.DiscretizationError;
int& TriDiagError = gRun.TriDiagError;
bool& bDiscretErrorWasWarned = gRun.bDiscretErrorWasWarned;
float& MINDIFFSEDLIMIT = gRun.MINDIFFSEDLIMIT;
double& buoyMBackDiffusion = gRun.buoyMBackDiffusion;
double& testeqsigma = gRun.testeqsigma;
double& testbotsq = gRun.testbotsq;
double& testmensq = gRun.testmensq;
double& testrref = gRun.testrref;
double& integralBackDiffusion = gRun.integralBackDiffusion;
double& volumeBackDiffusion = gRun.volumeBackDiffusion;
double& avconcBackDiffusion = gRun.avconcBackDiffusion;
double& predictionatfitlim = gRun.predictionatfitlim;

int& ncomps = gEvaluation.ncomps;
// References to whole arrays keep the length in the type, so slots 1 to kNoiseComponents are valid
// and slot 0 exists but stays unused.
int (&compindx)[kNoiseComponents + 1] = gEvaluation.compindx;
float (&fSimCompoConcentrations)[kNoiseComponents + 1] = gEvaluation.fSimCompoConcentrations;
int& firstexistcompo = gEvaluation.firstexistcompo;

thread_local bool bNoGlobalBaselineActions = false;
// Not owned: the reset sets it to null without deleting, so whoever sets it must keep the target
// alive while it is in use.
thread_local SpeciesAmplitudes* pThreadSpeciesAmplitudes = nullptr;

std::atomic<bool> pbNoiseMessageShownInFit[4] = {};

// The non-interacting model takes precedence over the other switches. If species 1 and 3 exist,
// compindx[1] is 1, compindx[2] is 3 and ncomps is 2. Entries beyond ncomps keep old numbers, so
// loops must stop at ncomps, which is 0 when no species exists.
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

EvaluationCommandState& TheEvaluationCommandState() {
  // Built on the first call, so it does not depend on the initialisation order of other files.
  static EvaluationCommandState state;
  return state;
}

// Also makes the Lamm runs forget their reports, so both kinds of message can appear again in the
// next command.
void ResetEvaluationCommandWarnings() {
  TheEvaluationCommandState() = EvaluationCommandState{};
  ForgetLammRunReports();
}

// Fields added to the three structs are reset without a change here, but a variable outside them
// needs its own line. The two thread-local values are restored for the calling thread only; other
// threads keep theirs.
void ResetEvaluationState() {
  gConditions = EvaluationConditionState{};
  // Sets ncomps back to 0, so the noise algebra has no components until MapComps runs again.
  gEvaluation = EvaluationState{};
  gRun = EvaluationRunState{};
  bNoGlobalBaselineActions = false;
  pThreadSpeciesAmplitudes = nullptr;
  ResetNoiseAlgebraWarnings();
  ResetEvaluationCommandWarnings();
}
