// The automatic choice of the global-state solvers' finite-element method. AdjustSedMethod
// compares |s| with the threshold in both directions: a floating species above it takes the
// moving grid like a sedimenting one. (Their per-step output: globalsolver/step_output.cpp.)
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "globalsolver/work_storage.h"

void AdjustSedMethod(float om) {
  const double ratio = om / 30000.0;
  const double threshold = SCHANGEMETHOD / (ratio * ratio);
  const double s = std::fabs(SimSedcoeff);
  if (s < threshold && !bClaverieCN) {
    bClaverieCN = true;
    bFixedDt = false;
    bMovingGrid = false;
    ChangeNGrid(nGridSize);
  } else if (s > threshold && !bMovingGrid) {
    bClaverieCN = false;
    bMovingGrid = true;
    bAutoGridSed = true;
    ChangeNGrid(nGridSize);
  }
}
