// Cost of one evaluation of an equilibrium profile: a multi-speed experiment of three speeds ×
// three scans × 300 radii in a double-sector cell. Per model: the profile from the scans' own
// concentrations, which is everything but the speciation (conserved:0; targets A + B ≤ 0.1 ms,
// 12 species ≤ 0.5 ms, isodesmic ≤ 1 ms), and the whole profile with mass conservation
// (conserved:1), whose counter speciation_us is its excess over the first: the speciation.
#include <benchmark/benchmark.h>

#include <chrono>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "evaluation/state.h"
#include "massaction/sedeq_profiles.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr float kRpm[] = {10000, 15000, 20000};
constexpr int kScans = 9, kRadii = 300;
constexpr float kMeniscus = 6.8f, kBottom = 7.2f;

// The experiment of every benchmark; totals 1e-6 (A), 1.5e-6 (B), 0.8e-6 (C) M.
CExperiment* MakeExperiment() {
  using namespace experiment_storage;
  auto* x = new CExperiment;
  x->ExperimentType = MULTISEDEQ;
  x->DataType = ABSORBANCE;
  x->NFILES = kScans;
  x->NDAT = ivector(1, kScans);
  x->CTIMEORDER = ivector(1, kScans);
  x->pAllParams = new XLAPARAMETER[kScans + 1];
  x->ppRData = NewTable<float>(kScans);
  x->ppAFit = NewTable<float>(kScans);
  x->ppMultiLocalConcentrations = matrix(1, kScans, 1, 8);
  x->pLocalConcentrations = vector(1, 4);
  x->pLocalConcentrations[1] = 1e-6f;
  x->pLocalConcentrations[2] = 1.5e-6f;
  x->pLocalConcentrations[3] = 0.8e-6f;
  for (int s = 1; s <= kScans; ++s) {
    x->CTIMEORDER[s] = s;
    x->pAllParams[s].Omega = kRpm[(s - 1) / 3];
    x->pAllParams[s].Temperature = 20;
    x->NDAT[s] = kRadii;
    x->ppRData[s] = vector(1, kRadii);
    x->ppAFit[s] = vector(1, kRadii);
    for (int i = 1; i <= kRadii; ++i) {
      x->ppRData[s][i] = kMeniscus + (kBottom - kMeniscus) * (i - 1) / (kRadii - 1);
      x->ppAFit[s][i] = 0;
    }
    for (int j = 1; j <= 8; ++j) x->ppMultiLocalConcentrations[s][j] = 0.5e-6f;
  }
  x->Centerpiece = DOUBLESECTOR;
  return x;
}

void Prepare() {
  SimMeniscus = kMeniscus;
  SimBottom = kBottom;
  bAutoVaryConc = false;
  AssocMassA = 30000;
  AssocMassB = 18000;
  AssocMassC = 11000;
  logHetKa = 6.3f;
  logHetKBC = 5.8f;
  IsodeFirstStepN = 2;
  IsodeAddN = 1;
  logIsodeKStep1 = 6;
  logIsodeKStep2 = 0;
  Vary148SecondStepDiff = 1;
  logKaMoTe148 = 6;
  logKaMoOct148 = 5.5f;
}

CExperiment* MakeModelExperiment(float isodesmicMonomer) {
  CExperiment* x = MakeExperiment();
  if (isodesmicMonomer > 0) {
    for (int s = 1; s <= kScans; ++s) x->ppMultiLocalConcentrations[s][1] = isodesmicMonomer;
    x->pLocalConcentrations[1] = 1e-5f;
  }
  return x;
}

// Mean seconds of one profile evaluation, timed apart.
double MeanSeconds(void (*profile)(CExperiment*), CExperiment* x, int repeats) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) profile(x);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeats;
}

void RunProfile(benchmark::State& state, void (*profile)(CExperiment*), float isodesmicMonomer = 0) {
  Prepare();
  const bool conserve = state.range(0) != 0;
  CExperiment* x = MakeModelExperiment(isodesmicMonomer);
  double local = 0;
  if (conserve) {
    bSedEqMassConservation = false;
    local = MeanSeconds(profile, x, 200);
  }
  bSedEqMassConservation = conserve;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    profile(x);
    benchmark::DoNotOptimize(x->ppAFit[kScans][kRadii]);
  }
  if (conserve && state.iterations() > 0) {
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
    state.counters["speciation_us"] = (total - local) * 1e6;
  }
  delete x;
}

void BM_SingleSpecies(benchmark::State& state) {
  Prepare();
  CExperiment* x = MakeExperiment();
  for (auto _ : state) SedEqCalculate(x, 8000, 0.5);
  delete x;
}
BENCHMARK(BM_SingleSpecies)->Unit(benchmark::kMicrosecond);

void BM_ABC(benchmark::State& state) { RunProfile(state, SedEqCalculateABC); }
BENCHMARK(BM_ABC)->ArgName("conserved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_HetABBCCTriple(benchmark::State& state) {
  RunProfile(state, SedEqCalculateHetABBCCTriple);
}
BENCHMARK(BM_HetABBCCTriple)->ArgName("conserved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HomoAssocMoDiTe(benchmark::State& state) {
  RunProfile(state, SedEqCalculateHomoAssocMoDiTe);
}
BENCHMARK(BM_HomoAssocMoDiTe)->ArgName("conserved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Isodesmic(benchmark::State& state) {
  // Without mass conservation K·c1 = 0.95 at the bottom; with it a loading of 1e-5 M brings the
  // bottom close to the limit at the highest speed.
  RunProfile(state, SedEqCalculate2StepIsodesmic, 0.95e-6f);
}
BENCHMARK(BM_Isodesmic)->ArgName("conserved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
