// Concentration links of the interacting models: an experiment linked to another takes that
// experiment's loading concentrations of A, B or C. Links between multi-speed equilibrium
// experiments that cannot work are repaired first; then every linked experiment receives the
// values of the experiment it names, in slot order.
// Every link is read through LinkedSlot, so an entry outside the slots or naming an
// empty slot counts as the experiment's own link and is never followed.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/services.h"

namespace {

struct Component {
  std::vector<int>* links;
  char name;
  int index;  // in the concentration vectors
};
const Component kComponents[] = {{&iLINKCONCSA, 'A', 1}, {&iLINKCONCSB, 'B', 2}, {&iLINKCONCSC, 'C', 3}};

void Tell(const char* text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, nullptr);
}

void SetEntry(std::vector<int>& links, int i, int value) {
  if (i >= 1 && static_cast<size_t>(i) < links.size()) links[static_cast<size_t>(i)] = value;
}

// The experiment that slot n's entry of links names, null for its own link.
CExperiment* Master(const std::vector<int>& links, int n) {
  const int m = LinkedSlot(links, n);
  return m != n ? ExperimentInSlot(m) : nullptr;
}

// Same number of files and the same rotor speed file by file.
bool SameRotorSpeeds(const CExperiment& x, const CExperiment& m) {
  if (x.NFILES != m.NFILES || !x.pAllParams || !m.pAllParams) return false;
  for (int k = 1; k <= x.NFILES; ++k)
    if (x.pAllParams[k].Omega != m.pAllParams[k].Omega) return false;
  return true;
}

// A multi-speed equilibrium experiment linked to one with fewer files becomes the master of the
// whole group; without mass conservation, links between different rotor speeds are dropped.
void RepairMultiSpeedLinks() {
  for (int n = 1; n <= iMaxExp; ++n) {
    CExperiment* x = ExperimentInSlot(n);
    if (!x || x->ExperimentType != MULTISEDEQ) continue;
    for (const Component& c : kComponents) {
      std::vector<int>& links = *c.links;
      const CExperiment* m = Master(links, n);
      if (!m || m->NFILES >= x->NFILES) continue;
      const int mSlot = LinkedSlot(links, n);
      char text[200];
      std::snprintf(text, sizeof text,
                    "bad link of local conc. %c of xp%d (%d files) to xp%d (%d files) - switching "
                    "link",
                    c.name, n, x->NFILES, mSlot, m->NFILES);
      Tell(text);
      for (int i = 1; i < static_cast<int>(links.size()); ++i)
        if (i != n && i != mSlot && links[static_cast<size_t>(i)] == mSlot) links[static_cast<size_t>(i)] = n;
      SetEntry(links, n, n);
      SetEntry(links, mSlot, n);
    }
    if (bSedEqMassConservation) continue;
    for (const Component& c : kComponents) {
      std::vector<int>& links = *c.links;
      const CExperiment* m = Master(links, n);
      if (!m || SameRotorSpeeds(*x, *m)) continue;
      if (c.name != 'C') {
        char text[200];
        std::snprintf(text, sizeof text,
                      "rotor speeds incompatible for linking local conc %c of xp%d and xp%d - "
                      "eliminating link",
                      c.name, n, LinkedSlot(links, n));
        Tell(text);
      }
      SetEntry(links, n, n);
    }
  }
}

// Copies the linked concentrations into every experiment, in slot order.
void CopyLinkedConcentrations() {
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ExperimentInSlot(i);
    if (!x || !x->pLocalConcentrations) continue;
    const bool perFile = !bSedEqMassConservation && x->ExperimentType != SEDVELOCITY &&
                         x->ExperimentType != DLS;
    if (perFile) {
      for (const Component& c : kComponents) {
        const CExperiment* m = Master(*c.links, i);
        if (!m || !m->ppMultiLocalConcentrations || !x->ppMultiLocalConcentrations) continue;
        const int files = std::min(x->NFILES, m->NFILES);
        for (int k = 1; k <= files; ++k)
          if (m->ppMultiLocalConcentrations[k] && x->ppMultiLocalConcentrations[k])
            x->ppMultiLocalConcentrations[k][c.index] = m->ppMultiLocalConcentrations[k][c.index];
      }
      continue;
    }
    float* conc = x->pLocalConcentrations;
    const auto copy = [&](const Component& c) {
      const CExperiment* m = Master(*c.links, i);
      if (m && m->pLocalConcentrations) conc[c.index] = m->pLocalConcentrations[c.index];
    };
    if (!bConcBMolarRatio) {
      for (const Component& c : kComponents) copy(c);
      if (x->ABCMolarRatios) x->ABCMolarRatios[1] = conc[1] > 0 ? conc[2] / conc[1] : 0.0f;
    } else {
      copy(kComponents[0]);
      const CExperiment* mb = Master(iLINKCONCSB, i);
      if (mb && mb->ABCMolarRatios && x->ABCMolarRatios) x->ABCMolarRatios[1] = mb->ABCMolarRatios[1];
      if (x->ABCMolarRatios) conc[2] = conc[1] * x->ABCMolarRatios[1];
      copy(kComponents[2]);
    }
  }
}

}  // namespace

void UpdateABCConcs() {
  if (!ppAllExperiments) return;
  if (IsInteractingSystem()) RepairMultiSpeedLinks();
  if (IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem())
    CopyLinkedConcentrations();
}
