// Analysis 10 fitted through the program's own commands, as its fit.script does: a reacting
// monomer-dimer at two loadings on the reacting-system solver at the default settings (grid
// 500, sedimentation and reaction per step 0.5), log K, log k- and both s by Marquardt-Levenberg
// from 20 % off, first at the start's log k-, then with it floating. Counters as in
// analyses_bench.cpp; lamm_ms is one global run (the reacting-system solutions of both
// experiments), eval_per_lamm an evaluation over it.
//
// Argument: workers (0: threads off; -1: one per core).
// Target on 8 cores: the whole fit at settings within 2e-3 of the loading in at most 15 s.
//
// For shorter measurements: one global run at the start values (process CPU time, both
// experiments), and the kernels of one time step at the analysis' size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "analysis_fit.h"
#include "kinetics/multithread_kinetix.h"
#include "kinetics/reacting_system.h"

namespace {

// fit.script's fit: log K and both s at the start's log k-, then log k- floating too.
void BM_Analysis10ReactingFit(benchmark::State& state) {
  bench_support::FitAnalysis(state, "10-reacting-velocity", true,
                             "command 818\ncommand 215\nanswer dialog 864=1 ok\ncommand 212\n"
                             "command 215\n");
}
BENCHMARK(BM_Analysis10ReactingFit)
    ->Arg(0)
    ->Arg(-1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One global run at the script's start values (both experiments, on the workers as a fit runs
// them), the unit of an evaluation.
void BM_Analysis10GlobalRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  bench_support::ProgramSession session(VELCARO_ANALYSES_DIR, "10-reacting-velocity");
  if (!session.Run(bench_support::SetUpLines(fs::current_path() / "fit.script")))
    state.SkipWithError("the script's set-up failed");
  bench_support::SetWorkers(int(state.range(0)));
  if (!CanRunMultiThreadSVKinetix()) state.SkipWithError("not on the reacting-system solver");
  for (auto _ : state) RunMultiThreadSVKinetix(nullptr);
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  bench_support::SetWorkers(0);
}
BENCHMARK(BM_Analysis10GlobalRun)
    ->Arg(0)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The kernels of one time step at analysis 10's size: its monomer-dimer (20 µM, log K 5.5, k-
// 1e-3 /s, s 3.5 and 5.5 S) on the default 500-point grid (refined for the case) at 50000 rpm,
// 1000 s into the run. Arg: 0 sedimentation with stored factors, 1 sedimentation with L
// factorised (the step length changed), 2 the reaction of the trial concentrations (the half
// step after the sedimentation), 3 the step's relative change. Each repetition is short: the
// minimum over repetitions is the figure least disturbed by other load on the machine.
ReactingSystemState Analysis10State() {
  ReactingSystemState st;
  st.model = ReactingModel::OneStepSelf;
  st.nSpecies = 2;
  st.nComponents = 1;
  st.s[1] = 3.5, st.s[2] = 5.5;
  st.D[1] = 6.0e-7, st.D[2] = 4.8e-7;
  st.signal[1] = 1e4, st.signal[2] = 2e4;
  st.koff[2] = 1e-3;
  st.KA[2] = 316227.77;
  st.content[1][1] = 1, st.content[2][1] = 2;
  st.loading[1] = 20e-6;
  st.Prepare(500, 6.0f, 7.2f, GridShapeOfCase(st, 50000, 7.2f, 500));
  InitialEquilibrium(st, 0.001);
  BuildSedimentationMatrices(st, 50000);
  for (int step = 0; step < 100; ++step) {
    for (int i = 1; i <= 2; ++i) std::copy(st.c[i], st.c[i] + st.n + 1, st.old[i]);
    SedimentPredictor(st, 10.0);
    ReactPredictor(st, 10.0);
    for (int i = 1; i <= 2; ++i) std::copy(st.test[i], st.test[i] + st.n + 1, st.c[i]);
  }
  for (int i = 1; i <= 2; ++i) std::copy(st.c[i], st.c[i] + st.n + 1, st.old[i]);
  SedimentPredictor(st, 10.0);
  return st;
}

void BM_Analysis10StepKernel(benchmark::State& state) {
  ReactingSystemState st = Analysis10State();
  const int kernel = int(state.range(0));
  double sink = 0;
  for (auto _ : state) {
    switch (kernel) {
      case 0: SedimentAllSpecies(st, 10.0, st.half, st.test); break;
      case 1:
        st.newDiffMat = true;
        SedimentAllSpecies(st, 10.0, st.half, st.test);
        break;
      case 2: ReactPredictor(st, 10.0); break;
      default: sink += MaxRelativeDifference(st, 0.5 / 3); break;
    }
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Analysis10StepKernel)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.05)
    ->Repetitions(15)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

}  // namespace
