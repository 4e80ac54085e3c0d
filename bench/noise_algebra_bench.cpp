// The noise algebra on a velocity experiment of 40 scans x 400 grid points x 2 components:
// every single-speed elimination (target: at most 0.5 ms each, a tenth of one Lamm solution,
// since one runs in every objective evaluation), the two partial-boundary alternations with
// their iteration counts, and the joint multi-speed systems of 8 scans x 2 components, plain
// and under rotor stretch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kComponents = 2;

// S scans of N points on one grid, two sigmoid boundaries moving outward, a radial pattern,
// scan offsets and a small deterministic ripple; with partialBoundary each scan fits a window
// moving outward with time, else the whole grid but 5 points at each end. With offGrid the
// scans after the first (whose radii are the grid) lie 0.4 grid steps outward, so that the fit
// is interpolated onto them.
std::unique_ptr<CExperiment> MakeExperiment(int S, int N, bool partialBoundary,
                                            EXPERIMENTTYPE type = SEDVELOCITY,
                                            bool offGrid = false) {
  auto x = std::make_unique<CExperiment>();
  x->ExperimentType = type;
  x->DataType = INTERFERENCE;
  experiment_storage::AllocateSetTables(*x, S);
  auto unit = [&](int c, int f, int i) {
    const float front = (c == 1 ? 0.2f : 0.35f) * N + 4.0f * f * N / 400.0f;
    return 1.0f / (1.0f + std::exp(-(i - front) / (c == 1 ? 6.0f : 14.0f)));
  };
  for (int f = 1; f <= S; ++f) {
    x->NDAT[f] = N;
    x->ppRData[f] = vector(1, N);
    x->ppAData[f] = vector(1, N);
    for (int i = 1; i <= N; ++i) {
      x->ppRData[f][i] = 6.0f + 0.0025f * static_cast<float>(i - 1);
      x->ppAData[f][i] = 0.8f * unit(1, f, i) + 0.4f * unit(2, f, i) + 0.02f * std::sin(0.3f * i) +
                         0.01f * f + 0.003f * std::sin(7.7f * i * f);
    }
    experiment_storage::FinishSetRows(*x, f, false);
  }
  x->bIsLoaded = true;
  x->MakeCommonData();
  for (int f = 2; f <= S && offGrid; ++f)
    for (int i = 1; i <= N; ++i) x->ppRData[f][i] += 0.4f * 0.0025f;
  const int width = N / 2;
  int commonLo = 1, commonHi = N;
  for (int f = 1; f <= S; ++f) {
    const int lo = partialBoundary ? 5 + (f - 1) * (N - width - 10) / S : 6;
    const int hi = partialBoundary ? lo + width : N - 5;
    x->iCommonGridLeftLimIndVEC[f] = x->pFitLeftLimInd[f] = lo;
    x->iCommonGridRightLimIndVEC[f] = x->pFitRightLimInd[f] = hi;
    commonLo = std::max(commonLo, lo);
    commonHi = std::min(commonHi, hi);
  }
  x->iCommonGridLeftLimInd = commonLo;
  x->iCommonGridRightLimInd = commonHi;
  for (int i = 1; i <= N; ++i) {
    int first = 0, last = 0;
    for (int f = 1; f <= S; ++f)
      if (x->iCommonGridLeftLimIndVEC[f] <= i && i <= x->iCommonGridRightLimIndVEC[f]) {
        if (first == 0) first = f;
        last = f;
      }
    x->iCommonGridScanMinIndVEC[i] = first == 0 ? 1 : first;
    x->iCommonGridScanMaxIndVEC[i] = last;
  }
  x->bPartialBoundaryFit = partialBoundary;
  x->pLocalConcentrations = vector(1, 4);
  x->ppMultiLocalConcentrations = matrix(1, S, 1, 8);
  for (int c = 1; c <= 4; ++c) {
    piComponentExist[c] = c <= kComponents;
    fSimCompoConcentrations[c] = 1;
    x->pLocalConcentrations[c] = 1;
    for (int f = 1; f <= S; ++f) {
      x->ppMultiLocalConcentrations[f][c] = 1;
      for (int i = 1; i <= N; ++i)
        x->pppACommonLammFitData[c][f][i] = c <= kComponents ? unit(c, f, i) : 0.0f;
    }
  }
  if (type == MULTISEDEQ) {
    x->piStretch = ivector(1, S);
    for (int f = 1; f <= S; ++f) x->piStretch[f] = f - 1;
    x->imaxStretch = S - 1;
  }
  x->MakeCommonDataAvgs();
  bNonInteract = true;
  return x;
}

