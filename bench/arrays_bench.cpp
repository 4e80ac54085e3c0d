// Sorting a curve with its companion values (used when plots project colour-density points).
#include <benchmark/benchmark.h>

#include <random>

#include "numeric/nrutil.h"
#include "numeric/sort.h"

static void BM_Sort2(benchmark::State& state) {
  const long n = state.range(0);
  float* a = vector(1, n);
  float* b = vector(1, n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> u(0, 1);
  for (auto _ : state) {
    state.PauseTiming();
    for (long i = 1; i <= n; ++i) a[i] = u(rng), b[i] = float(i);
    state.ResumeTiming();
    sort2((unsigned long)n, a, b);
    benchmark::DoNotOptimize(a[1]);
  }
  free_vector(a, 1, n);
  free_vector(b, 1, n);
}
BENCHMARK(BM_Sort2)->Arg(1000)->Arg(100000);
