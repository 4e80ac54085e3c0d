// One evaluation of all active velocity experiments under the species model (two species,
// time- and radially-invariant noise and automatic concentrations), serially and with the Lamm
// solutions on worker threads, beside the single solutions it is made of. Each experiment has
// case A's geometry, speed and 40 scans with data every 0.003 cm; its data are the model itself
// (0.6 and 0.4 of the species) plus a time-invariant pattern and an offset per scan, so the
// reported rmsd is the evaluation's own accuracy.
//
// Targets: threads off within 1.1 × the sum of the single solutions; threads on faster by at
// least 0.75 × min(cores, solutions). The CPU column of a threaded evaluation is the calling
// (window) thread's own time: the planning, the reports and its wait for the last tails (it spins
// there when a core is free); all_cpu_ms is the time of all threads per evaluation.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "velocity_experiment.h"

namespace {

constexpr int kScans = 40, kRadii = 401;

CExperiment* MakeVelocityExperiment(int slot) {
  bench_support::VelocityLayout l;
  l.scans = kScans;
  l.radii = kRadii;
  return bench_support::MakeVelocityExperiment(slot, l);
}

// The set of n experiments with data made by the model, ready for the timed evaluation.
void MakeSet(int n) {
  RemoveAllData();
  AllocateExperimentArray();
  bRampOmega = false;
  bFitMandS = false;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  piComponentExist[1] = piComponentExist[2] = 1;
  pfSed[1] = 5;
  pfDiffCoeff[1] = 6;
  pfSed[2] = 4;
  pfDiffCoeff[2] = 7;
  pfConcentration[1] = 1;
  pfConcentration[2] = 0.4f;
  for (int slot = 1; slot <= n; ++slot) MakeVelocityExperiment(slot);
  // The model signal of every experiment on its data radii ...
  bWITHMULTITHREAD = false;
  bAutoVaryConc = false;
  NoAlgebOpt = true;
  RunAllActiveExperiments(nullptr, true);
  NoAlgebOpt = false;
  // ... becomes its data with a time-invariant pattern and an offset per scan.
  for (int slot = 1; slot <= n; ++slot) {
    CExperiment* x = ppAllExperiments[slot];
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= kRadii; ++j)
        x->ppAData[f][j] = x->ppAFit[f][j] + 0.01f * std::sin(0.05f * j) + 0.002f * float(f % 5);
    x->MakeCommonData();
    x->blocalFitTimeIndepNoise = true;
    x->blocalFitRINoise = true;
    x->blocalAutoVaryBaseline = true;
  }
  bAutoVaryConc = true;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Rmsd(int slot) {
  ppAllExperiments[slot]->CalculateLocalSSR();
  return ppAllExperiments[slot]->locrmsd;
}

void BM_SingleSolution(benchmark::State& state) {
  MakeSet(1);
  CExperiment* x = ppAllExperiments[1];
  const double s = double(state.range(0)), D = state.range(0) == 5 ? 6e-7 : 7e-7;
  for (auto _ : state) {
    CLammIdeal L;
    L.CLSetGlobalModelNonIAIdeal();
    x->SetCLammSimStandardParameters(s, D, 1, 1, &L, nullptr, false);
    benchmark::DoNotOptimize(L.CLRunSedimentation());
  }
  state.SetLabel(state.range(0) == 5 ? "5 S, 6e-7 cm2/s" : "4 S, 7e-7 cm2/s");
}
BENCHMARK(BM_SingleSolution)->Arg(5)->Arg(4)->Unit(benchmark::kMillisecond);

// The steps after the model signal of one experiment (the noise and amplitude algebra and the
// fit): the part of a threaded evaluation that runs after its slowest solution.
void BM_EvaluationTail(benchmark::State& state) {
  MakeSet(1);
  bWITHMULTITHREAD = false;
  RunAllActiveExperiments(nullptr, true);
  CExperiment* x = ppAllExperiments[1];
  for (auto _ : state) benchmark::DoNotOptimize(evaluation::EvaluationTailSteps(*x));
  state.counters["rmsd"] = Rmsd(1);
  RemoveAllData();
}
BENCHMARK(BM_EvaluationTail)->Unit(benchmark::kMicrosecond);

// k solutions of 5 S side by side on the workers, one per experiment and worker: the solving part
// of a threaded evaluation without its planning and tails. /1 against BM_SingleSolution/5 is the
// cost of the hand-out to a worker and back; /k against /1 how much slower solutions run side by
// side than alone. The counters take the time of a run apart:
//   sol_cpu_ms, sol_wall_ms  per solution, its thread's CPU time and wall time (a gap between
//                            them is time without a core);
//   last_start_ms            from the hand-out to the start of the last worker;
//   max_wall_ms              the slowest solution;
//   return_ms                from the end of the last solution to the return of the run;
//   doubled, moved           workers per run that started on a core another worker of the run
//                            had, and that ended on another core than they started on.
void BM_SolutionsSideBySide(benchmark::State& state) {
  const int k = int(state.range(0));
  MakeSet(k);
  std::vector<std::unique_ptr<CLammIdeal>> solvers(size_t(k) + 1);
  struct Timing {
    alignas(64) double start = 0;
    double end = 0, cpu = 0;
    int startCpu = 0, endCpu = 0;
  };
  std::vector<Timing> timing(size_t(k) + 1);
  struct {
    double cpu = 0, wall = 0, maxWall = 0, lastStart = 0, afterLast = 0, doubled = 0, moved = 0;
  } sum;
  for (auto _ : state) {
    state.PauseTiming();
    for (int t = 1; t <= k; ++t) {
      solvers[size_t(t)] = std::make_unique<CLammIdeal>();
      CLammIdeal& L = *solvers[size_t(t)];
      L.CLSetGlobalModelNonIAIdeal();
      ppAllExperiments[t]->SetCLammSimStandardParameters(5, 6e-7, 1, 1, &L, nullptr, false);
      L.CLINOWNTHREAD = true;
    }
    state.ResumeTiming();
    const double begin = WallSeconds();
    workers::RunWorkers(k, [&](int t) {
      Timing& w = timing[size_t(t)];
      w.start = WallSeconds();
      w.startCpu = sched_getcpu();
      const double cpu = ThreadCpuSeconds();
      benchmark::DoNotOptimize(solvers[size_t(t)]->CLRunSedimentation());
      w.cpu = ThreadCpuSeconds() - cpu;
      w.end = WallSeconds();
      w.endCpu = sched_getcpu();
    });
    const double end = WallSeconds();
    double lastStart = 0, lastEnd = 0, maxWall = 0;
    for (int t = 1; t <= k; ++t) {
      const Timing& w = timing[size_t(t)];
      lastStart = std::max(lastStart, w.start - begin);
      lastEnd = std::max(lastEnd, w.end - begin);
      maxWall = std::max(maxWall, w.end - w.start);
      sum.cpu += w.cpu;
      sum.wall += w.end - w.start;
    }
    uint64_t seen = 0;
    for (int t = 1; t <= k; ++t) {
      const Timing& w = timing[size_t(t)];
      if (w.startCpu >= 0 && w.startCpu < 64) {
        if ((seen >> w.startCpu) & 1) sum.doubled += 1;
        seen |= uint64_t(1) << w.startCpu;
      }
      if (w.startCpu != w.endCpu) sum.moved += 1;
    }
    sum.lastStart += lastStart;
    sum.maxWall += maxWall;
    sum.afterLast += end - begin - lastEnd;
  }
  const double runs = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["sol_cpu_ms"] = 1e3 * sum.cpu / (runs * k);
  state.counters["sol_wall_ms"] = 1e3 * sum.wall / (runs * k);
  state.counters["max_wall_ms"] = 1e3 * sum.maxWall / runs;
  state.counters["last_start_ms"] = 1e3 * sum.lastStart / runs;
  state.counters["return_ms"] = 1e3 * sum.afterLast / runs;
  state.counters["doubled"] = sum.doubled / runs;
  state.counters["moved"] = sum.moved / runs;
  solvers.clear();
  RemoveAllData();
}
BENCHMARK(BM_SolutionsSideBySide)
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// k workers each solving 20 5 S solutions back to back, every solver made and run on its worker,
// without a meeting point between them: the load of k separate processes each running
// BM_SingleSolution/5, inside one process. sol_cpu_ms against BM_SingleSolution/5 is what
// sharing the process costs the solving itself; sol_wall_ms above sol_cpu_ms is time without a
// core. Second argument 1: worker t kept on core t − 1 meanwhile, so that no two share one.
void BM_SolutionsFreeRunning(benchmark::State& state) {
  const int k = int(state.range(0));
  const bool pin = state.range(1) != 0;
  constexpr int kEach = 20;
  MakeSet(k);
  std::vector<double> wall(size_t(k) + 1), cpu(size_t(k) + 1);
  double sumWall = 0, sumCpu = 0;
  for (auto _ : state) {
    workers::RunWorkers(k, [&](int t) {
      cpu_set_t before;
      CPU_ZERO(&before);
      const bool pinned = pin && sched_getaffinity(0, sizeof before, &before) == 0;
      if (pinned) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(t - 1, &set);
        sched_setaffinity(0, sizeof set, &set);
      }
      const double w0 = WallSeconds(), c0 = ThreadCpuSeconds();
      for (int i = 0; i < kEach; ++i) {
        CLammIdeal L;
        L.CLSetGlobalModelNonIAIdeal();
        ppAllExperiments[t]->SetCLammSimStandardParameters(5, 6e-7, 1, 1, &L, nullptr, false);
        L.CLINOWNTHREAD = true;
        benchmark::DoNotOptimize(L.CLRunSedimentation());
      }
      wall[size_t(t)] = WallSeconds() - w0;
      cpu[size_t(t)] = ThreadCpuSeconds() - c0;
      if (pinned) sched_setaffinity(0, sizeof before, &before);  // the kept thread is free again
    });
    for (int t = 1; t <= k; ++t) {
      sumWall += wall[size_t(t)];
      sumCpu += cpu[size_t(t)];
    }
  }
  const double n = double(std::max<int64_t>(state.iterations(), 1)) * k * kEach;
  state.counters["sol_wall_ms"] = 1e3 * sumWall / n;
  state.counters["sol_cpu_ms"] = 1e3 * sumCpu / n;
  RemoveAllData();
}
BENCHMARK(BM_SolutionsFreeRunning)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Arguments: experiments, workers (0: threads off; -1: one per core).
void BM_EvaluateAllExperiments(benchmark::State& state) {
  const int n = int(state.range(0)), workers = int(state.range(1));
  MakeSet(n);
  bWITHMULTITHREAD = workers != 0;
  iNUMBEROFLAMMTHREADS =
      workers < 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : std::max(workers, 1);
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) RunAllActiveExperiments(nullptr, true);
  // All threads' CPU time per evaluation: above the serial figure by what running side by side
  // and the hand-over cost.
  state.counters["all_cpu_ms"] =
      1e3 * (ProcessCpuSeconds() - cpuBefore) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  state.counters["rmsd"] = Rmsd(1);
  state.counters["solutions"] = 2 * n;
  RemoveAllData();
}
BENCHMARK(BM_EvaluateAllExperiments)
    ->Args({3, 0})
    ->Args({3, -1})
    ->Args({8, 0})
    ->Args({8, -1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The speed-up of threads on over threads off measured side by side: each iteration one
// evaluation with threads off, then four with a worker per core (the first only wakes the workers,
// as in a fit, where evaluations follow each other). Both halves thus see the same state of the
// machine, which on a shared host changes from minute to minute. Reports the median times and
// their ratio (target: at least 0.75 × min(cores, solutions)).
void BM_ThreadedSpeedup(benchmark::State& state) {
  const int n = int(state.range(0));
  MakeSet(n);
  iNUMBEROFLAMMTHREADS = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<double> off, on;
  for (auto _ : state) {
    bWITHMULTITHREAD = false;
    double t = WallSeconds();
    RunAllActiveExperiments(nullptr, true);
    off.push_back(WallSeconds() - t);
    bWITHMULTITHREAD = true;
    for (int k = 0; k < 4; ++k) {
      t = WallSeconds();
      RunAllActiveExperiments(nullptr, true);
      if (k > 0) on.push_back(WallSeconds() - t);
    }
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double offMs = 1e3 * median(off), onMs = 1e3 * median(on);
  state.counters["off_ms"] = offMs;
  state.counters["on_ms"] = onMs;
  state.counters["speedup"] = onMs > 0 ? offMs / onMs : 0.0;
  state.counters["target"] =
      0.75 * std::min<double>(iNUMBEROFLAMMTHREADS, 2.0 * n);
  RemoveAllData();
}
BENCHMARK(BM_ThreadedSpeedup)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
