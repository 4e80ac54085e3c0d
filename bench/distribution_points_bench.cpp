// Distributions of many grid points, where the non-negative Marquardt-Levenberg solves (a
// Cholesky factor of the grid's size per step, downdated direction by direction) take the time.
// Each case is one Global Run (213) through the program's own commands, set-up outside the timed
// region, with the worker threads off (argument 0) and with 8 workers (argument 8):
//
// 1. BM_CsTwoScans: c(s) of analysis 6's scans 00020 and 00040 (meniscus 6.0 cm and bottom
//    7.2 cm entered, no noise terms), the default grid range and maximum entropy at the default
//    P, on 250, 500, 1000 and 2000 points (how the cost grows with the points).
//    Targets on 8 cores at 2000 points: at most 60 s with 8 workers; serial at most
//    2 x factorisations x n^3/3 flops at the measured rate of the factorisation kernel
//    (the counter bound_s).
// 2. BM_SffFirstFiveScans: the s-f/f0 distribution of analysis 6's first five scans (loaded as
//    in case 1), s 1 to 19.9 S and f/f0 1.0 to 1.9 both by 0.1 (1,900 species), no coarse grid,
//    Tikhonov-Phillips at the default P. Target: at most 120 s with 8 workers.
//
// Counters: wall_s; steps (Marquardt-Levenberg steps), factorisations (of the damped matrix,
// reuses not counted) and downdates of the run; kernel_gflops, the rate of one serial
// factorisation of a random positive definite matrix of the grid's size (best of three);
// bound_s = 2 x factorisations x n^3/3 / that rate; table_diff, with 8 workers, the largest
// difference of a concentration from the serial run's, in parts of the largest concentration.
// 3. BM_Factorisation: the factorisation alone of a random positive definite n x n matrix.
// On a shared machine the wall times are upper bounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis_fit.h"
#include "distribution/grid.h"
#include "distribution/ml_blocked_system.h"
#include "distribution/ml_solver.h"
#include "program_session.h"

namespace {

using bench_support::ProgramSession;
using bench_support::SetWorkers;

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Analysis 6's scans named by number, the meniscus and bottom entered, no noise terms.
std::string LoadScans(const std::vector<int>& scans) {
  std::string text = "answer files";
  for (const int s : scans) {
    char name[16];
    std::snprintf(name, sizeof name, " %05d.RA1", s);
    text += name;
  }
  return text +
         "\nanswer text 1\n"
         "answer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 469=6.0 470=7.2 ok\n"
         "command 200\n";
}

// A random positive definite n x n matrix (1-based rows): B B' / n + I with B random, dense and
// well conditioned.
struct RandomSpd {
  std::vector<std::vector<double>> rows;
  std::vector<double*> A;
};
const RandomSpd& RandomSpdOf(int n) {
  static std::map<int, RandomSpd> made;
  if (const auto it = made.find(n); it != made.end()) return it->second;
  std::mt19937 gen(113);
  std::uniform_real_distribution<double> u(-1, 1);
  // A = B B' / n + I with B random: well conditioned, dense.
  std::vector<double> B(size_t(n) * size_t(n));
  for (double& b : B) b = u(gen);
  std::vector<std::vector<double>> rows(size_t(n) + 1, std::vector<double>(size_t(n) + 1, 0.0));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      const double* bi = &B[size_t(i - 1) * size_t(n)];
      const double* bj = &B[size_t(j - 1) * size_t(n)];
      double s = 0;
      for (int k = 0; k < n; ++k) s += bi[k] * bj[k];
      rows[size_t(i)][size_t(j)] = rows[size_t(j)][size_t(i)] = s / n + (i == j ? 1 : 0);
    }
  RandomSpd& r = made[n];
  r.rows = std::move(rows);
  r.A.resize(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) r.A[size_t(i)] = r.rows[size_t(i)].data();
  return r;
}

// Rate (flop/s) of one serial factorisation of an n x n positive definite matrix: the best of
// three, at n^3/3 flops each.
double FactorRate(int n) {
  static std::map<int, double> rates;
  if (const auto it = rates.find(n); it != rates.end()) return it->second;
  const RandomSpd& spd = RandomSpdOf(n);
  double* const* A = spd.A.data();
  double best = 1e300;
  MLBlockedSystem system;
  for (int r = 0; r < 3; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!system.Factor(A, n, 1)) std::abort();
    best = std::min(best, Seconds(t0));
  }
  return rates[n] = double(n) * n * n / 3 / best;
}

