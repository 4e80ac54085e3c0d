// The steps of the evaluation of one experiment, shared by its files: the solver loading with
// its output choices, the class preparations, the cells of the dispatch, the tail, and the plan
// of a threaded evaluation. Internal to src/evaluation/.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "globalsolver/run_output.h"

class CExperiment;
class CLammIdeal;
namespace platform {
class AppWindow;
}

namespace evaluation {

// CommonGridOutput: globalsolver/run_output.h.
// Component 2's common-grid solutions added into component 1's (a part run as component 2).
void AddSecondComponentIntoFirst(CExperiment& x);

// Loads a created solver as CExperiment::SetCLammSimStandardParameters does; with rows given
// the solver writes there (the same radii as without), and quiet switches its live display off.
void LoadLammSolver(CExperiment& x, double s, double d, double conc, int compo,
                    CLammIdeal* solver, platform::AppWindow* window, bool add, float** rows = nullptr,
                    bool quiet = false);
// The code of a finished run: error flags, BKBINTERRUPT on any failure, the error report.
void ReportLammRun(int code, platform::AppWindow* window);
// The messages of a failed run: the tridiagonal one every time, the discretisation one once per
// fit (every time outside fits); each marks a distribution run failed.
void ShowSolverErrors(bool triDiag, bool discretization, platform::AppWindow* window);

// A message box of the evaluation on the main window: empty caption, OK only; "%d" in text
// takes the experiment's number.
void Refuse(const CExperiment& x, const char* text, platform::AppWindow* window);
// A yes/no question; true for yes.
bool AskYesNo(const std::string& text, const char* caption, platform::AppWindow* window);

// ---- The plan of a threaded velocity species evaluation ----

// One loaded, not yet run Lamm solution of a species of a velocity experiment.
struct PlannedSolution {
  std::unique_ptr<CLammIdeal> solver;
  // Its private rows on the data radii (empty on the common grid): storage and the 1-based
  // row table over the files.
  std::vector<float> storage;
  std::vector<float*> rows;
  int code = 0;      // the run's result
  bool ran = false;  // the run was begun
  PlannedSolution();
  ~PlannedSolution();
  PlannedSolution(PlannedSolution&&) noexcept;
  PlannedSolution& operator=(PlannedSolution&&) noexcept;
};

// One experiment of the plan: its solutions in species order, what its species loop left for
// the tail (the tail works on this copy), and how far its finish has come.
struct PlannedExperiment {
  CExperiment* x = nullptr;
  std::vector<PlannedSolution> solutions;
  SpeciesAmplitudes amplitudes;
  bool tailRan = false;  // the tail ran (every solution succeeded)
  size_t reported = 0;   // solutions whose codes were reported
};

// While not null, the velocity cell of the species loop loads its solutions into this plan
// instead of running them, and the evaluation stops before its tail.
extern PlannedExperiment* pCurrentPlan;

// The worker (1 .. n) of each planned solution, the solutions numbered from 1 experiment after
// experiment, species in order within each (index 0 unused). The hand-out is a round robin over
// the solutions taken species after species, so that every worker gets a like share of each
// species (with as many workers as experiments, one solution of each species).
std::vector<int> SolutionWorkers(const std::vector<int>& solutionsPerExperiment, int n);

// Loads the solution of one species into the current plan.
void PlanLammSolution(CExperiment& x, double s, double d, double conc, int compo,
                      platform::AppWindow* window);

// ---- Cells of the dispatch; false: refused (the evaluation ends without the tail) ----
bool SpeciesLoop(CExperiment& x, platform::AppWindow* window);
bool SelfAssociationPreparation(CExperiment& x, platform::AppWindow* window);
bool HeteroAssociationPreparation(CExperiment& x, platform::AppWindow* window);
bool SelfAssociationEquilibrium(CExperiment& x, platform::AppWindow* window);
bool HeteroAssociationEquilibrium(CExperiment& x, platform::AppWindow* window);
bool EmpiricalBoundary(CExperiment& x, platform::AppWindow* window);
// The species values of the empirical boundary model (species 1), for every experiment type.
void BoundaryPreparation(CExperiment& x);

// The non-participating species of the class preparations: its coefficients at the
// experiment's conditions and its concentrations (pSimNonPartiConcs) for the types that have
// them; oneForVelocityAndDLS chooses whether a light-scattering experiment takes one value.
void PrepareNonParticipatingSpecies(CExperiment& x, bool oneForVelocityAndDLS);

// The steps after the model signal.
void EvaluationTail(CExperiment& x, platform::AppWindow* window);
// The tail's steps on the experiment alone (the algebraic step with this thread's amplitudes,
// the intensity conversion, the fit marked for painting); false when the window is not to be
// painted afterwards (a distribution run).
bool EvaluationTailSteps(CExperiment& x);
// The repaint that ends the tail when simulations are shown.
void PaintEvaluatedFit(platform::AppWindow* window);

// The outcome of one evaluation: refused (no tail), completed (with the tail), or planned (the
// solutions loaded into pCurrentPlan, the tail still to come).
enum class Outcome { Refused, Completed, Planned };
Outcome Evaluate(CExperiment& x, platform::AppWindow* window);

// A species of s20 (S) and molar mass M (g/mol) at the experiment's conditions: s and D (cm²/s)
// there, and D at standard conditions (cm²/s) by the Svedberg relation.
struct SpeciesCoefficients {
  float sapp, dapp, d20;
};
SpeciesCoefficients AtConditions(CExperiment& x, float s20, float M);
// Stores the three values of a species.
void Store(const SpeciesCoefficients& v, float& sapp, float& dapp, float& d20);

// The experiment named by entry `slot` of a link vector: that experiment when the entry names
// another loaded slot, else x itself.
CExperiment* LinkedExperiment(const std::vector<int>& link, CExperiment* x);

}  // namespace evaluation

