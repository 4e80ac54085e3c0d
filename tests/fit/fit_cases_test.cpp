// The fit-case table (tests/fixtures/fitcases, made by its generate.py): every case fitted by the
// program with Marquardt-Levenberg at its default settings from start values 30 % below and 30 %
// above the truth, as its set-up scripts do (analysis 3 also from log Ka 5, dH -2: poor.script).
// Each fit either reaches the optimum within 1e-4 relative, with every parameter within 3
// reported standard errors of the truth, or says that it did not converge or ended on a limit;
// it says that it did not converge only when it ended further than 1e-4 from the optimum.
// The optimum of a titration is SciPy's least squares on the same model (truth.txt); that of a
// velocity run the best of five simplex fits from the truth at the tolerance 0.01 %
// (reference.txt, simplex_reference.py). No case ends with M or D at 0 without such a message.
//
// The velocity sum is one smooth function of the parameters (the held discretisation,
// lamm/step_hold.h), which the simplex and Marquardt-Levenberg, threads on or off, share. v3
// has its molar mass's standard error (0.1 %)
// below the bias of the default grid (5 points per sigma: -0.3 % in M); its parameters are
// checked in a fit at 20 points per sigma, as README advises for such data.
#include <gtest/gtest.h>

#include <algorithm>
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

