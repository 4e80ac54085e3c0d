// The reacting-system solver object: one A + B <-> AB solution (finite-rate and instantaneous)
// against the three ideal Lamm solutions of its species on the same scans and radii (the
// counter "error" is the largest difference from the sum of those three solutions at koff 0,
// in units of the loading signal), and eight solutions on 1 and 8 threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "experiment/scan_file.h"
#include "kinetics/csed_kinetix.h"
#include "lamm/lamm_ideal.h"
#include "numeric/nrutil.h"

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
  L.CLSetLammDiscParams(100, 2000, 5, false, 1e-4, false, true, true, 1.0f, false, false, 0, 1e-6,
                        1, true, false, true, 1, 0.1, 0.3, 1, 1000, 0, false, true, 1e-4f, 1e-6,
                        true, 1, 2, 5, 60);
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

// Eight solutions spread over `threads` threads (wall time).
void BM_EightSolutions(benchmark::State& state) {
  const int threads = int(state.range(0));
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([t, threads] {
        for (int e = t; e < 8; e += threads) {
          Output out;
          RunPair(out, 1e-2, ReactingKernelOptions::Regime::FromRates);
        }
      });
    for (std::thread& t : pool) t.join();
  }
}
BENCHMARK(BM_EightSolutions)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
