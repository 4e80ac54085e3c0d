// The evaluation of one experiment under the current model: entry guards and correction
// prompts, preconditions, the simulation settings of the preamble, the work storage of the
// global-state solvers, the dispatch by model class and experiment type (a table of cells and
// refusal texts), and the tail.
//
// The concentrations of the non-participating species are released on every return after the
// class preparation made them, not only in the tail.
#include "evaluation/evaluation_steps.h"
#include "evaluation/evaluation.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "itc/state.h"
#include "evaluation/global_local_flags.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "shell/state.h"

namespace evaluation {

// While this is non-null, Evaluate stops after the dispatch with Outcome::Planned and leaves out
// EvaluationTail; null gives a complete run.
PlannedExperiment* pCurrentPlan = nullptr;

namespace {

// ---- Entry: the guards and correction prompts before the preconditions ----

bool AnyConcentrationCorrection() {
  // The comparison is exact: 1.0 is the neutral factor that EntryChecks itself writes back, so a
  // factor of 1.0001 already counts as a correction.
  return CtotHetACorrection != 1.0 || CtotHetBCorrection != 1.0 || CtotHetCCorrection != 1.0;
}

// False when the evaluation must not go on.
bool EntryChecks(CExperiment& x, platform::AppWindow* window) {
  // This guard clears the flag that triggered it and still refuses the run, so the user sees the
  // message once and the next evaluation passes with the hydrodynamic term off.
  if (bNonidealHeteroAssoc && !bXpContainSwIsotherm) {
    platform::MessageBox(
        "bNonidealHeteroAssoc only implemented for sw isotherms - switching hydrodynamic IA on "
        "s-value off.",
        "ERROR", platform::Buttons::Ok, platform::Icon::None, window);
    bNonidealHeteroAssoc = false;
    bFitkcdepsSelfAssoc = false;
    if (window) window->UpdateXPDependentMenu();
    return false;
  }
  // Only experiment 1 asks, so evaluating several experiments in turn does not repeat the question
  // for each. The second question merely silences later warnings; answering no to it still lets
  // this run proceed.
  if (bXpContainIsotherm && bIsoConcCorrectionUsed && x.iExperimentNumber == 1 &&
      !bIsothermCorrectionWarned && AnyConcentrationCorrection()) {
    if (!AskYesNo("Concentration correction factors != 1.0, will change nominal isotherm "
                  "concentrations --> proceed?",
                  "Warning", window))
      return false;
    if (AskYesNo("suppress this warning in the rest of this Velcaro session?", "Warning", window))
      bIsothermCorrectionWarned = true;
  }
  if (bXpContainITC) {
    // The global factors go into every ITC experiment that has the matching flag, not just into x,
    // so the others hold the same values whichever one is evaluated first. Slots are numbered from
    // 1 through iMaxExp and may be null.
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
      CExperiment* t = ppAllExperiments[i];
      if (!t || t->ExperimentType != ITC) continue;
      if (t->bFitITCSyringConcCorrGlobal) t->ITCSyringConcCorrFactor = GlobalITCSyringConcCorrection;
      if (t->bFitITCCellConcCorrGlobal) t->ITCCellConcCorrFactor = GlobalITCCellConcCorrection;
    }
  }
  // With ITC data alone the three factors return to 1.0 and the evaluation continues after the
  // message; this is a notice, not a refusal.
  if (bAllXpITC && AnyConcentrationCorrection()) {
    bIsoConcCorrectionUsed = false;
    CtotHetACorrection = CtotHetBCorrection = CtotHetCCorrection = 1.0;
    platform::MessageBox("setting concentration correction factors back to 1.0", "Warning",
                         platform::Buttons::Ok, platform::Icon::None, window);
  }
  return true;
}

// ---- Preamble ----

bool UsesGlobalStateStorage(EXPERIMENTTYPE t) {
  // SEDEQUILIBRIUM is absent although it shares its dispatch row with MULTISEDEQ; for a type not
  // listed here WorkStorage succeeds without allocating anything.
  return t == SEDVELOCITY || t == ELECTROPHORESIS || t == MULTISEDEQ || t == LEBSISOTHERMXP;
}

// Copies the experiment's geometry and rotor data into the global Sim variables, so it must run
// again whenever another experiment is evaluated. It relies on meniscus and bottom having been
// taken over from the linked experiment and checked.
void SimulationSettings(CExperiment& x) {
  SimMeniscus = x.Meniscus;
  SimBottom = x.Bottom;
  if (x.ExperimentType == SEDVELOCITY) ChangeBottomPos();
  SimFitRightLim = x.FitRightLim;
  SimFitLeftLim = x.FitLeftLim;
  const bool velocity = x.ExperimentType == SEDVELOCITY;
  if ((velocity || x.ExperimentType == SEDEQUILIBRIUM) && x.NFILES >= 1 && x.pAllParams) {
    // Picks the scan that is last in time, which need not be the last file. With NFILES = 3 and
    // CTIMEORDER[3] = 1 the parameters come from file 1; without a time order they come from file
    // 3.
    const XLAPARAMETER& last = x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[x.NFILES] : x.NFILES];
    SimOmega = last.Omega;
    // An equilibrium run sets this to false even when bRampOmega is on, which clears what an
    // earlier velocity run left. The ramp values below are written only when it is true and
    // otherwise keep their old contents.
    bAccelerating = bRampOmega && velocity;
    if (bAccelerating) {
      SimRampTime = last.AccelerationTime;
      SimRotorAcceleration = last.Accelerationdwdt;
      SimConstOmega = last.Omega;
      SimRampdt = 10.0;
    }
  }
}

