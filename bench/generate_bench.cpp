// A velocity generation under A + B <-> AB (50 scans of 1 h, 10^-5.5 M of each) from the
// hand-back (button 8 of the concentration plane) to the experiment loaded in its slot, beside
// one model evaluation of that experiment. Target: the hand-back takes at most 1.3 times the
// evaluation. Wall time (the evaluation runs on worker threads), beside the main thread's CPU
// time; each iteration starts from a fresh program folder, set up with the timer paused.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "fit/model_problem.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "program_session.h"

namespace {

namespace fs = std::filesystem;

// A fresh program with the generation pending and the point (10^-5.5 M, 10^-5.5 M) picked;
// null when the set-up failed.
std::unique_ptr<bench_support::ProgramSession> PendingVelocityGeneration(const fs::path& empty) {
  auto session = std::make_unique<bench_support::ProgramSession>(empty, "");
  const std::string xp = TEMPPATH + "simconfig1.velcaro/SimSV_1.xp";
  if (!session->Run("command 267\nanswer text " + xp + "\nanswer text 1\ncommand 1012\n") ||
      !GenerationPending() || !pMainConcPlaneIsotherm)
    return nullptr;
  const CWINPlot& p = *pMainConcPlaneIsotherm->pISOPPlot;
  const std::string at = std::to_string(p.RToX(-5.5f)) + " " + std::to_string(p.ODToY(-5.5f));
  if (!session->Run("down R " + at + "\nup R " + at + "\n")) return nullptr;
  return session;
}

// Button 8's action, the hand-back (a scripted click would also run the repaints it posts).
void HandBack(bench_support::ProgramSession& session) {
  pMainConcPlaneIsotherm->ISOPButtonActions(8, &session.window());
}

fs::path EmptyFolder() {
  const fs::path folder = fs::temp_directory_path() / "velcaro_generate_bench_source";
  fs::create_directories(folder);
  return folder;
}

void BM_VelocityHandBack(benchmark::State& state) {
  const fs::path empty = EmptyFolder();
  for (auto _ : state) {
    state.PauseTiming();
    auto session = PendingVelocityGeneration(empty);
    if (!session) {
      state.SkipWithError("the generation could not be set up");
      break;
    }
    state.ResumeTiming();
    HandBack(*session);
    state.PauseTiming();
    if (GenerationPending() || !ExperimentInSlot(1)) state.SkipWithError("the hand-back failed");
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VelocityHandBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5);

// One evaluation of the model for the experiment the hand-back loaded.
void BM_VelocityModelEvaluation(benchmark::State& state) {
  const fs::path empty = EmptyFolder();
  auto session = PendingVelocityGeneration(empty);
  if (session) HandBack(*session);
  if (!session || GenerationPending() || !ExperimentInSlot(1)) {
    state.SkipWithError("the generation failed");
    return;
  }
  FitProblem& model = TheModelFitProblem();
  for (auto _ : state) benchmark::DoNotOptimize(model.Evaluate(&session->window()));
}
BENCHMARK(BM_VelocityModelEvaluation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5);

}  // namespace
