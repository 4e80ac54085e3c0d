// Lamm solver pieces that run inside every velocity fit: the per-step scan output, the assembly
// of the element matrices, grid sizing with allocation, and a whole no-diffusion run.
#include <benchmark/benchmark.h>

#include <vector>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "numeric/nrutil.h"

namespace {

// Scan headers, caller rows and common radii of nscans scans of npoints points.
struct Output {
  Output(int nscans, int npoints) : n(nscans), points(npoints), headers(size_t(nscans) + 1) {
    for (int f = 1; f <= n; ++f) {
      headers[size_t(f)].ElapsedSeconds = headers[size_t(f)].RealTime = 300.0 * f;
      headers[size_t(f)].Omega = 50000;
      headers[size_t(f)].Temperature = 20;
    }
    rows = matrix(1, n, 1, points);
    radii = vector(1, points);
    for (int j = 1; j <= points; ++j) radii[j] = 6.0f + 1.2f * float(j - 1) / float(points - 1);
  }
  ~Output() {
    free_matrix(rows, 1, n, 1, points);
    free_vector(radii, 1, points);
  }
  void Load(CLammIdeal& L, double s, double D) {
    L.CLSetGlobalModelNonIAIdeal();
    L.CLSetSimParams(s, D, 6.0, 7.2, 1, 6.1f, 7.0f);
    L.CLSetOutputParameters(nullptr, nullptr, headers.data(), rows, radii, points, nullptr,
                            nullptr, false, nullptr, n, 1, true, true, false, 0, false, 0, false);
    LammSettings lamm;
    lamm.CLbRampOmega = false;
    L.CLSetLammDiscParams(lamm, 1.0f);
    L.CLCalculateFF0(20, 0.73, 0.99823, 1);
  }
  int n, points;
  std::vector<XLAPARAMETER> headers;
  float** rows = nullptr;
  float* radii = nullptr;
};

// One call per accepted time step; a scan is due every `every` steps.
void BM_LammScanOutputStep(benchmark::State& state) {
  const int grid = int(state.range(0)), every = int(state.range(1));
  Output out(50, 600);
  CLammIdeal L;
  out.Load(L, 4.4, 6e-7);
  L.CLnGridSize = grid;
  L.CLInitializeIterationVectors();
  for (int i = 1; i <= grid; ++i) L.CLFree[i] = L.CLGrid[i] - 6.0;
  L.CLResetEvolutionState();
  long step = 0;
  for (auto _ : state) {
    ++step;
    L.CLElapsedTime = (step % every == 0) ? L.CLnextcurvetime : L.CLnextcurvetime - 1;
    L.CLEachIterationOutput(0);
    if (!L.CLrunning) L.CLResetEvolutionState();
    benchmark::DoNotOptimize(out.rows[1][1]);
  }
}
BENCHMARK(BM_LammScanOutputStep)->Args({2000, 1000000})->Args({2000, 1})->Args({500, 1});

// Mass and transport matrices of a non-equidistant Claverie grid (rebuilt whenever the rotor
// speed changes).
void BM_LammElementAssembly(benchmark::State& state) {
  const int grid = int(state.range(0));
  CLammIdeal L;
  L.CLMeniscus = 6.0;
  L.CLBottom = 7.2;
  L.CLnGridSize = grid;
  L.CLInitializeIterationVectors();
  const double w = 5235.99 * 5235.99 * 4.4e-13, D = 6e-7;
  for (auto _ : state) {
    for (int i = 1; i <= grid; ++i) {
      L.CLbsub[i] = L.CLNonEquidistCLBmat(i, i - 1, grid);
      L.CLbdiag[i] = L.CLNonEquidistCLBmat(i, i, grid);
      L.CLbup[i] = L.CLNonEquidistCLBmat(i, i + 1, grid);
      L.CLphisub[i] = w * L.CLNonEquidistCLA2(i, i - 1, grid) - D * L.CLNonEquidistCLA1(i, i - 1, grid);
      L.CLphidiag[i] = w * L.CLNonEquidistCLA2(i, i, grid) - D * L.CLNonEquidistCLA1(i, i, grid);
      L.CLphiup[i] = w * L.CLNonEquidistCLA2(i, i + 1, grid) - D * L.CLNonEquidistCLA1(i, i + 1, grid);
    }
    benchmark::DoNotOptimize(L.CLphidiag[grid / 2]);
  }
}
BENCHMARK(BM_LammElementAssembly)->Arg(200)->Arg(2000);

// Method choice, grid size from the diffusion spread, allocation and the dynamic grid.
void BM_LammGridSetUp(benchmark::State& state) {
  Output out(50, 600);
  for (auto _ : state) {
    CLammIdeal L;
    out.Load(L, 4.4, 6e-7);
    L.CLCalculateRotorSpeedProfile();
    L.CLSelectLammAlgorithm();
    L.CLSetGridSize();
    benchmark::DoNotOptimize(L.CLGrid[L.CLnGridSize]);
  }
}
BENCHMARK(BM_LammGridSetUp);

// A whole run of a species without diffusion: 50 scans of 600 points.
void BM_LammNoDiffusionRun(benchmark::State& state) {
  Output out(50, 600);
  for (auto _ : state) {
    CLammIdeal L;
    out.Load(L, 10, 0);
    benchmark::DoNotOptimize(L.CLRunSedimentation());
  }
}
BENCHMARK(BM_LammNoDiffusionRun);

}  // namespace
