// The partial-boundary check and the evaluation dispatch of the run commands as tables walked by
// one loop each, and the single-experiment prompt loop of the run and fit commands.
#include "model/run_dispatch.h"

#include <cmath>
#include <vector>

#include "distribution/mcd_run.h"
#include "distribution/run.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "fit/optimize.h"
#include "kinetics/multithread_kinetix.h"
#include "model/state.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/mwl_run.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr int kInitializeParams = 515;

// Wraps the window's command in a plain function so that it fits the entry table. The window is
// dereferenced unchecked and must not be null.
void InitializeByCommand(platform::AppWindow* window) { window->Find(kInitializeParams); }

// The initialisers follow the field order of RunFitEntries. The third and fifth have the same
// signature, so the compiler would not notice if they were swapped.
constexpr RunFitEntries kOwnEntries = {RunAllActiveExperiments, CanRunMultiThreadSVKinetix,
                                       RunMultiThreadSVKinetix, Optimize, InitializeByCommand};
// The working copy. The runners look up their functions here at call time, so a replaced entry
// takes effect at the next run.
RunFitEntries entries = kOwnEntries;

// ---- Check P ----

struct PartialBoundaryRule {
  RunKind kind;
  // Pointers to the flags rather than their values, so a table built once still sees the current
  // model.
  std::vector<const bool*> models;  // the command is refused while any of these is set
};

// Built on the first call, which keeps it independent of the initialisation order between source
// files.
const std::vector<PartialBoundaryRule>& PartialBoundaryRules() {
  static const std::vector<PartialBoundaryRule> rules = [] {
    const std::vector<const bool*> distributions = {
        &bContinuousSDistribution, &b2dDistSFFAnalysis, &b2dDistSRAnalysis, &b2dDistMFFAnalysis,
        &bGlobMixContiDisc,        &bMultiWLContiDisc,  &bFloMultiContiDisc};
    // Starts as a copy of the seven distribution flags and adds five more, so whatever refuses a
    // global command refuses a single-experiment one too.
    std::vector<const bool*> single = distributions;
    single.insert(single.end(), {&bSpeciesAnalysis, &bVelBoundSlope, &bSpeciesMassBalance,
                                 &bDiscreteDistribution, &bSimulateSeparateExperiments});
    return std::vector<PartialBoundaryRule>{{RunKind::Global, distributions},
                                            {RunKind::Single, single}};
  }();
  return rules;
}

bool HasPartialBoundaryNoiseCase() {
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    // All conditions must hold for the same experiment; time-independent noise in one and radial
    // noise in another do not count.
    if (x && x->bIsActive && x->ExperimentType == SEDVELOCITY && x->bPartialBoundaryFit &&
        x->blocalFitTimeIndepNoise && x->blocalFitRINoise)
      return true;
  }
  return false;
}

// ---- Dispatch R ----

bool SpeciesOrInteracting() {
  // IsInteractingSystem also stores the macroscopic species number, but is reached only when the
  // four flags before it are false.
  return bSpeciesAnalysis || bVelBoundSlope || bSpeciesMassBalance ||
         bSimulateSeparateExperiments || IsInteractingSystem() || bNonIdealSedimentation;
}
bool ContinuousOrTwoDimensional() {
  return bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
         b2dDistMFFAnalysis;
}

// The runners share one signature so that the table can hold them; most ignore some of the
// arguments.
struct DispatchRow {
  bool (*applies)();
  void (*run)(platform::AppWindow* window, RunKind kind, int commandId);
  bool globalOnly;  // skipped by the single-experiment commands
};

void RunThreaded(platform::AppWindow* w, RunKind, int) { entries.runThreadedKinetics(w); }
void RunEachActive(platform::AppWindow* w, RunKind kind, int) {
  entries.evaluateActive(w, kind == RunKind::Global);
}
// c(s) and the two-dimensional distributions.
void RunContinuous(platform::AppWindow* w, RunKind, int) { RunGlobalContinuousSDistribution(w); }
void RunDiscrete(platform::AppWindow* w, RunKind, int) { RunGlobalDiscreteDistribution(w); }
// The hybrid models on the list built last.
void RunHybridGlobal(platform::AppWindow* w, RunKind, int) { RunGlobMixContiDisc(w); }
void RunHybridLocal(platform::AppWindow* w, RunKind, int) {
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s); x && x->bIsActive) RunMixContiDiscLocal(*x, w);
}
void RunMultiWavelength(platform::AppWindow* w, RunKind kind, int commandId) {
  // The refusal sits in the runner, not in the table, so the row still matches and the dispatch
  // ends after the message.
  if (kind == RunKind::Single) {
    platform::MessageBox("single experiment run of multiwavelength model not implemented",
                         "ERROR", platform::Buttons::Ok, platform::Icon::Error, w);
    return;
  }
  RunMultiWLContiDisc(w);
}
// The fluorescence model: each active velocity experiment is a set of its own, so the single
// experiment run is the run over the one active experiment.
void RunFluorescence(platform::AppWindow* w, RunKind, int) { RunFloMultiContiDisc(w); }

