// Monte-Carlo error analysis: each iteration replaces the active experiments' data by their best
// fit plus Gaussian noise, refits with the chosen optimiser and keeps the refitted values; limits
// come from order statistics of the kept rows. The run shows its own progress line and, on
// request, the residuals of every refit (monte_carlo_display.cpp).
#include "fit/monte_carlo.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/fit_problem.h"
#include "fit/monte_carlo_display.h"
#include "fit/monte_carlo_statistics.h"
#include "fit/optimize.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/message_loop.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {
constexpr const char* kMonteCarloCaption = "Monte-Carlo Error Analysis";
constexpr int kMaxIntegrationRanges = 10;

bool AskMonteCarlo(const char* text, platform::AppWindow* pWind) {
  return platform::MessageBox(text, kMonteCarloCaption, platform::Buttons::YesNo,
                              platform::Icon::None, pWind) == platform::Answer::Yes;
}

// The integration ranges of the hybrid model; false when the user cancels the first one.
bool AskIntegrationRanges(platform::AppWindow* pWind) {
  pMonteCarloMixContiDiscMCIntegrationSLowLim.assign(kMaxIntegrationRanges + 1, 0.0f);
  pMonteCarloMixContiDiscMCIntegrationSUpLim.assign(kMaxIntegrationRanges + 1, 0.0f);
  float low = MCDsmin1, up = MCDsmax1;
  MonteCarloMCDIntegrationnranges = 0;
  while (MonteCarloMCDIntegrationnranges < kMaxIntegrationRanges) {
    if (MonteCarloMCDIntegrationnranges > 0 && !AskMonteCarlo("another integration range?", pWind))
      break;
    if (!GetFloat(&low, low, true, "s-min for integration", kMonteCarloCaption) ||
        !GetFloat(&up, up, true, "s-max for integration", kMonteCarloCaption))
      break;
    ++MonteCarloMCDIntegrationnranges;
    pMonteCarloMixContiDiscMCIntegrationSLowLim[MonteCarloMCDIntegrationnranges] = low;
    pMonteCarloMixContiDiscMCIntegrationSUpLim[MonteCarloMCDIntegrationnranges] = up;
  }
  return MonteCarloMCDIntegrationnranges > 0;
}

// Rows of a raw file, each N + 1 values; false (with a message) when the file cannot be read or
// a row holds another count.
bool ReadRawRows(const std::string& path, int N, std::vector<std::vector<float>>* rows) {
  std::ifstream in(path);
  if (!in) {
    ErrorMessage("cannot read the pre-existing iterations in " + path + " - starting from zero", 0);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const char* p = line.data();
    const char* end = p + line.size();
    std::vector<float> row;
    double v = 0;
    while (ScanDecimal(p, end, &v)) row.push_back(static_cast<float>(v));
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (row.empty() && p == end) continue;
    if (p != end || row.size() != static_cast<size_t>(N) + 1) {
      char text[64];
      std::snprintf(text, sizeof text, "%d", N + 1);
      ErrorMessage("the rows of " + path + " do not hold " + text +
                       " values - starting from zero pre-existing iterations", 0);
      rows->clear();
      return false;
    }
    rows->push_back(std::move(row));
  }
  return true;
}

// The model evaluated at `values` on the data the experiments hold, as a fit's final evaluation
// leaves it: fits, linearly solved baselines, residuals and local sums, the molar ratios of
// titrations, and distributions as a run at these values gives them. False (the refusal told by
// the evaluator) when the evaluation was stopped or gave no finite chi-square.
bool EvaluateAt(FitProblem& problem, const float* values, platform::AppWindow* pWind) {
  JUMPOUT = false;
  const long refusals = MemoryRefusalCount;
  problem.Notify(FitStep::kBegin, pWind);
  problem.Scatter(values);
  const double chisq = problem.Evaluate(pWind);
  const bool stopped = BKBINTERRUPT.exchange(false);
  problem.Notify(FitStep::kEnd, pWind);
  problem.Notify(FitStep::kAfterRelease, pWind);
  // A run its memory estimate refused left the fits of an earlier one.
  return !stopped && std::isfinite(chisq) && MemoryRefusalCount == refusals;
}

