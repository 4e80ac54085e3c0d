// Marquardt-Levenberg on titrations made by an independent program (tests/fixtures/titrationfits,
// made by its generate.py with SciPy): ten single-site titrations (log Ka 5 to 9, cell factor
// 0.8 to 1.2, a heat of dilution and its slope, 20 to 60 injections, the noise of measured
// heats) and six titrations at 5 to 35 C linked by van 't Hoff with a dCp. Each is fitted by the
// program at its default settings, as its set-up scripts load it, from every start 20 % below
// and 20 % above the truth, and from the optimum itself: the fit ends within 1e-4 of SciPy's
// least-squares optimum of the same model without "Marquardt-Levenberg not converged", with
// every parameter and its standard error as SciPy finds them; the experiment file saved after
// the fit holds the fitted baseline and slope (the slope of the molar ratio that the fitted cell
// factor makes). From a start with Ka ten times off, the fit either reaches the optimum or says
// that it did not converge. Three more cases end with a parameter fixed or on its limit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/analysis_runs.h"
#include "support/program_run.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

// The value of the line "VALUE (NAME)" of an experiment file; NaN when there is none.
double XpValue(const std::string& text, const std::string& name) {
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);)
    if (line.find(" (" + name + ")") != std::string::npos) return std::strtod(line.c_str(), nullptr);
  return NAN;
}

// The fit's sum of squares within this of the optimum's, relative.
constexpr double kTitrationSumTolerance = 1e-4;
// Parameters within this many standard errors of the optimum, standard errors within this
// share of SciPy's.
constexpr double kParameterTolerance = 0.05;
constexpr double kErrorTolerance = 0.03;
constexpr const char* kNotConverged = "[Marquardt-Levenberg] Marquardt-Levenberg not converged";

