// The display's view of the experiment set: the set's own slot and link functions.
#include "dialogs/experiment_set_view.h"

#include "model/state.h"

namespace {

const std::vector<int>& Table(LinkTable t) {
  switch (t) {
    case LinkTable::ConcA: return iLINKCONCSA;
    case LinkTable::ConcB: return iLINKCONCSB;
    case LinkTable::ConcC: return iLINKCONCSC;
    case LinkTable::MenBot: return iLINKMENBOTS;
    case LinkTable::ExtCoeffA: return iLINKEXTCOEFFA;
    case LinkTable::ExtCoeffB: return iLINKEXTCOEFFB;
    case LinkTable::ExtCoeffC: return iLINKEXTCOEFFC;
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return iLINKCONCSA;
}

int Entry(const std::vector<int>& v, int n) {
  // An index outside the table gives 0, the value for "no entry", so callers needn't check table
  // sizes.
  return n >= 0 && static_cast<size_t>(n) < v.size() ? v[static_cast<size_t>(n)] : 0;
}

}  // namespace

CExperiment* DisplayedExperiment(int slot) { return ExperimentInSlot(slot); }

// Without a set the count is 0, so a loop over slots 1 to count doesn't run.
int DisplayedSlotCount() { return ppAllExperiments ? iMaxExp : 0; }

int LinkedExperiment(LinkTable table, int n) { return LinkedSlot(Table(table), n); }

int LinkedSpectralChange(int n, int k) {
  // An experiment without a row of links is its own source.
  if (n < 0 || static_cast<size_t>(n) >= ppiLINKSPECCHANGES.size()) return n;
  return LinkedSlot(n, Entry(ppiLINKSPECCHANGES[static_cast<size_t>(n)], k));
}

int MultiWavelengthSet(int n) { return Entry(iLINKMWLSET, n); }
int MultiWavelengthIndex(int n) { return Entry(iLINKMWLWL, n); }
