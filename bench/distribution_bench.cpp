// The c(s) distribution on a two-species velocity experiment (0.4 of 3 S and 0.6 of 7 S, f/f0
// 1.2, noise 0.005): meniscus 6.0 cm, bottom 7.2 cm, 50000 rpm, 50 scans every 400 s, 377 radii
// from 6.02 cm every 0.003 cm, 100 grid points from 1 to 10 S. Its steps with the worker threads
// off and on (the unit signals, the normal equations, the unregularised solve) and whole runs:
// unregularised, and with maximum entropy and Tikhonov-Phillips at P = 0.9, whose root-function
// evaluations (cycles of the weight search) are reported.
//
// Targets on 8 cores: a whole unregularised run under 0.3 s; the normal equations at least 5
// times faster with threads; the regularisation searches work on the normal equations only.
// On the same experiment: the discrete model's fit and one evaluation against the species
// model's two Lamm solutions (target: at most 1.5 times), and the s-f/f0 distribution on its
// default grid of 200 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "dialogs/state.h"
#include "distribution/discrete_run.h"
#include "distribution/global_system.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_run.h"
#include "distribution/grid.h"
#include "distribution/ml_solver.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "evaluation/evaluation.h"
#include "evaluation/hybrid_normal_equations.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "continuous_case.h"