// Order decides when several conditions hold. A threaded reacting system also satisfies the second
// row, so its own row must come first. With bSimulateSeparateExperiments set, the second row wins
// even over a continuous distribution.
constexpr DispatchRow kDispatch[] = {
    {[] { return entries.canRunThreadedKinetics(); }, RunThreaded, true},
    {SpeciesOrInteracting, RunEachActive, false},
    {[] { return bDiscreteDistribution; }, RunDiscrete, false},
    {ContinuousOrTwoDimensional, RunContinuous, false},
    {[] { return bGlobMixContiDisc; }, RunHybridGlobal, false},
    {[] { return bMixContiDisc; }, RunHybridLocal, false},
    {[] { return bMultiWLContiDisc; }, RunMultiWavelength, false},
    {[] { return bFloMultiContiDisc; }, RunFluorescence, false},
};

}  // namespace

RunFitEntries& TheRunFitEntries() { return entries; }
void ResetRunFitEntries() { entries = kOwnEntries; }

bool PartialBoundaryBlocks(platform::AppWindow* window, RunKind kind) {
  if (!HasPartialBoundaryNoiseCase()) return false;
  for (const PartialBoundaryRule& rule : PartialBoundaryRules()) {
    if (rule.kind != kind) continue;
    for (const bool* model : rule.models) {
      // The first model flag found set ends the search, so at most one message appears.
      if (!*model) continue;
      platform::MessageBox("SV experiment with partial boundary, TI+RI noise incompatible with "
                           "present model",
                           "ERROR", platform::Buttons::Ok, platform::Icon::Error, window);
      return true;
    }
  }
  return false;
}

void DispatchEvaluation(platform::AppWindow* window, RunKind kind, int commandId) {
  for (const DispatchRow& row : kDispatch) {
    // Tested before the condition, so a single-experiment command never asks whether the threaded
    // solver can run. When no row applies, nothing is evaluated.
    if (row.globalOnly && kind != RunKind::Global) continue;
    if (!row.applies()) continue;
    row.run(window, kind, commandId);
    return;
  }
}

void SingleExperimentLoop(platform::AppWindow* window, const char* caption,
                          const std::function<void(int)>& body) {
  double proposed = 1;
  auto activeSlot = [](double n) {
    // The range is tested on the double before the cast to int; written as a negated conjunction,
    // it also rejects NaN.
    if (!(n >= 1 && n <= iMaxExp)) return false;
    const CExperiment* x = ExperimentInSlot(static_cast<int>(n));
    return x && x->bIsActive;
  };
  while (activeSlot(proposed)) {
    float entered = 0;
    if (!GetCount(window, &entered, static_cast<float>(proposed), true, "Experiment #", caption))
      return;
    // Fractions are cut off: 2.7 runs experiment 2 and proposes 3.
    const double n = std::floor(static_cast<double>(entered));
    // Only a loaded slot is required, so an experiment that was inactive can be run. Entering 0
    // runs nothing and proposes 1 again.
    if (n >= 1 && n <= iMaxExp && ExperimentInSlot(static_cast<int>(n))) {
      const int slot = static_cast<int>(n);
      for (int s = 1; s <= iMaxExp; ++s)
        if (CExperiment* x = ExperimentInSlot(s)) x->bIsActive = s == slot;
      body(slot);
      // The loop condition needs this: with only the entered slot active, the next proposal would
      // fail and end the loop. With three loaded experiments, running 3 proposes 4 and the loop
      // ends.
      for (int s = 1; s <= iMaxExp; ++s)
        if (CExperiment* x = ExperimentInSlot(s)) x->bIsActive = true;
    }
    proposed = n + 1;
  }
}

void ClearMenBotWarnings() {
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s)) x->bMenBotConstraintWarned = false;
}

// Does not set bParamsInitialized itself, so the entry is called again on each run until something
// else sets it.
void InitializeConcentrationsIfNeeded(platform::AppWindow* window) {
  if ((bNonIdealSedimentation || bSpeciesMassBalance) && !bParamsInitialized)
    entries.initializeConcentrations(window);
}
