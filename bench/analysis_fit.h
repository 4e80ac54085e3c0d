// One analysis fitted through the program's own commands, as its script does: the script's
// lines up to its fit (loading, model, options, start values), then Marquardt-Levenberg.
// Counters: model evaluations of the fit, wall time of the fit, time per evaluation and, where
// asked, the time of one global run (the Lamm solutions of the experiments) and the ratio of an
// evaluation to it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "evaluation/evaluation.h"
#include "fit/fit_problem.h"
#include "fit/model_problem.h"
#include "fit/state.h"
#include "program_session.h"
#include "shell/state.h"
#include "timed_problem.h"

namespace bench_support {

// Workers: 0 threads off; -1 one per core.
inline void SetWorkers(int workers) {
  bWITHMULTITHREAD = workers != 0;
  iNUMBEROFTHREADS = iNUMBEROFLAMMTHREADS =
      workers < 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : std::max(workers, 1);
}

// The fit as the scripts run it: Marquardt-Levenberg (818), Global Fit (215).
inline const char* const kMarquardtFit = "command 818\ncommand 215\n";

// Fits the analysis of `folder` once per iteration with state.range(0) workers: fit.script's
// set-up, then `fit` (script lines) timed.
inline void FitAnalysis(benchmark::State& state, const std::string& folder, bool lammCost,
                        const std::string& fit = kMarquardtFit) {
  ProgramSession session(VELCARO_ANALYSES_DIR, folder);
  const std::string setUp = SetUpLines(std::filesystem::current_path() / "fit.script");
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
    const auto t0 = std::chrono::steady_clock::now();
    if (!session.Run(fit)) state.SkipWithError("the fit's lines failed");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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

}  // namespace bench_support
