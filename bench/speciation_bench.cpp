// Cost of one speciation solve: closed form, one search, and the nested search, in plain mass
// action; and the six-channel cell average (four Romberg integrations).
#include <benchmark/benchmark.h>

#include "massaction/speciation.h"

namespace {

void BM_ABC(benchmark::State& state) {
  // Built once before the loop, so its construction is not timed and each iteration solves with
  // the same context.
  MassActionContext ctx;
  double a, b, ab, na, nb, nab;
  for (auto _ : state) {
    // In mass action these inputs bind about 0.916e-6 as AB, leaving 0.084e-6 of A: 0.084 · 1.084
    // · 10 ≈ 0.916 in units of 1e-6.
    MassConservationABC(ctx, {.ctota = 1e-6, .ctotb = 2e-6, .Ka = 1e7},
                        {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb, .nc = &nab});
    // Using a result keeps the compiler from dropping the solve as dead code.
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_ABC);

void BM_ABB(benchmark::State& state) {
  MassActionContext ctx;
  // Both arrays hold A, B, AB, ABB in that order; the n slot of AB is named nc.
  double x[4], n[4];
  for (auto _ : state) {
    MassConservationABB(ctx, {.ctota = 1e-6, .ctotb = 2e-6, .Ka = 1e7, .Ka2 = 2e6},
                        {.ca = &x[0], .cb = &x[1], .cab = &x[2], .cabb = &x[3], .na = &n[0],
                         .nb = &n[1], .nc = &n[2], .nabb = &n[3]});
    benchmark::DoNotOptimize(x[0]);
  }
}
BENCHMARK(BM_ABB);

void BM_TernABC(benchmark::State& state) {
  static constexpr double kTotals[3] = {1e-6, 2e-6, 3e-6};
  static constexpr double kConstants[3] = {1e7, 5e5, 1e12};
  MassActionContext ctx;
  // Three totals plus three constants give six species, the length both output arrays need.
  double x[6], n[6];
  for (auto _ : state) {
    MassConservationTernABC(ctx, {NOCENTERPIECE, kTotals, kConstants}, {x, n});
    benchmark::DoNotOptimize(x[0]);
  }
}
BENCHMARK(BM_TernABC);

void BM_TernABBCCNested(benchmark::State& state) {
  static constexpr double kTotals[3] = {1e-6, 2e-6, 3e-6};
  static constexpr double kConstants[9] = {1e6, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16, 1e16, 2e21};
  MassActionContext ctx;
  // Twelve again follows from the inputs: three totals plus nine constants.
  double x[12], n[12];
  for (auto _ : state) {
    MassConservationTernABBCC(ctx, {NOCENTERPIECE, kTotals, kConstants}, {x, n});
    benchmark::DoNotOptimize(x[0]);
  }
}
BENCHMARK(BM_TernABBCCNested);

void BM_SixChannelAverage(benchmark::State& state) {
  MassActionContext ctx;
  // The average is a return value, so it goes straight to DoNotOptimize without output variables.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AvConcSedEqExponential(ctx, SIXCHANNEL, 1.0, 8.998345e-5, 1e4, 7.2, 6.8, 7.2));
}
BENCHMARK(BM_SixChannelAverage);

}  // namespace
