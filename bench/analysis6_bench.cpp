// Analysis 6 through the program's own commands, as its script does: 40 velocity scans, c(s) on
// 100 grid points from 0.5 to 15 S, TI and RI noise, P 0.68. Timed: the fit of the meniscus by
// Marquardt-Levenberg (evaluations, wall time, time per evaluation), an unregularised Global
// Run and a whole maximum-entropy Global Run (and its root-search cycles); and the shares of an
// unregularised run's time in the Lamm solutions of the unit signals, the normal equations and
// the non-negative solve.
//
// Argument 1: workers (0: threads off; -1: one per core). Argument 2: 0 the fit, 1 the
// unregularised run, 2 the maximum-entropy run.
// Targets on 8 cores: the unregularised run under 0.3 s, the whole maximum-entropy run under 1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "distribution/ml_solver.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "fit/fit_problem.h"
#include "fit/model_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "program_session.h"
#include "shell/state.h"
#include "timed_problem.h"

namespace {

namespace fs = std::filesystem;

using bench_support::TimedProblem;

void SetWorkers(int workers) {
  bWITHMULTITHREAD = workers != 0;
  iNUMBEROFTHREADS = iNUMBEROFLAMMTHREADS =
      workers < 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : std::max(workers, 1);
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The parts of one unregularised run, timed on a work space an export run keeps (both of its
// questions take the default No): Lamm solutions, normal equations, non-negative solve.
struct Shares {
  double lamm = 0, normal = 0, nnls = 0;
};
Shares TimeParts(bench_support::ProgramSession& session) {
  Shares s;
  bExportNormalEquations = true;
  session.Run("command 213\n");
  bExportNormalEquations = false;
  DistributionWorkSpace* w = TheDistributionWorkSpace();
  if (!w) return s;
  auto t0 = std::chrono::steady_clock::now();
  DistributionUnitSignals(*w, nullptr);
  s.lamm = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  DistributionNormalEquations(*w, nullptr);
  s.normal = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  NonNegativeStartAtAmplitudesOne(*w);
  SolveWithoutRegularization(*w, w->ExperimentAmplitudes, w->GlobDistSolution);
  s.nnls = Seconds(t0);
  FreeDistributionWorkSpace();
  return s;
}

void BM_Analysis6(benchmark::State& state) {
  bench_support::ProgramSession session(VELCARO_ANALYSES_DIR, "6-continuous");
  const std::string setUp = bench_support::SetUpLines(fs::current_path() / "fit.script");
  const int kind = int(state.range(1));
  double wall = 0, evalSeconds = 0;
  long evaluations = 0;
  int cycles = 0;
  Shares parts;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Run(setUp)) state.SkipWithError("the script's set-up failed");
    SetWorkers(int(state.range(0)));
    bOptiTmpSave = false;
    parts = TimeParts(session);
    session.Run(kind == 2 ? "command 295\n" : "command 542\n");
    TimedProblem problem(TheModelFitProblem());
    ScopedFitProblem scoped(problem);
    state.ResumeTiming();
    if (kind == 0) {
      wall += session.FitByMarquardtLevenberg();
      evaluations += problem.evaluations;
      evalSeconds += problem.seconds;
    } else {
      const auto t0 = std::chrono::steady_clock::now();
      session.Run("command 213\n");
      wall += Seconds(t0);
      cycles = adiabrootiter;
    }
  }
  const double n = double(state.iterations());
  if (kind == 0) {
    state.counters["evaluations"] = double(evaluations) / n;
    state.counters["fit_s"] = wall / n;
    state.counters["ms_per_eval"] = evaluations ? 1e3 * evalSeconds / double(evaluations) : 0;
  } else {
    state.counters["run_s"] = wall / n;
    if (kind == 2) state.counters["root_cycles"] = cycles;
  }
  const double total = parts.lamm + parts.normal + parts.nnls;
  if (total > 0) {
    state.counters["lamm_share"] = parts.lamm / total;
    state.counters["normaleq_share"] = parts.normal / total;
    state.counters["nnls_share"] = parts.nnls / total;
  }
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  SetWorkers(0);
}
BENCHMARK(BM_Analysis6)
    ->Args({0, 0})
    ->Args({-1, 0})
    ->Args({0, 1})
    ->Args({-1, 1})
    ->Args({0, 2})
    ->Args({-1, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
