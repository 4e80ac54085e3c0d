// The first analyses fitted through the program's own commands, as their scripts do: analysis 1
// (30 velocity scans of two species; M, s, meniscus, TI and RI noise by Marquardt-Levenberg from
// the script's start values) and analysis 5 (a titration and an isotherm with one log Ka).
// Counters: model evaluations of the fit, wall time of the fit, time per evaluation, and for the
// velocity fit the time of one global run (the Lamm solutions of both species) and the ratio of
// an evaluation to it.
//
// Argument: workers (0: threads off; -1: one per core).
// Targets for analysis 1 on 8 cores: the whole fit under 10 s, an evaluation under 3 x the cost
// of its Lamm solutions.
#include <benchmark/benchmark.h>

#include "analysis_fit.h"

namespace {

using bench_support::FitAnalysis;

void BM_Analysis1VelocityFit(benchmark::State& state) { FitAnalysis(state, "1-velocity", true); }
BENCHMARK(BM_Analysis1VelocityFit)
    ->Arg(0)
    ->Arg(-1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Analysis5TitrationIsothermFit(benchmark::State& state) {
  FitAnalysis(state, "5-titration-isotherm", false);
}
BENCHMARK(BM_Analysis5TitrationIsothermFit)
    ->Arg(0)
    ->Arg(-1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
