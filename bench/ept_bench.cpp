// The effective-particle explorer: one map build (grid, values, picture, buttons) of each of the
// three models at 100 × 100 and 200 × 200 points, threads off (second argument 0) and on (one
// worker per core, wall-clock time; the cores the build obtained, process CPU over wall time, as
// a counter), and the values alone the same way; a quantity-button rebuild of the 100 × 100 map
// on one core; and the repaint of the shown map (its metafile and buttons played to SVG), with
// the slowest single paint as a counter.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "platform/svg.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {

void UseSites(int sites) {
  platform::InstallHeadless();
  ResetEPTState();
  ClearModelFlags();
  bHetABC = sites == 1;
  bHetABC2Site = sites == 2;
  bHetABTrimer = sites == 3;
  SHetA = 4;
  SHetB = 6;
  SHetAB = 9;
  SHetABB = 11;
  SHetABBB = 13;
  logHetKa = 6;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void MapBuild(benchmark::State& state, int sites) {
  UseSites(sites);
  npp1d = int(state.range(0));
  bWITHMULTITHREAD = state.range(1) != 0;
  iNUMBEROFTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFTHREADS : 1;
  PPType = 5;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    MakePPPlot(nullptr);
    benchmark::DoNotOptimize(pPPPlot);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    cpu += ProcessCpuSeconds() - c0;
  }
  state.counters["cores_obtained"] = wall > 0 ? cpu / wall : 0;
  state.SetItemsProcessed(state.iterations() * npp1d * npp1d);
  bWITHMULTITHREAD = false;
  ResetEPTState();
}
void BM_EPTMapABC(benchmark::State& s) { MapBuild(s, 1); }
void BM_EPTMapTwoSite(benchmark::State& s) { MapBuild(s, 2); }
void BM_EPTMapThreeSite(benchmark::State& s) { MapBuild(s, 3); }
#define EPT_MAP_ARGS                                                                          \
  ->Args({100, 0})->Args({100, 1})->Args({200, 0})->Args({200, 1})->UseRealTime()->Unit( \
      benchmark::kMillisecond)
BENCHMARK(BM_EPTMapABC) EPT_MAP_ARGS;
BENCHMARK(BM_EPTMapTwoSite) EPT_MAP_ARGS;
BENCHMARK(BM_EPTMapThreeSite) EPT_MAP_ARGS;

// The values alone (CalculatePPVec: the line kernel and the vector kernel in blocks) over the
// grid of the last build, type 5.
void Values(benchmark::State& state, int sites) {
  UseSites(sites);
  npp1d = int(state.range(0));
  MakePPPlot(nullptr);
  bWITHMULTITHREAD = state.range(1) != 0;
  iNUMBEROFTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFTHREADS : 1;
  EPTMapStore& s = PPStore();
  for (auto _ : state) {
    CalculatePPVec(5, npptheo, s.pAi.data(), s.pBi.data(), s.pPPXi.data(), npp1d,
                   s.pPhaseTransLineA.data(), s.pPhaseTransLineB.data());
    benchmark::DoNotOptimize(s.pPPXi.data());
  }
  state.SetItemsProcessed(state.iterations() * npptheo);
  bWITHMULTITHREAD = false;
  ResetEPTState();
}
void BM_EPTValuesABC(benchmark::State& s) { Values(s, 1); }
void BM_EPTValuesTwoSite(benchmark::State& s) { Values(s, 2); }
void BM_EPTValuesThreeSite(benchmark::State& s) { Values(s, 3); }
BENCHMARK(BM_EPTValuesABC) EPT_MAP_ARGS;
BENCHMARK(BM_EPTValuesTwoSite) EPT_MAP_ARGS;
BENCHMARK(BM_EPTValuesThreeSite) EPT_MAP_ARGS;

// A click on a quantity button that changes the quantity: one complete rebuild, one core.
void BM_EPTQuantityButton(benchmark::State& state) {
  UseSites(int(state.range(0)));
  bWITHMULTITHREAD = false;
  CmPPPredict(nullptr, 1);
  bool toS = false;
  for (auto _ : state) {
    if (toS)
      PPSvalueButtonAction(nullptr);
    else
      PPSunvalueButtonAction(nullptr);
    toS = !toS;
  }
  ResetEPTState();
}
BENCHMARK(BM_EPTQuantityButton)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_EPTRepaint(benchmark::State& state) {
  UseSites(1);
  CmPPPredict(nullptr, 1);
  const platform::Size client{1400, 1000};
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    size_t bytes = platform::RenderMetafileToSvg(*pPPPlot->GetHMetaFile(), client).size();
    for (int i = 1; i <= 15; ++i)
      if (platform::MetafileHandle m = (*PPButtonSlot(i))->GetHMetaFile())
        bytes += platform::RenderMetafileToSvg(*m, client).size();
    benchmark::DoNotOptimize(bytes);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  }
  state.counters["slowest_ms"] = slowest;
  ResetEPTState();
}
BENCHMARK(BM_EPTRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
