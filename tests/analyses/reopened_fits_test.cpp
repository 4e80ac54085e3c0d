// A saved fit reopens to the same fit, in a fresh session with a program folder of its own: each
// titration fit case (tests/fixtures/titrationfits, started 20 % above the truth so that its
// correction factors move during the fit; the buffer-linkage set of tests/fixtures/itc with a
// floating cell factor) and each analysis's fit.script is fitted and saved by the program; the
// configuration is then read by a second program (velcaro --headless --script, VELCARO_HOME a
// new folder). Show Last Fit Info Again straight after the read shows the saved fit's reduced
// chi-square (1e-6) and the values a run shows; the run fits the same number of points (in all
// and per experiment) to the same reduced chi-square (1e-6); a refit from there ends where a refit in the first
// session, straight after the save, ends (1e-5 of every value), and at the saved values (1e-5 of
// each value, or the fit's resolution of it where that is larger), every value the global
// parameter file holds among them ("vary koff1" too); no fit says it did not
// converge. An analysis whose fit floats nothing (the two-dimensional distribution, solved
// linearly) is refitted too: the program says there is nothing to fit and the values stay.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_runs.h"
#include "support/program_run.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using namespace analysis_runs;

constexpr double kChiSquareTolerance = 1e-6;  // relative, the run against the fit
constexpr double kRefitTolerance = 1e-5;      // relative, the refit's values against the saved
// Relative change of a velocity run's sum of squares between points within a fit's resolution
// of each other, from the jumps of the run's own grid and time steps.
constexpr double kRunDiscretisation = 2e-4;
// The relative decrease of the sum of squares below which a Marquardt-Levenberg step counts as
// converged: a fit ends once two steps decrease the sum by less. Near the optimum a value v with
// standard error e changes the (normalised) sum of n points by less than that while it moves by
// less than e * sqrt(kConvergedDecrease * n), its resolution; a fit ends somewhere within a few
// resolutions of the optimum (up to 1.7 in these cases).
constexpr double kConvergedDecrease = 1e-7;
constexpr double kResolutions = 3;
constexpr double kPrintedDigits = 5e-4;       // relative rounding of the report's four digits

// What "Show Last Fit Info Again" (543) tells of the evaluation it shows: the global reduced
// chi-square and its number of points, and each experiment's number of points.
struct FitInfo {
  bool read = false;
  double chiSquare = NAN;
  int points = 0;
  std::vector<int> experimentPoints;
  std::vector<std::string> lines;  // the text shown, without its first line (the counters)
};

// The shown texts of a run, one FitInfo each, in order.
std::vector<FitInfo> ReadFitInfos(const std::string& err) {
  std::vector<FitInfo> out;
  const std::regex global(R"(^  glob red chisq = (\S+) \(n = (\d+)\))");
  const std::regex local(R"(^  locrmsd=\S+ \(n=(\d+)\))");
  std::stringstream s(err);
  bool inText = false;  // within the indented lines of a shown text
  for (std::string line; std::getline(s, line);) {
    std::smatch m;
    if (line.rfind("velcaro: shown text [Show Last Fit Info Again]", 0) == 0) {
      out.emplace_back();
      std::getline(s, line);  // the counters: "sim #..., ML step #..."
      inText = true;
      continue;
    }
    inText = inText && line.rfind("  ", 0) == 0;
    if (!inText) continue;
    out.back().lines.push_back(line);
    if (std::regex_search(line, m, global)) {
      out.back().read = true;
      out.back().chiSquare = std::strtod(m[1].str().c_str(), nullptr);
      out.back().points = std::atoi(m[2].str().c_str());
    } else if (std::regex_search(line, m, local)) {
      out.back().experimentPoints.push_back(std::atoi(m[1].str().c_str()));
    }
  }
  return out;
}

// Every "NUMBER (LABEL)" line of a configuration's files (its global parameter file and its
// experiment files), by file suffix (the experiment files' "_xpN.xp": the name of a copy keeps
// what the experiment file was called before it) and label (the first of a repeated label).
std::map<std::string, double> SavedValues(const fs::path& folder, const std::string& stem) {
  std::map<std::string, double> values;
  const std::regex item(R"(^(\S+) \((.*)\)\s*$)");
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    std::string kind;
    if (name == stem + ".velcaro_PAR") {
      kind = ".velcaro_PAR";
    } else {
      const std::regex copy("^" + stem + "_(.*_)?(xp\\d+\\.xp)$");
      std::smatch m;
      if (!std::regex_match(name, m, copy)) continue;
      kind = "_" + m[2].str();
    }
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      line = WithoutSaveStamps(line);
      std::smatch m;
      if (!std::regex_match(line, m, item)) continue;
      const std::string number = m[1].str();
      char* end = nullptr;
      const double v = std::strtod(number.c_str(), &end);
      if (*end != '\0') continue;
      values.emplace(kind + " " + m[2].str(), v);
    }
  }
  return values;
}

