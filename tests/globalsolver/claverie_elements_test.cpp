// Element integrals of the global-state Claverie grid against exact symbolic integration
// (tests/fixtures/lamm/element_integrals.txt) and their conservation properties; the sector-
// cell rows of one species.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/claverie_elements.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

class ClaverieElementsTest : public testing_support::VelcaroTest {
 protected:
  // The Claverie grid from m to b with n nodes.
  void Grid(float m, float b, int n) {
    SimMeniscus = m;
    SimBottom = b;
    nGridSize = n;
    bClaverieCN = true;
    bMovingGrid = false;
    ASSERT_TRUE(InitializeIterationVectors());
  }
};

TEST_F(ClaverieElementsTest, ClosedFormsEqualTheExactIntegrals) {
  Grid(6.0f, 7.2f, 7);
  // The fixture's grid is 6.0 .. 7.2 exactly; the spacing comes from the single-precision
  // meniscus and bottom, so the values agree to the float's precision.
  for (int q = 1; q <= 7; ++q) ::Grid[q] = 6.0 + (q - 1) * 0.2;
  std::ifstream in(testing_support::FixturePath("lamm/element_integrals.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string name;
    int k, j, i, n;
    double want;
    s >> name >> k >> j >> i >> n >> want;
    double got;
    if (name == "Bkj") got = Bkj(k, j);
    else if (name == "A1kji") got = A1kji(k, j, i);
    else if (name == "A2kji") got = A2kji(k, j, i);
    else continue;
    EXPECT_NEAR(got, want, 1e-9 + 3e-7 * std::fabs(want)) << line;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  EXPECT_NEAR(DZ, 0.2, 1e-6);
}

TEST_F(ClaverieElementsTest, MassRowsAndDiffusionColumnsConserve) {
  const int n = 41;
  Grid(6.0f, 7.0f, n);
  const double h = 1.0 / (n - 1);
  for (int k = 2; k < n; ++k)
    EXPECT_NEAR(Bkj(k, k - 1) + Bkj(k, k) + Bkj(k, k + 1), ::Grid[k] * h, 1e-12) << k;
  // Node weights of the end rows: the integral of r φ over the half element.
  EXPECT_NEAR(Bkj(1, 1) + Bkj(1, 2), h * (3 * ::Grid[1] + h) / 6, 1e-12);
  EXPECT_NEAR(Bkj(n, n - 1) + Bkj(n, n), h * (3 * ::Grid[n] - h) / 6, 1e-12);
  for (int k = 1; k <= n; ++k)
    for (int i = k - 1; i <= k + 1; ++i) {
      double sum = 0;
      for (int j = k - 1; j <= k + 1; ++j) sum += A1kji(k, j, i);
      EXPECT_NEAR(sum, 0.0, 1e-9) << k << " " << i;
    }
  for (const auto& idx : {std::vector<int>{1, 0, 1}, {n, n + 1, n}, {0, 1, 1}, {n + 1, n, n},
                          {5, 8, 5}, {5, 5, 7}})
    EXPECT_EQ(A1kji(idx[0], idx[1], idx[2]), 0.0);
  EXPECT_EQ(A2kji(1, 0, 1), 0.0);
  EXPECT_EQ(A2kji(n, n, n + 1), 0.0);
}

TEST_F(ClaverieElementsTest, AssemblyCarriesTheRotorFactor) {
  Grid(6.0f, 7.2f, 31);
  bMonoDimer = true;  // the coefficient block
  RemoveIterationVectors();
  ASSERT_TRUE(InitializeIterationVectors());
  SimOmega = 40000;
  MDCalculateBandA1A2();
  const double w = std::pow(40000 * 2 * M_PI / 60, 2) * 1e-13;
  EXPECT_DOUBLE_EQ(atwodiag[10], w * A2kji(10, 10, 10));
  EXPECT_DOUBLE_EQ(atwosubim[10], w * A2kji(10, 9, 9));
  EXPECT_DOUBLE_EQ(aoneupip[10], A1kji(10, 11, 11));
  EXPECT_EQ(aonesubim[1], 0.0);
  EXPECT_EQ(atwoupip[31], 0.0);
  EXPECT_DOUBLE_EQ(bsub[10], Bkj(10, 9));
}

TEST_F(ClaverieElementsTest, SectorCellColumnsConserve) {
  const int n = 61;
  Grid(6.0f, 7.2f, n);
  const double h = (double(7.2f) - 6.0) / (n - 1);
  std::vector<double> bs(n + 1), bd(n + 1), bu(n + 1), ps(n + 1), pd(n + 1), pu(n + 1);
  const double w2s = std::pow(50000 * 2 * M_PI / 60, 2) * 5e-13;
  SectorCellRows(::Grid, n, h, w2s, 6e-7, false, {bs.data(), bd.data(), bu.data()},
                 {ps.data(), pd.data(), pu.data()});
  EXPECT_EQ(bs[1], 0.0);
  EXPECT_EQ(pu[n], 0.0);
  for (int j = 1; j <= n; ++j) {
    const double phiColumn = (j > 1 ? pu[j - 1] : 0) + pd[j] + (j < n ? ps[j + 1] : 0);
    const double bColumn = (j > 1 ? bu[j - 1] : 0) + bd[j] + (j < n ? bs[j + 1] : 0);
    const double weight = j == 1   ? h * (3 * ::Grid[1] + h) / 6
                          : j == n ? h * (3 * ::Grid[n] - h) / 6
                                   : ::Grid[j] * h;
    EXPECT_NEAR(phiColumn, 0.0, 1e-15) << j;
    EXPECT_NEAR(bColumn, weight, 1e-13) << j;
  }
  // With outflow the bottom loses material: the last column of Φ no longer sums to 0.
  SectorCellRows(::Grid, n, h, w2s, 6e-7, true, {bs.data(), bd.data(), bu.data()},
                 {ps.data(), pd.data(), pu.data()});
  EXPECT_LT(pu[n - 1] + pd[n], -1e-6);
}

}  // namespace
