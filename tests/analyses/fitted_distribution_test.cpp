// The distribution shown after a fit, after the covariance matrix (541), after a confidence search
// (574, constrained simplex and Marquardt-Levenberg fits at each step) and after a Monte-Carlo
// analysis (547) is the one a fresh run at the fitted parameters computes: analysis 6 (c(s) with the meniscus fitted, maximum
// entropy) and analysis 8 (hybrid: a discrete species and a regularised segment). The tables and
// residuals copied after each command must equal, to their printed digits, those a second
// process copies after opening the saved configuration and running it once (213). README's c(s)
// fit repeated in one program from the same start ends as it does in a fresh program.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

class FittedDistributionTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "fits, confidence searches and a second run: release build only (the last "
                    "step of make test)";
#endif
  }

  // The text of the analysis's script up to and including the line `last`.
  std::string ScriptUpTo(const std::string& folder, const std::string& script,
                         const std::string& last) {
    const std::string text = testing_support::ReadFile(copy.File(folder, script));
    const size_t at = text.find(last + "\n");
    EXPECT_NE(at, std::string::npos) << script << " lacks " << last;
    return at == std::string::npos ? text : text.substr(0, at + last.size() + 1);
  }

  // Runs the two scripts one after the other in the folder (separate processes), the noise
  // generators seeded (the simplex's start, the Monte-Carlo data).
  void RunBoth(const std::string& folder, const std::string& fit, const std::string& fresh) {
    const std::pair<std::string, std::string> scripts[] = {{"fitted.script", "seed 4711\n" + fit},
                                                            {"fresh.script", fresh}};
    for (const auto& [name, text] : scripts) {
      std::ofstream(copy.File(folder, name)) << text;
      const testing_support::ProgramRun run = RunScript(copy, folder, name);
      ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.err;
    }
  }

  // The Monte-Carlo analysis ran its three refits (a row each in its raw file).
  void ExpectThreeIterations(const std::string& folder) {
    const std::string rows = testing_support::ReadFile(copy.File(folder, "montecarlo.dat-raw"));
    size_t n = 0;
    for (const std::string& line : LinesWith(rows, ""))
      if (line.find_first_not_of(" \t\r") != std::string::npos) ++n;
    EXPECT_EQ(n, 3u) << rows;
  }

  // Each table equals the fresh run's, which is not empty.
  void ExpectFresh(const std::string& folder, const std::string& fresh,
                   const std::vector<std::string>& tables) {
    const std::string expected = testing_support::ReadFile(copy.File(folder, fresh));
    ASSERT_FALSE(expected.empty()) << fresh;
    for (const std::string& t : tables)
      EXPECT_EQ(testing_support::ReadFile(copy.File(folder, t)), expected) << t << " vs " << fresh;
  }

  AnalysesCopy copy;
};

using FittedContinuousDistributionTest = FittedDistributionTest;
using FittedHybridDistributionTest = FittedDistributionTest;

// The confidence search (574) of a parameter that floats: its float switch cleared in the
// dialogs that open (dialogFields), level 0.68, the range and step given, a simplex before
// Marquardt-Levenberg at each step, no alternation; the report acknowledged.
std::string ConfidenceSearch(const std::string& dialogFields, const std::string& range) {
  return "answer ok\nanswer ok\n" + dialogFields + "answer text 0.68\n" + range +
         "answer yes\nanswer no\nanswer ok\ncommand 574\n";
}

// A Monte-Carlo analysis (547) of three iterations into a new results file (no earlier
// iterations to add to, so not asked), from the fitted values (no randomised start, no residual
// display); extra: the answers to the model's own questions, asked before those two.
std::string MonteCarlo(const std::string& extra) {
  return "answer ok\nanswer text 3\nanswer text 0.68\nanswer text montecarlo.dat\n" +
         extra + "answer no\nanswer no\nanswer ok\ncommand 547\n";
}

// c(s): the maximum-entropy table and residuals after the fit (fit.script's own copies), after
// the covariance matrix, after a confidence search of the meniscus and after a Monte-Carlo
// analysis, against rerun.script's.
TEST_F(FittedContinuousDistributionTest, AfterFitAndEachAnalysis) {
  const std::string folder = "6-continuous";
  auto copies = [](const std::string& prefix) {
    return "command 274\nclipboard " + prefix + "maxent.txt\ncommand 260\nclipboard " + prefix +
           "residuals-maxent.txt\n";
  };
  const std::string fit =
      ScriptUpTo(folder, "fit.script", "clipboard residuals-maxent.txt") +
      "answer text analysis.velcaro\nanswer yes\nanswer ok\ncommand 803\nanswer ok\n"
      "command 541\n" +
      copies("covariance-") +
      ConfidenceSearch("answer dialog ok\nanswer dialog 466=0 ok\n",
                       "answer text 6.001\nanswer text 5.995\nanswer text 0.003\n") +
      copies("confidence-") + MonteCarlo("") + copies("montecarlo-") + "quit\n";
  const std::string fresh =
      ScriptUpTo(folder, "rerun.script", "clipboard rerun-residuals-maxent.txt") + "quit\n";
  RunBoth(folder, fit, fresh);
  ExpectThreeIterations(folder);
  ExpectFresh(folder, "rerun-maxent.txt",
              {"maxent.txt", "covariance-maxent.txt", "confidence-maxent.txt",
               "montecarlo-maxent.txt"});
  ExpectFresh(folder, "rerun-residuals-maxent.txt",
              {"residuals-maxent.txt", "covariance-residuals-maxent.txt",
               "confidence-residuals-maxent.txt", "montecarlo-residuals-maxent.txt"});
}

