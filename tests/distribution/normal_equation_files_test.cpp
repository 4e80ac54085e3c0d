// Export of the normal equations for an outside optimiser and import of its result: the files'
// layout and numbering, round trips, refusals that change nothing, and the export inside the
// evaluations of a fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/grid.h"
#include "distribution/normal_equation_files.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "fit/model_problem.h"
#include "model/state.h"
#include "numeric/printf_text.h"
#include "platform/headless.h"
#include "shell/state.h"
#include "support/scan_experiments.h"
#include "support/testing.h"
#include "support/velocity_sample.h"

namespace {

using testing_support::ReadFile;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
std::vector<double> LineValues(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double d; in >> d;) v.push_back(d);
  return v;
}

class NormalEquationFilesTest : public eval_test::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    RESULTSFILE2D = dir.File("res");
  }
  // Experiments in slots 1..3 (the second inactive), c(s) with export on; a run answered No,
  // No keeps the work space.
  void ExportedRun(int points) {
    const distribution_test::Sample sample{{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002};
    distribution_test::AddSampleExperiment(1, 6, 40, sample);
    distribution_test::AddSampleExperiment(2, 6, 40, sample, 3);
    distribution_test::AddSampleExperiment(3, 6, 40, sample, 1.5);
    ExperimentInSlot(2)->bIsActive = false;
    bNonInteract = false;
    bContinuousSDistribution = true;
    bExportNormalEquations = true;
    nDistribSpecies = points;
    AnswerNo(2);
    RunGlobalContinuousSDistribution(nullptr);
    ASSERT_NE(TheDistributionWorkSpace(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"pre-calculate internally?",
                                                    "external optimization complete?"}));
  }
  void AnswerNo(int times) {
    for (int i = 0; i < times; ++i)
      ui().PushAnswer(platform::ScriptedAnswer::Button(platform::ScriptedAnswer::No));
  }
  testing_support::TempDir dir;
};

TEST_F(NormalEquationFilesTest, ExportWritesTheIndexGridAndOneFilePerActiveExperiment) {
  ExportedRun(100);
  const DistributionWorkSpace& w = *TheDistributionWorkSpace();
  const std::vector<std::string> index = Lines(dir.File("res_export.txt"));
  ASSERT_EQ(index.size(), 6u);
  const int N = ExperimentInSlot(1)->nlocres + ExperimentInSlot(3)->nlocres;
  EXPECT_GT(N, 0);
  EXPECT_EQ(index[0], "2 100 " + std::to_string(N));
  EXPECT_EQ(index[1], dir.File("res_normaleq_specs.mat"));
  EXPECT_EQ(index[2], dir.File("res_normaleq1.mat"));
  EXPECT_EQ(index[3], dir.File("res_normaleq2.mat"));
  EXPECT_EQ(index[4], dir.File("res_distconcs.mat"));
  EXPECT_EQ(index[5], dir.File("res_expamps.mat"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("res_normaleq3.mat")));
  // Active experiment 2 is slot 3: its sum of squares, right-hand side and matrix.
  const CExperiment& x = *ExperimentInSlot(3);
  const std::vector<std::string> eq = Lines(dir.File("res_normaleq2.mat"));
  ASSERT_EQ(eq.size(), 102u);
  auto near = [](double got, double want) { return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-300; };
  EXPECT_TRUE(near(LineValues(eq[0]).at(0), x.NormalEquationSumSquareData));
  const std::vector<double> b = LineValues(eq[1]);
  ASSERT_EQ(b.size(), 100u);
  for (int k = 1; k <= 100; ++k) EXPECT_TRUE(near(b[size_t(k - 1)], x.pNormalEquationsInhomo[k])) << k;
  for (int i = 1; i <= 100; i += 33) {
    const std::vector<double> row = LineValues(eq[size_t(i + 1)]);
    ASSERT_EQ(row.size(), 100u);
    for (int j = 1; j <= 100; ++j) EXPECT_TRUE(near(row[size_t(j - 1)], x.ppNormalEquationsMatrix[i][j]));
  }
  // The grid file: the results layout with the concentrations 0.
  const std::vector<std::string> specs = Lines(dir.File("res_normaleq_specs.mat"));
  ASSERT_EQ(specs.size(), 101u);
  const std::vector<double> row = LineValues(specs[23]);
  ASSERT_EQ(row.size(), 6u);
  EXPECT_NEAR(row[1], pSArray[23], 1e-6 * pSArray[23]);
  EXPECT_EQ(row[5], 0);
  EXPECT_EQ(Lines(dir.File("res_distconcs.mat")).size(), 100u);
  ASSERT_EQ(Lines(dir.File("res_expamps.mat")).size(), 2u);
  EXPECT_EQ(w.ExperimentAmplitudes[1], 1.0);
}

