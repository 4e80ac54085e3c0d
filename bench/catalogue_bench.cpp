// Gather and scatter of the fit parameter catalogue for A + B <-> AB with 30 active two-file
// equilibrium experiments, everything floating (constant, masses, incompetent fractions, per-file
// concentrations of A and B, meniscus, bottom and extinction coefficients: 245 slots). Targets: a
// scatter under 20 us without constraints and under 100 us with 10 constraints (none hit, or all
// hit so that the constrained vector is scattered once more).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "fit/constraint_store.h"
#include "fit/parameter_catalogue.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kExperiments = 30;

void MakeState() {
  if (ppAllExperiments) return;
  iMaxExp = kExperiments;
  AllocateExperimentArray();
  for (int e = 1; e <= kExperiments; ++e) {
    auto* x = new CExperiment;
    x->iExperimentNumber = e;
    x->bIsActive = true;
    x->ExperimentType = SEDEQUILIBRIUM;
    x->DataType = ABSORBANCE;
    x->NFILES = 2;
    experiment_loading::MakeLocalConcentrationTables(*x, false);
    x->pLocalConcentrations = vector(1, 4);
    x->Meniscus = 6.0f;
    x->Bottom = 7.2f;
    x->FitLeftLim = 6.05f;
    x->FitRightLim = 7.1f;
    x->MINMENISCUS = 5.9f;
    x->MAXMENISCUS = 6.04f;
    x->MINBOTTOM = 7.15f;
    x->MAXBOTTOM = 7.3f;
    x->blocalVaryMeniscus = x->blocalVaryBottom = true;
    x->bVaryExtinctionCoeffA = x->bVaryExtinctionCoeffB = true;
    ppAllExperiments[e] = x;
  }
  CheckXpTypes();
  bSpeciesAnalysis = false;
  bHetABC = true;
  VarylogHetKa = VaryMassA = VaryMassB = VaryIncompetentFractA = VaryIncompetentFractB = 1;
  VaryCtotHetA = VaryCtotHetB = 1;
}

std::vector<float> Gathered() {
  std::vector<float> v(static_cast<size_t>(SimValuesToOptiPars(0, nullptr)) + 1);
  SimValuesToOptiPars(static_cast<int>(v.size()) - 1, v.data());
  return v;
}

// Ten constraints on the first ten slots; with hit, every one of them is at its bound.
void Constrain(int constraints, bool hit) {
  ClearConstraintStore();
  if (constraints == 0) return;
  std::vector<ConstraintEntry> entries;
  const std::vector<float> v = Gathered();
  ForEachSlotName([&](int k, const char* name) {
    if (k > constraints) return;
    const float x = v[static_cast<size_t>(k)];
    entries.push_back({name, hit ? x * 1.5f + 1 : x * 0.5f - 1, x * 2 + 1, 0});
  });
  ReplaceConstraintStore(entries, nullptr);
  bFitWithConstraints = true;
}

void BM_Gather(benchmark::State& state) {
  MakeState();
  std::vector<float> v = Gathered();
  for (auto _ : state) {
    SimValuesToOptiPars(static_cast<int>(v.size()) - 1, v.data());
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["slots"] = static_cast<double>(v.size() - 1);
}
BENCHMARK(BM_Gather)->Unit(benchmark::kMicrosecond);

void BM_Scatter(benchmark::State& state) {
  MakeState();
  Constrain(static_cast<int>(state.range(0)), state.range(1) != 0);
  const std::vector<float> start = Gathered();
  std::vector<float> v = start;
  for (auto _ : state) {
    OptiParsToSimValues(v.data());
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["slots"] = static_cast<double>(start.size() - 1);
  state.counters["bounds_hit"] = bConstraintsActive ? 1 : 0;
  ClearConstraintStore();
}
BENCHMARK(BM_Scatter)
    ->ArgNames({"constraints", "hit"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
