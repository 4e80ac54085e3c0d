// The c(s) distribution on fine grids, where the non-negative Marquardt-Levenberg solve (a
// Cholesky factor of the grid's size, downdated direction by direction) takes over from the
// Lamm solutions: a two-species velocity experiment (0.4 of 3 S and 0.6 of 7 S, f/f0 1.2,
// noise 0.005) of 10 scans every 400 s at 50000 rpm, 377 radii from 6.02 cm every 0.003 cm,
// meniscus 6.0 cm, bottom 7.2 cm. Range 0: grid points; range 1: worker threads off/on; each
// iteration one whole run with Tikhonov-Phillips at P = 0.9 (its weight search included).
//
// Target on 8 cores: 2000 grid points in at most 30 s with threads.
#include <benchmark/benchmark.h>

#include "dialogs/state.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "continuous_case.h"

namespace {

constexpr int kScans = 10, kRadii = 377;

void MakeCase() {
  static bool made = false;
  if (made) return;
  made = true;
  bench_support::MakeContinuousCase(kScans, kRadii);
}

void BM_TikhonovRunOnFineGrid(benchmark::State& state) {
  MakeCase();
  const bool threads = state.range(1) != 0;
  bench_support::UseThreads(threads);
  nDistribSpecies = int(state.range(0));
  bMaxEntRegularization = false;
  bTikhonovRegularization = true;
  bench_support::TimeContinuousRuns(state);
  bTikhonovRegularization = false;
}
BENCHMARK(BM_TikhonovRunOnFineGrid)
    ->ArgsProduct({{300, 600, 1000, 2000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
