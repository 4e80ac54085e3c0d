// Element integrals of the moving-hat reference grid against exact rational integration
// (tests/fixtures/globalsolver/mh_element_table.txt, tools/mh_element_table.py), their sum
// rules on a random grid, the bottom-outflow switches and the reference/physical positions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/state.h"
#include "support/testing.h"

namespace {

// Holds the arrays behind the solver's global grid pointers: mhr and Grid point into r_ and even_,
// so these vectors must keep their storage for as long as a test evaluates integrals.
class MHElementsTest : public testing_support::VelcaroTest {
 protected:
  // The reference grid r[1..n] as mhr (and an equidistant Grid from m to b).
  void Use(std::vector<double> r, float m = 6.0f, float b = 7.5f) {
    r_ = std::move(r);
    // Nodes count from 1 and slot 0 is a placeholder, so a vector of 13 entries makes a grid of 12
    // nodes.
    nGridSize = int(r_.size()) - 1;
    // No copy is made: a write through mhr changes r_ as well.
    mhr = r_.data();
    even_.assign(r_.size(), 0);
    // For m = 6, b = 7.5 and 4 nodes this gives 6, 6.5, 7 and 7.5; at least two nodes are needed
    // for the division.
    for (int k = 1; k <= nGridSize; ++k) even_[size_t(k)] = m + (b - m) * (k - 1) / (nGridSize - 1.0);
    ::Grid = even_.data();
    SimMeniscus = m;
    SimBottom = b;
  }
  void TearDown() override {
    // Both globals are cleared while the vectors still exist, so that nothing later follows a
    // pointer into a destroyed fixture.
    mhr = nullptr;
    ::Grid = nullptr;
    testing_support::VelcaroTest::TearDown();
  }
  // A strictly increasing grid of n nodes from 6 cm, spacings 0.02 .. 0.3 cm.
  std::vector<double> RandomGrid(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> step(0.02, 0.3);
    std::vector<double> r(size_t(n) + 1, 0);
    r[1] = 6.0;
    for (int k = 2; k <= n; ++k) r[size_t(k)] = r[size_t(k) - 1] + step(gen);
    return r;
  }
  std::vector<double> r_, even_;
};

// Names with the suffix "out" call the same function as the plain ones, because the caller sets
// the outflow switch beforehand. An unknown name gives NAN, which fails the comparison instead of
// passing unnoticed.
double TableValue(const std::string& name, int k, int j, int i) {
  if (name == "MHMass") return MHMass(k);
  if (name == "MHB") return MHB(k, j);
  if (name == "MHA1" || name == "MHA1out") return MHA1(k, j);
  if (name == "MHA2" || name == "MHA2out") return MHA2(k, j);
  if (name == "MHA3") return MHA3(k, j);
  if (name == "MHA4" || name == "MHA4out") return MHA4(k, j);
  if (name == "Ukji") return Ukji(k, j, i);
  if (name == "Wkji") return Wkji(k, j, i);
  if (name == "Tkji") return Tkji(k, j, i);
  if (name == "Ykji") return Ykji(k, j, i);
  if (name == "A3kji") return A3kji(k, j, i);
  return NAN;
}

TEST_F(MHElementsTest, ClosedFormsEqualExactIntegralsWithAndWithoutOutflow) {
  std::ifstream in(testing_support::FixturePath("globalsolver/mh_element_table.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  std::vector<double> grid{0};
  int checked = 0;
  while (std::getline(in, line)) {
    // Tested before the comment skip below, which would otherwise swallow the grid line, as it
    // starts with # too.
    if (line.rfind("# grid ", 0) == 0) {
      std::istringstream s(line.substr(7));
      for (double x; s >> x;) grid.push_back(x);
      Use(grid);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string name;
    int k, j, i;
    double want;
    s >> name >> k >> j >> i >> want;
    ASSERT_GT(nGridSize, 3) << "the grid line comes first";
    const bool outflow = name.size() > 3 && name.compare(name.size() - 3, 3, "out") == 0;
    // Assigned for every row, so a plain row after an "out" row switches the outflow off again.
    bForceShutOffBackDiffusion = outflow;
    // The tolerance is relative above 1 and absolute below: 5e-12 for a value of 50, 1e-13 for
    // 0.01.
    EXPECT_NEAR(TableValue(name, k, j, i), want, 1e-13 * std::max(1.0, std::fabs(want))) << line;
    ++checked;
  }
  // A fixture that is cut short would pass every row it still has; the count catches that.
  EXPECT_EQ(checked, 4302);
}

// The hat functions add up to 1 at every radius, so summing an integral over one hat index removes
// that hat: terms with its derivative cancel to 0, and the others reduce to the simpler integral.
TEST_F(MHElementsTest, SumRulesOnRandomGrids) {
  for (unsigned seed : {1u, 2u, 3u}) {
    Use(RandomGrid(12, seed));
    const int n = nGridSize;
    double mass = 0;
    for (int i = 1; i <= n; ++i) {
      double a1 = 0, a3 = 0, a2col = 0, brow = 0;
      for (int j = 1; j <= n; ++j) {
        a1 += MHA1(i, j);
        a3 += MHA3(i, j);
        // The indices are swapped here, since MHA2 cancels down a column and not along a row.
        a2col += MHA2(j, i);
        brow += MHB(i, j);
      }
      EXPECT_NEAR(a1, 0, 1e-13 * std::fabs(MHA1(i, i))) << i;
      EXPECT_NEAR(a3, 0, 1e-13 * std::fabs(MHA3(i, i)) + 1e-13) << i;
      EXPECT_NEAR(a2col, 0, 1e-13 * r_[size_t(n)] * r_[size_t(n)]) << i;
      EXPECT_NEAR(brow, MHMass(i), 1e-13 * MHMass(i)) << i;
      mass += MHMass(i);
      for (int k = 1; k <= n; ++k) {
        double t = 0, y = 0;
        // Runs one index past each end, so the sums also require that indices outside the grid
        // contribute nothing.
        for (int j = 0; j <= n + 1; ++j) {
          t += Tkji(k, j, i);
          y += Ykji(k, j, i);
        }
        EXPECT_NEAR(t, MHB(k, i), 1e-13 * MHMass(k)) << k << " " << i;
        EXPECT_NEAR(y, MHA3(k, i), 1e-13 * r_[size_t(n)] * r_[size_t(n)]) << k << " " << i;
      }
    }
    const double r1 = r_[1], rn = r_[size_t(n)];
    // The masses together are the integral of r dr over the grid, 6.5 for radii 6 to 7.
    EXPECT_NEAR(mass, (rn * rn - r1 * r1) / 2, 1e-13 * (rn * rn - r1 * r1));
  }
}

TEST_F(MHElementsTest, BottomOutflowOnlyForTheSwitchCombinations) {
  Use(RandomGrid(10, 7));
  const int n = nGridSize;
  struct Case {
    bool force, shut, tmp, outflow;
  };
  // Outflow needs the force switch, or the other two together; either of those alone changes
  // nothing.
  const Case cases[] = {{false, false, false, false}, {false, true, false, false},
                        {false, false, true, false},  {false, true, true, true},
                        {true, false, false, true},   {true, true, true, true}};
  std::vector<double> plain;
  // Stored in pairs, MHA1 then MHA2; the loops below must run in the same order for q to find
  // them.
  for (int i = 0; i <= n + 1; ++i)
    for (int j = 0; j <= n + 1; ++j) plain.push_back(MHA1(i, j)), plain.push_back(MHA2(i, j));
  for (const Case& c : cases) {
    bForceShutOffBackDiffusion = c.force;
    bShutOffBackDiffusion = c.shut;
    bTmpShutOffBackDiffusion = c.tmp;
    const double rn = r_[size_t(n)];
    size_t q = 0;
    for (int i = 0; i <= n + 1; ++i)
      for (int j = 0; j <= n + 1; ++j, q += 2) {
        double a1 = plain[q], a2 = plain[q + 1];
        // Outflow touches only the last row: its two MHA1 entries are replaced by 0.5 and -0.5,
        // and the MHA2 diagonal loses the square of the bottom radius.
        if (c.outflow && i == n && j == n - 1) a1 = 0.5;
        if (c.outflow && i == n && j == n) a1 = -0.5, a2 -= rn * rn;
        EXPECT_NEAR(MHA1(i, j), a1, 1e-14 * std::max(1.0, std::fabs(a1))) << i << j << c.force;
        EXPECT_NEAR(MHA2(i, j), a2, 1e-14 * rn * rn) << i << j << c.force;
        // A1 and A2 have to ignore the switches, hence the exact comparison with the plain values.
        EXPECT_EQ(A1(i, j), plain[q]);
        EXPECT_EQ(A2(i, j), plain[q + 1]);
      }
  }
}

TEST_F(MHElementsTest, FurtherIntegralsKeepTheirSymmetries) {
  Use(RandomGrid(9, 11));
  const int n = nGridSize;
  std::vector<double> c(size_t(n) + 2, 0);
  std::mt19937 gen(5);
  for (int q = 1; q <= n; ++q) c[size_t(q)] = std::uniform_real_distribution<double>(0, 2)(gen);
  for (int k = 0; k <= n + 1; ++k) {
    double full = 0, half = 0;
    for (int j = 0; j <= n + 1; ++j)
      for (int i = 0; i <= n + 1; ++i) {
        // Swapping the first two and the outer two indices generates every permutation, so these
        // two checks cover the full symmetry.
        EXPECT_DOUBLE_EQ(Tkji(k, j, i), Tkji(j, k, i));
        EXPECT_DOUBLE_EQ(Tkji(k, j, i), Tkji(i, j, k));
        EXPECT_EQ(Ybarkji(k, j, i), Ybarkji(k, i, j));
        EXPECT_EQ(Wbarkji(k, j, i), j != i ? 0.0 : Wkji(k, i, i));
        if (j < 1 || j > n || i < 1 || i > n) continue;
        full += Ykji(k, j, i) * c[size_t(j)] * c[size_t(i)];
        // Only pairs with j <= i are summed, yet the result must equal the full double sum, so an
        // off-diagonal Ybarkji has to carry both orders of the pair.
        if (j <= i) half += Ybarkji(k, j, i) * c[size_t(j)] * c[size_t(i)];
      }
    EXPECT_NEAR(half, full, 1e-13 * 100) << k;
  }
  EXPECT_EQ(Bmat(3, 4), MHB(3, 4));
  EXPECT_EQ(A3(2, 1), MHA3(2, 1));
  EXPECT_EQ(mhrMass(n), MHMass(n));
}

TEST_F(MHElementsTest, ClaverieTripleAgreesWithTheMovingTripleOnAnEvenGrid) {
  std::vector<double> r(8, 0);
  for (int k = 1; k <= 7; ++k) r[size_t(k)] = 6.0 + 0.2 * (k - 1);
  Use(r, 6.0f, 7.2f);
  // The limit 7.2f is about 2e-7 off 7.2, so the tolerances here are far wider than double
  // rounding.
  for (int k = 0; k <= 8; ++k)
    for (int j = 0; j <= 8; ++j)
      for (int i = 0; i <= 8; ++i)
        EXPECT_NEAR(A3kji(k, j, i), Tkji(k, j, i), 2e-7) << k << j << i;
  EXPECT_NEAR(DZ, 0.2, 1e-6);
}

TEST_F(MHElementsTest, EndNodesAndMappedGrid) {
  Use(RandomGrid(8, 3), 6.0f, 7.5f);
  // Copied first, because the updates below change mhr, which shares its storage with r_.
  std::vector<double> ref = r_;
  omomSG = 2e-4;
  LastSwapTime = 100;
  TempUpdateMHGrid(0);
  EXPECT_EQ(mhr[1], 6.0);
  EXPECT_EQ(mhr[8], 7.5);
  TempUpdateMHGrid(50);
  // The exponent is omomSG times the time, 2e-4 * 50 = 0.01. The end nodes shrink by this factor
  // so that, scaled back up, they stay at 6.0 and 7.5.
  EXPECT_DOUBLE_EQ(mhr[1], 6.0 / std::exp(0.01));
  EXPECT_DOUBLE_EQ(mhr[8], 7.5 / std::exp(0.01));
  EXPECT_DOUBLE_EQ(MHalpha(50), std::exp(0.01));
  itervecalloc = 1;
  ::Grid[1] = -1;
  ::Grid[8] = -2;
  ElapsedTime = 100;
  // No time has passed since the swap at 100, so the inner nodes equal the reference; the marks -1
  // and -2 show that the mapping leaves both ends alone.
  MapCurrentGrid();
  for (int k = 2; k <= 7; ++k) EXPECT_EQ(::Grid[k], ref[size_t(k)]);
  EXPECT_EQ(::Grid[1], -1);
  EXPECT_EQ(::Grid[8], -2);
  // Now 50 s after the swap, so the inner nodes move outwards by exp(0.01).
  ElapsedTime = 150;
  MapCurrentGrid();
  for (int k = 2; k <= 7; ++k) EXPECT_DOUBLE_EQ(::Grid[k], ref[size_t(k)] * std::exp(0.01));
  itervecalloc = 0;
}

}  // namespace
