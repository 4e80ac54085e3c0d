/*
 * Builds scan experiments in memory and puts them into the program-wide experiment array, without
 * reading a data file. CellLayout describes a cell, using Radii for its grid, and
 * AddScanExperiment turns that layout and a value function into a filled experiment.
 * EvaluationTest makes the array before each test and frees it afterwards, and hands out the
 * message boxes logged meanwhile. LoadReferenceScans reads expected values from a fixture for
 * comparison.
 */
#include "support/scan_experiments.h"

#include <cmath>
#include <cstdio>

#include "dialogs/state.h"
#include "experiment/set_tables.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace eval_test {

std::vector<float> Radii(double first, double last, int n) {
  std::vector<float> r(static_cast<size_t>(n));
  // n must be at least 2, since n - 1 divides. From 6.0 to 7.2 with n = 5 the radii are 6.0, 6.3,
  // 6.6, 6.9 and 7.2.
  for (int j = 0; j < n; ++j) r[static_cast<size_t>(j)] = float(first + (last - first) * j / (n - 1));
  return r;
}

ScanLayout CellLayout(EXPERIMENTTYPE kind, float meniscus, float bottom, int scans, float rpm,
                      double interval, int n, double first, double last) {
  ScanLayout l;
  l.kind = kind;
  l.meniscus = meniscus;
  l.bottom = bottom;
  l.radii = Radii(first != 0 ? first : meniscus, last != 0 ? last : bottom, n);
  l.rpm.assign(size_t(scans), rpm);
  // The first scan is one interval after the start, not at zero: three scans at 300 s give 300,
  // 600 and 900.
  for (int f = 1; f <= scans; ++f) l.seconds.push_back(interval * f);
  return l;
}

CExperiment* AddScanExperiment(int slot, const ScanLayout& l,
                               const std::function<float(int f, int j)>& value) {
  AllocateExperimentArray();
  auto* x = new CExperiment();
  ppAllExperiments[slot] = x;
  x->iExperimentNumber = slot;
  x->bIsActive = true;
  x->ExperimentType = l.kind;
  x->DataType = l.type;
  x->fAverageTemperature = l.temperature;
  x->Meniscus = l.meniscus;
  x->Bottom = l.bottom;
  const int S = static_cast<int>(l.seconds.size());
  const int N = static_cast<int>(l.radii.size());
  experiment_storage::AllocateSetTables(*x, S);
  for (int f = 1; f <= S; ++f) {
    XLAPARAMETER& h = x->pAllParams[f];
    h.ElapsedSeconds = h.RealTime = h.OmSquareTime = l.seconds[size_t(f - 1)];
    h.Omega = l.rpm[size_t(f - 1)];
    h.Temperature = l.temperature;
    x->NDAT[f] = N;
    x->ppRData[f] = vector(1, N);
    x->ppAData[f] = vector(1, N);
    for (int j = 1; j <= N; ++j) {
      // Experiment rows count from 1 while the layout's vectors count from 0, hence the shift;
      // value receives the 1-based f and j.
      x->ppRData[f][j] = l.radii[size_t(j - 1)];
      x->ppAData[f][j] = value(f, j);
    }
    const bool intensity = l.type == INTENSITY;
    if (intensity) {
      x->ppADataRef[f] = vector(1, N);
      for (int j = 1; j <= N; ++j) x->ppADataRef[f][j] = l.reference;
    }
    experiment_storage::FinishSetRows(*x, f, intensity);
  }
  x->bIsLoaded = true;
  // The common data are made only after every scan has its rows.
  x->MakeCommonData();
  x->pLocalConcentrations = vector(1, 4);
  for (int c = 1; c <= 4; ++c) x->pLocalConcentrations[c] = 0;
  x->ppMultiLocalConcentrations = matrix(1, S, 1, 8);
  x->ppMultiLocalExtraConcs = matrix(1, S, 1, NEXTRACONCS);
  for (int f = 1; f <= S; ++f) {
    for (int c = 1; c <= 8; ++c) x->ppMultiLocalConcentrations[f][c] = 0;
    for (int c = 1; c <= NEXTRACONCS; ++c) x->ppMultiLocalExtraConcs[f][c] = 0;
  }
  x->FitLeftLim = l.fitLeft != 0 ? l.fitLeft : l.radii.front();
  x->FitRightLim = l.fitRight != 0 ? l.fitRight : l.radii.back();
  // The limits must be set before these calls, which turn them into indices.
  x->SetFitLeftLimIndices();
  x->SetFitRightLimIndices();
  return x;
}

void EvaluationTest::SetUp() {
  VelcaroTest::SetUp();
  AllocateExperimentArray();
  bRampOmega = false;
  bTimesFromWWT = false;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  piComponentExist[1] = 1;
}

void EvaluationTest::TearDown() {
  // The experiments go first, while the base fixture's state still stands.
  FreeExperimentArray();
  VelcaroTest::TearDown();
}

std::vector<std::string> EvaluationTest::Messages() {
  std::vector<std::string> out;
  for (const auto& [text, caption] : MessagesWithCaptions()) out.push_back(text);
  return out;
}

std::vector<std::pair<std::string, std::string>> EvaluationTest::MessagesWithCaptions() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const platform::LogEntry& e : ui().LogOf("messagebox")) out.emplace_back(e.text, e.caption);
  // This empties the whole log, so entries of other kinds are lost as well and a second call
  // returns only newer boxes.
  ui().ClearLog();
  return out;
}

std::vector<std::vector<double>> LoadReferenceScans(const std::string& fixture, char name) {
  // NAN marks points the fixture does not give, so a gap cannot pass for a zero; a file that
  // cannot be opened gives an empty table instead.
  std::vector<std::vector<double>> v(40, std::vector<double>(21, NAN));
  FILE* f = std::fopen(testing_support::FixturePath(fixture).c_str(), "r");
  if (!f) return {};
  char line[200];
  while (std::fgets(line, sizeof line, f)) {
    char c;
    int scan;
    double r, value;
    if (line[0] == '#' || std::sscanf(line, " %c %d %lf %lf", &c, &scan, &r, &value) != 4 ||
        c != name || scan < 1 || scan > 40)
      continue;
    // Rounding to the nearest grid point absorbs decimal error: 6.18 gives 0.18 / 0.06, which may
    // fall just below 3, and still lands on k = 3.
    const int k = int(std::lround((r - 6.0) / 0.06));
    if (k >= 0 && k <= 20) v[size_t(scan - 1)][size_t(k)] = value;
  }
  std::fclose(f);
  return v;
}

}  // namespace eval_test
