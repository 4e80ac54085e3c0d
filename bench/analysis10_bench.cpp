// Analysis 10 fitted through the program's own commands, as its fit.script does: a reacting
// monomer-dimer at two loadings on the reacting-system solver (README's settings for reacting
// systems: grid 1500, sedimentation and reaction per step 0.02), log K, log k- and both s by
// Marquardt-Levenberg from 20 % off, first at the start's log k-, then with it floating.
// Counters as in analyses_bench.cpp; lamm_ms is one global run (the reacting-system solutions
// of both experiments), eval_per_lamm an evaluation over it.
//
// Argument: workers (0: threads off; -1: one per core).
// Target on 8 cores: the whole fit under 60 s.
#include <benchmark/benchmark.h>

#include "analysis_fit.h"
#include "kinetics/multithread_kinetix.h"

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

}  // namespace
