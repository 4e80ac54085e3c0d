// Program-wide state of the reacting-system sedimentation.
#pragma once

class CExperiment;
class TXLAWindow;

// Largest numbers of species and components of a reacting system.
constexpr int MAXSEDREACT = 15;
constexpr int MAXSEDREACTCOMPONENTS = 3;

// The reacting-system part of one experiment's threaded velocity simulation: fills the
// experiment's species tables for the current model, loads and runs the reacting-system solver
// into the experiment's output arrays. Returns -1 when the model is not handled, else the
// solver's code (0 success).
using ReactingSystemRun = int (*)(CExperiment& x, TXLAWindow* window);

struct KineticsState {
  // The reacting-system solver of the threaded simulation; null until that solver is built
  // (CanRunMultiThreadSVKinetix is false meanwhile).
  ReactingSystemRun SVKinetixReactingSystem = nullptr;
  // Answers of the model predicates, taken on the window thread before the workers start: the
  // current model has components A and B, or A, B and C.
  bool bRunTwoComponentSystem = false;
  bool bRunThreeComponentSystem = false;

  bool operator==(const KineticsState&) const = default;
};

// The one instance the program-wide names refer to.
KineticsState& TheKineticsState();

extern ReactingSystemRun& SVKinetixReactingSystem;
extern bool &bRunTwoComponentSystem, &bRunThreeComponentSystem;

// Restores every built-in default of this subsystem's program-wide state.
void ResetKineticsState();
