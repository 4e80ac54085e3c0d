// The fit-case table (tests/fixtures/fitcases): velocity runs of one to three species and
// titrations, each fitted by Marquardt-Levenberg from start values 30 % below and 30 % above
// the truth, threads off, through the program's own commands as the cases' scripts set them up.
// Counters: model evaluations of the fit, its wall time, and the weighted sum of squares at the
// end (the number the covariance report starts with).
//
// Argument: the case's index in kCases times 2, plus 1 for the start above the truth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fit/fit_problem.h"
#include "fit/model_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "shell/state.h"
#include "program_session.h"
#include "timed_problem.h"

namespace {

namespace fs = std::filesystem;

using bench_support::TimedProblem;

const char* const kCases[] = {"t1-analysis3", "t2-logK7",     "t3-logK5.5",  "v1-11S-40k",
                              "v2-3S-8S-50k", "v3-1S-60k",    "v4-15S-20k", "v5-2S-5S-12S-45k"};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_FitCase(benchmark::State& state) {
  const int index = int(state.range(0));
  const std::string name = kCases[index / 2];
  const char* side = index % 2 ? "high" : "low";
  state.SetLabel(name + " " + side);
  bench_support::ProgramSession session(VELCARO_FITCASES_DIR, name);
  const std::string setUp = ReadText(fs::current_path() / (std::string(side) + ".script"));
  double wall = 0;
  long evaluations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Run(setUp)) state.SkipWithError("the case's set-up failed");
    bWITHMULTITHREAD = false;
    bOptiTmpSave = false;
    TimedProblem problem(TheModelFitProblem());
    ScopedFitProblem scoped(problem);
    state.ResumeTiming();
    wall += session.FitByMarquardtLevenberg();
    evaluations += problem.evaluations;
  }
  const double fits = double(state.iterations());
  state.counters["evaluations"] = double(evaluations) / fits;
  state.counters["fit_s"] = wall / fits;
  state.counters["sosq"] = mlsosq;
}
BENCHMARK(BM_FitCase)
    ->DenseRange(0, 2 * kCaseCount - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
