// Program-wide state of the model evaluation and noise algebra.
#pragma once
#include <atomic>
#include <set>
#include <string>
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
  // s (S) at the experiment's conditions of the species being simulated (the incompetent
  // species of the equilibrium profiles); its sign orients the global-state grids.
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

  // ---- Simulation settings of the preamble (the solvers read them) ----
  // Fitting window of the experiment (cm) as it stood before 0 limits were defaulted.
  float SimFitLeftLim = 0, SimFitRightLim = 0;
  // Rotor speed (rpm) of the last scan in time order (velocity and equilibrium experiments).
  double SimOmega = 10000;
  // The acceleration ramp of a velocity experiment with the ramp simulated: still accelerating;
  // end of the ramp (s), acceleration (rpm/s), final speed (rpm), largest step during it (s).
  bool bAccelerating = false;
  double SimRampTime = 0, SimRotorAcceleration = 0, SimConstOmega = 0, SimRampdt = 0;

  // ---- The species being computed (species loop, empirical boundary) ----
  // Fraction of the species in the loading signal.
  float cfraction = 1;
  // s20,w (S), D20,w (cm²/s) and buoyant molar mass at standard conditions (g/mol).
  double Sedcoeff = 0, Diffcoeff = 0, Mbuoy = 0;
  // Buoyant mass (g/mol) at the experiment's conditions (s and D are SimSedcoeff and
  // SimDiffcoeff).
  double SimMbuoy = 0;

  // ---- Class preparation of the self-association models ----
  // Path length times the extinction coefficient of A.
  float SimExtinctionCoeffMono = 0;
  // D (cm²/s) at standard conditions of the self-association species.
  float DiffcoeffMo = 0, DiffcoeffDi = 0;
  float DiffcoeffMo148 = 0, DiffcoeffTe148 = 0, DiffcoeffOct148 = 0;
  // Loading concentration of the isodesmic model in molar units times the concentration factor.
  float SimMolarConcentration = 0;
  // Concentration dependence of s and D of the non-ideal self-association, in signal units
  // (kcdepdSelfAssocmgml in mL/mg).
  float kcdepsSelfAssoc = 0, kcdepdSelfAssocmgml = 0, kcdepdSelfAssoc = 0;
  // s (S) of the non-participating species at the experiment's conditions.
  double SimNonPartiS = 0;

  bool operator==(const EvaluationConditionState&) const = default;
};

// The one instance the program-wide names refer to.
extern EvaluationConditionState theEvaluationConditionState;
inline EvaluationConditionState& TheEvaluationConditionState() {
  return theEvaluationConditionState;
}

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
extern float &SimFitLeftLim, &SimFitRightLim;
extern double& SimOmega;
extern bool& bAccelerating;
extern double &SimRampTime, &SimRotorAcceleration, &SimConstOmega, &SimRampdt;
extern float& cfraction;
extern double &Sedcoeff, &Diffcoeff, &Mbuoy, &SimMbuoy;
extern float& SimExtinctionCoeffMono;
extern float &DiffcoeffMo, &DiffcoeffDi, &DiffcoeffMo148, &DiffcoeffTe148, &DiffcoeffOct148;
extern float& SimMolarConcentration;
extern float &kcdepsSelfAssoc, &kcdepdSelfAssocmgml, &kcdepdSelfAssoc;
extern double& SimNonPartiS;

// ---- Switches and error flags of the evaluation ----

struct EvaluationRunState {
  // Progress is drawn and the window repainted after each evaluation: set by the run commands
  // for a run, cleared for fits.
  bool bSimulationOutput = false;
  // The generators keep the raw model signal: no elimination of noise, baseline or amplitudes.
  bool NoAlgebOpt = false;
  // The next Lamm run adds to what its common-grid array holds instead of replacing it.
  bool bAccumulateSVData = false;
  // The hybrid model's species signal is negative (its solutions are negated).
  bool bNegativeSedSignal = false;
  // A distribution run must be abandoned: set by the evaluation on every refusal of its data
  // and every solver error; cleared by the distribution runs before they evaluate.
  bool bSimForDistributionError = false;
  // First scan of the fit (1 after every preamble).
  int firstcurvetofit = 1;
  // Error flags of the last solver run (0 or 1): discretisation error, singular tridiagonal
  // matrix. Cleared before each run.
  int DiscretizationError = 0, TriDiagError = 0;
  // The discretisation message was shown during the current fit; the fit clears it at start.
  bool bDiscretErrorWasWarned = false;
  // Smallest diffusion coefficient (1e-7 cm²/s) of a species the velocity solvers take.
  float MINDIFFSEDLIMIT = 0.1f;
  // Intermediate values of the last back-diffusion test, kept for display: buoyant mass,
  // reduced speed, squared bottom, meniscus and reference radius, integral and volume of the
  // profile, its average, and the predicted concentration at the right fitting limit.
  double buoyMBackDiffusion = 0, testeqsigma = 0, testbotsq = 0, testmensq = 0, testrref = 0,
         integralBackDiffusion = 0, volumeBackDiffusion = 0, avconcBackDiffusion = 0,
         predictionatfitlim = 0;
  bool operator==(const EvaluationRunState&) const = default;
};

extern bool &bSimulationOutput, &NoAlgebOpt, &bAccumulateSVData, &bNegativeSedSignal,
    &bSimForDistributionError;
extern int& firstcurvetofit;
extern int &DiscretizationError, &TriDiagError;
extern bool& bDiscretErrorWasWarned;
extern float& MINDIFFSEDLIMIT;
extern double &buoyMBackDiffusion, &testeqsigma, &testbotsq, &testmensq, &testrref,
    &integralBackDiffusion, &volumeBackDiffusion, &avconcBackDiffusion, &predictionatfitlim;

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

// The species model's amplitudes of one evaluation: fSimCompoConcentrations and firstexistcompo
// as its species loop left them, for the noise algebra of its tail.
struct SpeciesAmplitudes {
  float fSimCompoConcentrations[kNoiseComponents + 1] = {0, 1, 1, 1, 1};
  int firstexistcompo = 1;
};
// While not null on a thread, the noise algebra on that thread reads and writes these instead of
// the program-wide fSimCompoConcentrations and firstexistcompo: a worker that finishes one
// experiment of a threaded evaluation works on that experiment's own copy.
extern thread_local SpeciesAmplitudes* pThreadSpeciesAmplitudes;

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

struct EvaluationCommandState {
  // Caption and text of the warnings of the interacting-system cells shown during the current
  // command (each is shown once per command, not at every evaluation of a fit); emptied when a
  // command starts.
  std::set<std::string> shownThisCommand;
};

// The one instance (made on first use).
EvaluationCommandState& TheEvaluationCommandState();

// Forgets which once-per-command warnings of the evaluation were shown; the main window calls it
// before each command.
void ResetEvaluationCommandWarnings();

// Restores every built-in default of this subsystem's program-wide state (the calling thread's
// bNoGlobalBaselineActions and pThreadSpeciesAmplitudes included).
void ResetEvaluationState();

// Releases the storage of the distributions' normal equations and signals (continuous and
// hybrid) that the evaluation allocated in a record; the record's destructor calls it
// (defined with the release, evaluation/record_storage.cpp).
class CExperiment;
extern void (*const ReleaseDistributionStorage)(CExperiment& x);
