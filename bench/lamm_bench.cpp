// Lamm solver figures: time per solution of the standard cases A-D at the default settings,
// with the largest error against the reference scans (counter "max_err", in units of the
// loading, radii up to 7.1 cm); the corner cases S and L with back diffusion kept (max_err up to
// 0.05 cm from the bottom, -1 when the run fails with a code); and a list of 100 species (s 1 to
// 20 S, D of a sphere of frictional ratio 1.3, 50000 rpm, case A's scans) serially and on 2, 4
// and 8 worker threads. Concentration-dependent runs (monomer-dimer, one non-ideal species) on
// case A against their reference scans, beside the ideal Claverie solution on the same grid and
// scans; and the list of 100 species with every fluorescence correction on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../tests/lamm/standard_cases.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace {
using namespace lamm_cases;

std::string FixturePath(const char* name) {
  return std::string(VELCARO_FIXTURE_DIR) + "/lamm/" + name;
}

// name: case letter; method 0 auto, 1 Claverie, 2 moving hat; gridUpper: upper grid limit.
void BM_Case(benchmark::State& state, char name, Method method, int gridUpper) {
  CaseRig rig(Case(name));
  Settings st;
  st.method = method;
  st.gridUpper = gridUpper;
  int code = 0;
  for (auto _ : state) {
    auto L = rig.Load(st);
    code = L->CLRunSedimentation();
    benchmark::DoNotOptimize(rig.rows()[kScans][kPoints / 2]);
  }
  const Reference ref = LoadReference(FixturePath("reference_scans.txt"), name);
  state.counters["max_err"] = ref.ok && code == 0 ? MaxError(rig, ref) : -1;
}

BENCHMARK_CAPTURE(BM_Case, A_default, 'A', Method::Auto, 2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Case, B_default, 'B', Method::Auto, 2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Case, C_moving_hat_grid2000, 'C', Method::MovingHat, 2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Case, C_moving_hat_grid8000, 'C', Method::MovingHat, 8000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Case, D_default, 'D', Method::Auto, 2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Case, A_moving_hat, 'A', Method::MovingHat, 2000)
    ->Unit(benchmark::kMillisecond);

// name: corner case; method; gridUpper; pps: grid points per diffusion spread.
void BM_Corner(benchmark::State& state, char name, Method method, int gridUpper, float pps) {
  CaseRig rig(Case(name));
  Settings st;
  st.method = method;
  st.gridUpper = gridUpper;
  st.pointsPerSpread = pps;
  st.mayShutOffBackDiffusion = false;
  int code = 0;
  for (auto _ : state) {
    auto L = rig.Load(st);
    code = L->CLRunSedimentation();
    benchmark::DoNotOptimize(rig.rows()[rig.scans()][rig.points() / 2]);
  }
  const auto ref = LoadCornerReference(FixturePath("corner_scans.txt"), name);
  state.counters["max_err"] =
      code == 0 && !ref.empty() ? MaxError(rig, ref, rig.spec().bottom - 0.05) : -1;
}

BENCHMARK_CAPTURE(BM_Corner, S_default, 'S', Method::Auto, 2000, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corner, S_moving_hat_grid18544, 'S', Method::MovingHat, 30000, 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corner, L_default, 'L', Method::Auto, 2000, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corner, L_moving_hat, 'L', Method::MovingHat, 2000, 5)
    ->Unit(benchmark::kMillisecond);

// D of a sphere with frictional ratio 1.3 for s (S), vbar 0.73 ml/g, water at 20 °C.
double SphereD(double s) {
  constexpr double kT = 293.15 * 1.380649e-16;  // erg
  constexpr double eta = 0.01002, rho = 0.99823, vbar = 0.73, ff0 = 1.3;
  // s = M (1 - vbar rho) / (NA f), f = ff0 6 pi eta R0, M = (4/3) pi R0^3 NA / vbar.
  const double sc = s * 1e-13;
  const double R0 = std::sqrt(sc * ff0 * 6 * std::numbers::pi * eta * vbar * 3 /
                              (4 * std::numbers::pi * (1 - vbar * rho)));
  return kT / (ff0 * 6 * std::numbers::pi * eta * R0);
}

