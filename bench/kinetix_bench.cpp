// The reacting-system solver object: one A + B <-> AB solution (finite-rate and instantaneous)
// against the three ideal Lamm solutions of its species on the same scans and radii (the
// counter "error" is the largest difference from the sum of those three solutions at koff 0,
// in units of the loading signal), and eight experiments through the threaded simulation on 1
// worker and on one worker per core.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "fit/state.h"
#include "kinetics/csed_kinetix.h"
#include "kinetics/multithread_kinetix.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "velocity_experiment.h"

namespace {

constexpr int kScans = 8, kPoints = 200;

struct Output {
  Output() : headers(kScans + 1) {
    for (int f = 1; f <= kScans; ++f) {
      headers[size_t(f)].ElapsedSeconds = headers[size_t(f)].RealTime = 300.0 * f;
      headers[size_t(f)].Omega = 50000;
      headers[size_t(f)].Temperature = 20;
    }
    rows = matrix(1, kScans, 1, kPoints);
    radii = vector(1, kPoints);
    for (int j = 1; j <= kPoints; ++j) radii[j] = 6.0f + 1.2f * float(j - 1) / float(kPoints - 1);
  }
  ~Output() {
    free_matrix(rows, 1, kScans, 1, kPoints);
    free_vector(radii, 1, kPoints);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  std::vector<XLAPARAMETER> headers;
  float** rows = nullptr;
  float* radii = nullptr;
};

// A + B <-> AB: s 4/3/6 S, D 7/8/5e-7, totals 1 µM, K_D 1 µM, signal 1e6 per molar A and B.
int RunPair(Output& out, double koff, ReactingKernelOptions::Regime regime) {
  double s[MAXSEDREACT + 1] = {0, 4, 3, 6}, D[MAXSEDREACT + 1] = {0, 7e-7, 8e-7, 5e-7};
  double M[MAXSEDREACT + 1] = {}, sig[MAXSEDREACT + 1] = {0, 1e6, 1e6, 2e6};
  double kf[MAXSEDREACT + 1] = {0, 0, 0, koff}, KD[MAXSEDREACT + 1] = {0, 0, 0, 1e-6};
  double KA[MAXSEDREACT + 1] = {}, tot[MAXSEDREACTCOMPONENTS + 1] = {0, 1e-6, 1e-6, 0};
  double content[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] = {
      {}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}};
  const double* rows[MAXSEDREACT + 1];
  for (int i = 0; i <= MAXSEDREACT; ++i) rows[i] = content[i];
  CSedKinetix k;
  k.CKXSetReactSystemParams(3, 2, MAXSEDREACT, MAXSEDREACTCOMPONENTS, s, D, M, sig, kf, KD, KA,
                            tot, rows, rows);
  k.st.model = ReactingModel::HetABC;
  k.st.options.regime = regime;
  k.CKXSetSimParams(3, 0, 6.0, 7.2, 6.0f, 7.2f);
  k.CKXSetOutputParameters(nullptr, nullptr, out.headers.data(), out.rows, out.radii, kPoints,
                           nullptr, nullptr, false, nullptr, kScans, 1, false, 0, false, 0, false,
                           0, 0);
  k.CKXLSetLammDiscParams(true, false, 0, 1e-6, 1, 0.1, 0.5, 500, 1e-4f, 1, 2, false, 1e-3, false);
  k.LoadSedReactDiscParams(0.5, 0.5, false, false, 1, 0.001, 0.1, 0.001);
  k.CKXINOWNTHREAD = true;
  return k.CKXRunSedimentationReact();
}

void RunIdeal(Output& out, double s, double D, double c0) {
  CLammIdeal L;
  L.CLSetGlobalModelNonIAIdeal();
  L.CLSetSimParams(s, D, 6.0, 7.2, c0, 6.0f, 7.2f);
  L.CLSetOutputParameters(nullptr, nullptr, out.headers.data(), out.rows, out.radii, kPoints,
                          nullptr, nullptr, false, nullptr, kScans, 1, true, true, false, 0, false,
                          0, false);
  LammSettings lamm;
  lamm.CLbSettingsMayShutOffBackDiffusion = false;
  lamm.CLbRampOmega = false;
  L.CLSetLammDiscParams(lamm, 1.0f);
  L.CLCalculateFF0(20, 0.73, 0.99823, 1);
  L.CLINOWNTHREAD = true;
  L.CLRunSedimentation();
}

constexpr double kAB = (3 - 2.2360679774997896964) / 2 * 1e-6, kFree = 1e-6 - kAB;

void BM_ThreeIdealSolutions(benchmark::State& state) {
  Output out;
  for (auto _ : state) {
    RunIdeal(out, 4, 7e-7, 1e6 * kFree);
    RunIdeal(out, 3, 8e-7, 1e6 * kFree);
    RunIdeal(out, 6, 5e-7, 2e6 * kAB);
    benchmark::DoNotOptimize(out.rows[kScans][kPoints / 2]);
  }
}
BENCHMARK(BM_ThreeIdealSolutions)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Largest difference at r <= 7.15 cm of the koff-0 reacting run from the three ideal runs.
double ErrorAgainstIdeal() {
  Output a, b;
  RunPair(a, 0, ReactingKernelOptions::Regime::FromRates);
  std::vector<std::vector<double>> sum(kScans + 1, std::vector<double>(kPoints + 1, 0.0));
  const double species[3][3] = {{4, 7e-7, 1e6 * kFree}, {3, 8e-7, 1e6 * kFree},
                                {6, 5e-7, 2e6 * kAB}};
  for (const auto& sp : species) {
    RunIdeal(b, sp[0], sp[1], sp[2]);
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= kPoints; ++j) sum[size_t(f)][size_t(j)] += b.rows[f][j];
  }
  double worst = 0;
  for (int f = 1; f <= kScans; ++f)
    for (int j = 1; j <= kPoints; ++j)
      if (a.radii[j] <= 7.15f)
        worst = std::max(worst, std::fabs(a.rows[f][j] - sum[size_t(f)][size_t(j)]));
  return worst / 2.0;  // loading signal 2
}

