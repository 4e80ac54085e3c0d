// The global-state moving-hat evolutions against the Lamm solver object's moving hat on the
// same grid size and scans (window thread only, one run at a time):
// - MHMoDiEvolution, monomer-dimer with a sharp boundary (s 20/30 S, D 1e-7/8e-8 cm²/s,
//   30000 rpm, 6.0 to 7.2 cm, 40 scans every 150 s), 1000 nodes, against one ideal moving-hat
//   run of the solver object (25 S, 1e-7 cm²/s); target: at most 3 times its time.
// - MHCompleteEvolution on case C (50 S, 2e-8 cm²/s, 30000 rpm, a scan every 60 s), 2000 nodes,
//   the bottom letting material leave in both (as the solver object's back-diffusion test
//   decides for case C), against the solver object's moving hat; target: at most 1.2 times.
// The counter `error` is the largest difference from the offline reference scans for r up to
// 7.15 cm (units of the loading); `vs_object` is the thread CPU time relative to the solver
// object's run (medians over runs taken in turn in the same process).
#include <benchmark/benchmark.h>

#include <vector>

#include "global_run.h"
#include "globalsolver/mh_modi_evolution.h"
#include "globalsolver/mh_single_evolution.h"

namespace {

// Scans at 30000 rpm every `interval` s.
struct Scans : GlobalScans {
  explicit Scans(double interval) : GlobalScans(interval, 30000) {}
};

// The solver object's moving hat on `grid` nodes; CPU seconds.
double RunObject(Scans& c, double s, double D, int grid) {
  return RunSolverObject(c, s, D, grid, true);
}

// Each timed global run is followed by an untimed run of the solver object, so that both see
// the same load; the ratio is that of the medians of their thread CPU times.
void Compare(benchmark::State& state, Scans& c, double s, double D, void (*evolution)(),
             int grid) {
  std::vector<double> global, object;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    c.Run(evolution, grid, true);
    global.push_back(ThreadSeconds() - start);
    state.PauseTiming();
    Scans o(c.interval);
    object.push_back(RunObject(o, s, D, grid));
    state.ResumeTiming();
  }
  const double m = Median(object);
  state.counters["vs_object"] = m > 0 ? Median(global) / m : 0;
}

void BM_MHMoDiEvolutionMonomerDimer(benchmark::State& state) {
  Scans c(150);
  bMonoDimer = true;
  bNonIdealSedimentation = false;
  SimSedCoeffMo = 20;
  SimSedCoeffDi = 30;
  SimDiffcoeffMo = 1e-7f;
  SimDiffcoeffDi = 8e-8f;
  logKaMoDi = 0.3f;
  SimExtinctionCoeffMono = 2;
  bShutOffBackDiffusion = bTmpShutOffBackDiffusion = false;
  Compare(state, c, 25, 1e-7, MHMoDiEvolution, 1000);
  state.counters["error"] = c.Error("globalsolver/sharp_dependent_scans.txt", "MDC");
  RemoveIterationVectors();
}

void BM_MHCompleteEvolutionCaseC(benchmark::State& state) {
  Scans c(60);
  bMonoDimer = bNonIdealSedimentation = false;
  SimSedcoeff = 50;
  SimDiffcoeff = 2e-8;
  bShutOffBackDiffusion = bTmpShutOffBackDiffusion = true;
  Compare(state, c, 50, 2e-8, MHCompleteEvolution, 2000);
  state.counters["error"] = c.Error("lamm/reference_scans.txt", "C");
  RunObject(c, 50, 2e-8, 2000);
  state.counters["object_error"] = c.Error("lamm/reference_scans.txt", "C");
  RemoveIterationVectors();
}

BENCHMARK(BM_MHMoDiEvolutionMonomerDimer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MHCompleteEvolutionCaseC)->Unit(benchmark::kMillisecond);

}  // namespace
