// Analyses 10 and 11 run by the program itself (velcaro --headless --script in a copy of their
// folders). 10: a reacting monomer-dimer in sedimentation velocity at two loadings, scans made
// offline by an independent solver; the finite-rate fit gives log K, log k- and both s within
// 3 standard errors of the truth, the instantaneous-equilibrium fit gives log K and both s, and
// the reacting-system solver at its fastest rate gives that log K again within its error.
// 11: a titration and a concentration-plane series made by the program's own Generate commands,
// fitted back together: every generating parameter within 3 standard errors. Both: reduced
// chi-square with the true noise between 0.9 and 1.1, the bad entries refused, the painted
// window showing data, fit and residuals, and the saved configuration giving the fit back.
#include <cmath>
#include <string>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

// One script run and what it leaves: its covariance report (named for the configuration it
// saved) and its painted window.
struct ScriptRun {
  testing_support::ProgramRun run;
  CovarianceReport report;
  std::string svg;
};

// What the painted window of a fit shows.
struct Painted {
  int experiments, dataPoints, fitCurves, residualCurves;
};

class ScriptAnalysisTest : public testing_support::VelcaroTest {
 protected:
  ScriptRun Run(const std::string& folder, const std::string& script, const std::string& config,
                const std::string& svg) {
    ScriptRun r;
    r.run = RunScript(copy, folder, script);
    r.report = ReadCovarianceReport(
        copy.File(folder, config + "_.velcaro_CovarianceMatrix_Results.txt"));
    r.svg = testing_support::ReadFile(copy.File(folder, svg));
    return r;
  }

  // A fit's run: ended well, within 3 errors of expected.txt's truth (when given), the reduced
  // chi-square of `points` fitted points between 0.9 and 1.1, the window painted.
  static void CheckFit(const ScriptRun& r, const std::vector<Expected>& expected, int points,
                       const Painted& p) {
    ASSERT_TRUE(r.run.started);
    EXPECT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.report.read) << r.run.err;
    ExpectNoUnconvergedFit(r.run.err);
    ExpectWithinThreeErrors(r.report, expected);
    const double reduced = r.report.chiSquare / points;
    EXPECT_GE(reduced, 0.9);
    EXPECT_LE(reduced, 1.1);
    const PaintedCurves painted = CountCurves(r.svg);
    EXPECT_EQ(painted.frames, 2 * p.experiments);
    EXPECT_EQ(painted.dataPoints, p.dataPoints);
    EXPECT_EQ(painted.fitCurves, p.fitCurves);
    EXPECT_EQ(painted.residualCurves, p.residualCurves);
  }

  // fit.script's bad entries (text that is no number in Global Parameters), each refused with
  // its message, and rerun.script's: the saved configuration gives back every fitted parameter
  // and the chi-square to the printed digits, and the same global parameter file; the
  // configuration naming a missing experiment file is declined and changes nothing.
  void CheckBadEntriesAndRerun(const std::string& folder, const ScriptRun& fit) {
    EXPECT_EQ(LinesWith(fit.run.err, "[Input Error] Invalid Entry: ").size(), 2u)
        << fit.run.err;
    EXPECT_EQ(LinesWith(fit.run.err, "=abc -> rejected").size(), 1u);
    EXPECT_EQ(LinesWith(fit.run.err, "=nan -> rejected").size(), 1u);
    const ScriptRun rerun = Run(folder, "rerun.script", "analysis", "rerun.svg");
    EXPECT_EQ(rerun.run.exitCode, 0) << rerun.run.err;
    ExpectNoUnconvergedFit(rerun.run.err);
    EXPECT_EQ(LinesWith(rerun.run.err, "could not find ").size(), 1u) << rerun.run.err;
    EXPECT_EQ(LinesWith(rerun.run.err, "not read: not all of its experiments could be loaded - "
                                       "the analysis is unchanged -> ok")
                  .size(),
              1u);
    ASSERT_TRUE(rerun.report.read);
    EXPECT_EQ(rerun.report.order, fit.report.order);
    for (const std::string& name : fit.report.order)
      EXPECT_EQ(rerun.report.parameters.at(name).value, fit.report.parameters.at(name).value)
          << name;
    EXPECT_EQ(rerun.report.chiSquare, fit.report.chiSquare);
    const std::string parameters =
        testing_support::ReadFile(copy.File(folder, "fit-parameters.txt"));
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ(testing_support::ReadFile(copy.File(folder, "rerun-parameters.txt")), parameters);
    EXPECT_EQ(CountCurves(rerun.svg).fitCurves, CountCurves(fit.svg).fitCurves);
  }

  AnalysesCopy copy;
};