struct MonteCarloRun {
  int N = 0;
  float level = 0.68f;
  std::string path, rawPath;
  std::vector<std::vector<float>> rows;  // rows[k][1..N]
  std::vector<float> chisq;              // 1..iterations
  std::vector<std::string> names;        // 1..N
  bool failureReported = false;

  void Names(FitProblem& problem, int n) {
    for (int j = 1; j <= N; ++j) {
      std::string s = ppParameterNames && ppParameterNames[j] ? ppParameterNames[j] : "";
      if (s.empty() && j <= n) s = problem.Name(j);
      names[static_cast<size_t>(j)] = s;
    }
  }
  void Failed(const std::string& file) {
    if (failureReported) return;
    failureReported = true;
    ErrorMessage("Monte-Carlo results could not be written to " + file, 0);
  }
  void WriteRaw(long c) {
    if (!WriteMonteCarloRaw(rawPath, rows, chisq, c, N)) Failed(rawPath);
  }
  std::string Summary(long c) {
    return MonteCarloSummary(ComputeMonteCarloStatistics(rows, c, N, level), names, c, level);
  }
  void WriteResults(long c, const std::string& summary) {
    if (!WriteMonteCarloResults(path, summary)) Failed(path);
  }
};
}  // namespace

bool MLMonteCarlo(platform::AppWindow* pWind, long iterations, float level, const char* path, bool add) {
  FitProblem& problem = ActiveFitProblem();
  // The parameters are counted as every evaluation counts them: after the limit checks, which
  // may fix a parameter the model links (after reading a configuration none has run yet).
  problem.Notify(FitStep::kCheckLimits, pWind);
  const int n = problem.Count();
  if (iterations < 1 || iterations > kMaxMonteCarloIterations || n < 1 || !path) return true;

  bMonteCarloMixContiDiscMCIntegration = false;
  if (bMixContiDisc && nMCDspecies1 > 2)
    bMonteCarloMixContiDiscMCIntegration =
        AskMonteCarlo("statistics of signal and sw from integrated c(s)?", pWind);
  MonteCarloMCDIntegrationnxp = 0;
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (ppAllExperiments[e] && ppAllExperiments[e]->bIsActive) ++MonteCarloMCDIntegrationnxp;
  if (bMonteCarloMixContiDiscMCIntegration)
    bMonteCarloMixContiDiscMCIntegration = AskIntegrationRanges(pWind);
  if (!bMonteCarloMixContiDiscMCIntegration) MonteCarloMCDIntegrationnranges = 0;

  MonteCarloRun run;
  run.N = n + (bMonteCarloMixContiDiscMCIntegration
                   ? 2 * MonteCarloMCDIntegrationnxp * MonteCarloMCDIntegrationnranges : 0);
  run.level = level;
  run.path = path;
  run.rawPath = MonteCarloRawPath(run.path);
  const size_t rowsTotal = static_cast<size_t>(iterations) + 1;
  try {
    run.rows.assign(rowsTotal, std::vector<float>(static_cast<size_t>(run.N) + 1, 0.0f));
    run.chisq.assign(rowsTotal, 0.0f);
    run.names.assign(static_cast<size_t>(run.N) + 1, std::string());
  } catch (const std::bad_alloc&) {
    ErrorMessage("not enough memory for the Monte-Carlo data", 0);
    return true;
  }
  AllocateParameterStore(run.N);
  std::vector<float> start(static_cast<size_t>(n) + 1, 0.0f);
  problem.Gather(start.data());

  long c = 0;
  std::vector<std::vector<float>> old;
  if (add && ReadRawRows(run.rawPath, run.N, &old)) {
    for (const std::vector<float>& row : old) {
      if (c >= iterations) break;
      ++c;
      for (int j = 1; j <= run.N; ++j)
        run.rows[static_cast<size_t>(c)][static_cast<size_t>(j)] = row[static_cast<size_t>(j - 1)];
      run.chisq[static_cast<size_t>(c)] = row[static_cast<size_t>(run.N)];
    }
  }

  // The synthetic data are made of the fit at the start values and of its residuals: the model
  // is evaluated there first (after reading a configuration it holds no fit yet, and after a
  // change of parameters a stale one).
  if (!EvaluateAt(problem, start.data(), pWind)) {
    FreeParameterStore();
    problem.Notify(FitStep::kRepaint, pWind);
    ErrorMessage("Monte-Carlo Error Analysis: the model could not be evaluated at the current "
                 "parameters - nothing done", 0);
    return true;
  }
  if (!problem.AllocateMonteCarloData()) {
    problem.FreeMonteCarloData();
    FreeParameterStore();
    ErrorMessage("not enough memory for the Monte-Carlo data", 0);
    return true;
  }
  bInMonteCarloProc = true;
  bMonteCarloRandomizeStartingPoints = AskMonteCarlo("randomize starting point at each iteration?", pWind);
  const bool showResiduals = AskMonteCarlo("show residuals at each iteration?", pWind);
  MCJUMPOUT = false;
  MonteCarloDisplay display(pWind, showResiduals);

  const long u = iterations / 100;
  long attempts = 0, notRun = 0;  // refits tried, and those a memory estimate refused
  for (long attempt = 1; attempt <= iterations && c < iterations; ++attempt) {
    const long k = c + 1;
    ++attempts;
    if (u > 0 && k % u == 0)
      display.Progress(static_cast<float>(attempt) / static_cast<float>(iterations));
    problem.MakeMonteCarloData();
    const long refusals = MemoryRefusalCount;
    Optimize(pWind);
    std::vector<float>& row = run.rows[static_cast<size_t>(k)];
    for (int j = 1; j <= run.N; ++j) row[static_cast<size_t>(j)] = pExternParameterStore[j];
    run.chisq[static_cast<size_t>(k)] = static_cast<float>(CalculateReducedChiSquare());
    problem.Scatter(start.data());
    if (MemoryRefusalCount != refusals) {
      // Evaluations of this refit were refused by their memory estimate: it did not run (its
      // values are the start's, or those of a part-run fit) and never counts.
      ++notRun;
      MCJUMPOUT = false;
    } else if (MCJUMPOUT) {
      // A stopped refit never counts; on "no" the attempt is spent and the run goes on.
      if (AskMonteCarlo("stop further iterations?", pWind)) break;
      MCJUMPOUT = false;
    } else {
      c = k;
      if (u > 0 && k % u == 0) {
        run.WriteRaw(k);
        if (k > 2) {
          run.Names(problem, n);
          run.WriteResults(k, run.Summary(k));
        }
      }
    }
    display.ShowResiduals();
  }

  display.Close();
  run.WriteRaw(c);
  run.Names(problem, n);
  std::string summary = run.Summary(c);
  if (notRun > 0)
    summary += PrintfText("\n%ld of the %ld refits did not run - no limits come from them: %s",
                          notRun, attempts, LastMemoryRefusal.c_str());
  if (c > 2) run.WriteResults(c, summary);
  bInMonteCarloProc = false;
  MCJUMPOUT = false;
  problem.FreeMonteCarloData();
  // The measured data back, and the model as the start values give it on them: the last refit
  // left its own baselines, fits and distributions of its synthetic data. The summary stands
  // over the picture painted anew of it (not over the residuals the refits drew), with the
  // parameter texts of the best fit beside it.
  const bool evaluated = EvaluateAt(problem, start.data(), pWind);
  if (evaluated) CalculateReducedChiSquare();
  problem.Notify(FitStep::kRepaint, pWind);
  if (pWind) platform::PaintPendingNow(*pWind);
  if (evaluated) problem.Notify(FitStep::kShowParameters, pWind);
  platform::MessageBox(summary, kMonteCarloCaption, platform::Buttons::Ok, platform::Icon::None, pWind);
  FreeParameterStore();
  return true;
}

