// Program-wide state of the model evaluation and noise algebra.
#pragma once
#include <atomic>
#include <vector>

// ---- Conditions of the experiment being evaluated ----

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
  // Diffusion coefficients (cm²/s) at the experiment's conditions, written before a
  // light-scattering model runs: the species of the non-interacting model; monomer and n-mer of
  // the monomer-n-mer models; monomer, first and last oligomer of the three-species models; the
  // non-participating species.
  double SimDiffcoeff = 0;
  float SimDiffcoeffMo = 0, SimDiffcoeffDi = 0;
  float SimDiffcoeffMo148 = 0, SimDiffcoeffTe148 = 0, SimDiffcoeffOct148 = 0;
  double SimNonPartiD = 0;
  // Copy of the experiment's bSwIsothermAInvisible that the isotherm cores read; set only
  // around the sw, complex-only sw and signal-fraction isotherms of the hetero-associations.
  bool SimSwAInvisible = false;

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
extern double& SimDiffcoeff;
extern float &SimDiffcoeffMo, &SimDiffcoeffDi;
extern float &SimDiffcoeffMo148, &SimDiffcoeffTe148, &SimDiffcoeffOct148;
extern double& SimNonPartiD;
extern bool& SimSwAInvisible;

// ---- Switches of the data generators ----

class CExperiment;

struct EvaluationSwitchState {
  // The evaluation leaves out the algebraic optimisation of systematic noise, baseline and
  // loading concentrations; set by the data generators around their evaluation only.
  bool NoAlgebOpt = false;
  // The model evaluation writes simulated output; set by the data generators before they
  // evaluate the model, never cleared by them.
  bool bSimulationOutput = false;

  bool operator==(const EvaluationSwitchState&) const = default;
};

// The one instance the program-wide names refer to.
EvaluationSwitchState& TheEvaluationSwitchState();

extern bool& NoAlgebOpt;
extern bool& bSimulationOutput;

// STAND-IN of the model evaluation of one experiment (until it is built):
// CExperiment::RunSedimentation calls this function, when set, to compute the experiment's
// ppAFit; null at start and after a reset.
using SedimentationModelFunction = void (*)(CExperiment*);
extern SedimentationModelFunction pStandInSedimentationModel;

// ---- Noise algebra ----

// Component slots of the common-grid signals: 1 .. kNoiseComponents are used, slot 0 is empty.
constexpr int kNoiseComponents = 4;

struct EvaluationState {
  // The component map: ncomps components carry their own amplitude in the noise algebra, their
  // numbers in compindx[1 .. ncomps], ascending. 0 until the first MapComps; only MapComps
  // writes it.
  int ncomps = 0;
  int compindx[kNoiseComponents + 1] = {};
  // The concentration (signal amplitude) with which the evaluation computed each component's
  // common-grid signal (entries 1 .. 4); the species model's eliminations record the solved
  // amplitude here. Written by the evaluation before each solve, and by the noise algebra only
  // under the species model, on the window's thread.
  float fSimCompoConcentrations[kNoiseComponents + 1] = {0, 1, 1, 1, 1};
  // The first existing component of the species model; written with fSimCompoConcentrations.
  int firstexistcompo = 1;

  bool operator==(const EvaluationState&) const = default;
};

// The one instance the program-wide names refer to.
EvaluationState& TheEvaluationState();

extern int& ncomps;
extern int (&compindx)[kNoiseComponents + 1];
extern float (&fSimCompoConcentrations)[kNoiseComponents + 1];
extern int& firstexistcompo;

// While set on a thread, MapComps on that thread leaves the component map alone. A worker that
// runs the velocity elimination sets it around its calls, so the map prepared on the window's
// thread before the workers started stays as it is; being one flag per thread, no worker clears
// it under another.
extern thread_local bool bNoGlobalBaselineActions;

// Once-per-fit messages of the partial-boundary alternations, by message number 1 .. 3
// ("not converging", "diverging", "not converged"): set when shown during a fit. The fit
// command clears them through ResetNoiseAlgebraWarnings() before it starts.
extern std::atomic<bool> pbNoiseMessageShownInFit[4];

// Builds the component map: the existing components under the species model; component 1
// alone under an interacting, continuous or non-ideal model; otherwise (or while
// bNoGlobalBaselineActions is set on this thread) the map stays as it is.
void MapComps();

// Clears the once-per-fit message flags above.
void ResetNoiseAlgebraWarnings();

// Restores every built-in default of this subsystem's program-wide state (the calling thread's
// bNoGlobalBaselineActions and the generators' switches included).
void ResetEvaluationState();