// The factorisation alone: n x n, serial (0) or on 2, 4 or 8 workers; counter gflops at n^3/3
// flops.
void BM_Factorisation(benchmark::State& state) {
  const int n = int(state.range(1)), workers = int(state.range(0));
  double* const* A = RandomSpdOf(n).A.data();
  MLBlockedSystem system;
  for (auto _ : state)
    if (!system.Factor(A, n, std::max(1, workers))) state.SkipWithError("not positive definite");
  state.counters["gflops"] = benchmark::Counter(double(n) * n * n / 3 * 1e-9,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Factorisation)
    ->ArgsProduct({{0, 2, 4, 8}, {500, 1000, 2000}})
    ->ArgNames({"workers", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The serial run's table of each case, for the run with workers.
std::map<std::string, std::vector<float>>& SerialTables() {
  static std::map<std::string, std::vector<float>> tables;
  return tables;
}

void TimeRun(benchmark::State& state, const std::string& key, const std::string& setUp) {
  ProgramSession session(VELCARO_ANALYSES_DIR, "6-continuous");
  const int workers = int(state.range(0));
  double wall = 0;
  long steps = 0, factorisations = 0, downdates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetWorkers(0);
    if (!session.Run(setUp)) state.SkipWithError("the set-up failed");
    SetWorkers(workers);
    MLSolverCounts& counts = TheMLSolverCounts();
    const long s0 = counts.steps, f0 = counts.factorisations, d0 = counts.downdates;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (!session.Run("command 213\n")) state.SkipWithError("the run failed");
    wall += Seconds(t0);
    steps += counts.steps - s0;
    factorisations += counts.factorisations - f0;
    downdates += counts.downdates - d0;
  }
  const double runs = double(state.iterations());
  const int n = DistributionGridPoints();
  std::vector<float> table(pDistributionArray + 1, pDistributionArray + n + 1);
  state.counters["grid_points"] = n;
  state.counters["wall_s"] = wall / runs;
  state.counters["steps"] = double(steps) / runs;
  state.counters["factorisations"] = double(factorisations) / runs;
  state.counters["downdates"] = double(downdates) / runs;
  const double rate = FactorRate(n);
  state.counters["kernel_gflops"] = rate * 1e-9;
  state.counters["bound_s"] = 2 * double(factorisations) / runs * double(n) * n * n / 3 / rate;
  if (workers == 0) {
    SerialTables()[key] = table;
  } else if (const auto it = SerialTables().find(key);
             it != SerialTables().end() && it->second.size() == table.size()) {
    double largest = 0, diff = 0;
    for (size_t i = 0; i < table.size(); ++i) {
      largest = std::max(largest, double(std::fabs(it->second[i])));
      diff = std::max(diff, double(std::fabs(it->second[i] - table[i])));
    }
    state.counters["table_diff"] = largest > 0 ? diff / largest : diff;
  }
  state.counters["workers"] = workers;
  SetWorkers(0);
}

// The export of the normal equations off (2d s-ff0 dialog), as analysis 6 does before c(s).
const char* const kExportOff = "command 527\nanswer dialog 445=0 ok\ncommand 212\n";

void BM_CsTwoScans(benchmark::State& state) {
  const int points = int(state.range(1));
  const std::string setUp = std::string(kExportOff) + "command 520\n" + LoadScans({20, 40}) +
                            "answer dialog 405=" + std::to_string(points) + " ok\ncommand 212\n";
  TimeRun(state, "cs" + std::to_string(points), setUp);
}
BENCHMARK(BM_CsTwoScans)
    ->ArgsProduct({{0, 8}, {250, 500, 1000, 2000}})
    ->ArgNames({"workers", "points"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_SffFirstFiveScans(benchmark::State& state) {
  const std::string setUp = "command 527\n" + LoadScans({1, 2, 3, 4, 5}) +
                            "answer dialog 406=1 407=19.9 405=0.1 420=1.0 421=1.9 426=0.1 434=0 "
                            "445=0 \"478=results-2d.txt\" ok\ncommand 212\n";
  TimeRun(state, "sff", setUp);
}
BENCHMARK(BM_SffFirstFiveScans)
    ->Arg(0)
    ->Arg(8)
    ->ArgNames({"workers"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
