// Two-dimensional grids: the axes from the focus and coarse settings against the values they
// must hold, the grid and results files (round trips and malformed files), and a recovery of
// two species on an s-f/f0 grid.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "model/state.h"
#include "shell/state.h"
#include "support/scan_experiments.h"
#include "support/testing.h"
#include "support/velocity_sample.h"

namespace {

using Analysis = bool*;

void Select(Analysis a) {
  b2dDistSFFAnalysis = b2dDistSRAnalysis = b2dDistMFFAnalysis = false;
  *a = true;
}

// The grid's first- and second-axis values (the second in nm for s-Rh).
struct Axes {
  std::vector<float> x, y;
};
Axes GridValues(int n) {
  std::vector<float> s(size_t(n) + 1), M(size_t(n) + 1), y(size_t(n) + 1);
  EXPECT_EQ(Calculate2dGrid(s.data(), M.data(), y.data(), n), n);
  Axes a;
  const int nx = int(grid2dnx), ny = int(grid2dny);
  for (int i = 1; i <= nx; ++i) a.x.push_back(b2dDistMFFAnalysis ? M[size_t(ny * (i - 1) + 1)] : s[size_t(ny * (i - 1) + 1)]);
  for (int j = 1; j <= ny; ++j) a.y.push_back(y[size_t(j)]);
  // Every point is (x_i, y_j) with j running fastest.
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      const size_t k = size_t(ny * (i - 1) + j);
      EXPECT_EQ(b2dDistMFFAnalysis ? M[k] : s[k], a.x[size_t(i - 1)]) << k;
      EXPECT_EQ(y[k], a.y[size_t(j - 1)]) << k;
    }
  return a;
}

// from, from + step, ... to (inclusive), in double.
std::vector<double> Steps(double from, double step, double to) {
  std::vector<double> v;
  for (int k = 0; from + k * step <= to + 1e-9; ++k) v.push_back(from + k * step);
  return v;
}
std::vector<double> Join(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}
void ExpectAxis(const std::vector<float>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], 1e-6 * std::fabs(want[k])) << k;
}

class Grid2dTest : public testing_support::VelcaroTest {};

TEST_F(Grid2dTest, DefaultSettingsGiveTheStatedGrids) {
  // Coarse M values: equidistant in M^(2/3) from 100 to 10000, i.e. (100 + 1100 (k - 1))^1.5.
  std::vector<double> coarseM;
  for (int k = 3; k <= 9; ++k) coarseM.push_back(std::pow(100.0 + 1100.0 * (k - 1), 1.5));
  coarseM.push_back(1e6);
  const std::vector<double> s = Join({Steps(1, 0.5, 3), Steps(3.5, 0.2, 5.5), Steps(6, 0.5, 10)});
  const std::vector<double> ff0 = Join({{1}, Steps(1.2, 0.1, 1.6), {1.8, 2}});
  const std::vector<double> rh = Join({{1}, Steps(8, 1, 13), Steps(18, 5, 48)});
  const std::vector<double> m = Join({{1000}, Steps(30000, 10000, 100000), coarseM});
  const struct {
    const char* name;
    Analysis analysis;
    bool coarse;
    int points;
    std::vector<double> x, y;
    int xcol, ycol;
  } cases[] = {
      {"s-f/f0", &b2dDistSFFAnalysis, true, 200, s, ff0, 2, 5},
      {"s-Rh", &b2dDistSRAnalysis, true, 350, s, rh, 2, 4},
      {"M-f/f0", &b2dDistMFFAnalysis, true, 136, m, ff0, 1, 5},
      {"s-f/f0 focus", &b2dDistSFFAnalysis, false, 55, Steps(3.5, 0.2, 5.5), Steps(1.2, 0.1, 1.6), 2, 5},
      // The f/f0 axis of this one ends at its max itself: 1.2 to 1.5.
      {"M-f/f0 focus", &b2dDistMFFAnalysis, false, 32, Steps(30000, 10000, 100000), Steps(1.2, 0.1, 1.5), 1, 5},
      {"s-Rh focus", &b2dDistSRAnalysis, false, 66, Steps(3.5, 0.2, 5.5), Steps(8, 1, 13), 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.analysis);
    bUse2grids2d = c.coarse;
    grid2dnongridspecs = 3;
    ASSERT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), c.points);
    EXPECT_EQ(grid2dnx * grid2dny, c.points);
    EXPECT_EQ(grid2dxcol, c.xcol);
    EXPECT_EQ(grid2dycol, c.ycol);
    EXPECT_EQ(grid2dnongridspecs, 0);
    const Axes a = GridValues(c.points);
    ExpectAxis(a.x, c.x);
    ExpectAxis(a.y, c.y);
  }
}

