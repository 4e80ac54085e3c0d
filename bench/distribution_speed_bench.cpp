// Distributions at interactive speed: four cases run through the program's own script commands,
// each with the worker threads off (argument 0) and with 8 workers (argument 8). Set-up (data,
// load, model, grid) is outside the timed region; one iteration each, wall time.
//
// The data (cases 1, 3, 4) are made in memory at start by the species model and written as scan
// files into a temp folder, then loaded by Load New Sedimentation Velocity Data (200): three
// species 0.4 of 3 S, 0.3 of 6 S and 0.2 of 9 S (f/f0 1.25), meniscus 6.0 cm, bottom 7.2 cm,
// 50000 rpm, 50 scans every 240 s, 1080 radii from 6.02 cm every 0.001 cm (54,000 points), a
// time-invariant pattern (sd 0.01), a radially invariant offset per scan (0.02 ± 0.01) and
// Gaussian noise 0.005.
//
// 1. BM_CsMeniscusFit: c(s) of the 50 scans on 150 grid points from 0.5 to 20 S, TI and RI noise
//    floating, the meniscus fitted by Marquardt-Levenberg from the first radius, maximum entropy
//    at P 0.68: the whole fit (counters: evaluations, seconds per evaluation).
//    Target: ≤ 1.0 s with 8 workers, ≤ 4 s serial.
// 2. BM_HybridFit: analysis 8's data and hybrid model (local continuous segment, global discrete
//    species) as its script runs it, but the segment's f/f0 fitted and the meniscus floating
//    (from 6.01 cm): the whole Marquardt-Levenberg fit. Target: ≤ 3 s with 8 workers.
// 3. BM_SffTikhonov: s-f/f0 distribution of the 50 scans on 200 grid points (s 1 to 10.5 S by
//    0.5, f/f0 1.0 to 1.9 by 0.1), Tikhonov-Phillips: one Global Run. Target: ≤ 3 s with 8
//    workers.
// 4. BM_CsTenScans2000: c(s) of 10 of the scans (every fifth) on 2000 grid points from 0.5 to
//    20 S, the default regularisation (maximum entropy, P 0.68): one Global Run.
//    Target: ≤ 30 s with 8 workers.
// Every threaded figure should be at most its serial figure. On a shared machine the wall times
// are upper bounds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis_fit.h"
#include "dialogs/state.h"
#include "distribution/grid.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "experiment/scan_writers.h"
#include "fit/model_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "program_session.h"
#include "timed_problem.h"
#include "velocity_experiment.h"

namespace {

namespace fs = std::filesystem;

using bench_support::ProgramSession;
using bench_support::SetWorkers;
using bench_support::TimedProblem;

constexpr int kScans = 50, kRadii = 1080;
constexpr double kInterval = 240;
constexpr float kRpm = 50000;

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string ScanName(int f) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.RA1", f);
  return name;
}