namespace {

constexpr int kScans = 50, kRadii = 377;

CExperiment* MakeExperiment(int slot) {
  return bench_support::MakeVelocityExperiment(slot, bench_support::FineGridLayout(kScans, kRadii));
}

// The experiment with its data made by the species model, and c(s) chosen.
void MakeCase() {
  static bool made = false;
  if (made) return;
  made = true;
  bench_support::MakeContinuousCase(kScans, kRadii);
}

void Threads(bool on) { bench_support::UseThreads(on); }

// A run that keeps its work space (export on, both questions answered by the default No), so
// that the steps can be timed on it.
DistributionWorkSpace& KeptWorkSpace() {
  MakeCase();
  Threads(true);
  bExportNormalEquations = true;
  RunGlobalContinuousSDistribution(nullptr);
  bExportNormalEquations = false;
  return *TheDistributionWorkSpace();
}

void BM_UnitSignals(benchmark::State& state) {
  DistributionWorkSpace& w = KeptWorkSpace();
  Threads(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(DistributionUnitSignals(w, nullptr));
  state.counters["signals"] = w.n * w.iMappedMaxExp;
}
BENCHMARK(BM_UnitSignals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormalEquations(benchmark::State& state) {
  KeptWorkSpace();
  Threads(state.range(0) != 0);
  CExperiment* x = ppAllExperiments[1];
  for (auto _ : state) x->MakeNormalEquations();
}
BENCHMARK(BM_NormalEquations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnregularisedSolve(benchmark::State& state) {
  DistributionWorkSpace& w = KeptWorkSpace();
  for (auto _ : state) {
    for (int e = 1; e <= w.iMappedMaxExp; ++e) w.ExperimentAmplitudes[e] = 1;
    CalculateDistConstantC(w, w.ExperimentAmplitudes, w.GlobDistSolution, 0);
    SolveWithoutRegularization(w, w.ExperimentAmplitudes, w.GlobDistSolution);
  }
}
BENCHMARK(BM_UnregularisedSolve)->Unit(benchmark::kMillisecond);

// Whole runs: threads off and on (range 0), regularisation none, maximum entropy, Tikhonov-
// Phillips (range 1).
void BM_WholeRun(benchmark::State& state) {
  MakeCase();
  Threads(state.range(0) != 0);
  bMaxEntRegularization = state.range(1) == 1;
  bTikhonovRegularization = state.range(1) == 2;
  bench_support::TimeContinuousRuns(state);
  bMaxEntRegularization = bTikhonovRegularization = false;
}
BENCHMARK(BM_WholeRun)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The global hybrid model ----
// Three experiments with the data of the case above, 2 discrete species (3 S and 4.5 S) and
// segment 1 of 50 points from 5 to 10 S (52 species). Targets on 8 cores: the first run (all
// species by the list route) at least 0.75 × min(cores, 52) times faster with threads; an
// unchanged second run at most 5 % of the first; a floated discrete s (one species solved, one
// row and column of each experiment's normal equations) at most 2/52 of a full normal-equation
// build.
namespace hybrid_bench {

void MakeHybridCase() {
  static bool made = false;
  if (made) return;
  made = true;
  MakeCase();
  CExperiment* first = ppAllExperiments[1];
  for (int slot = 2; slot <= 3; ++slot) {
    CExperiment* x = MakeExperiment(slot);
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= kRadii; ++j) x->ppAData[f][j] = first->ppAData[f][j];
    x->MakeCommonData();
  }
  bContinuousSDistribution = false;
  bGlobMixContiDisc = true;
  MCDSpecExistArray[1] = MCDSpecExistArray[2] = 1;
  MCDglobS[1] = 3;
  MCDglobS[2] = 4.5f;
  MCDglobM[1] = CalculateS20andff0ToM(3, 1.2f);
  MCDglobM[2] = CalculateS20andff0ToM(4.5f, 1.2f);
  nMCDspecies1 = 50;
  MCDsmin1 = 5;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MakeGlobalMCDLists();
  RunGlobMixContiDisc(nullptr);
}

void AllNew() {
  for (int e = 1; e <= 3; ++e) ppAllExperiments[e]->MCDNormalEquationsNeedRecalc = true;
}

void BM_HybridFirstRun(benchmark::State& state) {
  MakeHybridCase();
  Threads(state.range(0) != 0);
  // CPU time of all threads: with the real time it gives the time the workers were idle.
  timespec c0, c1;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
  for (auto _ : state) {
    AllNew();
    RunGlobMixContiDisc(nullptr);
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  state.counters["all_threads_cpu_ms"] =
      ((c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) * 1e-6) / double(state.iterations());
  state.counters["species"] = nMCDlist;
}
BENCHMARK(BM_HybridFirstRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HybridUnchangedRun(benchmark::State& state) {
  MakeHybridCase();
  Threads(true);
  RunGlobMixContiDisc(nullptr);
  for (auto _ : state) RunGlobMixContiDisc(nullptr);
}
BENCHMARK(BM_HybridUnchangedRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HybridFloatedDiscreteS(benchmark::State& state) {
  MakeHybridCase();
  Threads(true);
  bool up = false;
  for (auto _ : state) {
    up = !up;
    MCDglobS[2] = up ? 4.55f : 4.5f;
    MakeGlobalMCDLists();
    RunGlobMixContiDisc(nullptr);
  }
}
BENCHMARK(BM_HybridFloatedDiscreteS)->Unit(benchmark::kMillisecond)->UseRealTime();

// The normal equations alone, of the three experiments together as the global run builds them:
// every experiment's full build (range 0 = 1), and the update of species 2 (0); threads on and
// off (range 1).
void BM_HybridNormalEquations(benchmark::State& state) {
  MakeHybridCase();
  Threads(state.range(1) != 0);
  const bool full = state.range(0) != 0;
  std::vector<std::pair<CExperiment*, bool>> builds;
  for (int e = 1; e <= 3; ++e) builds.emplace_back(ppAllExperiments[e], full);
  for (auto _ : state) {
    for (int e = 1; e <= 3; ++e)
      for (int i = 1; i <= nMCDlist; ++i) ppAllExperiments[e]->MCDupdate[i] = i == 2 ? 1 : 0;
    MCDBuildNormalEquations(builds);
  }
}
BENCHMARK(BM_HybridNormalEquations)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace hybrid_bench

}  // namespace

// ---- The discrete model and the s-f/f0 distribution on the same experiment ----
//
// The discrete fit of s and D of both species from 10 % off (Marquardt-Levenberg), threads off
// and on: its evaluations and the time of one evaluation against the two Lamm solutions of the
// species model (target: at most 1.5 times). The s-f/f0 distribution on its default grid (200
// points): unit signals, the normal equations and a whole Tikhonov-Phillips run at P = 0.9.

namespace {

// The discrete model with the case's two species at the given factors of their s and D.
void DiscreteCase(float factor1, float factor2) {
  MakeCase();
  bContinuousSDistribution = false;
  bDiscreteDistribution = true;
  bFitMandS = false;
  pfSed[1] = 3 * factor1;
  pfDiffCoeff[1] = SvedbergEqS20MtoD20(3, CalculateS20andff0ToM(3, 1.2f)) * factor2;
  pfSed[2] = 7 * factor2;
  pfDiffCoeff[2] = SvedbergEqS20MtoD20(7, CalculateS20andff0ToM(7, 1.2f)) * factor1;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piVarySed[c] = piVaryDiffCoeff[c] = piVaryConc[c] = 0;
  piVarySed[1] = piVarySed[2] = piVaryDiffCoeff[1] = piVaryDiffCoeff[2] = 1;
}

void LeaveDiscrete() {
  bDiscreteDistribution = false;
  bContinuousSDistribution = true;
}

void BM_DiscreteFit(benchmark::State& state) {
  Threads(state.range(0) != 0);
  bMarquardLevenbergMin = true;
  bSimAnnealMin = false;
  bOptiTmpSave = false;
  int runs = 0;
  for (auto _ : state) {
    DiscreteCase(1.1f, 0.9f);
    nDiscreteRuns = 0;
    Optimize(nullptr);
    runs = nDiscreteRuns;
  }
  state.counters["evaluations"] = runs;
  // Seconds per evaluation.
  state.counters["per_evaluation"] = benchmark::Counter(
      runs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  LeaveDiscrete();
}
BENCHMARK(BM_DiscreteFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One evaluation inside a prepared fit, and the species model's two Lamm solutions.
void BM_DiscreteEvaluation(benchmark::State& state) {
  Threads(state.range(0) != 0);
  DiscreteCase(1, 1);
  PrepareGlobalDiscreteDistributionFit();
  for (auto _ : state) RunGlobalDiscreteDistribution(nullptr);
  CleanUpGlobalDiscreteDistributionFit();
  LeaveDiscrete();
}
BENCHMARK(BM_DiscreteEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TwoLammSolutions(benchmark::State& state) {
  Threads(state.range(0) != 0);
  MakeCase();
  bContinuousSDistribution = false;
  bNonInteract = true;
  bFitMandS = true;
  pfDiffCoeff[1] = CalculateS20andff0ToM(3, 1.2f);
  pfDiffCoeff[2] = CalculateS20andff0ToM(7, 1.2f);
  for (auto _ : state) RunAllActiveExperiments(nullptr, false);
  bNonInteract = false;
  bContinuousSDistribution = true;
}
BENCHMARK(BM_TwoLammSolutions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The s-f/f0 run on its default grid: range 0 = unit signals, 1 = normal equations, 2 = whole
// Tikhonov-Phillips run.
void BM_SFFDistribution(benchmark::State& state) {
  MakeCase();
  bContinuousSDistribution = false;
  b2dDistSFFAnalysis = true;
  bUse2grids2d = true;
  RESULTSFILE2D = (std::filesystem::temp_directory_path() / "velcaro_bench_results.2ddat").string();
  Threads(true);
  bExportNormalEquations = true;  // keeps the work space (both questions answered No)
  RunGlobalContinuousSDistribution(nullptr);
  bExportNormalEquations = false;
  DistributionWorkSpace& w = *TheDistributionWorkSpace();
  state.counters["points"] = w.n;
  bTikhonovRegularization = true;
  AcceptedVarianceRatio = 0.9f;
  for (auto _ : state) {
    if (state.range(0) == 0) DistributionUnitSignals(w, nullptr);
    else if (state.range(0) == 1) ppAllExperiments[1]->MakeNormalEquations();
    else RunGlobalContinuousSDistribution(nullptr);
  }
  bTikhonovRegularization = false;
  b2dDistSFFAnalysis = false;
  bContinuousSDistribution = true;
}
BENCHMARK(BM_SFFDistribution)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
