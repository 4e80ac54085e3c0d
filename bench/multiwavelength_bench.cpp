// The multi-wavelength model on a two-wavelength set: two velocity experiments (meniscus 6.0 cm,
// bottom 7.2 cm, 50000 rpm, 50 scans every 400 s, 377 radii from 6.02 cm every 0.003 cm) with
// the data of 0.4 of 3 S (chromophore 1) and 0.6 of 7 S (chromophore 2), chromophore rows
// (1.0, 0.3) and (0.2, 0.8), path 1.2 cm, noise 0.005; model: the two discrete species and
// segment 1 of 100 points from 1 to 10 S with two components (102 species, 202 unknowns).
//
// Steps with the worker threads off and on: the local preparation (all species by the list
// route), the global assembly with the first solve, the regularised and constrained solve
// (non-negative solves counted), and an unchanged second run (Lamm solutions counted).
// Targets on 8 cores: the list route at least 0.75 × min(cores, 102) times faster with threads;
// assembly plus first solve at most 0.5 × the Lamm time of the set; the unchanged second run
// computes no Lamm solution.
//
// The fluorescence set (registered last; it switches the model): a third experiment of the same
// layout and sample, fluorophore 1 constant and fluorophore 2 approaching 0.3 at 2 /hour,
// discrete 3 S carrying fluorophore 1 and 7 S carrying fluorophore 2, segment 1 of 50 points
// from 1 to 10 S in two slots (slot c = fluorophore c): 52 short species, 102 unknowns. Steps:
// the Lamm solutions of both fluorophores (list route, threads off and on; solutions counted),
// and the signal assembly with the normal equations alone (every stoichiometry changed, no Lamm
// solution). Targets on 8 cores: list solves at least 0.75 × min(cores, 52) faster with threads;
// signals plus normal equations at most 0.5 × the Lamm time.
#include <benchmark/benchmark.h>

#include "dialogs/state.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/mcd_run.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/flo_local.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/mwl_local.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nnls.h"
#include "shell/state.h"
#include "velocity_experiment.h"