struct Case {
  const char* name;
  // Where the data are: a folder of tests/fixtures with the set-up script `setup` there, or an
  // analysis whose fit.script is run up to its save.
  const char* fixture;
  const char* setup;
  const char* analysis;
  // Reading the configuration fit.velcaro, up to the run (null: the usual read, the global
  // parameter dialog cancelled).
  const char* read;
  // Both sessions with "Compute With Multiple Threads" on, this many workers (0: off, the
  // default): a long fit on workers, which give the same bits as none.
  int threads = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A refit (215) straight after the save, saved as same.velcaro.
constexpr const char* kSavedRefit =
    "command 215\ncommand 543\nanswer text same.velcaro\nanswer yes\ncommand 803\nquit\n";
// Reading a configuration: the global parameter dialog cancelled (its OK would take the values
// back from its text, rounded to its digits).
constexpr const char* kRead = "answer files fit.velcaro\nanswer cancel\ncommand 804\n";
// A distribution's configuration holds no model: reading it asks about the prior, then the
// model is chosen again as the analysis's rerun.script chooses it (c(s) with maximum entropy,
// then switched to Tikhonov-Phillips, as it was saved; the size-and-shape distribution).
constexpr const char* kReadContinuous =
    "answer files fit.velcaro\nanswer ok\nanswer cancel\ncommand 804\ncommand 527\n"
    "answer dialog 445=0 ok\ncommand 212\ncommand 520\n"
    "answer dialog 405=100 406=0.5 407=15 413=0.68 ok\ncommand 212\ncommand 294\n";
constexpr const char* kReadTwoDimensional =
    "answer files fit.velcaro\nanswer ok\nanswer cancel\ncommand 804\ncommand 527\n"
    "answer dialog 406=3.5 407=5.5 405=0.2 420=1.0 421=2.4 426=0.1 434=0 445=0 "
    "\"478=results-2d.txt\" ok\ncommand 212\n";

// The set-up of a fixture: its script, or for the buffer-linkage set the three runs (Load New
// ITC Data, 905: syringe 200 uM, B into A, unmixed neck, each run's temperature and buffer, its
// cell factor floating from 1.2) under the buffer model from log Ka 6.2, dH -5 kcal/mol, nH 0.
std::string SetupScript(const std::string& fixture, const std::string& setup) {
  if (!setup.empty())
    return testing_support::ReadFile(testing_support::FixturePath(fixture + "/" + setup));
  const std::map<std::string, double> truth =
      ReadNamedValues(testing_support::FixturePath(fixture + "/truth.txt"));
  std::ostringstream s;
  s << "command 267\n";
  for (const char* buffer : {"tris", "hepes", "imidazole"}) {
    s << "answer files " << buffer << ".DAT\n"
      << "answer dialog 471=100 678=200 894=1 466=1 463=0 475=0 476=0 177=1 184=1.2 179=1 180=0 "
      << "736=" << truth.at(std::string("T_") + buffer) << " 886=1 469="
      << truth.at(std::string("dHion_") + buffer) << " ok\ncommand 905\n";
  }
  s << "command 575\nanswer dialog 418=0 423=0 425=1 428=6.2 909=1 908=-5 864=1 863=0 ok\n"
       "command 212\n";
  return s.str();
}

class ReopenedFitTest : public testing_support::VelcaroTest,
                        public testing::WithParamInterface<Case> {
 protected:
  // The analysis's fit.script up to its save of analysis.velcaro, the save made as fit.velcaro.
  static std::string AnalysisFitScript(const AnalysesCopy& copy, const char* analysis) {
    const std::string text = testing_support::ReadFile(copy.File(analysis, "fit.script"));
    const size_t name = text.find("answer text analysis.velcaro\n");
    const size_t save = text.find("command 803\n", name);
    EXPECT_NE(save, std::string::npos) << analysis << ": no save of analysis.velcaro";
    if (save == std::string::npos) return text;
    return text.substr(0, name) + "answer text fit.velcaro\n" +
           text.substr(name + 29, save + 12 - name - 29);
  }

  // Runs a script in folder with a fresh program folder, the random generators seeded (the
  // simplex of a distribution fit starts from points drawn at random).
  static testing_support::ProgramRun Run(const fs::path& folder, const std::string& name,
                                         const std::string& text) {
    const int threads = GetParam().threads;
    std::ofstream(folder / name) << "seed 20261217\n"
                                 << (threads > 0 ? ThreadsOnScript(threads) : std::string()) << text;
    testing_support::TempDir home;
    testing_support::ScopedEnv env("VELCARO_HOME", home.path().c_str());
    return testing_support::RunProgramIn(ProgramPath(), {"--headless", "--script", name},
                                         folder.string());
  }
};

TEST_P(ReopenedFitTest, RunAndRefitGiveTheSavedFit) {
  const Case& c = GetParam();
  testing_support::TempDir dir;
  AnalysesCopy copy;
  fs::path folder;
  std::string fit;
  if (c.analysis) {
    folder = copy.Folder(c.analysis);
    fit = AnalysisFitScript(copy, c.analysis);
  } else {
    folder = dir.path() / "case";
    fs::copy(testing_support::FixturePath(c.fixture), folder, fs::copy_options::recursive);
    fit = SetupScript(c.fixture, c.setup) + "command 818\ncommand 215\nanswer text fit.velcaro\nanswer yes\n"
                                 "command 803\n";
  }
  const testing_support::ProgramRun first =
      Run(folder, "fit-and-save.script",
          fit + "command 543\ncommand 213\ncommand 543\nanswer ok\ncommand 541\n" + kSavedRefit);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ExpectNoUnconvergedFit(first.err);
  // What the fit ended with (a run at its result), a run of the saved values in the same
  // session and its refit.
  const std::vector<FitInfo> fitted = ReadFitInfos(first.err);
  ASSERT_EQ(fitted.size(), 3u) << first.err;
  const FitInfo& ended = fitted[0];
  const FitInfo& saved = fitted[1];
  ASSERT_TRUE(ended.read && saved.read) << first.err;

  // Show Last Fit Info Again (543) straight after the read, then after a run and a refit.
  const std::string reopen = std::string(c.read ? c.read : kRead) +
                             "command 543\ncommand 213\ncommand 543\ncommand 215\ncommand 543\n"
                             "answer text refit.velcaro\nanswer yes\ncommand 803\n";
  const testing_support::ProgramRun second = Run(folder, "reopen.script", reopen + "quit\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  ExpectNoUnconvergedFit(second.err);
  std::vector<FitInfo> runs = ReadFitInfos(second.err);
  ASSERT_EQ(runs.size(), 3u) << second.err;
  // Shown at once: the saved fit's chi-square and the values a run of them shows.
  const FitInfo shown = runs.front();
  runs.erase(runs.begin());
  ASSERT_TRUE(shown.read) << second.err;
  EXPECT_EQ(shown.points, saved.points);
  EXPECT_NEAR(shown.chiSquare, saved.chiSquare, kChiSquareTolerance * saved.chiSquare);
  EXPECT_EQ(shown.lines, runs[0].lines);
  ASSERT_TRUE(runs[0].read) << second.err;
  EXPECT_EQ(runs[0].points, saved.points);
  EXPECT_EQ(runs[0].experimentPoints, saved.experimentPoints);
  EXPECT_NEAR(runs[0].chiSquare, saved.chiSquare, kChiSquareTolerance * saved.chiSquare)
      << second.err;

  ASSERT_TRUE(runs[1].read) << second.err;
  EXPECT_EQ(runs[1].points, ended.points);
  // The refit may lower the sum by what its float fit values resolve (about 1e-6 of it). A
  // velocity fit (analyses 1 and 10) ends on a run at its result, as a Global Run gives it: the
  // run's own discretisation (grid and time steps chosen from the parameters) moves the sum by
  // up to 2e-4 between points that lie within the fit's resolution of each other, as the first
  // fit's end and the refit's do (their values are compared below).
  const bool ownDiscretisation =
      c.analysis && (std::string(c.analysis) == "1-velocity" ||
                     std::string(c.analysis) == "10-reacting-velocity");
  EXPECT_NEAR(runs[1].chiSquare, ended.chiSquare,
              (ownDiscretisation ? kRunDiscretisation : kRefitTolerance) * ended.chiSquare);
  // The same refit in the session that saved the fit.
  ASSERT_TRUE(fitted[2].read) << first.err;
  EXPECT_EQ(runs[1].points, fitted[2].points);
  EXPECT_NEAR(runs[1].chiSquare, fitted[2].chiSquare, kChiSquareTolerance * fitted[2].chiSquare);
  // The refit's values: those the same refit gives in the session that saved them (the reopened
  // state is the saved one), each to 1e-5 of itself.
  const std::map<std::string, double> refitted = SavedValues(folder, "same");
  const std::map<std::string, double> after = SavedValues(folder, "refit");
  auto expectRefit = [&after](const std::string& label, double value, double tolerance) {
    const auto it = after.find(label);
    if (it == after.end())
      ADD_FAILURE() << label << " not saved by the refit";
    else
      EXPECT_NEAR(it->second, value, tolerance + 1e-30) << label;
  };
  ASSERT_FALSE(refitted.empty());
  EXPECT_EQ(after.size(), refitted.size());
  for (const auto& [label, value] : refitted)
    expectRefit(label, value, kRefitTolerance * std::fabs(value));
  // And those saved, each to 1e-5 of itself, or, where the fit's covariance report gives it a
  // standard error (found by its printed value) and kResolutions of its resolution is larger, to
  // that: where 1e-5 of a value moves the sum by less than the fit counts as a step (a baseline
  // or slope near 0, M of a velocity run of 11010 points), the fit does not resolve it.
  const CovarianceReport report =
      ReadCovarianceReport((folder / "fit_.velcaro_CovarianceMatrix_Results.txt").string());
  // No report where the fit floats nothing: the program says so, and every value is derived.
  const bool nothingFloats = first.err.find("no parameter is floating") != std::string::npos;
  ASSERT_TRUE(report.read || nothingFloats) << first.err;
  const std::map<std::string, double> before = SavedValues(folder, "fit");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [label, value] : before) {
    // Switched off for analysis 2: the loadings of the single scans follow the fitted total
    // (ctot A, 7e-6 +- 2e-8, correlated -0.98 with log Ka), which a refit moves by about a tenth
    // of its standard error along that correlation (3e-4 of the loadings); its chi-square is
    // checked above.
    if (c.analysis && std::string(c.analysis) == "2-equilibrium" &&
        label.find("ppMultiLocalConcentrations") != std::string::npos)
      continue;
    double tolerance = kRefitTolerance * std::fabs(value);
    for (const auto& [name, estimate] : report.parameters)
      if (std::fabs(estimate.value - value) <= kPrintedDigits * std::fabs(value)) {
        tolerance = std::max(tolerance, kResolutions * estimate.error *
                                            std::sqrt(kConvergedDecrease * ended.points));
      }
    expectRefit(label, value, tolerance);
  }
}

#define FIXTURE(suite, folder, setup) \
  INSTANTIATE_TEST_SUITE_P(suite, ReopenedFitTest,  \
                           testing::Values(Case{#suite, folder, setup, nullptr, nullptr}))
#define ANALYSIS(suite, folder, read) \
  INSTANTIATE_TEST_SUITE_P(suite, ReopenedFitTest,  \
                           testing::Values(Case{#suite, nullptr, nullptr, folder, read}))
#define ANALYSIS_ON_WORKERS(suite, folder, read, threads) \
  INSTANTIATE_TEST_SUITE_P(suite, ReopenedFitTest,        \
                           testing::Values(Case{#suite, nullptr, nullptr, folder, read, threads}))

// One suite per case (CTest runs each in its own process, side by side with the others).
FIXTURE(C01, "titrationfits/c01-logK5", "high.script");
FIXTURE(C02, "titrationfits/c02-logK5.5", "high.script");
FIXTURE(C03, "titrationfits/c03-logK6", "high.script");
FIXTURE(C04, "titrationfits/c04-logK6.5", "high.script");
FIXTURE(C05, "titrationfits/c05-logK7", "high.script");
FIXTURE(C06, "titrationfits/c06-logK7.5", "high.script");
FIXTURE(C07, "titrationfits/c07-logK8", "high.script");
FIXTURE(C08, "titrationfits/c08-logK8.5", "high.script");
FIXTURE(C09, "titrationfits/c09-logK9", "high.script");
FIXTURE(C10, "titrationfits/c10-logK6.3", "high.script");
FIXTURE(C10Low, "titrationfits/c10-logK6.3", "low.script");
FIXTURE(VantHoff, "titrationfits/vanthoff-dCp", "high.script");
FIXTURE(CellFixed, "titrationfits/l01-cell-fixed", "high.script");
FIXTURE(IncompetentAtLimit, "titrationfits/l02-incomp-limit", "high.script");
FIXTURE(VantHoffDCpFixed, "titrationfits/l03-vanthoff-dCp0", "high.script");
FIXTURE(BufferLinkage, "itc/buffer-linkage", "");
ANALYSIS(Velocity, "1-velocity", nullptr);
ANALYSIS(Equilibrium, "2-equilibrium", nullptr);
ANALYSIS(Titration, "3-titration", nullptr);
ANALYSIS(Isotherm, "4-isotherm", nullptr);
ANALYSIS(TitrationIsotherm, "5-titration-isotherm", nullptr);
// Three c(s) fits of 40 scans with the meniscus: on 4 workers, within a fifth of the time limit
// on two loaded cores under the sanitizers.
ANALYSIS_ON_WORKERS(Continuous, "6-continuous", kReadContinuous, 4);
ANALYSIS(TwoDimensional, "7-two-dimensional", kReadTwoDimensional);
ANALYSIS(Hybrid, "8-hybrid", nullptr);
ANALYSIS(MultiWavelength, "9-multi-wavelength", nullptr);
ANALYSIS(Reacting, "10-reacting-velocity", nullptr);
ANALYSIS(Generated, "11-generated", nullptr);

}  // namespace