struct Case {
  const char* name;
  int experiments;  // titrations loaded
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Report name of each parameter and the truth.txt key of its optimum, per titration (k from 1).
std::vector<std::pair<std::string, std::string>> Names(const Case& c,
                                                       const std::map<std::string, double>& truth) {
  std::vector<std::pair<std::string, std::string>> names;
  if (c.experiments == 1) {
    names = {{"log10(KAB)", "logK"}, {"Enthalpy A-B", "dH"}, {"loc1 cell Corr", "cell_factor"},
             {"(xp1)ITC Baseline", "baseline"}};
    if (truth.count("fit_slope")) names.push_back({"(xp1)Baseline Slope", "slope"});
    return names;
  }
  names = {{"log10(KAB@25C)", "logK25"}, {"deltaH@25C", "dH25"}, {"HeatCapacity@25C", "dCp"},
           {"glob cell Corr", "cell_factor"}};
  for (int k = 1; k <= c.experiments; ++k) {
    names.push_back({"(xp" + std::to_string(k) + ")ITC Baseline", "baseline" + std::to_string(k)});
    names.push_back({"(xp" + std::to_string(k) + ")Baseline Slope", "slope" + std::to_string(k)});
  }
  return names;
}

// One fit of a case: its folder copied, the fit from the side's start script by
// Marquardt-Levenberg, saved (fit.velcaro with new experiment files), its covariance report.
struct CaseRun {
  testing_support::TempDir dir;
  fs::path folder;
  testing_support::ProgramRun run;
  analysis_runs::CovarianceReport report;  // not read when the run failed
  std::map<std::string, double> truth;
};

void FitCase(const std::string& name, const std::string& side, CaseRun* r) {
  r->folder = fs::path(r->dir.path()) / name;
  fs::copy(fs::path(testing_support::FixturePath("titrationfits")) / name, r->folder,
           fs::copy_options::recursive);
  std::ofstream(r->folder / "case.script")
      << testing_support::ReadFile((r->folder / (side + ".script")).string())
      << "command 818\ncommand 215\nanswer text fit.velcaro\nanswer yes\ncommand 803\n"
         "answer ok\ncommand 541\nquit\n";
  r->run = testing_support::RunProgramIn(analysis_runs::ProgramPath(),
                                         {"--headless", "--script", "case.script"},
                                         r->folder.string());
  if (r->run.exitCode != 0) return;
  r->report = analysis_runs::ReadCovarianceReport(
      (r->folder / "fit_.velcaro_CovarianceMatrix_Results.txt").string());
  r->truth = analysis_runs::ReadNamedValues(r->folder / "truth.txt");
}

class TitrationFitTest : public testing_support::VelcaroTest,
                         public testing::WithParamInterface<Case> {};

TEST_P(TitrationFitTest, ReachesSciPysOptimumFromEitherSide) {
  const Case& c = GetParam();
  for (const char* side : {"low", "high", "far", "optimum"}) {
    SCOPED_TRACE(std::string(c.name) + " " + side);
    CaseRun r;
    FitCase(c.name, side, &r);
    ASSERT_TRUE(r.report.read) << r.run.err;
    const fs::path& folder = r.folder;
    const testing_support::ProgramRun& run = r.run;
    const analysis_runs::CovarianceReport& report = r.report;
    const std::map<std::string, double>& truth = r.truth;
    const double optimum = truth.at("fit_sum");
    const bool said = !analysis_runs::LinesWith(run.err, kNotConverged).empty();
    const bool reached = std::fabs(report.chiSquare - optimum) <= kTitrationSumTolerance * optimum;
    if (side[0] == 'f') {
      // Ka ten times off: the optimum, or the message that the fit did not get there.
      EXPECT_TRUE(reached || said) << report.chiSquare << " against " << optimum;
      EXPECT_FALSE(reached && said) << run.err;
      continue;
    }
    EXPECT_FALSE(said) << run.err;
    EXPECT_TRUE(reached) << report.chiSquare << " against " << optimum;
    ASSERT_EQ(report.parameters.size(), static_cast<size_t>(truth.at("floating")));
    for (const auto& [name, key] : Names(c, truth)) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(report.parameters.count(name)) << "not in the report";
      const analysis_runs::Estimate& e = report.parameters.at(name);
      const double best = truth.at("fit_" + key), se = truth.at("se_" + key);
      // The report prints four digits.
      EXPECT_NEAR(e.value, best, kParameterTolerance * se + 5e-4 * std::fabs(best));
      EXPECT_NEAR(e.error, se, kErrorTolerance * se + 5e-4 * se);
    }
    // The experiment files saved after the fit hold its baselines and slopes.
    for (int k = 1; k <= c.experiments; ++k) {
      SCOPED_TRACE(k);
      const std::string xp =
          testing_support::ReadFile((folder / ("fit_xp" + std::to_string(k) + ".xp")).string());
      const std::string suffix = c.experiments == 1 ? "" : std::to_string(k);
      const double baseline = truth.at("fit_baseline" + suffix), seBaseline = truth.at("se_baseline" + suffix);
      EXPECT_NEAR(XpValue(xp, "ITCBaseline"), baseline, kParameterTolerance * seBaseline);
      if (truth.count("fit_slope" + suffix)) {
        EXPECT_NEAR(XpValue(xp, "ITCBaselineSlope"), truth.at("fit_slope" + suffix),
                    kParameterTolerance * truth.at("se_slope" + suffix));
      }
    }
  }
}

// Fits ending with a parameter fixed or on its limit (tests/fixtures/titrationfits/l01 ... l03,
// their optima from SciPy with the same parameters fixed): the cell factor fixed at 1; the
// incompetent fraction of A floating and ending on its limit 0 (said as such); the temperature
// set with dCp fixed at 0. From 20 % below, 20 % above and the optimum, each ends within 1e-5 of
// the optimum's sum of squares, with SciPy's values, and none says that it did not converge.
struct LimitCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> names;  // report name, truth.txt key
  const char* onLimit;  // the parameter the fit must name on its limit, or null
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TitrationLimitFitTest : public testing_support::VelcaroTest,
                              public testing::WithParamInterface<LimitCase> {};

constexpr double kLimitSumTolerance = 1e-5;

