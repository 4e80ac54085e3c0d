// The Ebel plot and the co-sedimentation movie: the full recalculation of the curves (21 slices
// × 4 curves × 100 roots) on one thread and on workers (wall time; the ratio is the speed-up;
// the cores the run obtained, process CPU over wall time, as a counter), a slider step with the
// repaint of the window to SVG (slowest as a counter), and one movie frame (step, overlays and
// play into the window) as the mean over a whole movie.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace {

// A headless main window in a fresh program folder.
class BenchWindow {
 public:
  BenchWindow() {
    char pattern[] = "/tmp/velcaro_ebel_bench_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    setenv("VELCARO_HOME", root_.c_str(), 1);
    platform::InstallHeadless().KeepRecords(false);
    SetProgramPath();
    InitializeDirectories();
    window_ = std::make_unique<TXLAWindow>();
  }
  ~BenchWindow() {
    DeleteEbelFigure();
    window_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TXLAWindow& operator*() { return *window_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<TXLAWindow> window_;
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_EbelRecalculation(benchmark::State& state) {
  CXEbelPlotFigure f;
  f.AllocateArrays();
  const int workers = int(state.range(0)) == 0
                          ? int(std::max(1u, std::thread::hardware_concurrency()))
                          : int(state.range(0));
  state.counters["workers"] = std::min(workers, 21);
  // The cores the run obtained (process CPU time over wall time): on a shared machine the
  // speed-up cannot exceed it.
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    f.CalculateIsoPVec3d(workers);
    benchmark::DoNotOptimize(f.sminHmat[21][100]);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    cpu += ProcessCpuSeconds() - c0;
  }
  state.counters["cores_obtained"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_EbelRecalculation)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EbelSliderStep(benchmark::State& state) {
  BenchWindow w;
  CmEbelPlot(&*w);
  double slowest = 0;
  int slice = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    slice = slice % 21 + 1;
    pCEbelPlot->SliderAction(&*w, float(slice - 1) / 20);
    benchmark::DoNotOptimize((*w).PaintToSvg().size());
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_EbelSliderStep)->Unit(benchmark::kMillisecond);

void BM_MovieFrame(benchmark::State& state) {
  BenchWindow w;
  ClearModelFlags();
  bHetABC = true;
  SHetA = 4;
  SHetB = 6;
  SHetAB = 9;
  logHetKa = 6;
  MakePPPlot(&*w);
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SetupPPMovie(&*w, 1, double(state.range(0)), 1, SHetA, SHetB, SHetAB);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += PPMovieLastRun().frames;
  }
  state.counters["frame_ms"] = 1000 * seconds / std::max(1.0, frames);
  state.counters["undisturbed"] = PPMovieLastRun().nund;
  ResetEPTState();
}
BENCHMARK(BM_MovieFrame)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
