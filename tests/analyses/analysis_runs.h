// Runs of the analyses' scripts by the program itself (velcaro --headless --script) in a copy of
// the analyses' folders, and the files those runs leave: the covariance report, the global
// parameter file, the expected results beside each script.
#pragma once
#include <gtest/gtest.h>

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

#include "support/program_run.h"
#include "support/testing.h"

namespace analysis_runs {

namespace fs = std::filesystem;

// A copy of every analysis folder (data, scripts, expected results) in a temporary folder, so that
// the scripts' relative paths (../3-titration/...) hold and their output stays out of the source.
class AnalysesCopy {
 public:
  AnalysesCopy() {
    const fs::path source(testing_support::AnalysisPath(""));
    for (const auto& e : fs::directory_iterator(source))
      if (e.is_directory())
        fs::copy(e.path(), dir_.path() / e.path().filename(), fs::copy_options::recursive);
  }
  std::string Folder(const std::string& analysis) const {
    return (dir_.path() / analysis).string();
  }
  std::string File(const std::string& analysis, const std::string& name) const {
    return (dir_.path() / analysis / name).string();
  }

 private:
  testing_support::TempDir dir_;
};

// The program of this build: beside the tests' folder (build/tests/test_x -> build/velcaro).
inline std::string ProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "velcaro").string();
}

// Script lines that switch "Compute With Multiple Threads" (command 130) on with `threads`
// workers, not saved as the default.
inline std::string ThreadsOnScript(int threads) {
  return "answer yes\nanswer text " + std::to_string(threads) + "\nanswer no\ncommand 130\n";
}

// velcaro --headless --script SCRIPT, started in the analysis folder.
inline testing_support::ProgramRun RunScript(const AnalysesCopy& copy, const std::string& analysis,
                                             const std::string& script) {
  return testing_support::RunProgramIn(ProgramPath(), {"--headless", "--script", script},
                                       copy.Folder(analysis));
}

// A table of named values, "NAME VALUE ..." a line ('#' comments), as truth.txt and
// reference.txt of the fit cases hold them.
inline std::map<std::string, double> ReadNamedValues(const fs::path& path) {
  std::map<std::string, double> table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream s(line);
    std::string key, value;
    if (s >> key >> value && key[0] != '#') table[key] = std::strtod(value.c_str(), nullptr);
  }
  return table;
}

struct Estimate {
  double value = NAN;
  double error = NAN;  // standard error from the covariance matrix
};

// The covariance report: "chisquare = ..." and one line per floating parameter,
// "NAME : <tab> VALUE <tab> (ERROR): ...".
struct CovarianceReport {
  bool read = false;
  double chiSquare = NAN;  // the weighted sum of squares
  std::map<std::string, Estimate> parameters;
  std::vector<std::string> order;
};

inline std::string TrimBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

inline CovarianceReport ReadCovarianceReport(const std::string& path) {
  CovarianceReport r;
  std::ifstream in(path);
  if (!in) return r;
  std::string line;
  const std::regex row(R"(^(.*\S)\s*:\s*\t(\S+)\t\((\S+)\):.*$)");
  bool table = false;
  while (std::getline(in, line)) {
    if (line.rfind("chisquare = ", 0) == 0) r.chiSquare = std::strtod(line.c_str() + 12, nullptr);
    if (line.find("cross correlation matrix") != std::string::npos) {
      table = true;
      std::getline(in, line);  // the column heads
      continue;
    }
    std::smatch m;
    if (table && std::regex_match(line, m, row)) {
      const std::string name = TrimBlanks(m[1].str());
      r.parameters[name] = {std::strtod(m[2].str().c_str(), nullptr),
                            std::strtod(m[3].str().c_str(), nullptr)};
      r.order.push_back(name);
    }
  }
  r.read = table;
  return r;
}

// One expected result: the report's parameter name, the true value in the report's units, and
// the standard error expected for it (0 where none was computed offline).
struct Expected {
  std::string name;
  double truth = NAN;
  double expectedError = 0;
};