void BM_ReactingPair(benchmark::State& state) {
  const auto regime = state.range(0) ? ReactingKernelOptions::Regime::Instantaneous
                                     : ReactingKernelOptions::Regime::FiniteRate;
  Output out;
  for (auto _ : state) benchmark::DoNotOptimize(RunPair(out, state.range(0) ? 10 : 1e-2, regime));
  state.counters["error"] = ErrorAgainstIdeal();
}
BENCHMARK(BM_ReactingPair)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Eight A + B <-> AB velocity experiments (case A's geometry and speed, 40 scans every 300 s,
// 401 radii, koff 0.01/s) as a run or a fit simulates them: through RunMultiThreadSVKinetix.
void MakeEightExperiments() {
  RemoveAllData();
  AllocateExperimentArray();
  bRampOmega = false;
  bTimesFromWWT = false;
  bNonInteract = false;
  bSpeciesAnalysis = false;
  bHetABC = true;
  bAllXpVelocity = true;
  bAutoVaryConc = false;
  logHetkoff = -2;
  for (int slot = 1; slot <= 8; ++slot) {
    CExperiment* x = bench_support::MakeVelocityExperiment(slot, bench_support::VelocityLayout{});
    x->Pathlength = 1.2f;
    x->xExtinctionCoeffA = x->xExtinctionCoeffB = 1e5f;
    x->pLocalConcentrations[1] = x->pLocalConcentrations[2] = 1e-6f;
  }
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The eight experiments on 1 worker, then on one worker per core, side by side in every
// iteration, so that both see the same load of a shared machine. Counters: the median wall times
// and their ratio (target 0.75 × cores), and the CPU time of all threads of the run on all
// workers over that of the serial run (1 when the workers share nothing that slows them down).
void BM_EightExperimentsThroughWorkers(benchmark::State& state) {
  MakeEightExperiments();
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<double> serial, parallel;
  double serialCpu = 0, parallelCpu = 0;
  for (auto _ : state) {
    for (const int workers : {1, cores}) {
      iNUMBEROFLAMMTHREADS = workers;
      const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      RunMultiThreadSVKinetix(nullptr);
      (workers == 1 ? serial : parallel).push_back(Seconds(CLOCK_MONOTONIC) - wall);
      (workers == 1 ? serialCpu : parallelCpu) += Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    }
    if (BKBINTERRUPT.load()) state.SkipWithError("a run failed");
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double one = median(serial), all = median(parallel);
  state.counters["serial_ms"] = 1e3 * one;
  state.counters["workers_ms"] = 1e3 * all;
  state.counters["workers"] = cores;
  state.counters["speedup"] = all > 0 ? one / all : 0.0;
  state.counters["target"] = 0.75 * cores;
  state.counters["cpu_ratio"] = serialCpu > 0 ? parallelCpu / serialCpu : 0.0;
  RemoveAllData();
}
BENCHMARK(BM_EightExperimentsThroughWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
