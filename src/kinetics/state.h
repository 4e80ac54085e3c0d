// Program-wide state of the reacting-system sedimentation: the solver of the threaded
// simulation, the model predicates taken for it, and the reacting-species table the global-state
// solvers read. Species i = 1 .. MAXSEDREACT and components c = 1 .. MAXSEDREACTCOMPONENTS are
// numbered from 1 (slot 0 unused).
#pragma once

class CExperiment;
namespace platform {
class AppWindow;
}

// Largest numbers of species and components of a reacting system.
constexpr int MAXSEDREACT = 15;
constexpr int MAXSEDREACTCOMPONENTS = 3;

// The reacting-system part of one experiment's threaded velocity simulation: fills the
// experiment's species tables for the current model, loads and runs the reacting-system solver
// into the experiment's output arrays. Returns -1 when the model is not handled, else the
// solver's code (0 success).
using ReactingSystemRun = int (*)(CExperiment& x, platform::AppWindow* window);

// The two runs of the reacting-system solver object (kinetics/reacting_runs.cpp): on a worker
// thread for the threaded simulation (the species table filled first; its code), and for the
// evaluation of one experiment on the window thread (the table filled by the caller; errors
// reported; 0 on success).
int RunReactingSystemInThread(CExperiment& x, platform::AppWindow* window);
int RunReactingSystemForEvaluation(CExperiment& x, platform::AppWindow* window);

// The reacting-system kernels bound to the program-wide reaction block of the global-state
// evolution (kinetics/sed_react_binding.cpp), for the evolution in globalsolver/, which sits
// below this folder: profiles, matrices and grid are those of the block; the species table is
// the program-wide one.
struct SedReactKernelTable {
  // Binds the block for the current grid (bottom outflow as given); false without a reacting
  // model.
  bool (*bind)(bool outflow);
  // Initial equilibrium of the loading totals (the scale, test level, treatment, initial molar
  // concentrations and association constants into the program-wide variables; uniform profiles).
  void (*initialEquilibrium)(double minTestFactor);
  void (*buildMatrices)(double rpm);
  // The predictor's sedimentation over dt into the trial profiles (after the first half of the
  // reaction, SedimentPredictor); the corrector from the trial profiles and their reaction
  // changes. A zero pivot: its code 1 or 2.
  int (*sediment)(double dt);
  int (*correct)(double dt);
  // The reaction over dt: the rest of the predictor's (test), or the corrector's.
  void (*react)(double dt, bool test);
  double (*maxRelativeDifference)(double desiredIncrease);  // −1 on a negative trial value
  double (*limitForReaction)(double dt, double maxReact, double minDt, int first, int last);
  bool (*sedimentationOK)(double maxSed, int first, int last);
  // The longest step (s) at the rotor speed rpm (ReactingStepCeiling), after the initial
  // equilibrium.
  double (*stepCeiling)(double rpm);
  // Cell averages (M) of the components of the accepted profiles; the cell weight of a node.
  void (*componentAverages)(double* amounts);
  double (*cellWeight)(int node);
  // Species and total profiles as scan files (kinetics/reacting_system.h, SaveSpeciesScans).
  void (*saveSpecies)(const double* total, int nb, const char* folder, double rpm, double t);
  bool operator==(const SedReactKernelTable&) const = default;
};
extern const SedReactKernelTable kSedReactKernels;

struct KineticsState {
  // The kernels of the global-state reacting evolution.
  const SedReactKernelTable* SedReactKernels = &kSedReactKernels;
  // The reacting-system solver of the threaded simulation (CanRunMultiThreadSVKinetix is false
  // while it is null), and that of the evaluation of one velocity experiment.
  ReactingSystemRun SVKinetixReactingSystem = &RunReactingSystemInThread;
  ReactingSystemRun SedReactVelocityRun = &RunReactingSystemForEvaluation;
  // Answers of the model predicates, taken on the window thread before the workers start: the
  // current model has components A and B, or A, B and C.
  bool bRunTwoComponentSystem = false;
  bool bRunThreeComponentSystem = false;

  // The reacting-species table (its storage is part of the state; AllocateSedReactSpecTable in
  // globalsolver/work_storage.h records that it was made ready). Species and components in use,
  // written with the table (CopySedReactSpecTableToGlobal).
  int NSEDREACTSPECIES = 0;
  int NSEDREACTCOMPONENTS = 0;
  // Per species: sedimentation and diffusion coefficients, molar mass (g/mol), signal
  // coefficient, dissociation rate constant (1/s), dissociation and association constants.
  double SvecSpecies[MAXSEDREACT + 1] = {};
  double DvecSpecies[MAXSEDREACT + 1] = {};
  double MvecSpecies[MAXSEDREACT + 1] = {};
  double ExtivecSpecies[MAXSEDREACT + 1] = {};
  double koffvecSpecies[MAXSEDREACT + 1] = {};
  double KDvecspecies[MAXSEDREACT + 1] = {};
  double KAvecspecies[MAXSEDREACT + 1] = {};
  double SedReactIniMolarconcs[MAXSEDREACT + 1] = {};  // initial molar concentration (M)
  // Per component: total loading concentration.
  double SedReactIniConcsTot[MAXSEDREACTCOMPONENTS + 1] = {};
  // Per component: total amount of the component in the cell.
  double TotalMassComponents[MAXSEDREACTCOMPONENTS + 1] = {};
  // Species by component: content of each component in each species.
  double SpeciesContentOfComponents[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] = {};
  // Species by species: dissociation rate of one species into another.
  double koffIntoSpeciesMat[MAXSEDREACT + 1][MAXSEDREACT + 1] = {};

  bool operator==(const KineticsState&) const = default;
};

extern ReactingSystemRun& SVKinetixReactingSystem;
extern ReactingSystemRun& SedReactVelocityRun;
extern const SedReactKernelTable*& SedReactKernels;
extern bool &bRunTwoComponentSystem, &bRunThreeComponentSystem;
extern int& NSEDREACTSPECIES;
extern int& NSEDREACTCOMPONENTS;
extern double (&SvecSpecies)[MAXSEDREACT + 1];
extern double (&DvecSpecies)[MAXSEDREACT + 1];
extern double (&MvecSpecies)[MAXSEDREACT + 1];
extern double (&ExtivecSpecies)[MAXSEDREACT + 1];
extern double (&koffvecSpecies)[MAXSEDREACT + 1];
extern double (&KDvecspecies)[MAXSEDREACT + 1];
extern double (&KAvecspecies)[MAXSEDREACT + 1];
extern double (&SedReactIniMolarconcs)[MAXSEDREACT + 1];
extern double (&TotalMassComponents)[MAXSEDREACTCOMPONENTS + 1];
extern double (&SedReactIniConcsTot)[MAXSEDREACTCOMPONENTS + 1];
extern double (&SpeciesContentOfComponents)[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1];
extern double (&koffIntoSpeciesMat)[MAXSEDREACT + 1][MAXSEDREACT + 1];

// Restores every built-in default of this subsystem's program-wide state.
void ResetKineticsState();
