#include "isotherm/state.h"

namespace {
constinit IsothermState g;
}  // namespace

IsothermState& TheIsothermState() { return g; }

void ResetIsothermState() { g = IsothermState{}; }

bool& bPartialPop = g.bPartialPop;
