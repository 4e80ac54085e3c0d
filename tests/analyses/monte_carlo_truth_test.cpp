// The Monte-Carlo error analysis (547) against independent truth: after the fits of analysis 3
// (titration) and analysis 4 (sw isotherm), the standard deviations of 200 refits of synthetic
// data lie within 30 % of the spread of the parameters over 200 independent noisy data sets fitted
// by SciPy (12-monte-carlo/truth.txt, generate.py beside it); the same after the fit of a small
// velocity run of one species (12-monte-carlo/velocity), against 200 SciPy fits of noisy sets of
// its Lamm solution. And a Monte-Carlo analysis started
// straight after reading a saved configuration gives the same refits as one started after a
// Global Run, and leaves the fit as it found it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;


// A Monte-Carlo analysis (547) of `iterations` refits at P 0.68 into `file`, the noise generators
// seeded: a new results file (no earlier iterations to add to, so not asked), no randomised
// starts, no residuals shown.
std::string MonteCarlo(int iterations, const std::string& file) {
  return "seed 11\nanswer ok\nanswer text " + std::to_string(iterations) +
         "\nanswer text 0.68\nanswer text " + file + "\nanswer no\nanswer no\ncommand 547\n";
}

// fit.script of an analysis up to and with its fit and the saved configuration (the commands
// before the covariance matrix), then `after`.
std::string FitThen(const AnalysesCopy& copy, const std::string& folder, const std::string& after) {
  std::string script = testing_support::ReadFile(copy.File(folder, "fit.script"));
  const size_t end = script.find("answer ok\ncommand 541\n");
  EXPECT_NE(end, std::string::npos) << folder;
  return script.substr(0, end) + after + "quit\n";
}

void WriteScript(const AnalysesCopy& copy, const std::string& folder, const std::string& name,
                 const std::string& text) {
  std::ofstream(copy.File(folder, name)) << text;
}

class MonteCarloTruthTest : public testing_support::VelcaroTest {};

// 200 refits each of a titration of 30 injections, an isotherm of 22 points and a velocity run
// of 8 scans: seconds in the release build, minutes under the sanitizers.
TEST_F(MonteCarloTruthTest, SpreadOfRefitsMatchesIndependentFits) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "600 Monte-Carlo refits: release build only (the last step of make test)";
#endif
  const std::map<std::string, double> truth =
      ReadNamedValues(testing_support::AnalysisPath("12-monte-carlo/truth.txt"));
  struct Case {
    const char* folder;
    std::map<std::string, std::string> names;  // results-file name -> truth name
  };
  const Case cases[] = {
      {"3-titration",
       {{"log10(KAB)", "sd_titration_logKa"},
        {"Enthalpy A-B", "sd_titration_dH"},
        {"(xp1)incomp A fract", "sd_titration_incompetent_A"},
        {"(xp1)ITC Baseline", "sd_titration_offset"}}},
      {"4-isotherm",
       {{"log10(KAB)", "sd_isotherm_logKa"},
        {"sA", "sd_isotherm_sA"},
        {"sB", "sd_isotherm_sB"},
        {"sAB", "sd_isotherm_sAB"}}},
      {"12-monte-carlo/velocity", {{"D/M1", "sd_velocity_M"}, {"s1", "sd_velocity_s"}}},
  };
  AnalysesCopy copy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    WriteScript(copy, c.folder, "mc.script", FitThen(copy, c.folder, MonteCarlo(200, "mc.dat")));
    const testing_support::ProgramRun run = RunScript(copy, c.folder, "mc.script");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, double> mc = MonteCarloDeviations(copy.File(c.folder, "mc.dat"));
    for (const auto& [name, key] : c.names) {
      ASSERT_TRUE(truth.count(key)) << key;
      ASSERT_TRUE(mc.count(name)) << name << " not in the results\n" << run.err;
      EXPECT_NEAR(mc.at(name), truth.at(key), 0.3 * truth.at(key))
          << name << ": Monte-Carlo " << mc.at(name) << ", independent fits " << truth.at(key);
    }
  }
}

