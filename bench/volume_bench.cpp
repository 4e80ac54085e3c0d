// The concentration volume: the values of the 110 × 110 × 31 cube (one model evaluation over
// all points) of the competition model (B and C compete for A) with a molar-mass template, in
// points per second, with threads off (second argument 0) and on (one worker per core,
// wall-clock time); and a slider step of a shown 110 × 110 volume (the slice switched, its
// picture, the slider and the controls played to SVG), with the slowest single step as a
// counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "experiment/experiment.h"
#include "explorer/volume_object.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "platform/svg.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "shell/state.h"

namespace {

void UseCompetition() {
  platform::InstallHeadless();
  ClearModelFlags();
  bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
  bHetABC_comp = true;
  logHetKa = 6;
  logHetKAC = 5;
}

void MwTemplate(CXConcVolumeIsotherm& v) {
  CExperiment t;
  t.ExperimentType = ISOTHERM;
  t.DataType = MWISOTHERMDATA;
  t.bBufferCorrectionsMade = true;
  t.xExtinctionCoeffA = 40000;
  t.xExtinctionCoeffB = 25000;
  t.xExtinctionCoeffC = 15000;
  t.Pathlength = 1;
  v.SetupXConcVolumeIsothermGivenData(nullptr, &t, false);
}

void BM_VolumeCube(benchmark::State& state) {
  UseCompetition();
  CXConcVolumeIsotherm v;
  MwTemplate(v);
  const int n = int(state.range(0)), nc = 31;
  const long np = long(n) * n * nc;
  bWITHMULTITHREAD = state.range(1) != 0;
  iNUMBEROFTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFTHREADS : 1;
  std::vector<float> a(size_t(np) + 1), b(size_t(np) + 1), c(size_t(np) + 1), out(size_t(np) + 1);
  for (int l = 1; l <= nc; ++l)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        const size_t K = size_t((i - 1) * n + j) + size_t(l - 1) * n * n;
        a[K] = -8 + 4.0f * (i - 1) / (n - 1);
        b[K] = -8 + 4.0f * (j - 1) / (n - 1);
        c[K] = -8 + 4.0f * (l - 1) / (nc - 1);
      }
  for (auto _ : state) {
    v.CalculateIsoPVec3d(nullptr, np, a.data(), b.data(), c.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * np);
  bWITHMULTITHREAD = false;
}
BENCHMARK(BM_VolumeCube)
    ->Args({110, 0})
    ->Args({110, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_VolumeSliderStep(benchmark::State& state) {
  UseCompetition();
  bWITHMULTITHREAD = true;
  iNUMBEROFTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  CXConcVolumeIsotherm v;
  MwTemplate(v);
  v.npp1dIso = int(state.range(0));
  v.npp1dIsoC = 31;
  v.MakeISOPPlot3d(nullptr);
  v.RecalculateISOPPlot3d(nullptr, true);
  bWITHMULTITHREAD = false;
  const platform::Size client{1400, 1000};
  double slowest = 0;
  int step = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    v.SliderAction(nullptr, float(step++ % 31) / 30);
    size_t bytes =
        platform::RenderMetafileToSvg(*v.pISOPPlot3d->GetHMetaFile3d(v.currentHMetaFilenumber),
                                      client)
            .size();
    bytes += platform::RenderMetafileToSvg(*v.pSlider->hMetaFile, client).size();
    for (int i = 1; i <= v.nISOPButtons; ++i)
      if (platform::MetafileHandle m = v.ppISOPButtons[i]->GetHMetaFile())
        bytes += platform::RenderMetafileToSvg(*m, client).size();
    for (int k = 1; k <= v.nselectionbuttons; ++k)
      if (platform::MetafileHandle m = v.pCSelectionButtons[k]->GetHMetaFile())
        bytes += platform::RenderMetafileToSvg(*m, client).size();
    benchmark::DoNotOptimize(bytes);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_VolumeSliderStep)->Arg(110)->Unit(benchmark::kMillisecond);

}  // namespace
