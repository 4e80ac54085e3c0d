// The analyses on any number of threads: each script run with "Compute With Multiple Threads"
// off and on 2, 3 and 8 worker threads, in copies of its folder, with the noise generators seeded
// (the simplex draws its start from them) and the fit trajectory saved (one line per evaluation:
// the parameters and the chi-square). The runs must leave the same files byte for byte (reports,
// parameter files, configurations, copied distribution and residual tables, windows, the
// trajectories: the same evaluations) and show the same messages. Whole fits, so they run in the
// release build (the last step of make test); one suite per analysis, side by side.
#include <initializer_list>
#include <string>

#include "script_outcome.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

class ParallelFitTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "whole fits several times over: release build only (the last step of make test)";
#endif
  }

  // The analysis's script with the seed and the trajectory switched on before it.
  static std::string Seeded(const std::string& script) { return "seed 4711\ncommand 552\n" + script; }

  // The script run with threads off and on each count; every run leaves what the first left.
  // fits: the script fits (its trajectory is not empty).
  void ExpectSameOnThreads(const std::string& folder, const std::string& script,
                           std::initializer_list<int> counts, bool fits = true) {
    const ScriptOutcome off = RunScriptText(folder, "threads.script", Seeded(script), 0);
    ASSERT_EQ(off.exitCode, 0) << off.log;
    if (fits) {
      EXPECT_GT(off.evaluations, 0);
    }
    for (int n : counts) {
      SCOPED_TRACE(std::to_string(n) + " threads");
      ExpectSameOutcome(off, RunScriptText(folder, "threads.script", Seeded(script), n));
    }
  }

  static std::string Script(const std::string& folder, const std::string& name = "fit.script") {
    return testing_support::ReadFile(testing_support::AnalysisPath(folder + "/" + name));
  }
};

using ParallelVelocityFitTest = ParallelFitTest;
using ParallelContinuousFitTest = ParallelFitTest;
using ParallelSizeAndShapeFitTest = ParallelFitTest;
using ParallelHybridFitTest = ParallelFitTest;
using ParallelMultiWavelengthFitTest = ParallelFitTest;
using ParallelReactingFitTest = ParallelFitTest;

// Marquardt-Levenberg, the covariance matrix and three simplex passes.
TEST_F(ParallelVelocityFitTest, TwoSpecies) {
  ExpectSameOnThreads("1-velocity", Script("1-velocity"), {2, 3, 8});
}

// c(s) with the meniscus fitted, maximum entropy, Tikhonov-Phillips, the export.
TEST_F(ParallelContinuousFitTest, MeniscusWithTheDistribution) {
  ExpectSameOnThreads("6-continuous", Script("6-continuous"), {2, 3, 8});
}

// Runs of the grid (no fit).
TEST_F(ParallelSizeAndShapeFitTest, TwoShapes) {
  ExpectSameOnThreads("7-two-dimensional", Script("7-two-dimensional"), {2, 3, 8}, false);
}

// The hybrid fit with the segment's f/f0 floating as well (from 1.2): every evaluation solves the
// whole segment anew.
TEST_F(ParallelHybridFitTest, DiscreteSpeciesAndSegmentWithItsFrictionalRatio) {
  const std::string script = ReplacedEverywhere(Script("8-hybrid"), "605=1.3 606=0", "605=1.2 606=1");
  ASSERT_NE(script, Script("8-hybrid"));
  ExpectSameOnThreads("8-hybrid", script, {2, 3, 8});
}

TEST_F(ParallelMultiWavelengthFitTest, TwoChromophores) {
  ExpectSameOnThreads("9-multi-wavelength", Script("9-multi-wavelength"), {2, 3, 8});
}

// The reacting system's experiments on the workers: the whole fit (log k- held, then floating;
// derivatives of runs on held steps), the covariance matrix after it and the residual tables of
// a run at the fitted values.
TEST_F(ParallelReactingFitTest, WholeFitCovarianceAndResiduals) {
  std::string script = Script("10-reacting-velocity");
  const size_t end = script.find("quit\n");
  ASSERT_NE(end, std::string::npos);
  script = script.substr(0, end) +
           "command 213\nanswer text 1\ncommand 260\nclipboard residuals-1.txt\nanswer text 2\n"
           "command 260\nclipboard residuals-2.txt\nquit\n";
  ExpectSameOnThreads("10-reacting-velocity", script, {2, 3, 8});
}

}  // namespace
