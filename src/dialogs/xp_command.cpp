// Command 525: the per-experiment parameter dialog, for the only experiment or for each one the
// user names in turn.
#include <cmath>

#include "model/state.h"
#include "numeric/messages.h"
#include "shell/main_window.h"

void TXLAWindow::CmModifyExperiments() {
  bModifiedExperiments = false;
  const int n = GetNExpAllocated();
  if (n == 0) return;
  if (n == 1) {
    CmModifyExperiment(1);
    bModifiedExperiments = true;
    return;
  }
  float proposed = 1.0f;
  for (;;) {
    float number = proposed;
    if (!GetFloat(&number, proposed, true, "edit experiment#", "EDIT EXPERIMENTAL PARAMETERS"))
      return;
    if (number > float(iMaxExp) || number <= 0) return;
    const int xp = int(std::floor(number));
    if (xp < 1 || !ppAllExperiments || !ppAllExperiments[xp]) return;
    CmModifyExperiment(xp);
    bModifiedExperiments = true;
    proposed = number + 1.0f;
    if (proposed > float(GetNExpAllocated())) return;
  }
}
