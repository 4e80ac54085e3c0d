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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "evaluation/evaluation.h"
#include "fit/fit_problem.h"
#include "program_session.h"
#include "timed_problem.h"
#include "fit/model_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;

using bench_support::TimedProblem;

// A program folder and a copy of the analyses, the working folder set to one of them.
class AnalysisSession : public bench_support::ProgramSession {
 public:
  explicit AnalysisSession(const std::string& analysis)
      : ProgramSession(VELCARO_ANALYSES_DIR, analysis) {}
};

void SetWorkers(int workers) {
  bWITHMULTITHREAD = workers != 0;
  iNUMBEROFTHREADS = iNUMBEROFLAMMTHREADS =
      workers < 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : std::max(workers, 1);
}

void FitAnalysis(benchmark::State& state, const std::string& analysis, bool lammCost) {
  AnalysisSession session(analysis);
  const std::string setUp = bench_support::SetUpLines(fs::current_path() / "fit.script");
  double wall = 0, lamm = 0;
  long evaluations = 0;
  double evalSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Run(setUp)) state.SkipWithError("the script's set-up failed");
    SetWorkers(int(state.range(0)));
    bOptiTmpSave = false;
    if (lammCost) {
      const auto t0 = std::chrono::steady_clock::now();
      RunAllActiveExperiments(nullptr, false);
      lamm += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    TimedProblem problem(TheModelFitProblem());
    ScopedFitProblem scoped(problem);
    state.ResumeTiming();
    wall += session.FitByMarquardtLevenberg();
    evaluations += problem.evaluations;
    evalSeconds += problem.seconds;
  }
  const double fits = double(state.iterations());
  state.counters["evaluations"] = double(evaluations) / fits;
  state.counters["fit_s"] = wall / fits;
  state.counters["ms_per_eval"] = evaluations ? 1e3 * evalSeconds / double(evaluations) : 0;
  if (lammCost) {
    state.counters["lamm_ms"] = 1e3 * lamm / fits;
    state.counters["eval_per_lamm"] =
        evaluations && lamm > 0 ? (evalSeconds / double(evaluations)) / (lamm / fits) : 0;
  }
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  SetWorkers(0);
}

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
