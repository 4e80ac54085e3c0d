// Cost of an isotherm core during a fit: a 50-point sw isotherm of the two largest
// three-component models, beside the same 50 speciation calls alone. The core's own work
// (totals, signals, weights, rules) should add at most 15 % to the solver calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "fit/state.h"
#include "isotherm/core_models.h"
#include "isotherm/observable_wrappers.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kPoints = 50;

// Loading totals of the 50 points: A fixed, B titrated over three decades, C fixed.
std::vector<double> TotalsB() {
  std::vector<double> b;
  for (int j = 0; j < kPoints; ++j) b.push_back(1e-7 * std::pow(1000.0, j / double(kPoints - 1)));
  return b;
}

void FillExperiment(CExperiment& x) {
  using namespace experiment_storage;
  x.NFILES = 1;
  x.NDAT = ivector(1, 1);
  x.NDAT[1] = kPoints;
  for (float*** t : {&x.ppCAData, &x.ppCBData, &x.ppCCData, &x.ppAFit}) {
    *t = NewTable<float>(1);
    (*t)[1] = vector(1, kPoints);
  }
  const std::vector<double> b = TotalsB();
  for (int j = 1; j <= kPoints; ++j) {
    x.ppCAData[1][j] = 1e-6f;
    x.ppCBData[1][j] = static_cast<float>(b[j - 1]);
    x.ppCCData[1][j] = 2e-6f;
  }
  x.bBufferCorrectionsMade = true;
}

void SetParameters() {
  logHetKa = 6.5f;
  logHetKBC = 5.5f;
  logHetKab2Kab = -0.3f;
  logCoopAB12 = 0.2f;
  bInOptimization = true;
}

void BM_SwIsotherm(benchmark::State& state, void (*wrapper)(CExperiment*)) {
  SetParameters();
  CExperiment x;
  FillExperiment(x);
  for (auto _ : state) {
    wrapper(&x);
    benchmark::DoNotOptimize(x.ppAFit[1][kPoints]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SolverAlone(benchmark::State& state, IsothermCoreId id) {
  SetParameters();
  const IsothermCoreModel& m = CoreModel(id);
  double K[kMaxIsothermSpecies];
  m.constants(K);
  const std::vector<double> b = TotalsB();
  double conc[kMaxIsothermSpecies];
  MassActionContext& ctx = DefaultMassActionContext();
  for (auto _ : state) {
    for (int j = 0; j < kPoints; ++j) {
      const double tot[3] = {double(1e-6f), double(static_cast<float>(b[j])), double(2e-6f)};
      m.solve(ctx, tot, K, conc);
    }
    benchmark::DoNotOptimize(conc[0]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK_CAPTURE(BM_SwIsotherm, HetABBCCTriple, SwIsothermCalculateHetABBCCTriple);
BENCHMARK_CAPTURE(BM_SolverAlone, HetABBCCTriple, kCoreHetABBCCTriple);
BENCHMARK_CAPTURE(BM_SwIsotherm, HetABC2Site_comp2, SwIsothermCalculateABC2Site_comp2);
BENCHMARK_CAPTURE(BM_SolverAlone, HetABC2Site_comp2, kCoreHetABC2Site_comp2);

}  // namespace