// expected.txt: "name | truth | expected standard error" a line, '#' comments.
inline std::vector<Expected> ReadExpected(const std::string& path) {
  std::vector<Expected> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string c; std::getline(s, c, '|');) cells.push_back(TrimBlanks(c));
    if (cells.size() != 3) {
      ADD_FAILURE() << path << ": bad line " << line;
      continue;
    }
    out.push_back({cells[0], std::strtod(cells[1].c_str(), nullptr),
                   std::strtod(cells[2].c_str(), nullptr)});
  }
  return out;
}

// Every expected parameter floats, lies within 3 reported standard errors of the truth, and its
// reported error is of the size the linearised offline error predicts (within a factor 1.5),
// so that a huge error cannot pass the first check.
inline void ExpectWithinThreeErrors(const CovarianceReport& report,
                                    const std::vector<Expected>& expected) {
  ASSERT_TRUE(report.read) << "no covariance report";
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto it = report.parameters.find(e.name);
    ASSERT_NE(it, report.parameters.end()) << "not in the covariance report";
    const Estimate& est = it->second;
    EXPECT_GT(est.error, 0);
    EXPECT_LE(std::fabs(est.value - e.truth), 3 * est.error)
        << "fitted " << est.value << " +- " << est.error << ", truth " << e.truth;
    if (e.expectedError > 0) {
      EXPECT_LT(est.error, 1.5 * e.expectedError);
      EXPECT_GT(est.error, e.expectedError / 1.5);
    }
  }
}

// A run whose fits reach their minimum: none says "Marquardt-Levenberg not converged" (said only
// of a fit that stopped short of the minimum it could resolve).
inline void ExpectNoUnconvergedFit(const std::string& err) {
  EXPECT_EQ(err.find("Marquardt-Levenberg not converged"), std::string::npos) << err;
}

// The lines of a run's standard error that contain text.
inline std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);)
    if (line.find(what) != std::string::npos) out.push_back(line);
  return out;
}

// What a painted window shows: each experiment paints a data panel, then a residual panel, each
// begun by its white background; in them points (ellipses) and curves (chains of at least
// kMinCurveSegments joined line segments of one colour other than black).
struct PaintedCurves {
  int frames = 0;  // black panel frames
  int dataPoints = 0, residualPoints = 0;
  int fitCurves = 0, residualCurves = 0;
};

inline PaintedCurves CountCurves(const std::string& svg) {
  constexpr int kMinCurveSegments = 5;
  PaintedCurves c;
  int panel = -1;  // even: data, odd: residuals
  std::string lastEnd, lastColour;
  int segments = 0;
  bool segmentsResidual = false;
  auto close = [&] {
    if (segments >= kMinCurveSegments) ++(segmentsResidual ? c.residualCurves : c.fitCurves);
    segments = 0;
    lastColour.clear();
  };
  auto attribute = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
  };
  const std::regex element(R"re(<(polygon|ellipse|line)\b[^>]*>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[0].str();
    const std::string kind = (*it)[1].str();
    if (kind == "polygon") {
      close();
      if (attribute(tag, "fill") == "#ffffff") ++panel;
      if (attribute(tag, "stroke") == "#000000") ++c.frames;
    } else if (kind == "ellipse") {
      close();
      if (panel >= 0) ++(panel % 2 ? c.residualPoints : c.dataPoints);
    } else {
      const std::string colour = attribute(tag, "stroke");
      if (colour == "#000000" || panel < 0) {
        close();
        continue;
      }
      const std::string start = attribute(tag, "x1") + "," + attribute(tag, "y1");
      if (colour != lastColour || start != lastEnd) close();
      ++segments;
      segmentsResidual = panel % 2 == 1;
      lastEnd = attribute(tag, "x2") + "," + attribute(tag, "y2");
      lastColour = colour;
    }
  }
  close();
  return c;
}

// Text with every save stamp of a configuration set (" (save <16 hex>)") given as " (save)":
// the stamp hashes the set's texts, paths included, so runs in two folders stamp apart.
inline std::string WithoutSaveStamps(const std::string& text) {
  static const std::regex stamp(R"( \(save [0-9a-f]{16}\))");
  return std::regex_replace(text, stamp, " (save)");
}

