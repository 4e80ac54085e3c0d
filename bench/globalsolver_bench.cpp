// The global-state Claverie evolution with concentration-dependent coefficients (monomer-dimer
// and one non-ideal species) against one ideal Claverie solution of the Lamm solver object on
// the same grid and scans: case A (50000 rpm, 6.0 to 7.2 cm, 40 scans every 300 s), 1000 nodes.
// The counter `error` is the largest difference from the offline reference scans for r up to
// 7.15 cm (units of the loading); `vs_ideal` is the median time relative to the median of ideal
// runs interleaved with the timed ones, both in CPU time of the thread (a shared machine's
// waits for a core stay out of the ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "global_run.h"
#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kGrid = 1000, kScans = 40, kRadii = 21;

// Case A's scans at 21 radii (every 0.06 cm).
struct CaseA {
  CaseA() {
    experiment_storage::AllocateSetTables(x, kScans);
    x.ExperimentType = SEDVELOCITY;
    x.DataType = INTERFERENCE;
    x.Meniscus = 6.0f;
    x.Bottom = 7.2f;
    for (int f = 1; f <= kScans; ++f) {
      XLAPARAMETER& h = x.pAllParams[f];
      h.ElapsedSeconds = h.RealTime = h.OmSquareTime = 300.0 * f;
      h.Omega = 50000;
      h.Temperature = 20;
      x.NDAT[f] = kRadii;
      x.ppRData[f] = vector(1, kRadii);
      x.ppAData[f] = vector(1, kRadii);
      for (int j = 1; j <= kRadii; ++j) {
        x.ppRData[f][j] = float(6.0 + 0.06 * (j - 1));
        x.ppAData[f][j] = 0;
      }
      experiment_storage::FinishSetRows(x, f, false);
    }
  }
  void Clear() {
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= kRadii; ++j) x.ppAFit[f][j] = 0;
  }
  // Largest difference from the reference lines "tag scan radius value" for r <= 7.15 cm.
  double Error(const char* tag) const {
    FILE* in = std::fopen(path(tag).c_str(), "r");
    if (!in) return NAN;
    char line[200], name[8];
    int scan;
    double r, v, e = 0;
    while (std::fgets(line, sizeof line, in))
      if (line[0] != '#' && std::sscanf(line, " %7s %d %lf %lf", name, &scan, &r, &v) == 4 &&
          std::string(name) == tag && r <= 7.15 + 1e-9 && scan >= 1 && scan <= kScans) {
        const int j = int(std::lround((r - 6.0) / 0.06)) + 1;
        e = std::max(e, std::fabs(x.ppAFit[scan][j] - v));
      }
    std::fclose(in);
    return e;
  }
  static std::string path(const std::string& tag) {
    const std::string dir = VELCARO_FIXTURE_DIR;
    if (tag == "MD") return dir + "/lamm/concentration_dependent_scans.txt";
    if (tag == "NH") return dir + "/globalsolver/nonideal_scans.txt";
    return dir + "/lamm/reference_scans.txt";
  }
  CExperiment x;
};

void RunGlobal(CaseA& c) {
  c.Clear();
  RunGlobalEvolution(c.x, MoDiEvolution, kGrid, false, 50000, 300);
}

// CPU seconds of the calling thread.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// One ideal Claverie run of case A by the solver object on kGrid nodes; CPU seconds.
double RunIdeal(CaseA& c) {
  c.Clear();
  const double start = ThreadSeconds();
  auto L = std::make_unique<CLammIdeal>();
  L->CLSetGlobalModelNonIAIdeal();
  L->CLSetSimParams(5, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  L->CLSetOutputParameters(nullptr, nullptr, c.x.pAllParams, c.x.ppAFit, c.x.ppRData[1], kRadii,
                           nullptr, nullptr, false, nullptr, kScans, 1, true, true, false, 0,
                           false, 0, false);
  L->CLSetLammDiscParams(kGrid, kGrid, 5, false, 1e-4, true, true, true, 1.0f, false, false, 0,
                         1e-6, 1, true, false, false, 1, 0.1, 0.3, 1, 1000, 0, false, true, 1e-4f,
                         1e-6, true, 1, 2, 5, 60);
  L->CLCalculateFF0(20, 0.73, 0.99823, 1);
  L->CLRunSedimentation();
  return ThreadSeconds() - start;
}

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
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
    RunGlobal(c);
    global.push_back(ThreadSeconds() - start);
    state.PauseTiming();
    CaseA i;
    ideal.push_back(RunIdeal(i));
    state.ResumeTiming();
  }
  state.counters["error"] = c.Error(tag);
  state.counters["steps"] = NumberOfIterations;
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
