// The model predicates: which family of interacting system the selected model belongs to, and
// its number of macroscopic species; and the once-per-run warnings that a model change resets.
#include "model/model_commands.h"
#include "model/state.h"

namespace {

// The first selected model of the family; null when none is.
const ModelCommand* SelectedOfFamily(ModelFamily family) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const ModelCommand& c : ModelCommands())
    if (c.family == family && g.*c.flag) return &c;
  return nullptr;
}

bool Classify(ModelFamily family) {
  const ModelCommand* c = SelectedOfFamily(family);
  if (c) InteractingModelMacroscopicSpeciesNumber = c->species;
  return c != nullptr;
}

}  // namespace

bool IsOneComponentInteractingSystem() { return Classify(ModelFamily::OneComponent); }
bool IsTwoComponentInteractingSystem() { return Classify(ModelFamily::TwoComponent); }
bool IsThreeComponentInteractingSystem() { return Classify(ModelFamily::ThreeComponent); }

bool IsInteractingSystem() {
  return IsOneComponentInteractingSystem() || IsTwoComponentInteractingSystem() ||
         IsThreeComponentInteractingSystem();
}

void ResetWarningMessages() {
  bNonPartiSpecIsothermWarned = bIsothermCorrectionWarned = b2StepIsodesmicMoDiEvolutionWarned =
      false;
  bITCGlobalCompositionWarned1 = bITCGlobalCompositionWarned2 = bITCGlobalCompositionWarned3 =
      false;
}

void PrepareGeneratedContiFit(const char*) {}
