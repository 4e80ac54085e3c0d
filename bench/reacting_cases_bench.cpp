// The reacting-system solver object on the reference cases of its tests
// (tests/fixtures/kinetics/reacting_scans_<case>.txt: 50000 rpm, 6.0 to 7.2 cm, 40 scans every
// 300 s) at the program's default settings (500 points, step limits 0.5), one run per
// repetition: thread CPU time of the run, and the counters "error" (the largest difference of
// the signal from the reference's at its radii up to 7.15 cm, in units of the loading signal),
// "amount" (the largest relative drift of a component's amount at a scan) and "steps".
// Target: every case within 2e-3 of its loading, in at most twice the time of a run on the
// equidistant grid with the whole-step splitting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "global_run.h"
#include "kinetics/csed_kinetix.h"

namespace {

const char* const kCases[] = {"AB_1e-4", "AB_1e-2", "MD",  "CONF",   "M124",
                              "ABC",     "AB_1e0",  "MD_1e-7"};

// A case as its file gives it: the species table (molar; signal = 1e6 per molar of each part,
// so that the signal is the sum of the component totals in µM), the reference radii up to
// 7.15 cm and each scan's signal there.
struct Case {
  ReactingModel model = ReactingModel::None;
  int species = 0, components = 0;
  double s[MAXSEDREACT + 1] = {}, D[MAXSEDREACT + 1] = {}, signal[MAXSEDREACT + 1] = {};
  double koff[MAXSEDREACT + 1] = {}, KD[MAXSEDREACT + 1] = {}, KA[MAXSEDREACT + 1] = {};
  double content[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] = {};
  double totals[MAXSEDREACTCOMPONENTS + 1] = {};
  double loading = 0;  // µM
  std::vector<float> radii;                 // 0-based
  std::vector<std::vector<double>> truth;   // [scan 1..40][radius]
  bool ok = false;
};

Case ReadCase(const std::string& name) {
  Case c;
  const std::string path =
      std::string(VELCARO_FIXTURE_DIR) + "/kinetics/reacting_scans_" + name + ".txt";
  FILE* in = std::fopen(path.c_str(), "r");
  if (!in) return c;
  std::vector<char> line(1 << 20);
  bool self = false;
  std::vector<double> extra;
  c.truth.assign(41, {});
  while (std::fgets(line.data(), int(line.size()), in)) {
    char word[64] = {};
    if (std::sscanf(line.data(), "%63s", word) != 1 || word[0] == '#') continue;
    const char* rest = line.data() + std::strlen(word);
    if (!std::strcmp(word, "model")) {
      char m[64] = {};
      std::sscanf(rest, "%63s", m);
      const std::string model = m;
      self = model == "bMonoDimer" || model == "bMonoDimerTetramer";
      c.model = model == "bHetABC"              ? ReactingModel::HetABC
                : model == "bMonoDimer"         ? ReactingModel::OneStepSelf
                : model == "bConfChangeKin"     ? ReactingModel::ConfChange
                : model == "bMonoDimerTetramer" ? ReactingModel::TwoStepSelf
                                                : ReactingModel::HetABCTriple;
    } else if (!std::strcmp(word, "totals")) {
      int used = 0;
      double t;
      while (c.components < MAXSEDREACTCOMPONENTS && std::sscanf(rest, "%lf%n", &t, &used) == 1) {
        c.totals[++c.components] = 1e-6 * t;
        c.loading += t;
        rest += used;
      }
    } else if (!std::strcmp(word, "species")) {
      char nm[64];
      double s, D, K, koff;
      int used = 0;
      if (std::sscanf(rest, "%63s %lf %lf %lf %lf%n", nm, &s, &D, &K, &koff, &used) != 5) continue;
      rest += used;
      const int i = ++c.species;
      c.s[i] = s, c.D[i] = D, c.koff[i] = koff;
      double parts = 0;
      for (int k = 1; k <= c.components; ++k) {
        std::sscanf(rest, "%lf%n", &c.content[i][k], &used);
        rest += used;
        parts += c.content[i][k];
      }
      c.signal[i] = 1e6 * parts;
      if (K > 0) {
        c.KD[i] = K * std::pow(1e-6, parts - 1);
        if (self) c.KA[i] = 1 / c.KD[i];
      }
      if (c.model == ReactingModel::ConfChange && i == 2) c.KA[2] = K;
    } else if (!std::strcmp(word, "koff_extra")) {
      double k;
      if (std::sscanf(rest, "%lf", &k) == 1) extra.push_back(k);
    } else if (!std::strcmp(word, "scan")) {
      int k, used = 0;
      double r;
      if (std::sscanf(rest, "%d %lf%n", &k, &r, &used) != 2 || k < 1 || k > 40 || r > 7.15 + 1e-9)
        continue;
      rest += used;
      std::vector<double> v;
      double x;
      while (std::sscanf(rest, "%lf%n", &x, &used) == 1) v.push_back(x), rest += used;
      double sum = 0;
      for (int j = 0; j < c.components; ++j) sum += v[v.size() - 1 - size_t(j)];
      if (k == 1) c.radii.push_back(float(r));
      c.truth[size_t(k)].push_back(sum);
    }
  }
  std::fclose(in);
  if (!extra.empty()) c.koff[c.species + 1] = extra.back();
  c.ok = c.species > 0 && !c.radii.empty();
  return c;
}

void BM_ReactingReferenceCase(benchmark::State& state) {
  const Case c = ReadCase(kCases[state.range(0)]);
  if (!c.ok) {
    state.SkipWithError("reference case not found");
    return;
  }
  state.SetLabel(kCases[state.range(0)]);
  const int points = int(c.radii.size());
  std::vector<XLAPARAMETER> headers(41);
  for (int f = 1; f <= 40; ++f) {
    headers[size_t(f)].ElapsedSeconds = headers[size_t(f)].RealTime = 300.0 * f;
    headers[size_t(f)].Omega = 50000;
    headers[size_t(f)].Temperature = 20;
  }
  std::vector<std::vector<float>> out(41, std::vector<float>(size_t(points) + 1));
  std::vector<float*> rows(41);
  for (int f = 1; f <= 40; ++f) rows[size_t(f)] = out[size_t(f)].data();
  std::vector<float> radii(c.radii.size() + 1);
  std::copy(c.radii.begin(), c.radii.end(), radii.begin() + 1);
  const double* content[MAXSEDREACT + 1];
  for (int i = 0; i <= MAXSEDREACT; ++i) content[i] = c.content[i];
  std::vector<double> seconds;
  double amount = 0;
  long steps = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    CSedKinetix k;
    k.CKXSetReactSystemParams(c.species, c.components, MAXSEDREACT, MAXSEDREACTCOMPONENTS, c.s,
                              c.D, c.s, c.signal, c.koff, c.KD, c.KA, c.totals, content, content);
    k.st.model = c.model;
    k.CKXSetSimParams(3, 0, 6.0, 7.2, 6.0f, 7.2f);
    k.CKXSetOutputParameters(nullptr, nullptr, headers.data(), rows.data(), radii.data(), points,
                             nullptr, nullptr, false, nullptr, 40, 0, false, 0, false, 0, false, 0,
                             0);
    k.CKXLSetLammDiscParams(false, bSRFixedDt, TESTRUN, EquilibriumCond, MaxRelativeIncrease,
                            MinRelativeIncrease, DesiredRelativeIncrease, nGridSize,
                            depletionratio, AdjustMixLinFactor, TimestepAdjustFactor, false,
                            SettingsBackDiffusionLimit, false);
    k.LoadSedReactDiscParams(SRMAXSED, SRMAXREACT, SRLIMITRANGE, SRTESTING, SRCORRLEVEL,
                             MINTESTCONFACT, SRMINDT, SRDTMIN);
    if (k.CKXRunSedimentationReact() != 0) state.SkipWithError("the run failed");
    seconds.push_back(ThreadSeconds() - start);
    amount = k.worstAmountDeviation;
    steps = k.CKXNumberOfIterations;
  }
  double worst = 0;
  for (int f = 1; f <= 40; ++f)
    for (int j = 1; j <= points; ++j)
      worst = std::max(worst, std::fabs(out[size_t(f)][size_t(j)] - c.truth[size_t(f)][size_t(j - 1)]));
  state.counters["error"] = worst / c.loading;
  state.counters["amount"] = amount;
  state.counters["steps"] = double(steps);
  state.counters["cpu_ms"] = 1e3 * Median(seconds);
}
BENCHMARK(BM_ReactingReferenceCase)
    ->DenseRange(0, 7)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
