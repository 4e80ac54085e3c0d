// The checks of the distribution analyses 6 (c(s)) and 7 (size and shape), shared by their
// headless runs and their repetition on the desktop: the tables, residuals, reports and windows
// that fit.script and rerun.script leave in the analysis folder, and the messages of the run (a
// log holding each message's text on one line).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_runs.h"
#include "support/testing.h"

namespace distribution_checks {
using namespace analysis_runs;

inline const char* const kContinuous = "6-continuous";
inline const char* const kTwoDimensional = "7-two-dimensional";
constexpr double kNoise = 0.005;  // OD, the data's and the experiment's noise

// A copied distribution table: s, D, M, f/f0, Rh and the concentration of each grid point.
struct GridPoint {
  double s = 0, ff0 = 0, c = 0;
};
inline std::vector<GridPoint> ReadDistribution(const std::string& path) {
  std::vector<GridPoint> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    double v[6];
    std::istringstream words(line);
    int n = 0;
    while (n < 6 && words >> v[n]) ++n;
    if (n == 6) out.push_back({v[0], v[3], v[5]});
  }
  return out;
}

// A copied residual table (radius and residual of each scan side by side): the sum of squared
// residuals over noise^2, and the number of residuals.
struct Residuals {
  double chiSquare = 0;
  int points = 0;
};
inline Residuals ReadResiduals(const std::string& path, double noise) {
  Residuals r;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double radius, value;
    while (words >> radius >> value) {
      r.chiSquare += value * value / (noise * noise);
      ++r.points;
    }
  }
  return r;
}

// Signal-weighted averages and the area of the grid points with lo <= axis < hi.
struct Peak {
  double area = 0, s = NAN, ff0 = NAN;
};
inline Peak Integrate(const std::vector<GridPoint>& g, bool byFrictionalRatio, double lo,
                      double hi) {
  Peak p;
  double s = 0, ff0 = 0;
  for (const GridPoint& k : g) {
    const double x = byFrictionalRatio ? k.ff0 : k.s;
    if (x < lo || x >= hi) continue;
    p.area += k.c;
    s += k.c * k.s;
    ff0 += k.c * k.ff0;
  }
  if (p.area > 0) {
    p.s = s / p.area;
    p.ff0 = ff0 / p.area;
  }
  return p;
}

// Each row "s LO-HI", "ff0 LO-HI" or "area LO-HI" of expected.txt: the quantity of that window
// lies within the row's tolerance of its truth; every concentration is >= 0.
inline void ExpectPeaks(const std::vector<GridPoint>& g, bool byFrictionalRatio,
                        const std::vector<Expected>& expected, size_t gridPoints) {
  ASSERT_EQ(g.size(), gridPoints);
  for (const GridPoint& k : g) EXPECT_GE(k.c, 0) << "s " << k.s << ", f/f0 " << k.ff0;
  const std::regex window(R"((s|ff0|area) ([0-9.]+)-([0-9.]+))");
  for (const Expected& e : expected) {
    std::smatch m;
    if (!std::regex_match(e.name, m, window)) continue;
    const Peak p = Integrate(g, byFrictionalRatio, std::atof(m[2].str().c_str()),
                             std::atof(m[3].str().c_str()));
    const double value = m[1] == "s" ? p.s : m[1] == "ff0" ? p.ff0 : p.area;
    EXPECT_NEAR(value, e.truth, e.expectedError) << e.name;
  }
}

inline double ExpectedValue(const std::vector<Expected>& expected, const std::string& name) {
  for (const Expected& e : expected)
    if (e.name == name) return e.truth;
  ADD_FAILURE() << "expected.txt lacks " << name;
  return NAN;
}

// Two tables of one grid whose concentrations agree to the digits a table or an export file
// prints (six or seven significant digits, the last one free).
inline void ExpectSameDistribution(const std::vector<GridPoint>& got,
                                   const std::vector<GridPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  double largest = 0;
  for (const GridPoint& k : want) largest = std::max(largest, std::fabs(k.c));
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].s, want[k].s) << k;
    EXPECT_EQ(got[k].ff0, want[k].ff0) << k;
    EXPECT_NEAR(got[k].c, want[k].c, 1e-5 * std::fabs(want[k].c) + 1e-6 * largest) << k;
  }
}

// The concentrations (last column) of a two-dimensional results file, after its header line.
inline std::vector<double> ResultsFileConcentrations(const std::string& path) {
  std::vector<double> out;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double v[6];
    int n = 0;
    while (n < 6 && words >> v[n]) ++n;
    if (n == 6) out.push_back(v[5]);
  }
  return out;
}

