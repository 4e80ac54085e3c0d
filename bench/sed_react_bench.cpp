// The global-state reacting evolution against the reacting-system solver object on one A + B <->
// AB experiment (the reference case AB_1e-2 and its instantaneous variant AB_1e0, 500 nodes, 40
// scans every 300 s): both run the same kernels, so the time ratio should be near 1. Global and
// object runs alternate, each timed, under the same load; "vs_object" is the ratio of the
// medians of their thread CPU times, "error" the largest difference of the global scans from
// the reference scans up to 7.15 cm (in units of the loading signal), "vs_object_diff" the
// largest difference of the two solvers' scans. Window thread only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "global_run.h"
#include "globalsolver/sed_react_evolution.h"
#include "kinetics/csed_kinetix.h"
#include "kinetics/state.h"

namespace {

constexpr int kGrid = 500;

// Reference AB_1e-2: s 4/3/6 S, D 7/8/5e-7 cm²/s, totals 1 µM, K_D 1 µM, signal 1e6 per molar of
// each part (loading signal 2).
void PairTable(double koff) {
  AllocateSedReactSpecTable();
  bHetABC = true;
  NSEDREACTSPECIES = 3;
  NSEDREACTCOMPONENTS = 2;
  const double s[] = {0, 4, 3, 6}, D[] = {0, 7e-7, 8e-7, 5e-7}, e[] = {0, 1e6, 1e6, 2e6};
  for (int k = 0; k <= MAXSEDREACT; ++k) {
    SvecSpecies[k] = k <= 3 ? s[k] : 0;
    DvecSpecies[k] = k <= 3 ? D[k] : 0;
    ExtivecSpecies[k] = k <= 3 ? e[k] : 0;
    koffvecSpecies[k] = k == 3 ? koff : 0;
    KDvecspecies[k] = k == 3 ? 1e-6 : 0;
    KAvecspecies[k] = 0;
    for (int c = 0; c <= MAXSEDREACTCOMPONENTS; ++c) SpeciesContentOfComponents[k][c] = 0;
  }
  SpeciesContentOfComponents[1][1] = SpeciesContentOfComponents[2][2] = 1;
  SpeciesContentOfComponents[3][1] = SpeciesContentOfComponents[3][2] = 1;
  SedReactIniConcsTot[1] = SedReactIniConcsTot[2] = 1e-6;
  SedReactIniConcsTot[3] = 0;
}

void RunGlobal(GlobalScans& g) {
  nGridSize = kGrid;
  bClaverieCN = true;
  bMovingGrid = false;
  SimMeniscus = g.x.Meniscus;
  SimBottom = g.x.Bottom;
  SimFitLeftLim = SimMeniscus;
  SimFitRightLim = SimBottom;
  if (!itervecalloc || oldgridsize != kGrid) {
    RemoveIterationVectors();
    InitializeIterationVectors();
  }
  g.Clear();
  bAutoVaryConc = false;
  bSimulationOutput = false;
  SimOmega = g.rpm;
  bAccelerating = false;
  MaxRelativeIncrease = 1.0;
  MinRelativeIncrease = 0.1;
  DesiredRelativeIncrease = 0.5;
  running = 1;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  nextcurve = 1;
  nextcurvetime = timert = g.interval;
  timeron = 1;
  dt = userdefdt;
  pSimExperiment = &g.x;
  SedReactEvolution();
  pSimExperiment = nullptr;
}

long RunObject(GlobalScans& g, std::vector<float>& out) {
  const int n = GlobalScans::kScans * GlobalScans::kRadii;
  out.assign(size_t(n), 0);
  std::vector<float*> rows(GlobalScans::kScans + 1);
  for (int f = 1; f <= GlobalScans::kScans; ++f)
    rows[size_t(f)] = out.data() + (f - 1) * GlobalScans::kRadii - 1;
  const double* content[MAXSEDREACT + 1];
  for (int i = 0; i <= MAXSEDREACT; ++i) content[i] = SpeciesContentOfComponents[i];
  CSedKinetix k;
  k.CKXSetReactSystemParams(NSEDREACTSPECIES, NSEDREACTCOMPONENTS, MAXSEDREACT,
                            MAXSEDREACTCOMPONENTS, SvecSpecies, DvecSpecies, MvecSpecies,
                            ExtivecSpecies, koffvecSpecies, KDvecspecies, KAvecspecies,
                            SedReactIniConcsTot, content, content);
  k.CKXSetSimParams(SvecSpecies[1], 0, 6.0, 7.2, 6.0f, 7.2f);
  k.CKXSetOutputParameters(nullptr, nullptr, g.x.pAllParams, rows.data(), g.x.ppRData[1],
                           GlobalScans::kRadii, nullptr, nullptr, false, nullptr,
                           GlobalScans::kScans, 0, false, 0, false, 0, false, 0, 0);
  k.CKXLSetLammDiscParams(false, false, 0, EquilibriumCond, 1.0, 0.1, 0.5, kGrid, depletionratio,
                          AdjustMixLinFactor, TimestepAdjustFactor, false,
                          SettingsBackDiffusionLimit, false);
  k.LoadSedReactDiscParams(SRMAXSED, SRMAXREACT, SRLIMITRANGE, SRTESTING, SRCORRLEVEL,
                           MINTESTCONFACT, SRMINDT, SRDTMIN);
  k.CKXRunSedimentationReact();
  return k.CKXNumberOfIterations;
}

// Largest difference from the reference scans of the case (AB_1e-2, or AB_1e0 for the
// instantaneous variant; lines "scan k r A B AB tA tB", the signal is tA + tB) at the
// experiment's radii up to 7.15 cm, per unit loading signal (2).
double ReferenceError(const GlobalScans& g, const char* name) {
  const std::string path =
      std::string(VELCARO_FIXTURE_DIR) + "/kinetics/reacting_scans_" + name + ".txt";
  FILE* in = std::fopen(path.c_str(), "r");
  if (!in) return NAN;
  char line[400];
  double e = 0;
  while (std::fgets(line, sizeof line, in)) {
    int k;
    double r, a, b, ab, ta, tb;
    if (std::sscanf(line, "scan %d %lf %lf %lf %lf %lf %lf", &k, &r, &a, &b, &ab, &ta, &tb) != 7)
      continue;
    const long j = std::lround((r - 6.0) / 0.06) + 1;
    if (k < 1 || k > GlobalScans::kScans || r > 7.15 + 1e-9 ||
        std::fabs(6.0 + 0.06 * double(j - 1) - r) > 1e-6)
      continue;
    e = std::max(e, std::fabs(g.x.ppAFit[k][j] - (ta + tb)));
  }
  std::fclose(in);
  return e / 2;
}

void Pair(benchmark::State& state, double koff, const char* reference) {
  GlobalScans g(300, 50000);
  std::vector<double> global, object;
  std::vector<float> out;
  long objectSteps = 0;
  bool globalFirst = true;  // the order alternates, so that neither profits from the other
  for (auto _ : state) {
    for (int run = 0; run < 2; ++run) {
      PairTable(koff);
      const bool isGlobal = (run == 0) == globalFirst;
      const double start = ThreadSeconds();
      if (isGlobal) RunGlobal(g);
      else objectSteps = RunObject(g, out);
      (isGlobal ? global : object).push_back(ThreadSeconds() - start);
    }
    globalFirst = !globalFirst;
  }
  PairTable(koff);
  RunGlobal(g);
  double diff = 0;
  for (int f = 1; f <= GlobalScans::kScans; ++f)
    for (int j = 1; j <= GlobalScans::kRadii; ++j)
      diff = std::max(diff, std::fabs(double(g.x.ppAFit[f][j]) -
                                      out[size_t((f - 1) * GlobalScans::kRadii + j - 1)]));
  const double m = Median(object);
  state.counters["vs_object"] = m > 0 ? Median(global) / m : 0;
  state.counters["vs_object_diff"] = diff / 2;
  state.counters["error"] = ReferenceError(g, reference);
  state.counters["steps"] = NumberOfIterations;
  state.counters["object_steps"] = double(objectSteps);
}

void BM_SedReactKinetic(benchmark::State& state) { Pair(state, 1e-2, "AB_1e-2"); }
void BM_SedReactInstantaneous(benchmark::State& state) { Pair(state, 1.0, "AB_1e0"); }

BENCHMARK(BM_SedReactKinetic)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SedReactInstantaneous)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