TEST_P(TitrationLimitFitTest, ConvergedAtSciPysOptimum) {
  const LimitCase& c = GetParam();
  for (const char* side : {"low", "high", "optimum"}) {
    SCOPED_TRACE(std::string(c.name) + " " + side);
    CaseRun r;
    FitCase(c.name, side, &r);
    ASSERT_TRUE(r.report.read) << r.run.err;
    const testing_support::ProgramRun& run = r.run;
    const analysis_runs::CovarianceReport& report = r.report;
    const std::map<std::string, double>& truth = r.truth;
    const double optimum = truth.at("fit_sum");
    EXPECT_NEAR(report.chiSquare, optimum, kLimitSumTolerance * optimum);
    EXPECT_TRUE(analysis_runs::LinesWith(run.err, kNotConverged).empty()) << run.err;
    const std::vector<std::string> limits = analysis_runs::LinesWith(run.err, "at its limit");
    if (c.onLimit) {
      EXPECT_EQ(limits.size(), 1u) << run.err;
      EXPECT_FALSE(analysis_runs::LinesWith(run.err, std::string("fit ended with ") + c.onLimit +
                                                         " at its limit 0")
                       .empty())
          << run.err;
    } else {
      EXPECT_TRUE(limits.empty()) << run.err;
    }
    for (const auto& [name, key] : c.names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(report.parameters.count(name)) << "not in the report";
      const double best = truth.at("fit_" + key), se = truth.at("se_" + key);
      EXPECT_NEAR(report.parameters.at(name).value, best,
                  kParameterTolerance * se + 5e-4 * std::fabs(best));
    }
  }
}

const std::vector<std::pair<std::string, std::string>> kSingleSite = {
    {"log10(KAB)", "logK"}, {"Enthalpy A-B", "dH"}, {"(xp1)ITC Baseline", "baseline"}};

std::vector<std::pair<std::string, std::string>> WithSlope() {
  auto names = kSingleSite;
  names.push_back({"(xp1)Baseline Slope", "slope"});
  return names;
}

std::vector<std::pair<std::string, std::string>> TemperatureSetNames() {
  std::vector<std::pair<std::string, std::string>> names = {
      {"log10(KAB@25C)", "logK25"}, {"deltaH@25C", "dH25"}, {"glob cell Corr", "cell_factor"}};
  for (int k = 1; k <= 6; ++k) {
    names.push_back({"(xp" + std::to_string(k) + ")ITC Baseline", "baseline" + std::to_string(k)});
    names.push_back({"(xp" + std::to_string(k) + ")Baseline Slope", "slope" + std::to_string(k)});
  }
  return names;
}

INSTANTIATE_TEST_SUITE_P(CellFixed, TitrationLimitFitTest,
                         testing::Values(LimitCase{"l01-cell-fixed", WithSlope(), nullptr}));
INSTANTIATE_TEST_SUITE_P(IncompetentOnLimit, TitrationLimitFitTest,
                         testing::Values(LimitCase{"l02-incomp-limit", kSingleSite,
                                                   "(xp1)incomp A fract"}));
INSTANTIATE_TEST_SUITE_P(VantHoffDCpFixed, TitrationLimitFitTest,
                         testing::Values(LimitCase{"l03-vanthoff-dCp0", TemperatureSetNames(),
                                                   nullptr}));

// One suite per case (CTest runs each in its own process, side by side with the others).
INSTANTIATE_TEST_SUITE_P(C01, TitrationFitTest, testing::Values(Case{"c01-logK5", 1}));
INSTANTIATE_TEST_SUITE_P(C02, TitrationFitTest, testing::Values(Case{"c02-logK5.5", 1}));
INSTANTIATE_TEST_SUITE_P(C03, TitrationFitTest, testing::Values(Case{"c03-logK6", 1}));
INSTANTIATE_TEST_SUITE_P(C04, TitrationFitTest, testing::Values(Case{"c04-logK6.5", 1}));
INSTANTIATE_TEST_SUITE_P(C05, TitrationFitTest, testing::Values(Case{"c05-logK7", 1}));
INSTANTIATE_TEST_SUITE_P(C06, TitrationFitTest, testing::Values(Case{"c06-logK7.5", 1}));
INSTANTIATE_TEST_SUITE_P(C07, TitrationFitTest, testing::Values(Case{"c07-logK8", 1}));
INSTANTIATE_TEST_SUITE_P(C08, TitrationFitTest, testing::Values(Case{"c08-logK8.5", 1}));
INSTANTIATE_TEST_SUITE_P(C09, TitrationFitTest, testing::Values(Case{"c09-logK9", 1}));
INSTANTIATE_TEST_SUITE_P(C10, TitrationFitTest, testing::Values(Case{"c10-logK6.3", 1}));
INSTANTIATE_TEST_SUITE_P(VantHoff, TitrationFitTest, testing::Values(Case{"vanthoff-dCp", 6}));

}  // namespace
