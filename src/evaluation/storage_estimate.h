// Memory estimates of the distribution storage, in bytes, computed in double before anything is
// allocated (so that the counts of an absurd request cannot wrap around), and the refusal of a
// request beyond the memory budget (numeric/memory_budget.h).
#pragma once
#include <string>

class CExperiment;

// The species signals and normal equations of n grid species of one experiment: the continuous
// distributions (c(s), the two-dimensional grids), and the hybrid family (hybrid,
// multi-wavelength, fluorescence; their global system included).
double ContiExperimentBytes(const CExperiment& x, double n);
double HybridExperimentBytes(const CExperiment& x, double n);
// The same over the active experiments of the set, and x when it is given and not active.
double ContiSetBytes(double n, const CExperiment* x = nullptr);
double HybridSetBytes(double n, const CExperiment* x = nullptr);
// "" when bytes fit the budget (with `freedFirst` bytes released before the allocation counted
// as room); else "a distribution of <n> species would need ... of memory, more than half of
// this computer's ...".
std::string DistributionMemoryRefusal(double bytes, double n, double freedFirst = 0);
// While one lives (a run that estimated its whole storage first), the per-experiment allocations
// of the continuous distributions do not estimate the set again: what the run's estimate took
// runs, even as the blocks already allocated leave less room for the next.
class ContiStorageEstimated {
 public:
  ContiStorageEstimated();
  ~ContiStorageEstimated();
  ContiStorageEstimated(const ContiStorageEstimated&) = delete;
  ContiStorageEstimated& operator=(const ContiStorageEstimated&) = delete;

 private:
  bool before_;
};
bool ContiStorageIsEstimated();
// Bytes of the unit-signal blocks that freed runs keep for the next run of their size: the next
// allocation takes one or releases them all first, so they count as room.
double SpareContiSignalBytes();
// True when the storage of n hybrid species of the set fits the budget; else shows the refusal
// once per command.
bool HybridStorageFits(double n, const CExperiment* x = nullptr);