// The painted window: the data frame with 40 scans of points and fitted curves, the residual
// frame with 40 residual curves, and a third frame holding the distribution, painted before it
// on its white background: for a two-dimensional distribution one coloured mark per grid point,
// not all of them white; for c(s) a curve over s through the grid points and no marks.
inline void ExpectPaintedAnalysis(const std::string& svg, int gridPoints, bool twoDimensional) {
  // The frames are the black-stroked polygons; the distribution lies between the second and the
  // third.
  const std::regex frame(R"re(<polygon\b[^>]*stroke="#000000"[^>]*>)re");
  std::vector<size_t> frameEnds;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), frame); it != std::sregex_iterator();
       ++it)
    frameEnds.push_back(size_t(it->position() + it->length()));
  ASSERT_EQ(frameEnds.size(), 3u);
  const PaintedCurves painted = CountCurves(svg.substr(0, frameEnds[1]));
  EXPECT_EQ(painted.frames, 2);
  EXPECT_EQ(painted.dataPoints, 40 * 281);
  EXPECT_EQ(painted.fitCurves, 40);
  EXPECT_EQ(painted.residualCurves, 40);
  const std::string distribution = svg.substr(frameEnds[1], frameEnds[2] - frameEnds[1]);
  const std::regex polygon(R"re(<polygon\b[^>]*fill="([^"]*)")re");
  int filled = 0, coloured = 0;
  for (auto it = std::sregex_iterator(distribution.begin(), distribution.end(), polygon);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "none") continue;
    ++filled;
    if ((*it)[1] != "#ffffff") ++coloured;
  }
  if (twoDimensional) {
    EXPECT_EQ(filled, 1 + gridPoints);
    EXPECT_GT(coloured, 0);
    return;
  }
  EXPECT_EQ(filled, 1);  // the background, no marks
  const std::regex line(R"re(<line\b[^>]*stroke="([^"]*)")re");
  int segments = 0;
  for (auto it = std::sregex_iterator(distribution.begin(), distribution.end(), line);
       it != std::sregex_iterator(); ++it)
    if ((*it)[1] != "#000000") ++segments;
  EXPECT_GE(segments, gridPoints - 1);
}

// c(s) with the meniscus fitted (fit.script, then rerun.script): both regularisations find the two
// species and the aggregate, regularise within the F-ratio the confidence level accepts, the
// export writes the table it shows, and the saved configuration gives every table and residual
// back.
inline void CheckContinuousAnalysis(const AnalysesCopy& copy, const std::string& fitLog,
                                    const std::string& rerunLog) {
  const std::vector<Expected> expected = ReadExpected(copy.File(kContinuous, "expected.txt"));

  // The bad entries of the c(s) dialog, each refused with its message.
  for (const char* why : {"Invalid Entry: s min must lie below s max",
                          "Invalid Entry: the resolution must be at least 1",
                          "Invalid Entry: the resolution must be at most 2000"})
    EXPECT_EQ(LinesWith(fitLog, why).size(), 1u) << why << "\n" << fitLog;

  const std::vector<GridPoint> maxent = ReadDistribution(copy.File(kContinuous, "maxent.txt"));
  const std::vector<GridPoint> tikhonov = ReadDistribution(copy.File(kContinuous, "tikhonov.txt"));
  {
    SCOPED_TRACE("maximum entropy");
    ExpectPeaks(maxent, false, expected, 100);
  }
  {
    SCOPED_TRACE("Tikhonov-Phillips");
    ExpectPeaks(tikhonov, false, expected, 100);
  }
  EXPECT_EQ(maxent.front().s, 0.5);
  EXPECT_EQ(maxent.back().s, 15);

  const CovarianceReport report = ReadCovarianceReport(
      copy.File(kContinuous, "analysis_.velcaro_CovarianceMatrix_Results.txt"));
  ASSERT_TRUE(report.parameters.count("meniscus (xp1)")) << "no fitted meniscus";
  EXPECT_NEAR(report.parameters.at("meniscus (xp1)").value, 6.0, 0.002);

  // Regularisation costs misfit, but no more than the F-statistics accept at P.
  const Residuals none = ReadResiduals(copy.File(kContinuous, "residuals-none.txt"), kNoise);
  const double most = ExpectedValue(expected, "chi-square ratio at most");
  EXPECT_EQ(none.points, 40 * 277);
  for (const char* table : {"residuals-maxent.txt", "residuals-tikhonov.txt"}) {
    const Residuals r = ReadResiduals(copy.File(kContinuous, table), kNoise);
    EXPECT_EQ(r.points, none.points);
    EXPECT_GT(r.chiSquare / none.chiSquare, 1.0) << table;
    EXPECT_LE(r.chiSquare / none.chiSquare, most) << table;
  }

  // The export: the table after the internal recalculation of the exported problem is the
  // Tikhonov-Phillips table, and the distribution written beside the output file holds it.
  EXPECT_EQ(testing_support::ReadFile(copy.File(kContinuous, "exported.txt")),
            testing_support::ReadFile(copy.File(kContinuous, "tikhonov.txt")));
  std::ifstream written(copy.File(kContinuous, "cs-results.txt_distconcs.mat"));
  ASSERT_TRUE(written) << "no exported distribution";
  std::vector<double> concentrations;
  for (double v; written >> v;) concentrations.push_back(v);
  ASSERT_EQ(concentrations.size(), tikhonov.size());
  for (size_t k = 0; k < tikhonov.size(); ++k)
    EXPECT_NEAR(concentrations[k], tikhonov[k].c, 1e-5 * std::fabs(tikhonov[k].c) + 1e-12) << k;
  // The re-import of those files gives the table back to the printed digits.
  {
    SCOPED_TRACE("re-imported");
    ExpectSameDistribution(ReadDistribution(copy.File(kContinuous, "reimported.txt")), tikhonov);
  }

  ExpectPaintedAnalysis(testing_support::ReadFile(copy.File(kContinuous, "fit.svg")), 100, false);

  // Second run: the cut prior file refused; every table and the residuals given back.
  EXPECT_EQ(LinesWith(rerunLog, "could not load prior file").size(), 1u) << rerunLog;
  for (const auto& [first, second] :
       std::map<std::string, std::string>{{"maxent.txt", "rerun-maxent.txt"},
                                          {"tikhonov.txt", "rerun-tikhonov.txt"},
                                          {"residuals-maxent.txt", "rerun-residuals-maxent.txt"}}) {
    const std::string a = testing_support::ReadFile(copy.File(kContinuous, first));
    ASSERT_FALSE(a.empty()) << first;
    EXPECT_EQ(testing_support::ReadFile(copy.File(kContinuous, second)), a) << second;
  }
}

// Two species of one s and different shape come out as two peaks at their f/f0, the grid of
// about 100000 points is refused by the dialog, and the saved configuration gives the table back.
inline void CheckSizeAndShapeAnalysis(const AnalysesCopy& copy, const std::string& fitLog) {
  const std::vector<Expected> expected = ReadExpected(copy.File(kTwoDimensional, "expected.txt"));
  EXPECT_EQ(LinesWith(fitLog, "Invalid Entry: s min must not exceed s max").size(), 1u) << fitLog;
  EXPECT_EQ(LinesWith(fitLog, "Invalid Entry: ff0 increment must be above 0").size(), 1u);
  EXPECT_EQ(LinesWith(fitLog, "Invalid Entry: the grid would have ").size(), 1u) << fitLog;
  EXPECT_EQ(LinesWith(fitLog, "points, at most 2000 are possible").size(), 1u);

  const std::string table =
      testing_support::ReadFile(copy.File(kTwoDimensional, "distribution.txt"));
  ExpectPeaks(ReadDistribution(copy.File(kTwoDimensional, "distribution.txt")), true, expected,
              165);
  ExpectPaintedAnalysis(testing_support::ReadFile(copy.File(kTwoDimensional, "fit.svg")), 165,
                        true);

  ASSERT_FALSE(table.empty());
  EXPECT_EQ(testing_support::ReadFile(copy.File(kTwoDimensional, "rerun-distribution.txt")), table);
  EXPECT_FALSE(testing_support::ReadFile(copy.File(kTwoDimensional, "results-2d.txt")).empty());
}

// Analysis 7's export.script: the exported problem solved again inside (688) is the run's own
// distribution, and its results file holds it (the run before it wrote the unregularised start
// there); taken back from the export files (687) it is the same to the printed digits, and
// drawn as before.
inline void CheckSizeAndShapeExport(const AnalysesCopy& copy) {
  const std::string table =
      testing_support::ReadFile(copy.File(kTwoDimensional, "distribution.txt"));
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(testing_support::ReadFile(copy.File(kTwoDimensional, "resolved.txt")), table);
  const std::vector<GridPoint> run = ReadDistribution(copy.File(kTwoDimensional, "distribution.txt"));
  {
    SCOPED_TRACE("re-imported");
    ExpectSameDistribution(ReadDistribution(copy.File(kTwoDimensional, "reimported.txt")), run);
  }
  const std::vector<double> results =
      ResultsFileConcentrations(copy.File(kTwoDimensional, "export-2d.txt"));
  ASSERT_EQ(results.size(), run.size());
  std::vector<GridPoint> fromResults = run;
  for (size_t k = 0; k < run.size(); ++k) fromResults[k].c = results[k];
  {
    SCOPED_TRACE("results file");
    ExpectSameDistribution(fromResults, run);
  }
  const std::vector<std::string> index =
      LinesWith(testing_support::ReadFile(copy.File(kTwoDimensional, "export-2d.txt_export.txt")), "1 165 ");
  EXPECT_EQ(index.size(), 1u);
  ExpectPaintedAnalysis(testing_support::ReadFile(copy.File(kTwoDimensional, "reimported.svg")), 165,
                        true);
}

}  // namespace distribution_checks