namespace evaluation {

// ---- Cells of the interacting systems (false: refused, the evaluation ends without the tail) ----
bool SelfAssociationVelocity(CExperiment& x, platform::AppWindow* window);
bool NonIdealVelocity(CExperiment& x, platform::AppWindow* window);
bool HeteroAssociationVelocity(CExperiment& x, platform::AppWindow* window);
bool SelfAssociationIsotherm(CExperiment& x, platform::AppWindow* window);
bool HeteroAssociationIsotherm(CExperiment& x, platform::AppWindow* window);
bool SelfAssociationLightScatteringCell(CExperiment& x, platform::AppWindow* window);
bool HeteroLightScatteringCell(CExperiment& x, platform::AppWindow* window);
bool TitrationCell(CExperiment& x, platform::AppWindow* window);
// Surface competition, anisotropy, spectroscopy and surface binding.
bool BindingCell(CExperiment& x, platform::AppWindow* window);

// Asks the question (caption "ERROR"; "%d" the experiment's number) whether to append a zero C
// column; on Yes appends it (PCIsoNComp 3, bAllComponentCZero) and returns true.
bool OfferZeroComponentC(CExperiment& x, const char* question, platform::AppWindow* window);

// A warning box (OK) shown once per command: a caption and text already shown since the last
// ResetEvaluationCommandWarnings() is not shown again.
void ShowOncePerCommand(const std::string& text, const char* caption, platform::AppWindow* window);

// The coefficients at the experiment's conditions (S, cm²/s) of the incompetent oligomer of size
// ihomoassocincompn under the current self-association model; an unknown size shows (once per
// command) the unknown-oligomer warning and gives the monomer. The two-step isodesmic k-mer
// takes its s from the isodesmic model and D from the Svedberg relation with k times the
// monomer's buoyant mass.
struct IncompetentOligomer {
  double s = 0, d = 0;
};
IncompetentOligomer SelfAssociationIncompetent(const CExperiment& x, platform::AppWindow* window);


}  // namespace evaluation