namespace {

constexpr int kScans = 50, kRadii = 377;

void Threads(bool on) { bench_support::UseThreads(on); }

// Experiment `slot` with the species model's signal of 3 S and 7 S at the given loadings.
void MakeExperiment(int slot, float load3, float load7) {
  CExperiment* x =
      bench_support::MakeVelocityExperiment(slot, bench_support::FineGridLayout(kScans, kRadii));
  for (int s = 1; s <= iMaxExp; ++s)
    if (ppAllExperiments[s]) ppAllExperiments[s]->bIsActive = s == slot;
  bench_support::TwoSpeciesModel(load3 + load7, load7 / (load3 + load7));
  bench_support::NoisyModelData(x, kScans, kRadii, unsigned(64 + slot));
}

void MakeCase() {
  static bool made = false;
  if (made) return;
  made = true;
  AllocateExperimentArray();
  bRampOmega = false;
  const double chromo[3][3] = {{0, 0, 0}, {0, 1.0, 0.3}, {0, 0.2, 0.8}};
  for (int w = 1; w <= 2; ++w)
    MakeExperiment(w, float(1.2 * chromo[1][w] * 0.4), float(1.2 * chromo[2][w] * 0.6));
  for (int s = 1; s <= 2; ++s) ppAllExperiments[s]->bIsActive = true;
  bNonInteract = false;
  bMultiWLContiDisc = true;
  gNMULTIWLVEL = 2;
  gNSETS = 1;
  for (int s = 1; s <= 2; ++s) {
    iLINKMWLSET[size_t(s)] = 1;
    iLINKMWLWL[size_t(s)] = s;
  }
  bNWLLINKSknown = true;
  nMultiWLParametersEntered = 2;
  for (int k = 1; k <= 2; ++k)
    for (int w = 1; w <= 2; ++w) MultiWLChromoExt[k][w] = float(chromo[k][w]);
  MCDSpecExistArray[1] = MCDSpecExistArray[2] = 1;
  MCDglobS[1] = 3;
  MCDglobS[2] = 7;
  MCDglobM[1] = CalculateS20andff0ToM(3, 1.2f);
  MCDglobM[2] = CalculateS20andff0ToM(7, 1.2f);
  MultiWLExtDisc[1][1] = 1;
  MultiWLExtDisc[2][2] = 1;
  nMCDspecies1 = 100;
  MCDsmin1 = 1;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = 1;
  MultiWLExtCont1[2][2] = 1;
  InitializeMultiWLPlot();
  MakeRealWLExt();
  MakeGlobalMCDLists();
  Threads(true);
  RunMultiWLContiDisc(nullptr);
}

CmwlXSet& Set() { return *ComputedMultiWLSet(1); }

void BM_MwlLocalPreparation(benchmark::State& state) {
  MakeCase();
  Threads(state.range(0) != 0);
  for (auto _ : state)
    for (int w = 1; w <= 2; ++w) {
      CExperiment* x = Set().ppmwlX[w];
      x->MCDNormalEquationsNeedRecalc = true;
      PrepareMultiWLContiDiscLocal(*x, nullptr);
    }
  state.counters["species"] = nMCDlist;
}
BENCHMARK(BM_MwlLocalPreparation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MwlAssemblyAndFirstSolve(benchmark::State& state) {
  MakeCase();
  CmwlXSet& set = Set();
  for (auto _ : state) {
    set.MakeGlobalMultiWLMatrix();
    benchmark::DoNotOptimize(set.MultiWLCholNNLS(set.ppMultiWLGlobMatrix, set.pMultiWLGlobInhomo));
  }
  state.counters["unknowns"] = CmwlXSet::nMultiWLlist;
}
BENCHMARK(BM_MwlAssemblyAndFirstSolve)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole set solve with Tikhonov at P = 0.9 and the total-concentration constraint at the
// true totals (the Lamm solutions cached); the non-negative solves per run are counted.
void BM_MwlRegularisedConstrainedSolve(benchmark::State& state) {
  MakeCase();
  Threads(state.range(0) != 0);
  MCDWithTikhReg = true;
  MCDWPval = 0.9f;
  bWithMultWLTotalConcReg = true;
  dMultiWLTotalConc1 = 0.4;
  dMultiWLTotalConc2 = 0.6;
  long solves = 0;
  MultiWLCholNNLSHook = [&solves](CmwlXSet& s, double** A, double* b) {
    ++solves;
    const int n = s.nMultiWLlistalloc;
    return CholNNLS(n, s.MultiWLNNLSpset, s.MultiWLpNormalEquationsSolution, s.MultiWLNNLSgradient, b,
                    A, s.MultiWLNNLStestb, s.TempppMultiWLGlobMatrix, s.MultiWLNNLStestsol,
                    s.MultiWLNNLScholsol, s.MultiWLNNLScholdiag, nullptr, nullptr);
  };
  long runs = 0;
  for (auto _ : state) {
    bWithMultWLTotalConcReg = true;
    Set().RunMultiWLXSet(nullptr);
    ++runs;
  }
  MultiWLCholNNLSHook = nullptr;
  MCDWithTikhReg = false;
  bWithMultWLTotalConcReg = false;
  state.counters["solves_per_run"] = runs > 0 ? double(solves) / double(runs) : 0;
}
BENCHMARK(BM_MwlRegularisedConstrainedSolve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MwlUnchangedSecondRun(benchmark::State& state) {
  MakeCase();
  Threads(true);
  long solutions = 0;
  MCDSpeciesSolvedHook = [&solutions](CExperiment&, int, bool) { ++solutions; };
  for (auto _ : state) RunMultiWLContiDisc(nullptr);
  MCDSpeciesSolvedHook = nullptr;
  state.counters["lamm_solutions"] = double(solutions);
}
BENCHMARK(BM_MwlUnchangedSecondRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The fluorescence set ----

constexpr int kFloSlot = 3;

CExperiment& FloCase() {
  MakeCase();
  static bool made = false;
  if (!made) {
    made = true;
    MakeExperiment(kFloSlot, 0.4f, 0.6f);
    bNonInteract = false;
    pFLUOROPHORES = new CAllFluorophores();
    pFLUOROPHORES->Allocate(3);
    pFLUOROPHORES->IsActive[1] = pFLUOROPHORES->IsActive[2] = true;
    pFLUOROPHORES->pFLO[2].pRateConstantsOn[1] = 2;
    pFLUOROPHORES->pFLO[2].pInfTimeSteadyStateOn[1] = 0.3f;
  }
  // The fluorescence model on the third experiment alone.
  bMultiWLContiDisc = false;
  bFloMultiContiDisc = true;
  for (int s = 1; s <= iMaxExp; ++s)
    if (ppAllExperiments[s]) ppAllExperiments[s]->bIsActive = s == kFloSlot;
  InitializeMonoChromFloContiDiscArrays();  // its first use clears the discrete species
  MCDSpecExistArray[1] = MCDSpecExistArray[2] = 1;
  MCDglobS[1] = 3;
  MCDglobS[2] = 7;
  MCDglobM[1] = CalculateS20andff0ToM(3, 1.2f);
  MCDglobM[2] = CalculateS20andff0ToM(7, 1.2f);
  for (int i = 1; i <= 2; ++i)
    for (int f = 1; f <= 3; ++f) MultiWLExtDisc[i][f] = 0;
  MultiWLExtDisc[1][1] = MultiWLExtDisc[2][2] = 1;
  for (int c = 1; c <= 3; ++c)
    for (int f = 1; f <= 3; ++f) MultiWLExtCont1[c][f] = 0;
  MultiWLExtCont1[1][1] = MultiWLExtCont1[2][2] = 1;
  nMCDspecies1 = 50;
  FloSetgNMULTIContiMwls(pFLUOROPHORES->GetNFLOs());
  MakeGlobalMCDLists();
  Threads(true);
  RunFloMultiContiDisc(nullptr);
  return *ppAllExperiments[kFloSlot];
}

// Both fluorophores' Lamm solutions by the list route (the experiment made new each time).
void BM_FloLammSolutions(benchmark::State& state) {
  CExperiment& x = FloCase();
  Threads(state.range(0) != 0);
  long solutions = 0, runs = 0;
  FloLammSolvedHook = [&solutions](CExperiment&, int, int, bool) { ++solutions; };
  for (auto _ : state) {
    x.MCDNormalEquationsNeedRecalc = true;
    PrepareMultiWLContiDiscLocalFlo(x, nullptr);
    ++runs;
  }
  FloLammSolvedHook = nullptr;
  state.counters["lamm_solutions_per_run"] = runs > 0 ? double(solutions) / double(runs) : 0;
  state.counters["short_species"] = nMCDShortList;
}
BENCHMARK(BM_FloLammSolutions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Signals and normal equations alone: every stoichiometry changes, nothing is solved.
void BM_FloSignalsAndNormalEquations(benchmark::State& state) {
  CExperiment& x = FloCase();
  Threads(true);
  long solutions = 0;
  FloLammSolvedHook = [&solutions](CExperiment&, int, int, bool) { ++solutions; };
  float m = 1;
  for (auto _ : state) {
    m = m == 1 ? 2.0f : 1.0f;
    MultiWLExtDisc[1][1] = MultiWLExtDisc[2][2] = m;
    MultiWLExtCont1[1][1] = MultiWLExtCont1[2][2] = m;
    MakeLocalExtinctionMatrixFlo(x);
    PrepareMultiWLContiDiscLocalFlo(x, nullptr);
  }
  FloLammSolvedHook = nullptr;
  state.counters["lamm_solutions"] = double(solutions);
}
BENCHMARK(BM_FloSignalsAndNormalEquations)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
