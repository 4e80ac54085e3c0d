// Element integrals against exact symbolic integration (fixture element_integrals.txt) and
// their conservation properties.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "lamm/lamm_ideal.h"
#include "support/testing.h"

namespace {

class ElementMatricesTest : public testing_support::VelcaroTest {
 protected:
  // A solver with N nodes of the given radii in CLGrid (Claverie) or CLmhr (moving hat).
  static void Prepare(CLammIdeal& L, const double* radii, int n, bool movingHat) {
    L.CLMeniscus = radii[0];
    L.CLBottom = radii[n - 1];
    L.CLnGridSize = n;
    L.CLbMovingGrid = movingHat;
    L.CLbClaverieCN = !movingHat;
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    double* target = movingHat ? L.CLmhr : L.CLGrid;
    for (int i = 1; i <= n; ++i) target[i] = radii[i - 1];
  }
};

const double kUneven[] = {6.0, 6.013, 6.031, 6.052, 6.08, 6.1};
constexpr int kUnevenN = 6;

TEST_F(ElementMatricesTest, EveryClosedFormEqualsTheExactIntegral) {
  CLammIdeal uneven, moving, even;
  Prepare(uneven, kUneven, kUnevenN, false);
  Prepare(moving, kUneven, kUnevenN, true);
  double equi[7];
  for (int q = 0; q < 7; ++q) equi[q] = 6.0 + 1.2 * q / 6;
  Prepare(even, equi, 7, false);
  for (int q = 1; q <= 7; ++q) even.CLGrid[q] = 6.0 + (q - 1) * 1.2 / 6;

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
    if (name == "mass") got = uneven.CLNonEquidistCLmhrMass(k, n);
    else if (name == "B") got = uneven.CLNonEquidistCLBmat(k, j, n);
    else if (name == "A1") got = uneven.CLNonEquidistCLA1(k, j, n);
    else if (name == "A2") got = uneven.CLNonEquidistCLA2(k, j, n);
    else if (name == "A3") got = moving.CLA3(k, j);
    else if (name == "Y") got = moving.CLYkji(k, j, i);
    else if (name == "T") got = moving.CLTkji(k, j, i);
    else if (name == "U") got = moving.CLUkji(k, j, i);
    else if (name == "W") got = moving.CLWkji(k, j, i);
    else if (name == "Bkj") got = even.CLBkj(k, j);
    else if (name == "A1kji") got = even.CLA1kji(k, j, i);
    else if (name == "A2kji") got = even.CLA2kji(k, j, i);
    else if (name == "A3kji") got = even.CLA3kji(k, j, i);
    else FAIL() << "unknown function " << name;
    EXPECT_NEAR(got, want, 1e-10 * std::max(1.0, std::fabs(want))) << line;
    ++checked;
  }
  EXPECT_GT(checked, 1500);
  // The moving-grid two-index set is the non-equidistant set over all nodes.
  for (int i = 1; i <= kUnevenN; ++i) {
    EXPECT_DOUBLE_EQ(moving.CLmhrMass(i), uneven.CLNonEquidistCLmhrMass(i, kUnevenN));
    for (int j = 1; j <= kUnevenN; ++j) {
      EXPECT_DOUBLE_EQ(moving.CLBmat(i, j), uneven.CLNonEquidistCLBmat(i, j, kUnevenN));
      EXPECT_DOUBLE_EQ(moving.CLA1(i, j), uneven.CLNonEquidistCLA1(i, j, kUnevenN));
      EXPECT_DOUBLE_EQ(moving.CLA2(i, j), uneven.CLNonEquidistCLA2(i, j, kUnevenN));
    }
  }
}

