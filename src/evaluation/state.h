// Program-wide state of the model evaluation and noise algebra.
#pragma once
#include <vector>

// Copies of the conditions of the experiment being evaluated, written by the evaluation of one
// experiment before it calls the equilibrium profiles and the isodesmic model, and read by them.
struct EvaluationConditionState {
  // Meniscus and bottom of the experiment (cm).
  float SimMeniscus = 0, SimBottom = 0;
  // Buoyant molar mass (g/mol) of the non-participating species under the experiment's
  // conditions.
  double SimNonPartiBuoyantMass = 0;
  // Concentrations of the non-participating species in signal units: one entry per scan
  // number (1-based) without mass conservation, entry 1 the loading concentration with it.
  std::vector<double> pSimNonPartiConcs;
  // Extinction coefficients of complexes or oligomers entered at the testing prompts.
  float testExt1 = 0, testExt2 = 0, testExt3 = 0;
  // The isodesmic model: copies of the first oligomer size and the step size, of the s
  // exponent, the two s-values at the experiment's conditions (S), the monomer's buoyant molar
  // mass there (g/mol).
  int SimIsodeFirstStepN = 0, SimIsodeAddN = 0;
  float SimIsodeSedcoeffExponent = 0;
  float SimIsodeSedcoeff1 = 0, SimIsodeSedcoeff2 = 0;
  float SimIsodeM1buoy = 0;
  // s of the incompetent species (S).
  double SimSedcoeff = 0;
  // s-values (S) at the experiment's conditions of the self-association species: monomer and
  // n-mer of the monomer-n-mer models; monomer, first and last oligomer of the 1-2-4, 1-m-n
  // and 1-4-8 models.
  float SimSedCoeffMo = 0, SimSedCoeffDi = 0;
  float SimSedCoeffMo148 = 0, SimSedCoeffTe148 = 0, SimSedCoeffOct148 = 0;
  // Copy of the experiment's bSwIsothermAInvisible that the isotherm cores read; set only
  // around the sw, complex-only sw and signal-fraction isotherms of the hetero-associations.
  bool SimSwAInvisible = false;
  // The user confirmed the warning about concentration correction factors and suppressed it
  // for the rest of the run; the titration heats then shift the incompetent fractions by the
  // corrections. Cleared by the reset of warning messages.
  bool bIsothermCorrectionWarned = false;

  bool operator==(const EvaluationConditionState&) const = default;
};

// The one instance the program-wide names refer to.
EvaluationConditionState& TheEvaluationConditionState();

extern float &SimMeniscus, &SimBottom;
extern double& SimNonPartiBuoyantMass;
extern std::vector<double>& pSimNonPartiConcs;
extern float &testExt1, &testExt2, &testExt3;
extern int &SimIsodeFirstStepN, &SimIsodeAddN;
extern float &SimIsodeSedcoeffExponent, &SimIsodeSedcoeff1, &SimIsodeSedcoeff2, &SimIsodeM1buoy;
extern double& SimSedcoeff;
extern float &SimSedCoeffMo, &SimSedCoeffDi;
extern float &SimSedCoeffMo148, &SimSedCoeffTe148, &SimSedCoeffOct148;
extern bool& SimSwAInvisible;
extern bool& bIsothermCorrectionWarned;

// Restores every built-in default of this subsystem's program-wide state.
void ResetEvaluationState();