struct FitCase {
  const char* name;
  int points;  // data points in the sum of squares (titrations: injections)
  bool parametersOnFineGrid = false;  // the parameters checked at 20 points per sigma
  bool alsoWithThreads = false;       // the fit from below repeated with worker threads on
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// The sum at the end within this of the optimum, relative.
constexpr double kSumTolerance = 1e-4;


// The Lamm options' points per sigma (dialog 880, edit 138) raised to 20 before the set-up.
constexpr const char* kFineGrid = "answer dialog 138=20 ok\ncommand 711\n";

// Report name and truth.txt key of each parameter checked against the truth.
const std::vector<std::pair<std::string, std::string>> kTitrationNames = {
    {"log10(KAB)", "logKa"},
    {"Enthalpy A-B", "dH"},
    {"(xp1)ITC Baseline", "offset"},
    {"(xp1)incomp A fract", "incompetent_A"}};

// "Compute With Multiple Threads" (command 130) on, four threads, not saved as the default.
constexpr const char* kThreadsOn = "answer yes\nanswer text 4\nanswer no\ncommand 130\n";

// A case set up in folder by the script `prefix` and then its set-up script, fitted by
// Marquardt-Levenberg (command 818, then Global Fit), saved and its covariance report written.
testing_support::ProgramRun RunFitCase(const fs::path& folder, const std::string& prefix,
                                    const std::string& setUp) {
  {
    std::ofstream script(folder / "case.script", std::ios::app);
    script << prefix << testing_support::ReadFile((folder / (setUp + ".script")).string())
           << "command 818\ncommand 215\nanswer text fit.velcaro\nanswer yes\ncommand 803\n"
              "answer ok\ncommand 541\nquit\n";
  }
  return testing_support::RunProgramIn(analysis_runs::ProgramPath(),
                                       {"--headless", "--script", "case.script"}, folder.string());
}

// One suite per case (CTest runs each in its own process, side by side with the others).
class FitCaseTest : public testing_support::VelcaroTest,
                    public testing::WithParamInterface<FitCase> {};

TEST_P(FitCaseTest, ReachesTheOptimumOrSaysWhyNot) {
  const FitCase& c = GetParam();
  const fs::path root(testing_support::FixturePath("fitcases"));
  for (const char* side : {"low", "high", "poor", "fine"}) {
    const bool fine = side[0] == 'f';
    if (fine != c.parametersOnFineGrid) continue;
    const std::string setUp = fine ? "low" : side;
    if (!fs::exists(root / c.name / (setUp + ".script"))) continue;
    SCOPED_TRACE(std::string(c.name) + " " + side);
    testing_support::TempDir dir;
    const fs::path folder = fs::path(dir.path()) / c.name;
    fs::copy(root / c.name, folder, fs::copy_options::recursive);
    const testing_support::ProgramRun run = RunFitCase(folder, fine ? kFineGrid : "", setUp);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string reportFile = (folder / "fit_.velcaro_CovarianceMatrix_Results.txt").string();
    const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(reportFile);
    ASSERT_TRUE(report.read);

    // With worker threads on, the Lamm runs are held as with them off: the same fit ends on the
    // same numbers bit for bit.
    if (c.alsoWithThreads && side == std::string("low")) {
      const std::string withoutThreads = testing_support::ReadFile(reportFile);
      testing_support::TempDir threadsDir;
      const fs::path threadsFolder = fs::path(threadsDir.path()) / c.name;
      fs::copy(root / c.name, threadsFolder, fs::copy_options::recursive);
      const testing_support::ProgramRun threaded = RunFitCase(threadsFolder, kThreadsOn, "low");
      ASSERT_EQ(threaded.exitCode, 0) << threaded.err;
      ASSERT_EQ(analysis_runs::LinesWith(threaded.err, "Use Multiple Threads").size(), 1u);
      ASSERT_EQ(analysis_runs::LinesWith(run.err, "Use Multiple Threads").size(), 0u);
      EXPECT_EQ(testing_support::ReadFile(
                    (threadsFolder / "fit_.velcaro_CovarianceMatrix_Results.txt").string()),
                withoutThreads);
    }

    const std::map<std::string, double> truth = analysis_runs::ReadNamedValues(folder / "truth.txt");
    const bool said = !analysis_runs::LinesWith(run.err, "[Marquardt-Levenberg]").empty();
    for (const auto& [name, estimate] : report.parameters) {
      if (name.rfind("D/M", 0) == 0) {
        EXPECT_TRUE(estimate.value > 0 || said) << name;
      }
    }
    const bool titration = c.name[0] == 't';
    double optimum = NAN;
    if (titration)
      optimum = truth.at("fit_chi2") * c.points;
    else if (!fine)
      optimum = analysis_runs::ReadNamedValues(folder / "reference.txt").at("simplex_chi2");
    const bool notConverged =
        !analysis_runs::LinesWith(run.err, "Marquardt-Levenberg not converged").empty();
    // "not converged" only where the fit did not get within kSumTolerance of the optimum.
    if (notConverged && !std::isnan(optimum)) {
      EXPECT_GT(report.chiSquare, optimum * (1 + kSumTolerance)) << run.err;
    }
    if (said) continue;  // the fit said it did not reach the optimum or ended on a bound
    if (!std::isnan(optimum)) {
      EXPECT_LE(report.chiSquare, optimum * (1 + kSumTolerance));
    }
    if (c.parametersOnFineGrid && !fine) continue;
    if (!titration) {
      // The species of a species analysis are interchangeable: a fit may end with two of them in
      // each other's places, at the same optimum. They are compared in the order of their s.
      struct Species {
        double s, M;
        analysis_runs::Estimate fittedS, fittedM;
      };
      std::vector<Species> truthSpecies, fitted;
      for (int k = 1; truth.count("M" + std::to_string(k)); ++k) {
        const std::string m = "D/M" + std::to_string(k), sk = "s" + std::to_string(k);
        ASSERT_TRUE(report.parameters.count(m) && report.parameters.count(sk));
        truthSpecies.push_back({truth.at(sk), truth.at("M" + std::to_string(k)), {}, {}});
        fitted.push_back({report.parameters.at(sk).value, 0, report.parameters.at(sk),
                          report.parameters.at(m)});
      }
      auto bySedimentation = [](const Species& a, const Species& b) { return a.s < b.s; };
      std::sort(truthSpecies.begin(), truthSpecies.end(), bySedimentation);
      std::sort(fitted.begin(), fitted.end(), bySedimentation);
      for (size_t k = 0; k < fitted.size(); ++k) {
        SCOPED_TRACE("species of s " + std::to_string(truthSpecies[k].s));
        const analysis_runs::Estimate &es = fitted[k].fittedS, &em = fitted[k].fittedM;
        EXPECT_LE(std::fabs(es.value - truthSpecies[k].s), 3 * es.error) << es.value << " +- " << es.error;
        EXPECT_LE(std::fabs(em.value - truthSpecies[k].M), 3 * em.error) << em.value << " +- " << em.error;
      }
      continue;
    }
    for (const auto& [reportName, key] : kTitrationNames) {
      SCOPED_TRACE(reportName);
      ASSERT_TRUE(report.parameters.count(reportName));
      const analysis_runs::Estimate& e = report.parameters.at(reportName);
      EXPECT_LE(std::fabs(e.value - truth.at(key)), 3 * e.error) << e.value << " +- " << e.error;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(T1, FitCaseTest, testing::Values(FitCase{"t1-analysis3", 30}));
INSTANTIATE_TEST_SUITE_P(T2, FitCaseTest, testing::Values(FitCase{"t2-logK7", 25}));
INSTANTIATE_TEST_SUITE_P(T3, FitCaseTest, testing::Values(FitCase{"t3-logK5.5", 30}));
INSTANTIATE_TEST_SUITE_P(V1, FitCaseTest, testing::Values(FitCase{"v1-11S-40k", 0}));
INSTANTIATE_TEST_SUITE_P(V2, FitCaseTest,
                         testing::Values(FitCase{"v2-3S-8S-50k", 0, false, true}));
INSTANTIATE_TEST_SUITE_P(V3, FitCaseTest, testing::Values(FitCase{"v3-1S-60k", 0, true}));
INSTANTIATE_TEST_SUITE_P(V4, FitCaseTest, testing::Values(FitCase{"v4-15S-20k", 0}));
INSTANTIATE_TEST_SUITE_P(V5, FitCaseTest, testing::Values(FitCase{"v5-2S-5S-12S-45k", 0}));

}  // namespace