// Sum over j of B(i, j) is the mass weight (the hats sum to one); rows of A1 sum to zero (the
// derivatives of the hats sum to zero), for the full and the truncated domain.
TEST_F(ElementMatricesTest, RowsSumToLumpedMassAndToZero) {
  CLammIdeal L;
  Prepare(L, kUneven, kUnevenN, false);
  for (int n : {kUnevenN, 4, 2}) {
    for (int i = 1; i <= n; ++i) {
      double b = 0, a1 = 0;
      for (int j = 0; j <= kUnevenN + 1; ++j) {
        b += L.CLNonEquidistCLBmat(i, j, n);
        a1 += L.CLNonEquidistCLA1(i, j, n);
      }
      EXPECT_NEAR(b, L.CLNonEquidistCLmhrMass(i, n), 1e-13) << "row " << i << " n " << n;
      EXPECT_NEAR(a1, 0, 1e-9) << "row " << i << " n " << n;
    }
    for (int j = 1; j <= kUnevenN; ++j) EXPECT_EQ(L.CLNonEquidistCLBmat(n + 1, j, n), 0);
  }
  // The lumped masses add up to the sector integral of r over the cell.
  double total = 0;
  for (int i = 1; i <= kUnevenN; ++i) total += L.CLNonEquidistCLmhrMass(i, kUnevenN);
  EXPECT_NEAR(total, (6.1 * 6.1 - 6.0 * 6.0) / 2, 1e-13);
}

TEST_F(ElementMatricesTest, NonEquidistantFormsReduceToEquidistantOnes) {
  const int N = 40;
  CLammIdeal L;
  L.CLMeniscus = 5.9;
  L.CLBottom = 7.2;
  L.CLnGridSize = N;
  ASSERT_TRUE(L.CLInitializeIterationVectors());
  const double h = (7.2 - 5.9) / (N - 1);
  for (int i = 1; i <= N; ++i) {
    const double ri = L.CLGrid[i];
    for (int j = i - 1; j <= i + 1; ++j) {
      EXPECT_NEAR(L.CLNonEquidistCLBmat(i, j, N), L.CLBkj(i, j), 1e-12) << i << " " << j;
    }
    // Diagonal closed forms of the equidistant table.
    if (i > 1 && i < N) {
      EXPECT_NEAR(L.CLNonEquidistCLA1(i, i, N), 2 * ri / h, 1e-6 * ri / h);
      EXPECT_NEAR(L.CLNonEquidistCLA2(i, i, N), -(2.0 / 3.0) * h * ri, 1e-12);
      EXPECT_NEAR(L.CLNonEquidistCLA2(i, i - 1, N), ri * ri / 2 - 2 * ri * h / 3 + h * h / 4, 1e-11);
      EXPECT_NEAR(L.CLA2kji(i, i, i), -h * ri / 3, 1e-12);
      EXPECT_NEAR(L.CLA1kji(i, i, i), ri / h, 1e-7);
    }
  }
  EXPECT_NEAR(L.CLNonEquidistCLA2(1, 1, N), -(5.9 * 5.9 / 2 + 5.9 * h / 3 + h * h / 12), 1e-12);
  EXPECT_NEAR(L.CLNonEquidistCLA2(N, N, N), 7.2 * 7.2 / 2 - 7.2 * h / 3 + h * h / 12, 1e-11);
  EXPECT_NEAR(L.CLNonEquidistCLA1(1, 2, N), -(5.9 + h / 2) / h, 1e-9);
  EXPECT_DOUBLE_EQ(L.CLDZ, h);
  EXPECT_EQ(L.CLBkj(3, 0), 0);
  EXPECT_EQ(L.CLA1kji(5, 4, 6), 0);  // second and third index on opposite sides
}

TEST_F(ElementMatricesTest, BarredMovingGridIntegralsAreSymmetric) {
  CLammIdeal L;
  Prepare(L, kUneven, kUnevenN, true);
  for (int k = 1; k <= kUnevenN; ++k)
    for (int j = k - 1; j <= k + 1; ++j)
      for (int i = k - 1; i <= k + 1; ++i) {
        EXPECT_DOUBLE_EQ(L.CLYbarkji(k, j, i), L.CLYbarkji(k, i, j));
        EXPECT_DOUBLE_EQ(L.CLWbarkji(k, j, i), L.CLWbarkji(k, i, j));
      }
  // Away from both ends the grid velocity is r, and -int r^2 phi phi' = int r phi^2.
  EXPECT_NEAR(L.CLA3(3, 3), L.CLBmat(3, 3), 1e-13);
  EXPECT_EQ(L.CLA3(1, 3), 0);
  EXPECT_EQ(L.CLTkji(0, 1, 1), 0);
}

}  // namespace
