#include "evaluation/state.h"

#include "evaluation/model_links.h"

namespace {
// Constant-initialised, so the references below are valid before any dynamic initialisation.
constinit EvaluationState gEvaluation;
}  // namespace

EvaluationState& TheEvaluationState() { return gEvaluation; }

int& ncomps = gEvaluation.ncomps;
int (&compindx)[kNoiseComponents + 1] = gEvaluation.compindx;
float (&fSimCompoConcentrations)[kNoiseComponents + 1] = gEvaluation.fSimCompoConcentrations;
int& firstexistcompo = gEvaluation.firstexistcompo;

thread_local bool bNoGlobalBaselineActions = false;

std::atomic<bool> pbNoiseMessageShownInFit[4] = {};

void MapComps() {
  if (bNoGlobalBaselineActions) return;
  if (bNonInteract) {
    int n = 0;
    for (int c = 1; c <= kNoiseComponents; ++c)
      if (piComponentExist[c] != 0) compindx[++n] = c;
    ncomps = n;
    return;
  }
  if (IsInteractingSystem() || bContinuous || bNonIdealSedimentation) {
    ncomps = 1;
    compindx[1] = 1;
  }
}

void ResetNoiseAlgebraWarnings() {
  for (auto& shown : pbNoiseMessageShownInFit) shown = false;
}

void ResetEvaluationState() {
  gEvaluation = EvaluationState{};
  bNoGlobalBaselineActions = false;
  ResetNoiseAlgebraWarnings();
}