// Export then import gives back c and a to the digits written.
TEST_F(NormalEquationFilesTest, ImportReadsBackTheExport) {
  ExportedRun(20);
  DistributionWorkSpace& w = *TheDistributionWorkSpace();
  for (int k = 1; k <= 20; ++k) w.GlobDistSolution[k] = 0.1 * k + 1.0 / 3;
  w.ExperimentAmplitudes[2] = 2.0 / 3;
  WriteDistributionToDisk();
  std::vector<double> a(3, -1), c(21, -1);
  ASSERT_TRUE(ImportResults(a.data(), c.data()));
  for (int k = 1; k <= 20; ++k) EXPECT_NEAR(c[size_t(k)], w.GlobDistSolution[k], 1e-6 * w.GlobDistSolution[k]);
  EXPECT_NEAR(a[2], 2.0 / 3, 1e-6);
  EXPECT_TRUE(Messages().empty());
}

// n values "%e", one a line, value(k) for k = 1..n.
std::string ValueLines(int n, double (*value)(int)) {
  std::string text;
  for (int k = 1; k <= n; ++k) text += PrintfText("%e\n", value(k));
  return text;
}
double Known(int k) { return 0.01 * k; }

// Re-import (687) of a file that is short, long, not numbers or outside the solver's domain:
// refused with "could not read" naming the file, and the distribution, the amplitudes, the
// concentration factors and the fits stay as the last good import left them.
TEST_F(NormalEquationFilesTest, ReImportRefusesABadFileAndKeepsTheDistribution) {
  ExportedRun(50);
  const std::string concs = dir.File("res_distconcs.mat"), amps = dir.File("res_expamps.mat");
  const std::string good = ValueLines(50, Known);
  auto writeGood = [&] {
    dir.Write("res_distconcs.mat", good);
    dir.Write("res_expamps.mat", "1\n2\n");
  };
  writeGood();
  ReImportGlobalContinuousDistribution(nullptr);
  ASSERT_TRUE(Messages().empty());
  ASSERT_EQ(pDistributionArray[50], 0.5f);
  CExperiment& second = *ExperimentInSlot(3);
  ASSERT_EQ(second.xConcentrationFactor, 2.0f);
  struct Snapshot {
    std::vector<float> distribution, factors, fit;
    std::vector<double> amplitudes, solution;
    bool operator==(const Snapshot&) const = default;
  };
  auto snapshot = [&] {
    const DistributionWorkSpace& w = *TheDistributionWorkSpace();
    Snapshot t;
    t.distribution.assign(pDistributionArray + 1, pDistributionArray + 51);
    t.amplitudes.assign(w.ExperimentAmplitudes + 1, w.ExperimentAmplitudes + 3);
    t.solution.assign(second.pNormalEquationsSolution + 1, second.pNormalEquationsSolution + 51);
    t.factors = {ExperimentInSlot(1)->xConcentrationFactor, second.xConcentrationFactor};
    for (int f = 1; f <= second.NFILES; ++f) t.fit.push_back(second.ppAFit[f][20]);
    return t;
  };
  const Snapshot before = snapshot();
  const struct {
    const char* name;
    const std::string& path;
    std::string text;
  } cases[] = {
      {"49 of 50 concentrations", concs, ValueLines(49, Known)},
      {"60 concentrations", concs, ValueLines(60, Known)},
      {"nan among the concentrations", concs, ValueLines(25, Known) + "nan\n" + ValueLines(24, Known)},
      {"1,5 for a concentration", concs, "1,5\n" + ValueLines(49, Known)},
      {"a word after the last concentration", concs, good + "end\n"},
      {"a negative concentration", concs, ValueLines(49, Known) + "-1.000000e-02\n"},
      {"1e999 for a concentration", concs, "1e999\n" + ValueLines(49, Known)},
      {"a concentration beyond single precision", concs, "1e39\n" + ValueLines(49, Known)},
      {"an empty amplitudes file", amps, ""},
      {"one amplitude of two", amps, "1\n"},
      {"an amplitude of 0", amps, "1\n0\n"},
      {"a negative amplitude", amps, "1\n-2\n"},
      // Within single precision, but the fit would overflow (every residual NaN) or the
      // concentration factor become 0.
      {"concentrations of 1e37", concs, "1e37\n" + ValueLines(49, Known)},
      {"an amplitude of 3.4e38", amps, "1\n3.4e38\n"},
      {"an amplitude of 1e-50", amps, "1e-50\n2\n"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    writeGood();
    std::ofstream(t.path, std::ios::trunc) << t.text;
    ReImportGlobalContinuousDistribution(nullptr);
    // One message naming the file (a value out of range is named after it).
    const auto messages = MessagesWithCaptions();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first.rfind("could not read " + t.path, 0), 0u) << messages[0].first;
    EXPECT_EQ(messages[0].second, "ERROR");
    EXPECT_TRUE(snapshot() == before);
  }
  // A value just beyond the range is named with the digits that show it beyond.
  writeGood();
  std::ofstream(concs, std::ios::trunc) << "1.000001e15\n" + ValueLines(49, Known);
  ReImportGlobalContinuousDistribution(nullptr);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(": value 1 (1.000001e+15) lies outside the range of a concentration, "
                             "from 0 to 1e+15"),
            std::string::npos)
      << messages[0];
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(NormalEquationFilesTest, ImportBeforeAnyExportCannotOpen) {
  std::vector<double> a(2, 1), c(3, 1);
  nDistribSpecies = 2;
  iMappedMaxExp = 1;
  EXPECT_FALSE(ImportResults(a.data(), c.data()));
  const auto m = MessagesWithCaptions();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "\n\aAttention: could not open ");
  EXPECT_EQ(m[0].second, "ERROR");
}

