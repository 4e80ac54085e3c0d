// A Marquardt-Levenberg fit under the species model: 3 velocity experiments (40000, 50000 and
// 60000 rpm, 40 scans 300 s apart, data every 0.003 cm from 6.0 to 7.2 cm) of two species
// (4 S, 7e-7 cm²/s and 8 S, 5e-7 cm²/s, signals 0.3 and 0.5) made by the model itself; s, D, the
// fraction of species 2 and each experiment's total signal float (8 parameters) and start 10 %
// off. Counters: model evaluations, coefficient passes (n + 1 evaluations each), fit steps, time
// per evaluation and the share of wall time spent outside the evaluations (optimiser overhead).
//
// Arguments: workers (0: threads off; -1: one per core), and whether the solver optimises its
// grid for each s (the default setting, which makes the fit jump between nearby s).
// Targets: at most 20 coefficient passes; overhead under 5 %; all cores at least 1.5 x serial.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "fit/fit_problem.h"
#include "timed_problem.h"
#include "fit/model_problem.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "shell/state.h"

namespace {

constexpr int kScans = 40, kRadii = 401;
constexpr float kRpm[] = {40000, 50000, 60000};

void MakeVelocityExperiment(int slot, float rpm) {
  auto* x = new CExperiment();
  ppAllExperiments[slot] = x;
  x->iExperimentNumber = slot;
  x->bIsActive = true;
  x->ExperimentType = SEDVELOCITY;
  x->DataType = ABSORBANCE;
  x->fAverageTemperature = 20;
  x->Meniscus = 6.0f;
  x->Bottom = 7.2f;
  x->MAXMENISCUS = 6.01f;
  x->MINBOTTOM = 7.19f;
  experiment_storage::AllocateSetTables(*x, kScans);
  for (int f = 1; f <= kScans; ++f) {
    XLAPARAMETER& h = x->pAllParams[f];
    h.ElapsedSeconds = h.RealTime = 300.0 * f;
    h.Omega = rpm;
    h.Temperature = 20;
    x->NDAT[f] = kRadii;
    x->ppRData[f] = vector(1, kRadii);
    x->ppAData[f] = vector(1, kRadii);
    for (int j = 1; j <= kRadii; ++j) {
      x->ppRData[f][j] = 6.0f + 0.003f * float(j - 1);
      x->ppAData[f][j] = 0;
    }
    experiment_storage::FinishSetRows(*x, f, false);
  }
  x->bIsLoaded = true;
  x->MakeCommonData();
  x->pLocalConcentrations = vector(1, 4);
  x->ppMultiLocalConcentrations = matrix(1, kScans, 1, 8);
  for (int c = 1; c <= 4; ++c) x->pLocalConcentrations[c] = 0;
  x->FitLeftLim = 6.05f;
  x->FitRightLim = 7.15f;
  x->SetFitLeftLimIndices();
  x->SetFitRightLimIndices();
}

void SetParameters(float factor) {
  pfSed[1] = 4 * factor;
  pfSed[2] = 8 / factor;
  pfDiffCoeff[1] = 7 / factor;
  pfDiffCoeff[2] = 5 * factor;
  pfConcentration[2] = 0.625f / factor;
  for (int slot = 1; slot <= 3; ++slot)
    ppAllExperiments[slot]->pLocalConcentrations[1] = 0.8f * factor;
}

void MakeSet() {
  RemoveAllData();
  AllocateExperimentArray();
  TheGlobalModelState().bSpeciesMassBalance = true;
  bRampOmega = false;
  bFitMandS = false;
  bAutoVaryConc = false;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c)
    piComponentExist[c] = piVarySed[c] = piVaryDiffCoeff[c] = piVaryConc[c] = 0;
  piComponentExist[1] = piComponentExist[2] = 1;
  piVarySed[1] = piVarySed[2] = piVaryDiffCoeff[1] = piVaryDiffCoeff[2] = 1;
  piVaryConc[1] = piVaryConc[2] = 1;
  for (int slot = 1; slot <= 3; ++slot) MakeVelocityExperiment(slot, kRpm[slot - 1]);
  CheckXpTypes();
  SetParameters(1);
  bWITHMULTITHREAD = false;
  RunAllActiveExperiments(nullptr, true);
  for (int slot = 1; slot <= 3; ++slot) {
    CExperiment* x = ppAllExperiments[slot];
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= kRadii; ++j) x->ppAData[f][j] = x->ppAFit[f][j];
    x->MakeCommonData();
  }
}

using bench_support::TimedProblem;

void BM_MarquardtLevenbergVelocityFit(benchmark::State& state) {
  const int workers = int(state.range(0));
  MakeSet();
  bOptimizeClaverieGrid = state.range(1) != 0;
  bWITHMULTITHREAD = workers != 0;
  iNUMBEROFLAMMTHREADS =
      workers < 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : std::max(workers, 1);
  bMarquardLevenbergMin = true;
  bSimAnnealMin = false;
  bOptiTmpSave = false;
  TimedProblem problem(TheModelFitProblem());
  ScopedFitProblem scoped(problem);
  const int n = problem.Count();
  double wall = 0;
  long steps = 0;
  for (auto _ : state) {
    SetParameters(1.1f);
    const auto t0 = std::chrono::steady_clock::now();
    Optimize(nullptr);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    steps += nsimpl;
  }
  const double fits = double(state.iterations());
  state.counters["parameters"] = n;
  state.counters["evaluations"] = double(problem.evaluations) / fits;
  state.counters["passes"] = double(problem.evaluations) / fits / (n + 1);
  state.counters["steps"] = double(steps) / fits;
  state.counters["ms_per_eval"] = 1e3 * problem.seconds / double(problem.evaluations);
  state.counters["overhead_pct"] = 100 * (wall - problem.seconds) / wall;
  state.counters["s1_err_pct"] = 100 * (pfSed[1] / 4 - 1);
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  RemoveAllData();
  bWITHMULTITHREAD = false;
  bOptimizeClaverieGrid = true;
}
BENCHMARK(BM_MarquardtLevenbergVelocityFit)
    ->Args({0, 0})
    ->Args({-1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
