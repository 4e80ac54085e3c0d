// One run of a global-state evolution for the benchmarks: a cell from 6.0 to 7.2 cm loaded with 1
// on `grid` nodes, no rotor ramp, scans every `interval` s into experiment x; the scans of such
// a run (21 radii every 0.06 cm) with their error against a reference fixture; thread CPU time.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "numeric/nrutil.h"

inline void RunGlobalEvolution(CExperiment& x, void (*evolution)(), int grid, bool moving,
                               float omega, double interval) {
  nGridSize = grid;
  bClaverieCN = !moving;
  bMovingGrid = moving;
  if (moving) bAutoGridSed = true;
  SimMeniscus = 6.0f;
  SimBottom = 7.2f;
  SimFitLeftLim = 6.0f;
  SimFitRightLim = 7.2f;
  RemoveIterationVectors();
  InitializeIterationVectors();
  for (int k = 1; k <= grid; ++k) Free[k] = 1;
  bAutoVaryConc = false;
  bSimulationOutput = false;
  SimOmega = omega;
  bAccelerating = false;
  SetStepControls();
  running = 1;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  nextcurve = 1;
  nextcurvetime = timert = interval;
  timeron = 1;
  dt = userdefdt;
  pSimExperiment = &x;
  evolution();
  pSimExperiment = nullptr;
}

// A velocity experiment of kScans scans every `interval` s at `rpm` in the cell of
// RunGlobalEvolution, kRadii radii every 0.06 cm from the meniscus, signals 0.
struct GlobalScans {
  static constexpr int kScans = 40, kRadii = 21;
  GlobalScans(double interval, float rpm) : interval(interval), rpm(rpm) {
    experiment_storage::AllocateSetTables(x, kScans);
    x.ExperimentType = SEDVELOCITY;
    x.DataType = INTERFERENCE;
    x.Meniscus = 6.0f;
    x.Bottom = 7.2f;
    for (int f = 1; f <= kScans; ++f) {
      XLAPARAMETER& h = x.pAllParams[f];
      h.ElapsedSeconds = h.RealTime = h.OmSquareTime = interval * f;
      h.Omega = rpm;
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
  // The global-state evolution on `grid` nodes into these scans.
  void Run(void (*evolution)(), int grid, bool moving) {
    Clear();
    RunGlobalEvolution(x, evolution, grid, moving, rpm, interval);
  }
  // Largest difference from the fixture's lines "tag scan radius value" for r <= 7.15 cm (the
  // fixture named relative to the fixture folder); NaN without the file.
  double Error(const std::string& fixture, const std::string& tag) const {
    FILE* in = std::fopen((std::string(VELCARO_FIXTURE_DIR) + "/" + fixture).c_str(), "r");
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
  float rpm;
  CExperiment x;
};

// CPU seconds of the calling thread (the machine may be shared: wall times say little).
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// One ideal run of the Lamm solver object (s in S, D in cm²/s) into the scans of c on `grid`
// nodes (its size rule held to them), on the moving or the Claverie grid; CPU seconds.
inline double RunSolverObject(GlobalScans& c, double s, double D, int grid, bool moving) {
  c.Clear();
  const double start = ThreadSeconds();
  auto L = std::make_unique<CLammIdeal>();
  L->CLSetGlobalModelNonIAIdeal();
  L->CLSetSimParams(s, D, 6.0, 7.2, 1, 6.0f, 7.2f);
  L->CLSetOutputParameters(nullptr, nullptr, c.x.pAllParams, c.x.ppAFit, c.x.ppRData[1],
                           GlobalScans::kRadii, nullptr, nullptr, false, nullptr,
                           GlobalScans::kScans, 1, true, true, false, 0, false, 0, false);
  LammSettings lamm;
  lamm.CLnGridSizeLowerLimit = lamm.CLnGridSizeUpperLimit = grid;
  lamm.CLbRampOmega = false;
  lamm.CLbAutoSimMethod = false;
  lamm.CLbMovingGrid = moving;
  lamm.CLbClaverieCN = !moving;
  L->CLSetLammDiscParams(lamm, 1.0f);
  L->CLCalculateFF0(20, 0.73, 0.99823, 1);
  L->CLRunSedimentation();
  return ThreadSeconds() - start;
}