// A file that cannot be written ends the export with its message; no index names files that
// were not written, and nothing half-written is left.
TEST_F(NormalEquationFilesTest, FailedExportLeavesNoPartialFiles) {
  ExportedRun(10);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::remove(entry.path());
  std::filesystem::create_directory(dir.File("res_normaleq2.mat"));  // cannot be written
  ExportNormalEquations();
  EXPECT_EQ(Messages(), std::vector<std::string>{"\n\aAttention: could not open " + dir.File("res_normaleq2.mat")});
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"res_normaleq1.mat", "res_normaleq2.mat", "res_normaleq_specs.mat"}));
  EXPECT_EQ(Lines(dir.File("res_normaleq1.mat")).size(), 12u);
}

// Every evaluation of a continuous model inside a fit asks both questions and exports; an
// evaluation of the discrete model exports nothing.
TEST_F(NormalEquationFilesTest, FitEvaluationsOfAContinuousModelExport) {
  ExportedRun(10);
  FitProblem& problem = TheModelFitProblem();
  for (int evaluation = 1; evaluation <= 2; ++evaluation) {
    std::filesystem::remove(dir.File("res_export.txt"));
    AnswerNo(2);
    problem.Evaluate(nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"pre-calculate internally?", "external optimization complete?"}));
    EXPECT_EQ(Lines(dir.File("res_export.txt")).size(), 6u);
  }
  std::filesystem::remove(dir.File("res_export.txt"));
  bContinuousSDistribution = false;
  bDiscreteDistribution = true;
  piComponentExist[1] = 1;
  problem.Evaluate(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("res_export.txt")));
}

// Each continuous analysis on a small grid: c(s) with maximum entropy, the two-dimensional ones
// with Tikhonov-Phillips (as their model commands choose).
struct ContinuousAnalysis {
  const char* name;
  bool* flag;
  void (*grid)();
};
const ContinuousAnalysis kAnalyses[] = {
    {"c(s)", &bContinuousSDistribution,
     [] {
       nDistribSpecies = 24;
       Smin = 1, Smax = 9;
     }},
    {"s-f/f0", &b2dDistSFFAnalysis,
     [] {
       Smin2dfocus = 2.5f, Smax2dfocus = 6.5f, Sinc2dfocus = 0.5f;
       ff0min2dfocus = 1.1f, ff0max2dfocus = 1.5f, ff0inc2dfocus = 0.2f;
     }},
    {"s-Rh", &b2dDistSRAnalysis,
     [] {
       Smin2dfocus = 2.5f, Smax2dfocus = 6.5f, Sinc2dfocus = 0.5f;
       Rmin2dfocus = 2, Rmax2dfocus = 5, Rinc2dfocus = 1;
     }},
    {"M-f/f0", &b2dDistMFFAnalysis,
     [] {
       Mmin2dfocus = 20000, Mmax2dfocus = 120000, Minc2dfocus = 20000;
       ff0min2dfocus = 1.1f, ff0max2dfocus = 1.5f, ff0inc2dfocus = 0.2f;
     }},
};

struct RunResult {
  std::vector<float> distribution, factors, fit;
  std::string results;  // the two-dimensional results file
};

