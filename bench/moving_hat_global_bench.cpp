// The global-state moving-hat evolutions against the Lamm solver object's moving hat on the
// same grid size and scans (window thread only, one run at a time):
// - MHMoDiEvolution, monomer-dimer with a sharp boundary (s 20/30 S, D 5e-7/4e-7 cm²/s,
//   30000 rpm, 6.0 to 7.2 cm, 40 scans every 150 s), 1000 nodes, against one ideal moving-hat
//   run of the solver object (25 S, 5e-7 cm²/s); target: at most 3 times its time.
// - MHCompleteEvolution on case C (50 S, 2e-8 cm²/s, 30000 rpm, a scan every 60 s), 2000 nodes,
//   the bottom letting material leave in both (as the solver object's back-diffusion test
//   decides for case C), against the solver object's moving hat; target: at most 1.2 times.
// The counter `error` is the largest difference from the offline reference scans for r up to
// 7.15 cm (units of the loading); `vs_object` is the thread CPU time relative to the solver
// object's run (medians over runs taken in turn in the same process).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "global_run.h"
#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "globalsolver/mh_modi_evolution.h"
#include "globalsolver/mh_single_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kScans = 40, kRadii = 21;

struct Scans {
  explicit Scans(double interval) : interval(interval) {
    experiment_storage::AllocateSetTables(x, kScans);
    x.ExperimentType = SEDVELOCITY;
    x.DataType = INTERFERENCE;
    x.Meniscus = 6.0f;
    x.Bottom = 7.2f;
    for (int f = 1; f <= kScans; ++f) {
      XLAPARAMETER& h = x.pAllParams[f];
      h.ElapsedSeconds = h.RealTime = h.OmSquareTime = interval * f;
      h.Omega = 30000;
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
  double Error(const std::string& file, const std::string& tag) const {
    FILE* in = std::fopen((std::string(VELCARO_FIXTURE_DIR) + "/" + file).c_str(), "r");
    if (!in) return NAN;
    char line[200], name[8];
    int scan;
    double r, v, e = 0;
    while (std::fgets(line, sizeof line, in))
      if (line[0] != '#' && std::sscanf(line, " %7s %d %lf %lf", name, &scan, &r, &v) == 4 &&
          tag == name && r <= 7.15 + 1e-9 && scan >= 1 && scan <= kScans) {
        const int j = int(std::lround((r - 6.0) / 0.06)) + 1;
        e = std::max(e, std::fabs(x.ppAFit[scan][j] - v));
      }
    std::fclose(in);
    return e;
  }
  double interval;
  CExperiment x;
};

// CPU seconds of the calling thread (the machine may be shared: wall times say little).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The solver object's moving hat on `grid` nodes (its size rule held to them); CPU seconds.
double RunObject(Scans& c, double s, double D, int grid) {
  c.Clear();
  const double start = ThreadSeconds();
  auto L = std::make_unique<CLammIdeal>();
  L->CLSetGlobalModelNonIAIdeal();
  L->CLSetSimParams(s, D, 6.0, 7.2, 1, 6.0f, 7.2f);
  L->CLSetOutputParameters(nullptr, nullptr, c.x.pAllParams, c.x.ppAFit, c.x.ppRData[1], kRadii,
                           nullptr, nullptr, false, nullptr, kScans, 1, true, true, false, 0,
                           false, 0, false);
  L->CLSetLammDiscParams(grid, grid, 5, false, 1e-4, true, true, true, 1.0f, false, false, 0,
                         1e-6, 1, true, false, false, 1, 0.1, 0.3, 1, 1000, 0, true, false, 1e-4f,
                         1e-6, true, 1, 2, 5, 60);
  L->CLCalculateFF0(20, 0.73, 0.99823, 1);
  L->CLRunSedimentation();
  return ThreadSeconds() - start;
}

void RunGlobal(Scans& c, void (*evolution)(), int grid) {
  c.Clear();
  RunGlobalEvolution(c.x, evolution, grid, true, 30000, c.interval);
}

// Each timed global run is followed by an untimed run of the solver object, so that both see
// the same load; the ratio is that of the medians of their thread CPU times.
void Compare(benchmark::State& state, Scans& c, double s, double D, void (*evolution)(),
             int grid) {
  std::vector<double> global, object;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    RunGlobal(c, evolution, grid);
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
  SimDiffcoeffMo = 5e-7f;
  SimDiffcoeffDi = 4e-7f;
  logKaMoDi = 0.3f;
  SimExtinctionCoeffMono = 2;
  bShutOffBackDiffusion = bTmpShutOffBackDiffusion = false;
  Compare(state, c, 25, 5e-7, MHMoDiEvolution, 1000);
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