// Read Configuration From File (804), then the Monte-Carlo analysis at once, and the same with a
// Global Run (213) between: the same refits, row for row (the analysis evaluates the model at
// the start values itself); the spread of log K of the size the offline standard error predicts
// (20 refits: within a factor 2); Show Last Fit Info Again before any run runs the model and
// shows the fit; after the analysis the covariance report gives back the fit's values and
// chi-square.
TEST_F(MonteCarloTruthTest, AfterReadingAConfigurationAsAfterAGlobalRun) {
  struct Case {
    const char* folder;
    const char* logK;
  };
  const Case cases[] = {{"2-equilibrium", "log10(Ka12)"}, {"3-titration", "log10(KAB)"}};
  const std::string read = "answer files analysis.velcaro\nanswer cancel\ncommand 804\n";
  const std::string report = "answer ok\ncommand 541\n";
  AnalysesCopy copy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    WriteScript(copy, c.folder, "fit-only.script", FitThen(copy, c.folder, report));
    const testing_support::ProgramRun fit = RunScript(copy, c.folder, "fit-only.script");
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    const CovarianceReport fitted = ReadCovarianceReport(copy.File(c.folder, kCovarianceReport));

    WriteScript(copy, c.folder, "read-mc.script",
                read + "command 543\n" + MonteCarlo(20, "read.dat") + "quit\n");
    const testing_support::ProgramRun atOnce = RunScript(copy, c.folder, "read-mc.script");
    ASSERT_EQ(atOnce.exitCode, 0) << atOnce.err;
    EXPECT_EQ(atOnce.err.find("no fit to show"), std::string::npos) << atOnce.err;
    EXPECT_NE(atOnce.err.find("shown text [Show Last Fit Info Again]"), std::string::npos)
        << atOnce.err;

    WriteScript(copy, c.folder, "run-mc.script",
                read + "command 213\n" + MonteCarlo(20, "run.dat") + report + "quit\n");
    const testing_support::ProgramRun afterRun = RunScript(copy, c.folder, "run-mc.script");
    ASSERT_EQ(afterRun.exitCode, 0) << afterRun.err;

    const std::string rows = testing_support::ReadFile(copy.File(c.folder, "read.dat-raw"));
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rows, testing_support::ReadFile(copy.File(c.folder, "run.dat-raw")));
    const double expected = [&]() -> double {
      for (const Expected& e : ReadExpected(copy.File(c.folder, "expected.txt")))
        if (e.name == c.logK) return e.expectedError;
      return NAN;
    }();
    const std::map<std::string, double> mc = MonteCarloDeviations(copy.File(c.folder, "read.dat"));
    ASSERT_TRUE(mc.count(c.logK));
    EXPECT_GT(mc.at(c.logK), expected / 2);
    EXPECT_LT(mc.at(c.logK), expected * 2);
    ExpectSameReport(ReadCovarianceReport(copy.File(c.folder, kCovarianceReport)), fitted);
  }
}

// The same under a model that links a parameter to others (the van't Hoff titration model with
// a heat capacity, started from a fit of its six temperatures saved with the data): the
// analysis counts the parameters as the model's limit checks leave them, so that straight after
// the read it refits as after a Global Run instead of refusing the model.
// A suite of its own: its refits take as long as the rest of the suite.
using LinkedModelMonteCarloTest = MonteCarloTruthTest;
TEST_F(LinkedModelMonteCarloTest, AfterReadingALinkedTitrationModel) {
  testing_support::TempDir dir;
  const fs::path folder = dir.path() / "case";
  fs::copy(testing_support::FixturePath("titrationfits/vanthoff-dCp"), folder,
           fs::copy_options::recursive);
  testing_support::TempDir home;
  testing_support::ScopedEnv env("VELCARO_HOME", home.path().c_str());
  auto run = [&folder](const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return testing_support::RunProgramIn(ProgramPath(), {"--headless", "--script", name},
                                         folder.string());
  };
  const testing_support::ProgramRun fit =
      run("fit.script", testing_support::ReadFile((folder / "high.script").string()) +
                            "command 215\nanswer text fit.velcaro\nanswer yes\ncommand 803\nquit\n");
  ASSERT_EQ(fit.exitCode, 0) << fit.err;
  const std::string read = "answer files fit.velcaro\nanswer cancel\ncommand 804\n";
  const testing_support::ProgramRun atOnce =
      run("read-mc.script", read + MonteCarlo(5, "read.dat") + "quit\n");
  EXPECT_EQ(atOnce.err.find("could not be evaluated"), std::string::npos) << atOnce.err;
  const testing_support::ProgramRun afterRun =
      run("run-mc.script", read + "command 213\n" + MonteCarlo(5, "run.dat") + "quit\n");
  EXPECT_EQ(afterRun.err.find("could not be evaluated"), std::string::npos) << afterRun.err;
  const std::string rows = testing_support::ReadFile((folder / "read.dat-raw").string());
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(rows, testing_support::ReadFile((folder / "run.dat-raw").string()));
  const std::map<std::string, double> mc = MonteCarloDeviations((folder / "read.dat").string());
  EXPECT_TRUE(mc.count("HeatCapacity@25C")) << rows;
}

}  // namespace