// One suite each, so that each runs in a process of its own (and CTest's time limit is each
// one's).
class ReactingFiniteRateTest : public ScriptAnalysisTest {
 protected:
  void SetUp() override {
    ScriptAnalysisTest::SetUp();
    SkipWhenInstrumented();
  }
  // The reacting-system fits run the program's solver some hundred times (a few seconds each
  // fit in the release build, some seven times that under the sanitizers). They run in the
  // release build (the last step of make test).
  void SkipWhenInstrumented() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "reacting-system fits: release build only (the last step of make test)";
#endif
  }
};
class ReactingInstantaneousTest : public ReactingFiniteRateTest {};
class GeneratedExperimentsTest : public ScriptAnalysisTest {};

constexpr const char* kReacting = "10-reacting-velocity";
// Two experiments of 20 scans; the fitting window the loader sets leaves out the first two of
// the 207 points of a scan.
constexpr int kReactingPoints = 2 * 20 * 205;
constexpr Painted kReactingPainted{2, 2 * 20 * 207, 2 * 20, 2 * 20};

// The finite-rate fit from 20 % off the truth on the reacting-system solver at the default
// settings.
TEST_F(ReactingFiniteRateTest, MonomerDimerAtAFiniteRate) {
  const ScriptRun fit = Run(kReacting, "fit.script", "analysis", "fit.svg");
  CheckFit(fit, ReadExpected(copy.File(kReacting, "expected.txt")), kReactingPoints,
           kReactingPainted);
  CheckBadEntriesAndRerun(kReacting, fit);
}

// Instantaneous equilibrium: log K and both s within 3 errors; the reacting-system solver at its
// fastest rate (k- 0.1 /s) on the same data gives that log K within its standard error.
TEST_F(ReactingInstantaneousTest, InstantaneousEquilibriumAndTheFastRateLimit) {
  const ScriptRun run = Run(kReacting, "instant.script", "instant", "fast.svg");
  std::vector<Expected> expected;
  for (const Expected& e : ReadExpected(copy.File(kReacting, "expected.txt")))
    if (e.name != "logHetkoff") expected.push_back(e);
  CheckFit(run, expected, kReactingPoints, kReactingPainted);
  const CovarianceReport fast =
      ReadCovarianceReport(copy.File(kReacting, "fast_.velcaro_CovarianceMatrix_Results.txt"));
  ASSERT_TRUE(fast.read) << run.run.err;
  ExpectWithinThreeErrors(fast, expected);
  EXPECT_GE(fast.chiSquare / kReactingPoints, 0.9);
  EXPECT_LE(fast.chiSquare / kReactingPoints, 1.1);
  const std::string k = "log10(Ka12)";
  ASSERT_TRUE(fast.parameters.count(k) && run.report.parameters.count(k));
  const Estimate instant = run.report.parameters.at(k);
  EXPECT_LE(std::fabs(fast.parameters.at(k).value - instant.value), instant.error)
      << "fast rate " << fast.parameters.at(k).value << ", instantaneous " << instant.value
      << " +- " << instant.error;
}

// The titration (50 injections) and the velocity isotherm (100 samples) fitted back together.
TEST_F(GeneratedExperimentsTest, TitrationAndPlaneSeriesFitBack) {
  const std::string folder = "11-generated";
  const ScriptRun fit = Run(folder, "fit.script", "analysis", "fit.svg");
  CheckFit(fit, ReadExpected(copy.File(folder, "expected.txt")), 50 + 100,
           Painted{2, 50 + 100, 2, 0});
  CheckBadEntriesAndRerun(folder, fit);
}

}  // namespace
