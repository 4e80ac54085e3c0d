#include "kinetics/state.h"

namespace {
constinit KineticsState g;
}  // namespace

KineticsState& TheKineticsState() { return g; }

ReactingSystemRun& SVKinetixReactingSystem = g.SVKinetixReactingSystem;
bool& bRunTwoComponentSystem = g.bRunTwoComponentSystem;
bool& bRunThreeComponentSystem = g.bRunThreeComponentSystem;

void ResetKineticsState() { g = KineticsState{}; }