using Op = void (CExperiment::*)();
struct Named {
  const char* name;
  Op op;
};
const Named kSingleSpeed[] = {
    {"AddBaseline", &CExperiment::AddBaseline},
    {"OptimizeBaseline", &CExperiment::OptimizeBaseline},
    {"OptimizeConcs", &CExperiment::OptimizeConcs},
    {"OptimizeBaselineAndConcs", &CExperiment::OptimizeBaselineAndConcs},
    {"OptimizeRINoise", &CExperiment::OptimizeRINoise},
    {"OptimizeRIDNoiseAndConcs", &CExperiment::OptimizeRIDNoiseAndConcs},
    {"OptimizeTimeIDNoise", &CExperiment::OptimizeTimeIDNoise},
    {"OptimizeTimeIDNoiseAndConcs", &CExperiment::OptimizeTimeIDNoiseAndConcs},
    {"OptimizeTimeIDRIDNoise", &CExperiment::OptimizeTimeIDRIDNoise},
    {"OptimizeTimeIDRIDNoiseAndConcs", &CExperiment::OptimizeTimeIDRIDNoiseAndConcs},
    {"PBOptimizeTimeIDNoise", &CExperiment::PBOptimizeTimeIDNoise},
    {"PBOptimizeTimeIDNoiseAndConcs", &CExperiment::PBOptimizeTimeIDNoiseAndConcs},
};

// Argument 2: 0 the scans on the grid's radii (interference data), 1 off it (absorbance data
// on a grid of their own).
void BM_SingleSpeedElimination(benchmark::State& state) {
  const Named& e = kSingleSpeed[state.range(0)];
  const bool offGrid = state.range(1) != 0;
  state.SetLabel(std::string(e.name) + (offGrid ? " (radii off the grid)" : ""));
  auto x = MakeExperiment(40, 400, e.name[0] == 'P', SEDVELOCITY, offGrid);
  for (auto _ : state) {
    (x.get()->*e.op)();
    benchmark::DoNotOptimize(x->ppAFit[1][1]);
  }
}
BENCHMARK(BM_SingleSpeedElimination)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Iterations an alternation makes on x: its own steps, started and stopped by its rules (the
// same count as inside the elimination, which does not report it).
int AlternationIterations(CExperiment& x, bool amplitudes) {
  const float eps = amplitudes ? 1e-6f : 5e-8f;
  const int last = amplitudes ? 1000 : 100;
  auto clear = [&] {
    for (int i = 1; i <= x.nCommonGrid; ++i) x.pCommonTIBaseline[i] = 0;
    for (int f = 1; f <= x.NFILES; ++f) x.pCommonRIBaseline[f] = 0;
  };
  auto ti = [&] { return amplitudes ? x.PBIterOptimTIandConcsforGivenRI() : x.PBIterOptimTIforGivenRI(); };
  auto ri = [&] { return amplitudes ? x.PBIterOptimRIandConcsforGivenTI() : x.PBIterOptimRIforGivenTI(); };
  x.MakeCommonDataAvgs();
  MapComps();
  if (amplitudes) {
    x.NormalizeLammFits(ncomps, compindx);
    x.MakeLammFitAvgs(ncomps, compindx);
    x.MakeScanAverages(ncomps, compindx);
    x.xpTIScanAvgs = vector(1, x.NFILES);
    x.xpRIavgs = vector(1, x.nCommonGrid);
  }
  clear();
  const float first = ti();
  clear();
  const float second = ri();
  float prev = amplitudes ? (first < second ? first : second) : second;
  if (first < second) clear();
  int it = 0;
  for (; it <= last; ++it) {
    ti();
    const float r = ri();
    if (std::fabs(r - prev) < eps || (prev != 0 && std::fabs((r - prev) / prev) < eps) || r > prev)
      break;
    prev = r;
  }
  if (amplitudes) {
    free_vector(x.xpTIScanAvgs, 1, x.NFILES);
    free_vector(x.xpRIavgs, 1, x.nCommonGrid);
    x.xpTIScanAvgs = x.xpRIavgs = nullptr;
  }
  return it + 1;
}

void BM_PartialBoundaryAlternation(benchmark::State& state) {
  const bool amplitudes = state.range(0) != 0;
  state.SetLabel(amplitudes ? "PBIterOptimizeTimeIDRIDNoiseandConcs" : "PBOptimizeTimeIDRIDNoise");
  auto x = MakeExperiment(40, 400, true);
  for (auto _ : state) {
    if (amplitudes)
      x->PBIterOptimizeTimeIDRIDNoiseandConcs();
    else
      x->PBOptimizeTimeIDRIDNoise();
    benchmark::DoNotOptimize(x->ppAFit[1][1]);
  }
  auto counted = MakeExperiment(40, 400, true);
  state.counters["iterations"] = AlternationIterations(*counted, amplitudes);
}
BENCHMARK(BM_PartialBoundaryAlternation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MultiSpeedJointSystem(benchmark::State& state) {
  const bool stretch = state.range(0) != 0;
  state.SetLabel(stretch ? "MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs"
                         : "MultiEQOptimizeTimeIDRIDNoiseAndConcs");
  auto x = MakeExperiment(8, 400, false, MULTISEDEQ);
  for (auto _ : state) {
    if (stretch)
      x->MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs();
    else
      x->MultiEQOptimizeTimeIDRIDNoiseAndConcs();
    benchmark::DoNotOptimize(x->ppAFit[1][1]);
  }
}
BENCHMARK(BM_MultiSpeedJointSystem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