// Re-solve (688) and re-import (687) of an exported problem, for c(s) and each two-dimensional
// analysis: the re-solve gives the run's own distribution (export off, same data, same
// regularisation), fits and concentration factors, and writes the results file as the run
// does; importing the files it wrote gives all of it back to the digits written. An outside
// result is taken as it stands, and importing it again changes no concentration factor.
TEST_F(NormalEquationFilesTest, ReSolveAndReImportGiveTheRunsOwnDistribution) {
  const distribution_test::Sample sample{{{3.5f, 0.5f}, {5.0f, 0.5f}}, 0.002};
  distribution_test::AddSampleExperiment(1, 10, 100, sample, 1, {1.2f, 1.4f});
  distribution_test::AddSampleExperiment(2, 10, 100, sample, 1.5, {1.2f, 1.4f});
  CExperiment* xs[] = {ExperimentInSlot(1), ExperimentInSlot(2)};
  bNonInteract = false;
  bUse2grids2d = false;
  bUseGridFromFile = false;
  auto result = [&] {
    RunResult r;
    r.distribution.assign(pDistributionArray + 1, pDistributionArray + nDistribSpecies + 1);
    for (CExperiment* x : xs) {
      r.factors.push_back(x->xConcentrationFactor);
      for (int f = 1; f <= x->NFILES; ++f) r.fit.push_back(x->ppAFit[f][50]);
    }
    r.results = ReadFile(RESULTSFILE2D);
    return r;
  };
  auto near = [](const std::vector<float>& got, const std::vector<float>& want, double rel) {
    if (got.size() != want.size()) return false;
    double scale = 0;
    for (float v : want) scale = std::max(scale, std::fabs(double(v)));
    for (size_t k = 0; k < got.size(); ++k)
      if (std::fabs(double(got[k]) - want[k]) > rel * scale) return false;
    return true;
  };
  int number = 0;
  for (const ContinuousAnalysis& analysis : kAnalyses) {
    SCOPED_TRACE(analysis.name);
    ++number;
    bContinuousSDistribution = b2dDistSFFAnalysis = b2dDistSRAnalysis = b2dDistMFFAnalysis = false;
    *analysis.flag = true;
    const bool twoDimensional = analysis.flag != &bContinuousSDistribution;
    bTikhonovRegularization = twoDimensional;
    bMaxEntRegularization = !twoDimensional;
    analysis.grid();
    RESULTSFILE2D = dir.File("results" + std::to_string(number));
    for (CExperiment* x : xs) x->xConcentrationFactor = 1;

    bExportNormalEquations = false;
    RunGlobalContinuousSDistribution(nullptr);
    ASSERT_TRUE(Messages().empty());
    const RunResult run = result();
    ASSERT_GT(run.factors[1], 1.3f);  // the second experiment's amplitude, 1.5
    EXPECT_EQ(run.results.empty(), !twoDimensional);

    for (CExperiment* x : xs) x->xConcentrationFactor = 1;
    bExportNormalEquations = true;
    AnswerNo(2);
    RunGlobalContinuousSDistribution(nullptr);
    Messages();
    // The command on the kept problem, its results file removed first: what it leaves.
    auto after = [&](void (*command)(platform::AppWindow*), double rel) {
      std::filesystem::remove(RESULTSFILE2D);
      command(nullptr);
      EXPECT_TRUE(Messages().empty());
      const RunResult r = result();
      EXPECT_TRUE(near(r.distribution, run.distribution, rel));
      EXPECT_TRUE(near(r.fit, run.fit, rel));
      EXPECT_TRUE(near(r.factors, run.factors, rel));
      return r;
    };
    // The results file of the run, to every digit.
    EXPECT_EQ(after(RecalculateInternallyContinuousDistribution, 1e-6).results, run.results);
    EXPECT_EQ(after(ReImportGlobalContinuousDistribution, 2e-6).results.empty(), !twoDimensional);

    // An outside result: taken as it stands, the second experiment at twice the first.
    const int n = nDistribSpecies;
    std::ofstream(EXTERNALAMPSFILE, std::ios::trunc) << "1\n2\n";
    std::ofstream(EXTERNALCONCSFILE, std::ios::trunc) << ValueLines(n, Known);
    for (int repeat = 0; repeat < 2; ++repeat) {
      ReImportGlobalContinuousDistribution(nullptr);
      EXPECT_TRUE(Messages().empty());
      for (int k = 1; k <= n; ++k) {
        EXPECT_EQ(pDistributionArray[k], float(Known(k))) << k;
        EXPECT_NEAR(xs[1]->pNormalEquationsSolution[k], 2 * Known(k), 1e-12) << k;
      }
      EXPECT_EQ(xs[0]->xConcentrationFactor, 1.0f);
      EXPECT_EQ(xs[1]->xConcentrationFactor, 2.0f);
    }
    if (twoDimensional) {
      const std::vector<std::string> rows = Lines(RESULTSFILE2D);
      ASSERT_EQ(rows.size(), size_t(n) + 1);
      for (int k = 1; k <= n; k += 5) EXPECT_NEAR(LineValues(rows[size_t(k)]).at(5), Known(k), 1e-6 * Known(k));
    }
  }
}

}  // namespace
