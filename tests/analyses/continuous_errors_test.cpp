// Analysis 6 (c(s) with the meniscus fitted by Marquardt-Levenberg): a Monte-Carlo analysis of 20
// refits from the best fit. Each refit of synthetic data ends at the minimum of its own data:
// at most 2 of them on the best-fit meniscus to the 7 digits of the raw file (the meniscus of a
// refit scatters by its standard error, some 1e-4 cm, about 200 float spacings), and their
// standard deviation within a factor 2 of the covariance report's standard error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

constexpr const char* kContinuous = "6-continuous";
constexpr const char* kMeniscus = "meniscus (xp1)";

class ContinuousErrorsTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "20 c(s) refits of 40 scans: release build only (the last step of make test)";
#endif
  }
};

// The first value of each row of a raw Monte-Carlo file (its values as "%e", tab-separated).
std::vector<double> FirstColumn(const std::string& path) {
  std::vector<double> out;
  std::stringstream rows(testing_support::ReadFile(path));
  for (std::string line; std::getline(rows, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos)
      out.push_back(std::strtod(line.c_str(), nullptr));
  return out;
}

TEST_F(ContinuousErrorsTest, MonteCarloRefitsOfTheMeniscusLeaveTheBestFit) {
  AnalysesCopy copy;
  std::string script = testing_support::ReadFile(copy.File(kContinuous, "fit.script"));
  const size_t end = script.find("command 215\n");
  ASSERT_NE(end, std::string::npos);
  // The fit, saved, its covariance report (541); then the Monte-Carlo analysis (547): 20
  // iterations at P 0.68 into a new mc.dat (no earlier iterations to add to, so not asked), no
  // randomised starts, no residuals shown; the noise generators seeded.
  script = script.substr(0, end) +
           "command 215\nanswer text analysis.velcaro\nanswer yes\nanswer ok\ncommand 803\n"
           "answer ok\ncommand 541\n"
           "seed 11\nanswer ok\nanswer text 20\nanswer text 0.68\nanswer text mc.dat\n"
           "answer no\nanswer no\nanswer ok\ncommand 547\nquit\n";
  {
    std::ofstream out(copy.File(kContinuous, "errors.script"));
    out << script;
  }
  const testing_support::ProgramRun run = RunScript(copy, kContinuous, "errors.script");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const CovarianceReport report = ReadCovarianceReport(copy.File(kContinuous, kCovarianceReport));
  ASSERT_TRUE(report.parameters.count(kMeniscus)) << run.err;
  ASSERT_EQ(report.order.front(), kMeniscus);  // the first column of the raw file
  // The best fit to its float digits: the saved experiment's "VALUE (Meniscus)" line.
  double best = NAN;
  for (const std::string& line :
       LinesWith(testing_support::ReadFile(copy.File(kContinuous, "analysis_xp1.xp")), "(Meniscus)"))
    best = std::strtod(line.c_str(), nullptr);
  ASSERT_NEAR(best, report.parameters.at(kMeniscus).value, 1e-3);
  const double error = report.parameters.at(kMeniscus).error;

  const std::vector<double> refits = FirstColumn(copy.File(kContinuous, "mc.dat-raw"));
  ASSERT_EQ(refits.size(), 20u);
  char digits[32];  // the best fit as the raw file writes a value
  std::snprintf(digits, sizeof digits, "%e", best);
  const double bestInRaw = std::strtod(digits, nullptr);
  int onBest = 0;
  double mean = 0;
  for (double m : refits) {
    onBest += m == bestInRaw;
    mean += m / 20;
  }
  double squares = 0;
  for (double m : refits) squares += (m - mean) * (m - mean);
  const double deviation = std::sqrt(squares / 19);
  EXPECT_LE(onBest, 2) << "best fit " << best;
  EXPECT_GE(deviation, 0.5 * error) << "covariance " << error;
  EXPECT_LE(deviation, 2 * error) << "covariance " << error;
}

}  // namespace
