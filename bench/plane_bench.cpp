// The concentration plane: the values of a 200 × 200 map (one model evaluation over the grid)
// of A + B <-> AB with a signal-weighted s template and of the two-site model, in points per
// second, with threads off (second argument 0) and on (one worker per core, wall-clock time);
// and the repaint of a shown 150 × 150 plane (its metafile and buttons played to SVG),
// with the slowest single paint as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "experiment/experiment.h"
#include "explorer/plane_isotherm.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "platform/svg.h"
#include "shell/state.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

void UseModel(bool& flag) {
  platform::InstallHeadless();
  ClearModelFlags();
  bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
  flag = true;
  logHetKa = 6;
}

void SwTemplate(CXConcPlaneIsotherm& plane) {
  CExperiment t;
  t.ExperimentType = ISOTHERM;
  t.DataType = SWISOTHERMDATA;
  t.bBufferCorrectionsMade = true;
  t.xExtinctionCoeffA = 40000;
  t.xExtinctionCoeffB = 25000;
  plane.SetupXConcPlaneIsothermGivenData(nullptr, &t, false);
}

void MapValues(benchmark::State& state, bool& model) {
  UseModel(model);
  CXConcPlaneIsotherm plane;
  SwTemplate(plane);
  const int n = int(state.range(0)), np = n * n;
  bWITHMULTITHREAD = state.range(1) != 0;
  iNUMBEROFTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFTHREADS : 1;
  std::vector<float> a(size_t(np) + 1), b(size_t(np) + 1), v(size_t(np) + 1);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      a[size_t((i - 1) * n + j)] = -8 + 4.0f * (i - 1) / (n - 1);
      b[size_t((i - 1) * n + j)] = -8 + 4.0f * (j - 1) / (n - 1);
    }
  for (auto _ : state) {
    plane.CalculateIsoPVec(nullptr, np, a.data(), b.data(), v.data());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * np);
  bWITHMULTITHREAD = false;
}
void BM_PlaneMapABC(benchmark::State& state) { MapValues(state, bHetABC); }
void BM_PlaneMapTwoSite(benchmark::State& state) { MapValues(state, bHetABC2Site); }
BENCHMARK(BM_PlaneMapABC)
    ->Args({200, 0})
    ->Args({200, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMapTwoSite)
    ->Args({200, 0})
    ->Args({200, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlaneRepaint(benchmark::State& state) {
  UseModel(bHetABC);
  CXConcPlaneIsotherm plane;
  SwTemplate(plane);
  plane.npp1dIso = int(state.range(0));
  plane.MakeISOPPlot(nullptr);
  const platform::Size client{1400, 1000};
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    size_t bytes = platform::RenderMetafileToSvg(*plane.pISOPPlot->GetHMetaFile(), client).size();
    for (int i = 1; i <= plane.nISOPButtons; ++i)
      if (platform::MetafileHandle m = plane.ppISOPButtons[i]->GetHMetaFile())
        bytes += platform::RenderMetafileToSvg(*m, client).size();
    benchmark::DoNotOptimize(bytes);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_PlaneRepaint)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
