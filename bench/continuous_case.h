// The c(s) case of the distribution benchmarks: the two-species velocity experiment of
// velocity_experiment.h on the fine grid, and whole c(s) runs on it timed.
#pragma once
#include <benchmark/benchmark.h>

#include "distribution/run.h"
#include "distribution/state.h"
#include "model/state.h"
#include "velocity_experiment.h"

namespace bench_support {

// Experiment 1 on the fine grid with the two-species model's data (noise seed 65), then c(s)
// chosen without export of the normal equations.
inline CExperiment* MakeContinuousCase(int scans, int radii) {
  UseTwoSpeciesModel();
  CExperiment* x = MakeVelocityExperiment(1, FineGridLayout(scans, radii));
  NoisyModelData(x, scans, radii, 65);
  bNonInteract = false;
  bContinuousSDistribution = true;
  bExportNormalEquations = false;
  return x;
}

// Whole c(s) runs as iterations, at P = 0.9, with the cycles of the weight search of the last
// run reported as root_cycles.
inline void TimeContinuousRuns(benchmark::State& state) {
  AcceptedVarianceRatio = 0.9f;
  for (auto _ : state) {
    ppAllExperiments[1]->xConcentrationFactor = 1;
    adiabrootiter = 0;
    RunGlobalContinuousSDistribution(nullptr);
  }
  state.counters["root_cycles"] = adiabrootiter;
}

}  // namespace bench_support