TEST_F(Grid2dTest, CoarseEndsNearTheFocusAxis) {
  Select(&b2dDistSFFAnalysis);
  const struct {
    const char* name;
    float coarseMin, coarseMax;
    std::vector<double> s;
  } cases[] = {
      // Less than a coarse step but more than a focus step below: the coarse min alone.
      {"one lower value", 3.2f, 10, Join({{3.2}, Steps(3.5, 0.2, 5.5), Steps(6, 0.5, 10)})},
      // Less than a focus step below: no lower value.
      {"no lower value", 3.4f, 10, Join({Steps(3.5, 0.2, 5.5), Steps(6, 0.5, 10)})},
      // A coarse max at the focus max adds nothing (no repeated point).
      {"coarse max at the focus max", 1, 5.5f, Join({Steps(1, 0.5, 3), Steps(3.5, 0.2, 5.5)})},
      {"coarse max short of one coarse step", 1, 5.8f, Join({Steps(1, 0.5, 3), Steps(3.5, 0.2, 5.5), {5.8}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SminCoarse2d = c.coarseMin;
    SmaxCoarse2d = c.coarseMax;
    const int n = Calculate2dGrid(nullptr, nullptr, nullptr, 0);
    ExpectAxis(GridValues(n).x, c.s);
  }
}

// nmax limits what is written; null arrays are skipped.
TEST_F(Grid2dTest, WritesOnlyUpToNmax) {
  Select(&b2dDistSFFAnalysis);
  std::vector<float> s(12, -1.0f);
  EXPECT_EQ(Calculate2dGrid(s.data(), nullptr, nullptr, 10), 200);
  EXPECT_EQ(s[8], 1.0f);   // points 1-8: the first s value, 9-16: the second
  EXPECT_EQ(s[10], 1.5f);
  EXPECT_EQ(s[11], -1.0f);
}

class Grid2dFileTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
};

// A results file of a run, read as grid file of the same analysis, gives the run's grid.
TEST_F(Grid2dFileTest, ResultsFileReadAsGridFileReproducesTheGrid) {
  for (Analysis a : {&b2dDistSFFAnalysis, &b2dDistMFFAnalysis, &b2dDistSRAnalysis}) {
    Select(a);
    SCOPED_TRACE(a == &b2dDistSFFAnalysis ? "s-f/f0" : a == &b2dDistMFFAnalysis ? "M-f/f0" : "s-Rh");
    bUseGridFromFile = false;
    nDistribSpecies = Calculate2dGrid(nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(AllocateDistributionData());
    MakeParameterDistributionTable();
    const int n = nDistribSpecies;
    for (int k = 1; k <= n; ++k) pDistributionArray[k] = 0.01f * k;
    const float nx = grid2dnx, ny = grid2dny;
    const Axes computed = GridValues(n);
    RESULTSFILE2D = dir.File("results.2ddat");
    ASSERT_EQ(Write2dResultsToFile(), n);
    GRIDFILE2D = RESULTSFILE2D;
    bUseGridFromFile = true;
    grid2dnx = grid2dny = 0;
    ASSERT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), n);
    EXPECT_EQ(grid2dnx, nx);
    EXPECT_EQ(grid2dny, ny);
    const Axes read = GridValues(n);
    ASSERT_EQ(read.x.size(), computed.x.size());
    for (size_t i = 0; i < read.x.size(); ++i) EXPECT_NEAR(read.x[i], computed.x[i], 1e-6 * computed.x[i]);
    ASSERT_EQ(read.y.size(), computed.y.size());
    for (size_t j = 0; j < read.y.size(); ++j) EXPECT_NEAR(read.y[j], computed.y[j], 1e-6 * computed.y[j]);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(Grid2dFileTest, MalformedGridFilesGiveNoPoints) {
  Select(&b2dDistSFFAnalysis);
  bUseGridFromFile = true;
  const std::string header = "1.000000e+00\t2.000000e+00\t2.000000e+00\t5.000000e+00\t0.000000e+00\t0\n";
  const std::string row = "1e5\t4\t5e-7\t4e-9\t1.3\t0\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"header only", header},
      {"empty", ""},
      {"a word", header + row + "1e5\t4\t5e-7\tfour\t1.3\t0\n"},
      {"nan", header + row + "1e5\tnan\t5e-7\t4e-9\t1.3\t0\n"},
      {"row short of six numbers", header + row + "1e5\t4\t5e-7\t4e-9\t1.3\n"},
      {"nx ny not the rows", header + row + row + row},
      {"header short of five numbers", "1\t2\t2\t5\n" + row + row},
      {"fractional nx", "0.5\t4\t2\t5\t0\t0\n" + row + row},
      {"line over 499 characters", header + row + std::string(500, ' ') + row},
      {"a value beyond single precision", header + row + "1e39\t4\t5e-7\t4e-9\t1.3\t0\n"},
      {"a header value beyond single precision", "1\t2\t2\t1e39\t0\t0\n" + row + row},
  };
  // The well-formed file reads, so that every row below fails by its own fault.
  GRIDFILE2D = dir.Write("good.2ddat", header + row + "1e5\t4\t5e-7\t4e-9\t1.5\t0\n");
  ASSERT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid2dnx = 7;
    GRIDFILE2D = dir.Write("bad.2ddat", c.text);
    std::vector<float> s(4, -1.0f), y(4, -1.0f);
    EXPECT_EQ(Calculate2dGrid(s.data(), nullptr, y.data(), 3), 0);
    EXPECT_EQ(grid2dnx, 7);
    EXPECT_EQ(s[1], -1.0f);
  }
  // An s-Rh grid takes Rh in nm: 1e30 m would be beyond single precision there.
  Select(&b2dDistSRAnalysis);
  GRIDFILE2D = dir.Write("bad.2ddat", header + "1e5\t4\t5e-7\t1e30\t1.3\t0\n" + row);
  EXPECT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(Messages().empty());
  GRIDFILE2D = dir.File("missing.2ddat");
  EXPECT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), 0);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open " + GRIDFILE2D);
  EXPECT_EQ(boxes[0].caption, "ERROR");
}