// The covariance report a fit.script writes beside its configuration "analysis.velcaro".
constexpr const char* kCovarianceReport = "analysis_.velcaro_CovarianceMatrix_Results.txt";

// The standard deviation of each stored value in a Monte-Carlo results file
// ("NAME: error +/- ... (std = X)"; names may hold blanks).
inline std::map<std::string, double> MonteCarloDeviations(const std::string& path) {
  std::map<std::string, double> out;
  std::ifstream in(path);
  const std::regex row(R"(^(.+): error \+/- .*\(std = (\S+)\).*$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) out[m[1].str()] = std::strtod(m[2].str().c_str(), nullptr);
  }
  return out;
}

// A second run's covariance report gives back the first's parameters and chi-square as printed.
inline void ExpectSameReport(const CovarianceReport& again, const CovarianceReport& first) {
  ASSERT_TRUE(again.read);
  EXPECT_EQ(again.order, first.order);
  for (const std::string& name : first.order)
    EXPECT_EQ(again.parameters.count(name) ? again.parameters.at(name).value : NAN,
              first.parameters.at(name).value)
        << name;
  EXPECT_EQ(again.chiSquare, first.chiSquare);
}

// One "INTEGRATE DISTRIBUTION" report of a run's standard error: the range and, per entry (an
// experiment's file name or slot number), the integral and the weight-average s. The printed
// text is kept, so that two runs can be compared to its digits.
struct DistributionIntegral {
  double from = NAN, to = NAN;
  struct Entry {
    std::string name;
    double amount = NAN, averageS = NAN;
  };
  std::vector<Entry> entries;
  std::string text;
};

inline std::vector<DistributionIntegral> ReadIntegrals(const std::string& err) {
  std::vector<DistributionIntegral> out;
  const std::regex head(R"(\[INTEGRATE DISTRIBUTION\] Integral from (\S+) to (\S+):(.*) -> ok)");
  const std::regex entry(
      R"(\| ([^|]+): \| \tconcentration \[Signal\] = (\S+) \| \tWeight \(Signal\) Average s-value = (\S+) )");
  for (const std::string& line : LinesWith(err, "[INTEGRATE DISTRIBUTION]")) {
    std::smatch m;
    if (!std::regex_search(line, m, head)) continue;
    DistributionIntegral d;
    d.from = std::strtod(m[1].str().c_str(), nullptr);
    d.to = std::strtod(m[2].str().c_str(), nullptr);
    d.text = m[0].str();
    const std::string rest = m[3].str();
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), entry);
         it != std::sregex_iterator(); ++it)
      d.entries.push_back({TrimBlanks((*it)[1].str()), std::strtod((*it)[2].str().c_str(), nullptr),
                           std::strtod((*it)[3].str().c_str(), nullptr)});
    out.push_back(d);
  }
  return out;
}

// A painted window split where its distribution plot begins (the white background of panel
// `panels`, counted from 0, after the experiments' data and residual panels): the experiments'
// part for CountCurves, and the distribution plot's part.
inline std::pair<std::string, std::string> SplitAtPanel(const std::string& svg, int panels) {
  const std::regex white(R"re(<polygon\b[^>]*fill="#ffffff"[^>]*>)re");
  int k = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), white);
       it != std::sregex_iterator(); ++it, ++k)
    if (k == panels) {
      const size_t at = size_t(it->position());
      return {svg.substr(0, at), svg.substr(at)};
    }
  return {svg, ""};
}

// The coloured (not black) line segments of a painted part: what the distribution plot draws
// of the distributions (its frame and axes are black).
inline int ColouredSegments(const std::string& svg) {
  const std::regex line(R"re(<line\b[^>]*stroke="(#[0-9a-f]{6})"[^>]*>)re");
  int n = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line);
       it != std::sregex_iterator(); ++it)
    if ((*it)[1].str() != "#000000") ++n;
  return n;
}

}  // namespace analysis_runs
