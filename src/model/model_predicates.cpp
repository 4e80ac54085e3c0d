// The once-per-run warnings that a model change resets. (The model predicates:
// experiment/model_families.cpp.)
#include "model/state.h"

void ResetWarningMessages() {
  bNonPartiSpecIsothermWarned = bIsothermCorrectionWarned = b2StepIsodesmicMoDiEvolutionWarned =
      false;
  bITCGlobalCompositionWarned1 = bITCGlobalCompositionWarned2 = bITCGlobalCompositionWarned3 =
      false;
}
