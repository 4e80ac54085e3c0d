// STAND-INS for the model state and the fitting engine's state that the noise algebra reads;
// their owners replace them.
#include "evaluation/model_links.h"

namespace {
int gComponentExist[5] = {0, 1, 0, 0, 0};
}

bool bNonInteract = true;
bool bAutoVaryConc = true;
int* piComponentExist = gComponentExist;
bool bInOptimization = false;
bool IsInteractingSystem() { return false; }

void ResetEvaluationModelStandIns() {
  bNonInteract = true;
  bAutoVaryConc = true;
  for (int c = 1; c <= 4; ++c) gComponentExist[c] = c == 1;
  piComponentExist = gComponentExist;
  bInOptimization = false;
}
