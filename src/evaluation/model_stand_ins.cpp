// STAND-IN of the concentration-link update the evaluation asks; the experiment set replaces it
// with its own definition and deletes it here.
#include "evaluation/model_links.h"
#include "experiment/experiment.h"

void UpdateABCConcs() {
  if (!ppAllExperiments || !(IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem()))
    return;
  // Entry 0 is a filler, so that c serves both as the index of the link list and as the
  // component's entry in the concentration rows.
  const std::vector<int>* links[4] = {nullptr, &iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC};
  // Slots are updated in place in ascending order, so a slot that reads from a lower one gets the
  // values this pass has already written there.
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    const bool perScan = !bSedEqMassConservation && x->ExperimentType != SEDVELOCITY &&
                         x->ExperimentType != DLS;
    for (int c = 1; c <= 3; ++c) {
      const int l = LinkedSlot(*links[c], i);
      if (l == i) continue;
      const CExperiment* source = ppAllExperiments[l];
      // Rows are copied scan f to scan f, which needs equal scan counts; an experiment of 5 scans
      // linked to one of 7 keeps its own values.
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