// README's c(s) fit repeated in one program: the meniscus set back to 6.02 cm in the experiment
// dialog (525) before each further fit. Its evaluations, solved without a weight search, weigh
// the entropy with the weight of the last regularised run, so a fit starts from the parameters
// and that weight:
// - the README fit (a fresh program: no weight yet) and the same fit straight after it (the
//   weight of the run that ended it) end apart;
// - a Global Run (213) at the start before each Global Fit gives every fit the same start, and
//   the three fits end alike, to the last printed digit of table, residuals and chi-square, and
//   as the same steps end in a fresh program.
using FittedContinuousRepeatTest = FittedDistributionTest;
TEST_F(FittedContinuousRepeatTest, SameStartEndsAsInAFreshProgram) {
  const std::string folder = "6-continuous";
  const std::string settings = ScriptUpTo(folder, "fit.script", "command 818");
  const std::string meniscus = "answer dialog 469=6.02 ok\ncommand 525\n";
  const std::string runAndFit = meniscus + "command 213\ncommand 215\n";
  auto copies = [](const std::string& name) {
    return "command 274\nclipboard " + name + "-table.txt\ncommand 260\nclipboard " + name +
           "-residuals.txt\ncommand 543\n";
  };
  std::string repeated = settings + "command 215\n" + copies("readme") + meniscus +
                         "command 215\n" + copies("again");
  for (const std::string k : {"1", "2", "3"}) repeated += runAndFit + copies("run-fit-" + k);
  const std::pair<std::string, std::string> scripts[] = {
      {"fresh.script", settings + runAndFit + copies("fresh") + "quit\n"},
      {"repeated.script", repeated + "quit\n"}};
  // Each program starts in a new program folder of its own: a first start goes on with the
  // built-in settings, a later one reads the start-up configuration the first start wrote (its
  // Lamm-equation settings move this fit too).
  const std::string home = std::getenv("VELCARO_HOME");
  std::string err[2];
  for (int k = 0; k < 2; ++k) {
    const testing_support::TempDir programFolder;
    setenv("VELCARO_HOME", programFolder.path().c_str(), 1);
    std::ofstream(copy.File(folder, scripts[k].first)) << scripts[k].second;
    const testing_support::ProgramRun run = RunScript(copy, folder, scripts[k].first);
    setenv("VELCARO_HOME", home.c_str(), 1);
    ASSERT_EQ(run.exitCode, 0) << scripts[k].first << "\n" << run.err;
    err[k] = run.err;
  }
  auto file = [&](const std::string& name) {
    return testing_support::ReadFile(copy.File(folder, name));
  };
  // Chi-square and meniscus of each fit shown (543), in order.
  auto shown = [](const std::string& e) {
    std::vector<std::string> lines = LinesWith(e, "  glob red chisq = ");
    for (const std::string& m : LinesWith(e, "  Meniscus = ")) lines.push_back(m);
    return lines;
  };
  const std::vector<std::string> fresh = shown(err[0]), repeat = shown(err[1]);
  ASSERT_EQ(fresh.size(), 2u) << err[0];
  ASSERT_EQ(repeat.size(), 10u) << err[1];
  // readme, again, run-fit-1..3: chi-square lines 0..4, meniscus lines 5..9.
  EXPECT_NE(repeat[0], repeat[1]);
  EXPECT_NE(file("readme-table.txt"), file("again-table.txt"));
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(repeat[size_t(k)], fresh[0]) << "fit " << k - 1 << " after a run";
    EXPECT_EQ(repeat[size_t(k + 5)], fresh[1]) << "fit " << k - 1 << " after a run";
  }
  const std::string table = file("fresh-table.txt"), residuals = file("fresh-residuals.txt");
  ASSERT_FALSE(table.empty());
  ASSERT_FALSE(residuals.empty());
  for (const std::string k : {"1", "2", "3"}) {
    EXPECT_EQ(file("run-fit-" + k + "-table.txt"), table) << "fit " << k << " after a run";
    EXPECT_EQ(file("run-fit-" + k + "-residuals.txt"), residuals) << "fit " << k << " after a run";
  }
}

// The hybrid model: the discrete species, the segment and the residuals after the fit, after the
// covariance matrix, after a confidence search of M and after a Monte-Carlo analysis of three
// iterations (no integration of the segment), against a run of the saved analysis.
TEST_F(FittedHybridDistributionTest, AfterFitAndEachAnalysis) {
  const std::string folder = "8-hybrid";
  auto copies = [](const std::string& prefix) {
    return "answer yes\nanswer no\ncommand 274\nclipboard " + prefix +
           "discrete.txt\nanswer no\nanswer yes\ncommand 274\nclipboard " + prefix +
           "segment.txt\ncommand 260\nclipboard " + prefix + "residuals.txt\n";
  };
  const std::string fit =
      ScriptUpTo(folder, "fit.script", "command 215") + copies("fit-") +
      "answer text analysis.velcaro\nanswer yes\ncommand 803\nanswer ok\ncommand 541\n" +
      copies("covariance-") +
      ConfidenceSearch("answer dialog 646=0 ok\nanswer dialog ok\n",
                       "answer text 46000\nanswer text 43500\nanswer text 1000\n") +
      copies("confidence-") +
      MonteCarlo("answer no\n") + copies("montecarlo-") + "quit\n";
  const std::string fresh =
      "answer files analysis.velcaro\nanswer cancel\ncommand 804\ncommand 213\n" +
      copies("fresh-") + "quit\n";
  RunBoth(folder, fit, fresh);
  ExpectThreeIterations(folder);
  for (const char* table : {"discrete.txt", "segment.txt", "residuals.txt"}) {
    const std::string t = table;
    ExpectFresh(folder, "fresh-" + t,
                {"fit-" + t, "covariance-" + t, "confidence-" + t, "montecarlo-" + t});
  }
}

}  // namespace