// False when the work storage cannot be had.
bool WorkStorage(const CExperiment& x) {
  if (!UsesGlobalStateStorage(x.ExperimentType)) return true;
  // itervecalloc is 0 until the vectors exist. Existing vectors are resized only when the grid
  // size has changed, and the test at the end covers a failure on either path.
  if (itervecalloc == 0)
    InitializeIterationVectors();
  else if (nGridSize != oldgridsize)
    ChangeNGrid(nGridSize);
  return itervecalloc != 0;
}

// A limit of 0 means not set, and takes the meniscus or bottom. The index update belongs to the
// same branch because the indices must follow the changed limit; a limit the user has set is left
// alone.
void DefaultFitLimits(CExperiment& x) {
  if (x.ExperimentType == ISOTHERM || x.ExperimentType == SURFBIND) return;
  if (x.FitLeftLim == 0) {
    x.FitLeftLim = x.Meniscus;
    x.SetFitLeftLimIndices();
  }
  if (x.FitRightLim == 0) {
    x.FitRightLim = x.Bottom;
    x.SetFitRightLimIndices();
  }
}

// Zeroes the fitted curves so that values of the previous model do not remain if the dispatch
// refuses. Files and points count from 1, and files without a fit array are skipped.
void ClearFit(CExperiment& x) {
  for (int k = 1; x.ppAFit && k <= x.NFILES; ++k) {
    const int f = x.CTIMEORDER ? x.CTIMEORDER[k] : k;
    for (int j = 1; x.ppAFit[f] && j <= x.NDAT[f]; ++j) x.ppAFit[f][j] = 0;
  }
}

// ---- Dispatch ----

enum Column {
  // The order must match the cells of each kDispatch row, since FindCell indexes them with this
  // value. kColumns is both the array size and the "no model" result, so it must stay last and
  // must never be used as an index.
  kSpecies,
  kSelfAssociationColumn,
  kHeteroAssociationColumn,
  kNonIdeal,
  kBoundary,
  kColumns
};

using CellFunction = bool (*)(CExperiment&, platform::AppWindow*);