// Grid files are held to the ranges of the dialogs, every point must give a finite M, D and Rh,
// and each axis must increase; what is refused gives its line and value, and a Global Run shows
// that once, where it once did nothing, or solved a grid with f/f0 0 into NaN.
TEST_F(Grid2dFileTest, ValuesOutOfTheirRangesAreRefusedWithTheirLine) {
  const std::string header = "2\t2\t2\t5\t0\t0\n";
  // Rows M s D Rh f/f0 c of a 2 x 2 grid: s (or M) a and b, f/f0 (or Rh in m) c and d.
  auto grid = [&](const char* a, const char* b, const char* c, const char* d) {
    std::string t = header;
    for (const char* x : {a, b})
      for (const char* y : {c, d})
        t += std::string(x) + "\t" + x + "\t0\t" + y + "\t" + y + "\t0\n";
    return t;
  };
  const struct {
    Analysis analysis;
    std::string text;
    const char* says;  // nullptr: taken
  } cases[] = {
      {&b2dDistSFFAnalysis, grid("3", "6", "1.2", "1.8"), nullptr},
      // M and D follow from s and f/f0: s of 0 or below gave M = D = 0.
      {&b2dDistSFFAnalysis, grid("-2", "0", "1.2", "1.8"),
       "line 2: s -2 must lie above 0 on an s-f/f0 grid"},
      {&b2dDistSFFAnalysis, grid("3", "6", "0", "1.8"), "line 2: f/f0 0 must lie between 1 and 100"},
      {&b2dDistSFFAnalysis, grid("3", "6", "1.2", "101"), "line 3: f/f0 101 must lie between 1 and 100"},
      {&b2dDistSFFAnalysis, grid("3", "1e30", "1.2", "1.8"),
       "line 4: s 1e+30 and f/f0 1.2 give no finite M, D and Rh"},
      {&b2dDistSFFAnalysis, grid("3", "3", "1.2", "1.8"),
       "line 4: s 3 does not lie above the 3 before it on its axis"},
      // s 1e-45 after 0 (the operator's single-precision reciprocal of the spacing would be
      // infinite): s 0 is refused first.
      {&b2dDistSFFAnalysis, grid("0", "1e-45", "1.2", "1.8"),
       "line 2: s 0 must lie above 0 on an s-f/f0 grid"},
      {&b2dDistSFFAnalysis, grid("3", "6", "1.8", "1.2"),
       "line 3: f/f0 1.2 does not lie above the 1.8 before it on its axis"},
      {&b2dDistMFFAnalysis, grid("0", "1e5", "1.2", "1.8"), "line 2: M 0 must lie above 0"},
      {&b2dDistMFFAnalysis, grid("1e4", "1e5", "1.2", "1.8"), nullptr},
      {&b2dDistSRAnalysis, grid("3", "6", "2e-9", "4e-9"), nullptr},
      {&b2dDistSRAnalysis, grid("-1", "6", "2e-9", "4e-9"), "line 2: s -1 must lie above 0 on an s-Rh grid"},
      {&b2dDistSRAnalysis, grid("3", "6", "0", "4e-9"), "line 2: Rh (nm) 0 must lie above 0"},
  };
  bUseGridFromFile = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Select(c.analysis);
    GRIDFILE2D = dir.Write("values.2ddat", c.text);
    std::string why;
    const double n = Count2dGridPoints(&why);
    EXPECT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), n);
    if (!c.says) {
      EXPECT_EQ(n, 4);
      EXPECT_EQ(why, "");
      continue;
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(why, "the grid file " + GRIDFILE2D + ", " + c.says);
  }
  EXPECT_TRUE(Messages().empty());
}

