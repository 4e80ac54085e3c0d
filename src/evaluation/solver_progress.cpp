// The automatic choice of the global-state solvers' finite-element method. AdjustSedMethod
// compares |s| with the threshold in both directions: a floating species above it takes the
// moving grid like a sedimenting one. (Their per-step output: globalsolver/step_output.cpp.)
#include <cmath>
#include <memory>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/work_storage.h"
#include "lamm/text_format.h"
#include "numeric/keypoll.h"
#include "numeric/regrid.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/app_window.h"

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