// The list of 100 species (serially for 0 threads), with every fluorescence correction when
// asked: the magnification gradient, the drift of a switching fluorophore with laser drift, the
// bottom shadow and the radial blur on every scan.
void RunList(benchmark::State& state, bool fluorescence) {
  const int threads = int(state.range(0));
  constexpr int n = 100;
  CaseRig rig(Case('A'));
  std::vector<double> s(n + 1), D(n + 1);
  std::vector<float**> rows(n + 1);
  for (int i = 1; i <= n; ++i) {
    s[size_t(i)] = 1 + 19.0 * (i - 1) / (n - 1);
    D[size_t(i)] = SphereD(s[size_t(i)]);
    rows[size_t(i)] = matrix(1, kScans, 1, kPoints);
  }
  auto tmpl = rig.Load(Settings{});
  CAllFluorophores set;
  if (fluorescence) {
    set.Allocate(1);
    set.pFLO[1].pRateConstantsOn[1] = 0.5f;
    set.pFLO[1].pInfTimeSteadyStateOn[1] = 0.8f;
    const float resets[] = {0, 3000, 6000};
    set.SetResetTimes(2, resets);
    set.pFLO[1].bSwitching = true;
    set.LaserPowerTimeDrift = 0.01f;
    set.RadialSigMagDrift = 1.02f;
    set.LaserConeDiameter = 0.12f;
    set.ConvolutionRadius = 0.02f;
    tmpl->CLExtractAllFluorophoreParameters(set, 1);
  }
  for (auto _ : state) {
    BKBINTERRUPT = false;
    int code;
    if (threads == 0) {
      code = tmpl->CLRunList(n, s.data(), D.data(), 0.73f, rows.data(), rig.radii(), kPoints,
                             nullptr, nullptr);
    } else {
      iNUMBEROFLAMMTHREADS = threads;
      code = tmpl->CLRunMTList(n, s.data(), D.data(), 0.73f, rows.data(), rig.radii(), kPoints,
                               nullptr, nullptr);
    }
    if (code != 0) state.SkipWithError("list failed");
  }
  for (int i = 1; i <= n; ++i) free_matrix(rows[size_t(i)], 1, kScans, 1, kPoints);
}

void BM_List(benchmark::State& state) { RunList(state, false); }
BENCHMARK(BM_List)->Arg(0)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// model: 0 ideal Claverie on the equidistant grid of 1000 nodes (4 S, 7e-7 cm²/s, the
// monomer), 1 monomer-dimer (s 4/6 S, D 7e-7/5.5e-7 cm²/s, log K 0.3), 2 one non-ideal species
// (5 S, 6e-7 cm²/s, log kcs -1.5, log kcd -2 per mg/ml), 3 as 0 with the non-ideal species' s
// and D (5 S, 6e-7 cm²/s: its boundary takes about half as many steps again as the monomer's);
// max_err against the reference scans up to 7.15 cm (none for 0 and 3).
void BM_ConcentrationDependent(benchmark::State& state) {
  const int model = int(state.range(0));
  CaseRig rig(Case('A'));
  int code = 0;
  long steps = 0;
  for (auto _ : state) {
    auto L = rig.Load(Settings{});
    if (model == 0 || model == 3) {
      const double s = model == 0 ? 4 : 5, D = model == 0 ? 7e-7 : 6e-7;
      L->CLSetSimParams(s, D, kMeniscus, kBottom, 1, float(kMeniscus), float(kBottom));
      L->CLbAutoDynamicGridSize = false;
      L->CLbOptimizeClaverieGrid = false;
      L->CLbClaverieCN = true;
      L->CLbMovingGrid = false;
      L->CLbAutoSimMethod = false;
    } else if (model == 1) {
      L->CLSetInstantSelfassModel({.localSandD = true, .monoDimer = true, .sMo = 4, .sOligo = 6,
                                   .DMo = 7e-7f, .DOligo = 5.5e-7f, .logK = 0.3f, .c0 = 1});
    } else {
      L->CLSetNonidParams(false, true, true, false, false, 0, nullptr, nullptr, nullptr, nullptr,
                          -1.5f, -2, true, true, 3.3, 5, 6e-7, 1);
    }
    code = L->CLRunSedimentation();
    steps = L->CLNumberOfIterations;
    benchmark::DoNotOptimize(rig.rows()[kScans][kPoints / 2]);
  }
  state.counters["steps"] = double(steps);
  if (model == 0 || model == 3) return;
  const auto ref = LoadTaggedReference(FixturePath("concentration_dependent_scans.txt"),
                                       model == 1 ? "MD" : "NI");
  state.counters["max_err"] = code == 0 && !ref.empty() ? MaxError(rig, ref, 7.15) : -1;
}
BENCHMARK(BM_ConcentrationDependent)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ListFluorescence(benchmark::State& state) { RunList(state, true); }
BENCHMARK(BM_ListFluorescence)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