// The settings of a computed grid meet the same checks, whether they come from the dialog or a
// configuration: f/f0 0 or an s-Rh grid from s 0 are refused, not solved into NaN.
TEST_F(Grid2dTest, ComputedGridsOutOfTheirRangesAreRefused) {
  bUse2grids2d = false;
  Select(&b2dDistSFFAnalysis);
  ff0min2dfocus = 0;
  std::string why;
  EXPECT_EQ(Count2dGridPoints(&why), 0);
  EXPECT_EQ(why, "the two-dimensional grid: f/f0 0 must lie between 1 and 100");
  ff0min2dfocus = 1.2f;
  Select(&b2dDistSRAnalysis);
  Smin2dfocus = 0;
  EXPECT_EQ(Count2dGridPoints(&why), 0);
  EXPECT_EQ(why, "the two-dimensional grid: s 0 must lie above 0 on an s-Rh grid");
  Smin2dfocus = 3.5f;
  EXPECT_EQ(Count2dGridPoints(&why), 66);
  EXPECT_EQ(why, "");
  // The settings given, not the program's: what the dialog checks before it takes them.
  DistributionState settings = TheDistributionState();
  // s 3.5 to 3.5000005 by 1e-7: neighbours single precision cannot tell apart.
  settings.Smax2dfocus = 3.5000005f;
  settings.Sinc2dfocus = 1e-7f;
  Select(&b2dDistSFFAnalysis);
  EXPECT_EQ(Count2dGridPoints(settings, &why), 0);
  EXPECT_NE(why.find("does not lie above"), std::string::npos) << why;
  EXPECT_EQ(Count2dGridPoints(&why), 55);
}

TEST_F(Grid2dFileTest, UnwritableResultsFileIsReported) {
  Select(&b2dDistSFFAnalysis);
  nDistribSpecies = Calculate2dGrid(nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(AllocateDistributionData());
  MakeParameterDistributionTable();
  RESULTSFILE2D = dir.File("no/such/folder/results.2ddat");
  EXPECT_EQ(Write2dResultsToFile(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"\n\aAttention: could not open " + RESULTSFILE2D});
}

// Two species (3.9 S, f/f0 1.3) and (5.1 S, 1.5), 0.5 each, noise 0.005, on the 11 x 5 focus
// grid with Tikhonov-Phillips at P = 0.7: both recovered in amount, s and f/f0.
using Grid2dRunTest = eval_test::EvaluationTest;

TEST_F(Grid2dRunTest, RecoversTwoSpeciesOnTheSFFGrid) {
  testing_support::TempDir dir;
  distribution_test::Sample sample{{{3.9f, 0.5f}, {5.1f, 0.5f}}, 0.005};
  distribution_test::AddSampleExperiment(1, 40, 377, sample, 1, {1.3f, 1.5f});
  bNonInteract = false;
  Select(&b2dDistSFFAnalysis);
  bUse2grids2d = false;
  bExportNormalEquations = false;
  bTikhonovRegularization = true;
  bMaxEntRegularization = false;
  AcceptedVarianceRatio = 0.7f;
  RESULTSFILE2D = dir.File("results.2ddat");
  RunGlobalContinuousSDistribution(nullptr);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(nDistribSpecies, 55);
  double area[2] = {}, s[2] = {}, ff0[2] = {};
  for (int k = 1; k <= 55; ++k) {
    const int part = pSArray[k] < 4.5f ? 0 : 1;
    const double c = pDistributionArray[k];
    EXPECT_GE(c, 0);
    area[part] += c;
    s[part] += c * pSArray[k];
    ff0[part] += c * pFF0Array[k];
  }
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(area[p], 0.5, 0.03 * 0.5);
    EXPECT_NEAR(s[p] / area[p], p == 0 ? 3.9 : 5.1, 0.1);
    EXPECT_NEAR(ff0[p] / area[p], p == 0 ? 1.3 : 1.5, 0.05);
  }
  // The run wrote its results file: the grid and the distribution.
  std::ifstream in(RESULTSFILE2D);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(lines, 56);
}

}  // namespace
