// The distribution analyses run by the program itself (velcaro --headless --script in a copy of
// the analysis folder): c(s) of analysis 6 (meniscus fitted, maximum entropy, Tikhonov-Phillips,
// the export) and the size-and-shape distribution of analysis 7. The copied tables are checked
// against the truth of the data (computed offline by an independent program, expected.txt), the
// bad entries on the way must be refused with their messages, the second run from the saved
// configuration must give every table back to the printed digits, and the painted window must
// show data, fit, residuals and the distribution. Analysis 7's exported problem, solved again
// and re-imported, gives the run's own distribution.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "distribution_checks.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;
using namespace distribution_checks;

class DistributionAnalysisTest : public testing_support::VelcaroTest {
 protected:
  void RunBoth(const char* folder) {
    fit = RunScript(copy, folder, "fit.script");
    ASSERT_TRUE(fit.started);
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    rerun = RunScript(copy, folder, "rerun.script");
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
  }

  AnalysesCopy copy;
  testing_support::ProgramRun fit, rerun;
};

// One suite each, so that CTest runs the two analyses side by side.
using ContinuousDistributionAnalysisTest = DistributionAnalysisTest;
using SizeAndShapeAnalysisTest = DistributionAnalysisTest;

// The checks are those of distribution_checks.h, shared with the desktop's repetition.
TEST_F(ContinuousDistributionAnalysisTest, MeniscusFittedMaximumEntropyThenTikhonovPhillips) {
  RunBoth(kContinuous);
  CheckContinuousAnalysis(copy, fit.err, rerun.err);
  ExpectNoUnconvergedFit(fit.err);
  ExpectNoUnconvergedFit(rerun.err);
}

TEST_F(SizeAndShapeAnalysisTest, TwoSpeciesOfOneSAndTwoShapes) {
  RunBoth(kTwoDimensional);
  CheckSizeAndShapeAnalysis(copy, fit.err);
}

// Its own suite, beside the analysis: the same distribution exported, solved again and
// re-imported.
using SizeAndShapeExportTest = DistributionAnalysisTest;
TEST_F(SizeAndShapeExportTest, ReSolvedAndReImportedAsTheRunsOwn) {
  const testing_support::ProgramRun run = RunScript(copy, kTwoDimensional, "export.script");
  ASSERT_TRUE(run.started);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  CheckSizeAndShapeExport(copy);
}

// The hybrid model chosen before the data: its distribution plot takes the experiment loaded
// afterwards, so a range dragged over it integrates as it does when the data come first (it
// read "inf to inf" when the plot had no axes).
using DistributionPlotScriptTest = DistributionAnalysisTest;
TEST_F(DistributionPlotScriptTest, ModelChosenBeforeTheDataIntegratesAsAfterIt) {
  const std::string folder = "8-hybrid";
  std::string load = "answer files";
  for (int k = 1; k <= 30; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, " %05d.RA1", k);
    load += name;
  }
  load +=
      "\nanswer text 1\nanswer dialog 471=0.005 464=1 465=1 466=0 469=6.0 467=0 470=7.2 ok\n"
      "command 200\n";
  const std::string model = "command 549\n";
  const std::string runAndIntegrate =
      "answer dialog 809=1 601=36 602=5 603=12 604=1 605=1.3 606=0 626=1 636=4.0 616=55000 "
      "656=1 646=1 ok\ncommand 212\ncommand 213\n"
      "answer ok\ncommand 940\ndown R 178 800\nmove 571 800\nup R 571 800\nquit\n";
  std::vector<DistributionIntegral> integrals[2];
  for (int modelFirst = 0; modelFirst < 2; ++modelFirst) {
    const std::string script = modelFirst ? "model-first.script" : "data-first.script";
    std::ofstream(copy.File(folder, script))
        << (modelFirst ? model + load : load + model) + runAndIntegrate;
    const testing_support::ProgramRun run = RunScript(copy, folder, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    integrals[modelFirst] = ReadIntegrals(run.err);
    ASSERT_EQ(integrals[modelFirst].size(), 1u) << script << "\n" << run.err;
  }
  const DistributionIntegral& d = integrals[1][0];
  EXPECT_NEAR(d.from, 1.0, 0.05);
  EXPECT_NEAR(d.to, 4.6, 0.05);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_GT(d.entries[0].amount, 0);
  EXPECT_EQ(d.text, integrals[0][0].text);
}

}  // namespace
