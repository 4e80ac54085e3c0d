// Analysis 8 (a discrete species and a continuous segment, fitted by Marquardt-Levenberg) from
// three starts on both sides of the truth: every fit converges, the covariance report after each
// gives the standard errors of the species' s and M within 5 % of each other, and that of M
// within 25 % of the standard deviation of a Monte-Carlo analysis of 200 refits of synthetic
// data (noise as the experiment's) made after the first fit, a method that takes no derivative
// at all.
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

constexpr const char* kHybrid = "8-hybrid";

// fit.script up to its fit and the saved configuration, started from s (S) and M (g/mol) of the
// discrete species, then the covariance matrix and what follows.
std::string FitFrom(const AnalysesCopy& copy, const std::string& s, const std::string& m,
                    const std::string& after) {
  std::string script = testing_support::ReadFile(copy.File(kHybrid, "fit.script"));
  const size_t end = script.find("answer ok\ncommand 541\n");
  EXPECT_NE(end, std::string::npos);
  script = script.substr(0, end);
  const std::string start = "636=4.0 616=55000";
  const size_t at = script.find(start);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) script.replace(at, start.size(), "636=" + s + " 616=" + m);
  return script + "answer ok\ncommand 541\n" + after + "quit\n";
}

class HybridErrorsTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // Some 200 fits of 30 scans: a minute and a half in the release build, ten times that under
    // the sanitizers, past the suite's time limit. It runs in the release build (the last step
    // of make test).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "200 Monte-Carlo refits: release build only (the last step of make test)";
#endif
  }
};

TEST_F(HybridErrorsTest, CovarianceErrorsDoNotDependOnTheStartAndMatchMonteCarlo) {
  struct Start {
    const char* s;
    const char* m;
  };
  const Start starts[] = {{"4.0", "55000"}, {"3.3", "38000"}, {"3.0", "60000"}};
  struct Checked {
    const char* name;
    bool againstMonteCarlo;
  };
  // s against Monte-Carlo off: it does not hold for this analysis as it stands. Its minimum lies
  // where the non-negative amplitudes of the segment switch (the sum of squares has a kink there,
  // and another 0.003 S above it, where the 5 S amplitude reaches 0). The standard error of s
  // (0.0037-0.0038 S, 4 % apart over the starts) agrees with the sum's own rise along s with M
  // refitted (1 at -0.0042 and +0.0032 S), but the Monte-Carlo refits, whose amplitudes the
  // constraint holds, spread less (deviation 0.0029 S, skewed), and as little from randomised
  // starts (0.0027 S over 100 refits): they end at the minima of their own data, none on the
  // best fit.
  const Checked names[] = {{"MCDglobS1", false}, {"MCDglobM1", true}};
  std::vector<CovarianceReport> reports;
  std::map<std::string, double> monteCarlo;
  for (const Start& start : starts) {
    SCOPED_TRACE(std::string(start.s) + " S, " + start.m + " g/mol");
    AnalysesCopy copy;
    // Each start in a program folder of its own: a later start in the same folder reads the
    // start-up configuration the first one wrote, whose Lamm settings (back-diffusion limit
    // 0.0005, not 0.001) change the standard error of s by some 2 %.
    testing_support::TempDir home;
    testing_support::ScopedEnv velcaroHome("VELCARO_HOME", home.path().c_str());
    const bool first = reports.empty();
    // After the first fit: the Monte-Carlo analysis (547), 200 iterations at P 0.68 into mc.dat,
    // its questions (no c(s) statistics, no randomised starts, no residuals) answered no (a new
    // file: no earlier iterations to add to are asked about); the noise generators seeded.
    const std::string after =
        first ? "seed 11\nanswer ok\nanswer text 200\nanswer text 0.68\nanswer text mc.dat\n"
                "answer no\nanswer no\nanswer no\ncommand 547\n"
              : "";
    {
      std::ofstream out(copy.File(kHybrid, "errors.script"));
      out << FitFrom(copy, start.s, start.m, after);
    }
    const testing_support::ProgramRun run = RunScript(copy, kHybrid, "errors.script");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(LinesWith(run.err, "Marquardt-Levenberg not converged").empty()) << run.err;
    reports.push_back(ReadCovarianceReport(copy.File(kHybrid, kCovarianceReport)));
    ASSERT_TRUE(reports.back().read) << run.err;
    if (first) monteCarlo = MonteCarloDeviations(copy.File(kHybrid, "mc.dat"));
  }
  for (const Checked& checked : names) {
    const std::string name = checked.name;
    SCOPED_TRACE(name);
    ASSERT_TRUE(monteCarlo.count(name));
    const double mc = monteCarlo.at(name);
    double lowest = INFINITY, highest = 0;
    for (const CovarianceReport& r : reports) {
      ASSERT_TRUE(r.parameters.count(name));
      const double e = r.parameters.at(name).error;
      lowest = std::fmin(lowest, e);
      highest = std::fmax(highest, e);
      if (checked.againstMonteCarlo) {
        EXPECT_NEAR(e, mc, 0.25 * mc) << "covariance " << e << ", Monte-Carlo " << mc;
      }
    }
    EXPECT_LE(highest, 1.05 * lowest) << lowest << " .. " << highest;
  }
}

}  // namespace
