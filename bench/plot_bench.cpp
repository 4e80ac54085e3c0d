// Recording a whole plot: the main window remakes experiment plots of tens of scans with
// thousands of points after every fit, and a colour-density map draws one pen and brush per point
// (in one pass, or in blocks on one worker per core: second argument 1, wall-clock time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "evaluation/worker_threads.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/winplot.h"

namespace {

// Curve c is a sigmoid with its midpoint at 6.2 + 0.02 * c: with 50 curves the last (c = 49) is
// centred at 7.18, still inside the x range of 6.0 up to 7.2. The returned vector owns the curves.
std::vector<std::unique_ptr<CCurve>> Scans(int curves, int points) {
  std::vector<std::unique_ptr<CCurve>> out;
  std::vector<float> x(static_cast<size_t>(points)), y(static_cast<size_t>(points));
  for (int c = 0; c < curves; ++c) {
    for (int i = 0; i < points; ++i) {
      x[size_t(i)] = 6.0f + 1.2f * float(i) / float(points);
      y[size_t(i)] = 1.0f / (1.0f + std::exp(-(x[size_t(i)] - 6.2f - 0.02f * float(c)) * 40.0f));
    }
    out.push_back(std::make_unique<CCurve>(x.data(), y.data(), unsigned(points), 0, 0));
  }
  return out;
}

void BM_MakeMetaFileScans(benchmark::State& state) {
  auto curves = Scans(int(state.range(0)), int(state.range(1)));
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  // The plot gets bare pointers while curves keeps ownership; curves is declared first, so it is
  // destroyed after the plot.
  for (auto& c : curves) plot.AddCurve(c.get());
  for (auto _ : state) benchmark::DoNotOptimize(plot.MakeMetaFile());
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_MakeMetaFileScans)->Args({20, 2000})->Args({50, 5000});

void BM_MakeMetaFileColourDensity(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<float> x, y, z;
  // Point (i, j) sits at index i * n + j in all three vectors. The product of sine and cosine lies
  // in -1 to 1, so the added 1 keeps z within 0 to 2.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      x.push_back(float(i));
      y.push_back(float(j));
      z.push_back(std::sin(0.1f * float(i)) * std::cos(0.1f * float(j)) + 1.0f);
    }
  CCurve curve(x.data(), y.data(), unsigned(x.size()), 0, 0);
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.AddCurve(&curve);
  plot.SetSymbol(0, SOLIDSQUARE);
  plot.AddColorDensity(0, z.data(), 0, int(z.size()) - 1, true);
  plot.AddColorDensityBar(10);
  // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
  // worker.
  const int workers = state.range(1) != 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
  plot.SetMarkRecordingBlocks(workers, [](int blocks, const std::function<void(int)>& body) {
    workers::RunWorkers(blocks, body);
  });
  state.counters["workers"] = workers;
  for (auto _ : state) benchmark::DoNotOptimize(plot.MakeMetaFile());
  state.SetItemsProcessed(state.iterations() * n * n);
}
// Work on other threads is missing from the main thread's CPU time, so runs with several workers
// need wall time to be comparable.
BENCHMARK(BM_MakeMetaFileColourDensity)
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->UseRealTime();

}  // namespace
