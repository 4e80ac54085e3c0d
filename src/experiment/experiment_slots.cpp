// Reading the experiment set (model/state.h): the experiment in a slot, the slot a link names,
// and the number of experiments, all and active.
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"

CExperiment* ExperimentInSlot(int s) {
  if (!ppAllExperiments || s < 1 || s > iMaxExp) return nullptr;
  return ppAllExperiments[s];
}

int LinkedSlot(int own, int entry) { return ExperimentInSlot(entry) ? entry : own; }

int LinkedSlot(const std::vector<int>& links, int own) {
  if (own < 0 || static_cast<size_t>(own) >= links.size()) return own;
  return LinkedSlot(own, links[static_cast<size_t>(own)]);
}

int GetNExpAllocated() {
  int n = 0;
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s) n += ppAllExperiments[s] ? 1 : 0;
  return n;
}

int GetNExpActive() {
  int n = 0;
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    n += (ppAllExperiments[s] && ppAllExperiments[s]->bIsActive) ? 1 : 0;
  return n;
}