// A cell: its calculator, or a refusal ("%d" the experiment's number), or nothing at all.
struct Cell {
  // At most one of the two members is set. With both null, Dispatch reports success without
  // calculating anything.
  CellFunction run = nullptr;
  const char* refusal = nullptr;
};

constexpr Cell Run(CellFunction f) { return {f, nullptr}; }
constexpr Cell Refusal(const char* text) { return {nullptr, text}; }
constexpr Cell kNothing{};

constexpr const char* kNonIdealOnlyVelocity =
    "nonideal sedimentation only implemented for sedimentation velocity analysis";
constexpr const char* kBoundaryOnlyVelocity =
    "empirical linear boundary model only for sedimentation velocity data (error xp#%d)";

struct DispatchRow {
  // A row serves two experiment types; a row for a single type names it twice, so that FindCell
  // can compare both entries without a special case.
  EXPERIMENTTYPE types[2];
  Cell cells[kColumns];
};

// Rows by experiment type; columns: species loop, self-association, hetero-association,
// non-ideal sedimentation, empirical boundary. The species loop has its own table by type.
constexpr DispatchRow kDispatch[] = {
    {{SEDVELOCITY, SEDVELOCITY},
     {Run(SpeciesLoop), Run(SelfAssociationVelocity), Run(HeteroAssociationVelocity),
      Run(NonIdealVelocity), Run(EmpiricalBoundary)}},
    {{SEDEQUILIBRIUM, MULTISEDEQ},
     {Run(SpeciesLoop), Run(SelfAssociationEquilibrium), Run(HeteroAssociationEquilibrium),
      Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{DLS, DLS},
     {Run(SpeciesLoop), Run(SelfAssociationLightScatteringCell), Run(HeteroLightScatteringCell),
      Refusal(kNonIdealOnlyVelocity),
      Refusal(kBoundaryOnlyVelocity)}},
    {{ISOTHERM, ISOTHERM},
     {Run(SpeciesLoop), Run(SelfAssociationIsotherm), Run(HeteroAssociationIsotherm),
      Refusal(kNonIdealOnlyVelocity),
      Refusal(kBoundaryOnlyVelocity)}},
    {{SURFBIND, SURFBIND},
     {Run(SpeciesLoop), Refusal("no single component models implemented for SURFBIND #%d"),
      Run(BindingCell), Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{SPRSOLCOMP, SPRSOLCOMP},
     {Run(SpeciesLoop),
      Refusal("no single component models implemented for SPR competition data #%d"),
      Run(BindingCell),
      Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{ANISOTROPY, ANISOTROPY},
     {Run(SpeciesLoop), Refusal("no single component models implemented for ANISOTROPY data #%d"),
      Run(BindingCell), Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{FLUORESCENCEBIND, FLUORESCENCEBIND},
     {Run(SpeciesLoop),
      Refusal("no single component models implemented yet for SPECTROSCOPY data #%d"),
      Run(BindingCell),
      Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{ITC, ITC},
     {Run(SpeciesLoop), Refusal("no single component models implemented for ITC #%d"),
      Run(TitrationCell),
      Refusal(kNonIdealOnlyVelocity), Refusal(kBoundaryOnlyVelocity)}},
    {{ELECTROPHORESIS, LEBSISOTHERMXP},
     {Run(SpeciesLoop), Refusal("A+A+... <=> [nA] only implemented for AUC analysis"),
      Refusal("requested A+B <=> AB models not implemented"), Refusal(kNonIdealOnlyVelocity),
      Refusal(kBoundaryOnlyVelocity)}},
};

bool SelfAssociationRun() {
  return bIASingleSpec || bHomoNAssoc || bMonoDimer || b2StepIsodesmic || bConfChangeKin ||
         bMonoTrimer || bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer;
}

// The column of the current model; kColumns when none applies.
Column ModelColumn() {
  // The order of these tests decides when several flags are set. A distribution simulation takes
  // the species loop even if an association flag is on, unless bVelBoundSlope is set; the boundary
  // column is reached only when no association or non-ideal model applies.
  if ((bNonInteract || bSimForDistribution) && !bVelBoundSlope) return kSpecies;
  if (SelfAssociationRun()) return kSelfAssociationColumn;
  if (IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem())
    return kHeteroAssociationColumn;
  if (bNonIdealSedimentation) return kNonIdeal;
  if (bVelBoundSlope) return kBoundary;
  return kColumns;
}

// The result points into the static table, so it stays valid and is not owned by the caller. Null
// means that no row lists the type.
const Cell* FindCell(EXPERIMENTTYPE type, Column column) {
  for (const DispatchRow& row : kDispatch)
    if (row.types[0] == type || row.types[1] == type) return &row.cells[column];
  return nullptr;
}

// True when the cell made the model signal (or had nothing to make).
bool Dispatch(CExperiment& x, platform::AppWindow* window) {
  const Column column = ModelColumn();
  if (column == kColumns) {
    platform::MessageBox("model not implemented", "", platform::Buttons::Ok, platform::Icon::None,
                         window);
    return false;
  }
  // The class preparation runs before the cell is looked up, so it also happens for combinations
  // the table then refuses. A preparation that returns false ends the run without reaching the
  // calculator.
  if (column == kSelfAssociationColumn && !SelfAssociationPreparation(x, window)) return false;
  if (column == kHeteroAssociationColumn && !HeteroAssociationPreparation(x, window)) return false;
  if (column == kBoundary) BoundaryPreparation(x);
  const Cell* cell = FindCell(x.ExperimentType, column);
  // A type without a row counts as success, like an empty cell, so Evaluate goes on to its plan
  // test and tail.
  if (!cell) return true;
  if (cell->run) return cell->run(x, window);
  if (!cell->refusal) return true;
  Refuse(x, cell->refusal, window);
  return false;
}

// Releases the concentrations of the non-participating species when the evaluation returns.
struct NonParticipatingRelease {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  ~NonParticipatingRelease() { std::vector<double>().swap(pSimNonPartiConcs); }
};

}  // namespace

Outcome Evaluate(CExperiment& x, platform::AppWindow* window) {
  if (!x.bIsActive) return Outcome::Refused;
  if (!EntryChecks(x, window)) return Outcome::Refused;

  NonParticipatingRelease release;
  bTmpShutOffBackDiffusion = false;
  x.bBufferCorrectionsMade = false;
  CheckGlobalLocalIncomp();
  x.MakeMeniscusBottomRunSedimentationAdjustments(window);
  x.AdjustSpectroscopyData();
  x.GetGlobalLINKToLocalXPExtinctionData();
  if (!x.CheckRotorSpeedsCompatible(window)) return Outcome::Refused;
  // The check returns false even after the user has entered values at its prompts, so this run
  // ends and the next one starts with them.
  if (!x.CheckMeniscusBottomSet(window)) {
    bSimForDistributionError = true;
    return Outcome::Refused;
  }
  SimulationSettings(x);
  if (!WorkStorage(x)) {
    bSimForDistributionError = true;
    return Outcome::Refused;
  }
  // Meniscus and bottom have to be settled by now, as they become the default limits.
  DefaultFitLimits(x);
  firstcurvetofit = 1;
  if (!bSimForDistribution) {
    ClearFit(x);
    if (bSimulationOutput && window) window->ExPaint();
  }

  if (!Dispatch(x, window)) return Outcome::Refused;
  // The calculators have run by this point, so a planned run differs from a completed one in the
  // missing tail.
  if (pCurrentPlan) return Outcome::Planned;
  EvaluationTail(x, window);
  return Outcome::Completed;
}

}  // namespace evaluation

// The Outcome is dropped here; a caller that must tell a refusal from a completed run has to call
// Evaluate directly.
void CExperiment::RunSedimentation(platform::AppWindow* pTWindow) { evaluation::Evaluate(*this, pTWindow); }
