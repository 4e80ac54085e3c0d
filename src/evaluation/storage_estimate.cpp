#include "evaluation/storage_estimate.h"

#include <cmath>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/memory_budget.h"
#include "numeric/printf_text.h"

namespace {

constexpr double kFloat = 4, kDouble = 8, kPointer = 8;

// Scans and common grid points of an experiment (1 each at least: its arrays have a slot 0).
double Scans(const CExperiment& x) { return x.NFILES > 0 ? x.NFILES : 0; }
double Points(const CExperiment& x) { return x.nCommonGrid > 0 ? x.nCommonGrid : 0; }

// The signal block: n × scans runs of points + 1 floats, with the row tables.
double SignalBytes(const CExperiment& x, double n) {
  const double S = Scans(x), N = Points(x);
  return kFloat * n * S * (N + 1) + kPointer * ((n + 1) * (S + 1) + n + 1);
}

// Over the active experiments of the set, and x when given and not active.
template <class PerExperiment>
double OverSet(const CExperiment* x, PerExperiment bytes) {
  double total = 0;
  bool counted = false;
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
    const CExperiment* y = ppAllExperiments[e];
    if (!y || !y->bIsActive) continue;
    total += bytes(*y);
    counted = counted || y == x;
  }
  if (x && !counted) total += bytes(*x);
  return total;
}

}  // namespace

double ContiExperimentBytes(const CExperiment& x, double n) {
  const double S = Scans(x), N = Points(x), m = n + 1;
  const double equations = m * m + 3 * m + m * (S + 1) + m * (N + 1) + (S + 1) + (N + 1);
  return SignalBytes(x, n) + kDouble * equations + kPointer * 3 * m;
}

double HybridExperimentBytes(const CExperiment& x, double n) {
  const double S = Scans(x), N = Points(x), m = n + 1;
  const double lists = 4 * m + m;  // coefficient lists and update flags (ints, counted wide)
  const double concs = 3 * (n + 4) * kFloat;
  const double equations =
      5 * m * m + 7 * m + m * (S + 1) + m * (N + 1) + 2 * (S + 1) + 2 * (N + 1) + m;
  const double global = 2 * m * m + 2 * m;
  return SignalBytes(x, n) + kDouble * (lists + equations + global) + concs +
         kPointer * 9 * m;
}

double ContiSetBytes(double n, const CExperiment* x) {
  // The global work space: six n × n matrices, about twenty vectors, per slot a gradient row;
  // and the grid's six float arrays.
  const double m = n + 1;
  const double global = kDouble * (6 * m * m + 20 * m + (iMaxExp + 1) * m) + kFloat * 6 * m;
  return global + OverSet(x, [n](const CExperiment& y) { return ContiExperimentBytes(y, n); });
}

double HybridSetBytes(double n, const CExperiment* x) {
  return OverSet(x, [n](const CExperiment& y) { return HybridExperimentBytes(y, n); });
}

std::string DistributionMemoryRefusal(double bytes, double n, double freedFirst) {
  return MemoryRefusal(bytes, PrintfText("a distribution of %.0f species", n), freedFirst);
}

namespace {
bool contiStorageEstimated = false;  // window thread only, as the runs
}  // namespace

ContiStorageEstimated::ContiStorageEstimated() : before_(contiStorageEstimated) {
  contiStorageEstimated = true;
}
ContiStorageEstimated::~ContiStorageEstimated() { contiStorageEstimated = before_; }
bool ContiStorageIsEstimated() { return contiStorageEstimated; }

bool HybridStorageFits(double n, const CExperiment* x) {
  return MemoryFits(HybridSetBytes(n, x), PrintfText("a distribution of %.0f species", n));
}