// A temp folder removed at exit.
struct TempFolder {
  fs::path path;
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The folder holding the subfolder "scans" with the synthetic scans, made once (the model's
// state is restored after the species model made them).
const fs::path& ScanSource() {
  static const TempFolder source{[] {
    char pattern[] = "/tmp/velcaro_speed_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    const fs::path root = pattern, folder = root / "scans";
    fs::create_directory(folder);
    AllocateExperimentArray();
    const GlobalModelState saved = TheGlobalModelState();
    bench_support::VelocityLayout l;
    l.scans = kScans;
    l.radii = kRadii;
    l.first = l.fitLeft = 6.02f;
    l.step = 0.001f;
    l.fitRight = 6.02f + 0.001f * (kRadii - 1);
    l.interval = kInterval;
    l.rpm = kRpm;
    CExperiment* x = bench_support::MakeVelocityExperiment(1, l);
    const bool ramp = bRampOmega;
    bRampOmega = false;
    bFitMandS = true;
    bNonInteract = true;
    bAutoVaryConc = false;
    for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
    piComponentExist[1] = 1;
    // One species at a time, summed.
    std::vector<double> signal(size_t(kScans + 1) * (kRadii + 1), 0.0);
    const float s[] = {3, 6, 9}, c[] = {0.4f, 0.3f, 0.2f};
    for (int k = 0; k < 3; ++k) {
      pfSed[1] = s[k];
      pfDiffCoeff[1] = CalculateS20andff0ToM(s[k], 1.25f);
      pfConcentration[1] = c[k];
      RunAllActiveExperiments(nullptr, true);
      for (int f = 1; f <= kScans; ++f)
        for (int j = 1; j <= kRadii; ++j) signal[size_t(f) * (kRadii + 1) + j] += x->ppAFit[f][j];
    }
    std::mt19937 gen(8900);
    std::normal_distribution<double> unit(0, 1);
    std::vector<double> ti(kRadii + 1);
    for (int j = 1; j <= kRadii; ++j) ti[size_t(j)] = 0.01 * unit(gen);
    const double omega = 2 * M_PI * kRpm / 60;
    std::vector<float> a(kRadii + 1);
    for (int f = 1; f <= kScans; ++f) {
      const double ri = 0.02 + 0.01 * unit(gen);
      for (int j = 1; j <= kRadii; ++j)
        a[size_t(j)] =
            float(signal[size_t(f) * (kRadii + 1) + j] + ti[size_t(j)] + ri + 0.005 * unit(gen));
      const double t = kInterval * f;
      if (!SaveCurveInXLAFormat((folder / ScanName(f)).c_str(), kRadii, x->ppRData[f], a.data(),
                                nullptr, "three species 3, 6, 9 S", true, {}, {}, {}, 0, 'R', 1,
                                20.0f, long(kRpm), long(t), float(omega * omega * t), 280, 1))
        std::abort();
    }
    RemoveAllData();
    TheGlobalModelState() = saved;
    bRampOmega = ramp;
    return root;
  }()};
  return source.path;
}

// Script lines that load scans first, first + step, ... (count of them) of the synthetic set:
// noise 0.005, TI and RI noise floating, the meniscus floating from the first radius or fixed
// at 6.0 cm, bottom 7.2 cm.
std::string LoadScans(int count, int step, bool floatMeniscus) {
  std::string text = "answer files";
  for (int k = 0; k < count; ++k) text += " " + ScanName(1 + k * step);
  text += "\nanswer text 1\n";
  text += floatMeniscus ? "answer dialog 471=0.005 464=1 465=1 466=1 467=0 470=7.2 ok\n"
                        : "answer dialog 471=0.005 464=1 465=1 466=0 467=0 469=6.0 470=7.2 ok\n";
  return text + "command 200\n";
}

// The export of the normal equations off (2d s-ff0 dialog), as analysis 6 does before c(s).
const char* const kExportOff = "command 527\nanswer dialog 445=0 ok\ncommand 212\n";

// With VELCARO_PERF_CONTROL naming the control fifo of `perf record --control fifo:PATH -D -1`,
// only the timed lines are profiled.
void PerfControl(const char* command) {
  static const char* const path = std::getenv("VELCARO_PERF_CONTROL");
  if (!path) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fputs(command, f);
    std::fclose(f);
  }
}

// Runs `setUp`, then times `timed` (a fit, or a Global Run) with state.range(0) workers.
void TimeScript(benchmark::State& state, const fs::path& source, const std::string& folder,
                const std::string& setUp, const std::string& timed, bool fit) {
  ProgramSession session(source, folder);
  double wall = 0, evalSeconds = 0;
  long evaluations = 0;
  int parameters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Run(setUp)) state.SkipWithError("the set-up failed");
    SetWorkers(int(state.range(0)));
    bOptiTmpSave = false;
    TimedProblem problem(TheModelFitProblem());
    ScopedFitProblem scoped(problem);
    state.ResumeTiming();
    PerfControl("enable\n");
    const auto t0 = std::chrono::steady_clock::now();
    if (!session.Run(timed)) state.SkipWithError("the timed lines failed");
    wall += Seconds(t0);
    PerfControl("disable\n");
    evaluations += problem.evaluations;
    evalSeconds += problem.seconds;
    parameters = problem.Count();
  }
  const double n = double(state.iterations());
  state.counters["wall_s"] = wall / n;
  if (fit) {
    state.counters["evaluations"] = double(evaluations) / n;
    state.counters["s_per_eval"] = evaluations ? evalSeconds / double(evaluations) : 0;
    state.counters["parameters"] = parameters;
  } else {
    state.counters["grid_points"] = DistributionGridPoints();
  }
  state.counters["workers"] = bWITHMULTITHREAD ? iNUMBEROFLAMMTHREADS : 0;
  SetWorkers(0);
}

void BM_CsMeniscusFit(benchmark::State& state) {
  const std::string setUp = std::string(kExportOff) + "command 520\n" +
                            LoadScans(kScans, 1, true) +
                            "answer dialog 405=150 406=0.5 407=20 413=0.68 ok\ncommand 212\n";
  TimeScript(state, ScanSource(), "scans", setUp, bench_support::kMarquardtFit, true);
}

// Analysis 8's set-up with the meniscus floating and the segment's f/f0 fitted.
std::string HybridSetUp() {
  std::string text = bench_support::SetUpLines(
      fs::path(VELCARO_ANALYSES_DIR) / "8-hybrid" / "fit.script");
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
  };
  if (!replace("466=0 469=6.0", "466=1 469=6.01") || !replace("606=0", "606=1")) return {};
  return text;
}

void BM_HybridFit(benchmark::State& state) {
  const std::string setUp = HybridSetUp();
  if (setUp.empty()) {
    state.SkipWithError("analysis 8's script has changed");
    for (auto _ : state) {
    }
    return;
  }
  TimeScript(state, VELCARO_ANALYSES_DIR, "8-hybrid", setUp, bench_support::kMarquardtFit, true);
}

void BM_SffTikhonov(benchmark::State& state) {
  const std::string setUp =
      "command 527\n" + LoadScans(kScans, 1, false) +
      "answer dialog 406=1 407=10.5 405=0.5 420=1.0 421=1.9 426=0.1 434=0 445=0 "
      "\"478=results-2d.txt\" ok\ncommand 212\ncommand 294\n";
  TimeScript(state, ScanSource(), "scans", setUp, "command 213\n", false);
}

void BM_CsTenScans2000(benchmark::State& state) {
  const std::string setUp = std::string(kExportOff) + "command 520\n" + LoadScans(10, 5, false) +
                            "answer dialog 405=2000 406=0.5 407=20 413=0.68 ok\ncommand 212\n";
  TimeScript(state, ScanSource(), "scans", setUp, "command 213\n", false);
}

#define DISTRIBUTION_SPEED_CASE(name) \
  BENCHMARK(name)->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
DISTRIBUTION_SPEED_CASE(BM_CsMeniscusFit);
DISTRIBUTION_SPEED_CASE(BM_HybridFit);
DISTRIBUTION_SPEED_CASE(BM_SffTikhonov);
DISTRIBUTION_SPEED_CASE(BM_CsTenScans2000);

}  // namespace
