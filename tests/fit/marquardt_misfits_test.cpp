// Marquardt-Levenberg on fits whose model cannot fit the data (tests/fixtures/misfits, made by
// its generate.py with SciPy), where at the optimum the residuals stay tens of times the noise:
// a single-site titration fitted with its cell factor fixed at 1 while a quarter of the cell is
// active; one whose incompetent fraction of B ends on its limit 0; six titrations linked by
// van 't Hoff fitted with dCp fixed at 0 while the data have -0.8 kcal/(mol K); a weight-average
// s isotherm with an AB2 complex fitted as A + B <-> AB. There a forward-difference derivative
// is off by half its step times the curvature of the fit, and weighted by residuals that large
// it makes the Gauss-Newton step promise a decrease of the sum that no point gives. From 20 %
// below, 20 % above and SciPy's optimum itself, each fit ends within 1e-5 of the optimum's sum
// of squares, on SciPy's values, and none says that it did not converge.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analyses/analysis_runs.h"
#include "support/program_run.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMisfitSumTolerance = 1e-5;
// Values within this many standard errors of SciPy's (at the sum tolerance a value may lie
// sqrt(1e-5 x sum) standard errors off, 0.6 for these sums), beside the report's four digits.
constexpr double kMisfitValueTolerance = 0.3;
constexpr const char* kMisfitNotConverged =
    "[Marquardt-Levenberg] Marquardt-Levenberg not converged";

struct MisfitCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> names;  // report name, truth.txt key
  const char* onLimit;  // the parameter the fit must name on its limit 0, or null
};

void PrintTo(const MisfitCase& c, std::ostream* os) { *os << c.name; }

class MarquardtMisfitTest : public testing_support::VelcaroTest,
                            public testing::WithParamInterface<MisfitCase> {};

TEST_P(MarquardtMisfitTest, EndsAtSciPysOptimumWithoutSayingItDidNotConverge) {
  const MisfitCase& c = GetParam();
  for (const char* side : {"low", "high", "optimum"}) {
    SCOPED_TRACE(std::string(c.name) + " " + side);
    testing_support::TempDir dir;
    const fs::path folder = fs::path(dir.path()) / c.name;
    fs::copy(fs::path(testing_support::FixturePath("misfits")) / c.name, folder,
             fs::copy_options::recursive);
    // The start, Marquardt-Levenberg (818), Global Fit (215), saved (803) and its covariance
    // report (541).
    std::ofstream(folder / "case.script")
        << testing_support::ReadFile((folder / (std::string(side) + ".script")).string())
        << "command 818\ncommand 215\nanswer text fit.velcaro\nanswer yes\ncommand 803\n"
           "answer ok\ncommand 541\nquit\n";
    const testing_support::ProgramRun run = testing_support::RunProgramIn(
        analysis_runs::ProgramPath(), {"--headless", "--script", "case.script"}, folder.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(
        (folder / "fit_.velcaro_CovarianceMatrix_Results.txt").string());
    ASSERT_TRUE(report.read) << run.err;
    const std::map<std::string, double> truth =
        analysis_runs::ReadNamedValues(folder / "truth.txt");
    const double optimum = truth.at("fit_sum");
    EXPECT_NEAR(report.chiSquare, optimum, kMisfitSumTolerance * optimum);
    EXPECT_TRUE(analysis_runs::LinesWith(run.err, kMisfitNotConverged).empty()) << run.err;
    const std::vector<std::string> limits = analysis_runs::LinesWith(run.err, "at its limit");
    if (c.onLimit) {
      ASSERT_EQ(limits.size(), 1u) << run.err;
      EXPECT_NE(limits[0].find(std::string("fit ended with ") + c.onLimit + " at its limit 0"),
                std::string::npos)
          << limits[0];
    } else {
      EXPECT_TRUE(limits.empty()) << run.err;
    }
    ASSERT_EQ(report.parameters.size(),
              static_cast<size_t>(truth.at("floating")) + (c.onLimit ? 1 : 0));
    for (const auto& [name, key] : c.names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(report.parameters.count(name)) << "not in the report";
      const double best = truth.at("fit_" + key), se = truth.at("se_" + key);
      EXPECT_NEAR(report.parameters.at(name).value, best,
                  kMisfitValueTolerance * se + 5e-4 * std::fabs(best));
    }
  }
}

const std::vector<std::pair<std::string, std::string>> kMisfitSingleSite = {
    {"log10(KAB)", "logK"}, {"Enthalpy A-B", "dH"}, {"(xp1)ITC Baseline", "baseline"}};

std::vector<std::pair<std::string, std::string>> MisfitTemperatureSetNames() {
  std::vector<std::pair<std::string, std::string>> names = {
      {"log10(KAB@25C)", "logK25"}, {"deltaH@25C", "dH25"}, {"glob cell Corr", "cell_factor"}};
  for (int k = 1; k <= 6; ++k) {
    names.push_back({"(xp" + std::to_string(k) + ")ITC Baseline", "baseline" + std::to_string(k)});
    names.push_back({"(xp" + std::to_string(k) + ")Baseline Slope", "slope" + std::to_string(k)});
  }
  return names;
}

// One suite per case (CTest runs each in its own process, side by side with the others).
INSTANTIATE_TEST_SUITE_P(CellFixed, MarquardtMisfitTest,
                         testing::Values(MisfitCase{"m1-cell-fixed", kMisfitSingleSite, nullptr}));
INSTANTIATE_TEST_SUITE_P(IncompetentOnLimit, MarquardtMisfitTest,
                         testing::Values(MisfitCase{"m2-incomp-limit", kMisfitSingleSite,
                                                    "(xp1)incomp B fract"}));
INSTANTIATE_TEST_SUITE_P(VantHoffDCpFixed, MarquardtMisfitTest,
                         testing::Values(MisfitCase{"m3-vanthoff-dCp0", MisfitTemperatureSetNames(),
                                                    nullptr}));
INSTANTIATE_TEST_SUITE_P(IsothermOneSpeciesShort, MarquardtMisfitTest,
                         testing::Values(MisfitCase{"m4-isotherm-short",
                                                    {{"log10(KAB)", "logKa"},
                                                     {"sA", "sA"},
                                                     {"sB", "sB"},
                                                     {"sAB", "sAB"}},
                                                    nullptr}));

}  // namespace
