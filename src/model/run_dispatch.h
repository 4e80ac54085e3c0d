// What the run and fit commands share: the partial-boundary check, the ordered evaluation of the
// current model, the single-experiment prompt loop, and the evaluation and optimiser entries the
// commands call.
#pragma once
#include <functional>

namespace platform {
class AppWindow;
}

// Which command family asks: the global commands or the single-experiment ones.
enum class RunKind { Global, Single };

// The evaluators and the optimiser the commands hand their work to. The defaults are the
// program's own; tests put recording doubles in their place.
struct RunFitEntries {
  // Evaluates the active experiments in slot order; with stopAtInterrupt the experiments after
  // a key press are skipped.
  void (*evaluateActive)(platform::AppWindow* window, bool stopAtInterrupt);
  bool (*canRunThreadedKinetics)();
  void (*runThreadedKinetics)(platform::AppWindow* window);
  // One fit of the floating parameters over the active experiments.
  bool (*optimize)(platform::AppWindow* window);
  // The concentration command (515).
  void (*initializeConcentrations)(platform::AppWindow* window);
};
RunFitEntries& TheRunFitEntries();
// Puts the program's own entries back.
void ResetRunFitEntries();

// True, after the "ERROR" box, when an active velocity experiment fits a partial boundary with
// time- and radially-invariant noise while the model is one that kind of command cannot run
// with it.
bool PartialBoundaryBlocks(platform::AppWindow* window, RunKind kind);

// Evaluates the current model by the first runner whose condition holds (the threaded reacting
// system only for the global run). commandId, the command that asked, is handed to the runner
// (none reads it).
void DispatchEvaluation(platform::AppWindow* window, RunKind kind, int commandId);

// Asks "Experiment #" (caption caption) while the proposed number names an active experiment,
// starting with 1; for every loaded slot entered makes that experiment the only active one,
// runs body(slot) and then makes every loaded experiment active. The next proposal is the
// entered number plus 1. Cancel ends the loop.
void SingleExperimentLoop(platform::AppWindow* window, const char* caption,
                          const std::function<void(int slot)>& body);

// The shared heads and tails of the commands.
void ClearMenBotWarnings();                             // every loaded experiment
void InitializeConcentrationsIfNeeded(platform::AppWindow* window);  // non-ideal or mass balance
