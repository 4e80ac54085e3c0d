// The global-state Claverie evolution with concentration-dependent coefficients (monomer-dimer
// and one non-ideal species) against one ideal Claverie solution of the Lamm solver object on
// the same grid and scans: case A (50000 rpm, 6.0 to 7.2 cm, 40 scans every 300 s), 1000 nodes.
// The counter `error` is the largest difference from the offline reference scans for r up to
// 7.15 cm (units of the loading); `steps` and `halvings` (negative-value events, each of which
// halves the step controls) tell the length of the run; `vs_ideal` is the median time relative
// to the median of ideal runs interleaved with the timed ones, both in CPU time of the thread
// (a shared machine's waits for a core stay out of the ratio).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "global_run.h"
#include "globalsolver/modi_evolution.h"

namespace {

constexpr int kGrid = 1000;

// Case A's scans (50000 rpm, every 300 s).
struct CaseA : GlobalScans {
  CaseA() : GlobalScans(300, 50000) {}
  // Largest difference from the reference scans of `tag`.
  double Error(const std::string& tag) const {
    if (tag == "MD") return GlobalScans::Error("lamm/concentration_dependent_scans.txt", tag);
    if (tag == "NH") return GlobalScans::Error("globalsolver/nonideal_scans.txt", tag);
    return GlobalScans::Error("lamm/reference_scans.txt", tag);
  }
};

// One ideal Claverie run of case A by the solver object on kGrid nodes; CPU seconds.
double RunIdeal(CaseA& c) { return RunSolverObject(c, 5, 6e-7, kGrid, false); }

void MonomerDimerModel() {
  bMonoDimer = true;
  bNonIdealSedimentation = false;
  SimSedCoeffMo = 4;
  SimSedCoeffDi = 6;
  SimDiffcoeffMo = 7e-7f;
  SimDiffcoeffDi = 5.5e-7f;
  logKaMoDi = 0.3f;
  SimExtinctionCoeffMono = 2;
}

void NonIdealModel() {
  bMonoDimer = false;
  bNonIdealSedimentation = true;
  SimSedCoeffMo = 5;
  SimDiffcoeffMo = 6e-7f;
  kcdeps = -1.5f;
  kcdepd = -2;
  bRepulsiveCdep = true;
}

// Each timed run is followed by an untimed ideal run, so that both see the same load; the
// ratio is that of the medians.
void Evolution(benchmark::State& state, void (*model)(), const char* tag) {
  CaseA c;
  RunIdeal(c);
  state.counters["ideal_error"] = c.Error("A");
  model();
  std::vector<double> global, ideal;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    c.Run(MoDiEvolution, kGrid, false);
    global.push_back(ThreadSeconds() - start);
    state.PauseTiming();
    CaseA i;
    ideal.push_back(RunIdeal(i));
    state.ResumeTiming();
  }
  state.counters["error"] = c.Error(tag);
  state.counters["steps"] = NumberOfIterations;
  state.counters["halvings"] = iDecreaseStepSize;
  const double m = Median(ideal);
  state.counters["vs_ideal"] = m > 0 ? Median(global) / m : 0;
  RemoveIterationVectors();
}

void BM_MoDiEvolutionMonomerDimer(benchmark::State& state) {
  Evolution(state, MonomerDimerModel, "MD");
}
void BM_MoDiEvolutionNonIdeal(benchmark::State& state) { Evolution(state, NonIdealModel, "NH"); }
void BM_IdealClaverieCaseA(benchmark::State& state) {
  CaseA c;
  for (auto _ : state) RunIdeal(c);
  state.counters["error"] = c.Error("A");
}

BENCHMARK(BM_MoDiEvolutionMonomerDimer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoDiEvolutionNonIdeal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdealClaverieCaseA)->Unit(benchmark::kMillisecond);

}  // namespace
