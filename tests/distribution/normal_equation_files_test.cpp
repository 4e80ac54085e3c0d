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

// Export then import gives back c and a to the digits written; a short amplitudes file, an
// unreadable value or a missing file changes neither.
TEST_F(NormalEquationFilesTest, ImportReadsBackTheExportAndRefusesShortFiles) {
  ExportedRun(20);
  DistributionWorkSpace& w = *TheDistributionWorkSpace();
  for (int k = 1; k <= 20; ++k) w.GlobDistSolution[k] = 0.1 * k + 1.0 / 3;
  w.ExperimentAmplitudes[2] = 2.0 / 3;
  WriteDistributionToDisk();
  std::vector<double> a(3, -1), c(21, -1);
  ASSERT_TRUE(ImportResults(a.data(), c.data()));
  for (int k = 1; k <= 20; ++k) EXPECT_NEAR(c[size_t(k)], w.GlobDistSolution[k], 1e-6 * w.GlobDistSolution[k]);
  EXPECT_NEAR(a[2], 2.0 / 3, 1e-6);

  const std::vector<double> a0 = a, c0 = c;
  const struct {
    const char* name;
    std::string file, text;
  } cases[] = {
      {"amplitudes short of E", "res_expamps.mat", "1.0\n"},
      {"concentrations short of n", "res_distconcs.mat", "1\n2\n"},
      {"a word", "res_expamps.mat", "1.0\nabc\n"},
      {"nan", "res_expamps.mat", "1.0\nnan\n"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    WriteDistributionToDisk();
    dir.Write(t.file, t.text);
    EXPECT_FALSE(ImportResults(a.data(), c.data()));
    EXPECT_EQ(a, a0);
    EXPECT_EQ(c, c0);
  }
  EXPECT_TRUE(Messages().empty());
  std::filesystem::remove(dir.File("res_expamps.mat"));
  EXPECT_FALSE(ImportResults(a.data(), c.data()));
  EXPECT_EQ(c, c0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"\n\aAttention: could not open " + dir.File("res_expamps.mat")});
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

}  // namespace
