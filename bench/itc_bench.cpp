// Cost of a titration heat calculator during a fit: the simple model A + B <-> AB and the
// largest three-component model on three 30-injection titrations, beside the same speciation
// calls alone (two states per injection and the syringe). The calculator's own work
// (concentrations, directions, heats, key poll) should add at most 20 % to the solver calls.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "experiment/text_sizes.h"
#include "itc/heat_calculators.h"
#include "itc/heat_skeleton.h"
#include "itc/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

constexpr int kInjections = 30;

// Three titrations: B into A, A into B, and A with B titrated into C (two-site syringe).
void MakeTitrations(std::array<CExperiment, 3>& xs) {
  for (int k = 0; k < 3; ++k) {
    CExperiment& x = xs[static_cast<size_t>(k)];
    x.ExperimentType = ITC;
    experiment_storage::AllocateSetTables(x, 1);
    x.NDAT[1] = kInjections;
    x.ppRData[1] = vector(1, kInjections);
    x.ppAData[1] = vector(1, kInjections);
    experiment_storage::FinishSetRows(x, 1, false);
    x.ITCinjvol = vector(1, kInjections);
    for (int i = 1; i <= kInjections; ++i) {
      x.ITCinjvol[i] = i == 1 ? 2.0f : 10.0f;
      x.ppRData[1][i] = 0.1f * static_cast<float>(i);
    }
    x.ITCcellvolume = 1400;
    x.ITCInicellconc = 10.0f + 5.0f * static_cast<float>(k);
    x.ITCsyringconc = 150;
    x.bITCTitrateBintoA = k == 0;
    x.bITCTitrateAintoB = k == 1;
    x.bITCTitrateABintoC = k == 2;
    x.ITCTripleIniBtoARatio = 1.5f;
  }
}

void SetParameters() {
  logHetKa = 6.5f;
  logHetKBC = 5.5f;
  logHetKab2Kab = -0.3f;
  logCoopAB12 = 0.2f;
  logHetAB1Ccoop = 0.3f;
}

void BM_Calculator(benchmark::State& state, ITCCalculator calculator) {
  SetParameters();
  std::array<CExperiment, 3> xs;
  MakeTitrations(xs);
  for (auto _ : state) {
    for (CExperiment& x : xs) calculator(&x);
    benchmark::DoNotOptimize(xs[2].ppAFit[1][kInjections]);
  }
  state.SetItemsProcessed(state.iterations() * 3 * kInjections);
}

// The totals every state of the three titrations is solved for, as the calculator makes them.
std::vector<std::array<double, 3>> StatesOf(const itc::HeatModel& m) {
  SetParameters();
  std::array<CExperiment, 3> xs;
  MakeTitrations(xs);
  std::vector<std::array<double, 3>> states;
  for (CExperiment& x : xs) {
    itc::RunCalculator(&x, m);
    states.push_back({0, 0, 0});  // the syringe: stands for its one call
    for (int i = 1; i <= kInjections; ++i) {
      states.push_back({preinjAvec[i], preinjBvec[i], preinjCvec[i]});
      states.push_back({aftinjAvec[i], aftinjBvec[i], aftinjCvec[i]});
    }
  }
  return states;
}

void BM_SolverAlone(benchmark::State& state, const char* name) {
  const itc::HeatModel& m = itc::HeatModelNamed(name);
  const std::vector<std::array<double, 3>> states = StatesOf(m);
  const itc::HeatConstants k = itc::ConstantsOf(m);
  const itc::SpeciesValues mass{};
  itc::SpeciesValues c{}, F{};
  bMCForIsotherm = true;
  for (auto _ : state) {
    for (const std::array<double, 3>& t : states) {
      const hetero::SolveInput in{NOCENTERPIECE, t, k.K.data(), k.logK.data(), mass.data(),
                                  {0.0, 0.0, 0.0}, 0.0, 0.0, 0.0, 0.0};
      m.model->solve(DefaultMassActionContext(), in, c.data(), F.data());
    }
    benchmark::DoNotOptimize(c[0]);
  }
  bMCForIsotherm = false;
  state.SetItemsProcessed(state.iterations() * 3 * kInjections);
}

BENCHMARK_CAPTURE(BM_Calculator, ITCCalcABC, ITCCalcABC);
BENCHMARK_CAPTURE(BM_SolverAlone, ITCCalcABC, "ITCCalcABC");
BENCHMARK_CAPTURE(BM_Calculator, ITCCalcHetABBCCTriple, ITCCalcHetABBCCTriple);
BENCHMARK_CAPTURE(BM_SolverAlone, ITCCalcHetABBCCTriple, "ITCCalcHetABBCCTriple");

}  // namespace
