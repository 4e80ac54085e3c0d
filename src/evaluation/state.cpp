#include "evaluation/state.h"

namespace {
// Constant-initialised, so the references below are valid before any dynamic initialisation.
constinit EvaluationConditionState gConditions;
}  // namespace

EvaluationConditionState& TheEvaluationConditionState() { return gConditions; }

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
bool& SimSwAInvisible = gConditions.SimSwAInvisible;
bool& bIsothermCorrectionWarned = gConditions.bIsothermCorrectionWarned;

void ResetEvaluationState() { gConditions = EvaluationConditionState{}; }
