// STAND-INS for the model predicates the evaluation asks; the model selection replaces them
// with its own definitions and deletes them here.
#include "evaluation/model_links.h"
#include "experiment/experiment.h"

namespace {

struct SelfAssociationModel {
  bool GlobalModelState::*flag;
  int species;  // macroscopic species of the model
};

constexpr SelfAssociationModel kOneComponentModels[] = {
    {&GlobalModelState::bHomoNAssoc, 2},       {&GlobalModelState::bIASingleSpec, 1},
    {&GlobalModelState::bConfChangeKin, 2},    {&GlobalModelState::bMonoDimerTetramer, 3},
    {&GlobalModelState::bMonoMmerNmer, 3},     {&GlobalModelState::b2StepIsodesmic, 3},
    {&GlobalModelState::bMonoDimer, 2},        {&GlobalModelState::bMonoTetraOctamer, 3},
    {&GlobalModelState::bMonoTrimer, 2},
};

}  // namespace

bool IsOneComponentInteractingSystem() {
  GlobalModelState& g = TheGlobalModelState();
  for (const SelfAssociationModel& m : kOneComponentModels) {
    if (g.*m.flag) {
      InteractingModelMacroscopicSpeciesNumber = m.species;
      return true;
    }
  }
  return false;
}

bool IsInteractingSystem() {
  return IsOneComponentInteractingSystem() || IsTwoComponentInteractingSystem() ||
         IsThreeComponentInteractingSystem();
}

void UpdateABCConcs() {
  if (!ppAllExperiments || !(IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem()))
    return;
  const std::vector<int>* links[4] = {nullptr, &iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC};
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    const bool perScan = !bSedEqMassConservation && x->ExperimentType != SEDVELOCITY &&
                         x->ExperimentType != DLS;
    for (int c = 1; c <= 3; ++c) {
      const std::vector<int>& link = *links[c];
      const int l = i < static_cast<int>(link.size()) ? link[i] : i;
      if (l == i || l < 1 || l > iMaxExp || !ppAllExperiments[l]) continue;
      const CExperiment* source = ppAllExperiments[l];
      if (perScan && x->ppMultiLocalConcentrations && source->ppMultiLocalConcentrations &&
          source->NFILES == x->NFILES) {
        for (int f = 1; f <= x->NFILES; ++f)
          x->ppMultiLocalConcentrations[f][c] = source->ppMultiLocalConcentrations[f][c];
      } else if (!perScan && x->pLocalConcentrations && source->pLocalConcentrations) {
        x->pLocalConcentrations[c] = source->pLocalConcentrations[c];
      }
    }
  }
}
