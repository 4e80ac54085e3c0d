// Standard cases A-D against the independent reference solution (finite volumes, method of
// lines, see standard_cases.h): the default settings stay within 2e-3 of the loading, refining
// the step control and the grid converges to better than 1e-4, and the Claverie and moving-hat
// propagations agree. Also the moving hat's amount over its swaps.
#include <gtest/gtest.h>

#include "lamm/lamm_ideal.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using namespace lamm_cases;

class LammReferenceTest : public testing_support::VelcaroTest {
 protected:
  static Reference Ref(char name) {
    return LoadReference(testing_support::FixturePath("lamm/reference_scans.txt"), name);
  }
  static double Error(char name, const Settings& st, double rmax = 7.1) {
    CaseRig rig(Case(name));
    EXPECT_EQ(rig.Run(st), 0);
    const Reference ref = Ref(name);
    EXPECT_TRUE(ref.ok);
    return MaxError(rig, ref, rmax);
  }
};

// Case C on the moving hat within the default upper grid limit (2000 of the 5500 nodes its size
// rule asks for): its negative-value guard at the meniscus must keep the clock with the
// solution at every transfer (behind it, the boundary lags by 1.7e-2 of the loading).
TEST_F(LammReferenceTest, DefaultSettingsStayWithinTwoThousandthsOfTheLoading) {
  for (char name : {'A', 'B', 'C', 'D'}) {
    Settings st;
    if (name == 'C') st.method = Method::MovingHat;
    EXPECT_LT(Error(name, st), 2e-3) << name;
  }
}

TEST_F(LammReferenceTest, RefinementConvergesToTheReference) {
  Settings claverie;
  claverie.method = Method::Claverie;
  claverie.relativeIncrease = 0.1;
  EXPECT_LT(Error('A', claverie), 1e-4);
  EXPECT_LT(Error('D', claverie), 1e-4);
  Settings moving;
  moving.method = Method::MovingHat;
  moving.gridUpper = 8000;
  EXPECT_LT(Error('A', moving), 1e-4);
  EXPECT_LT(Error('C', moving), 1e-4);
}

TEST_F(LammReferenceTest, ClaverieAndMovingHatAgree) {
  for (char name : {'A', 'C'}) {
    Settings c, m;
    c.method = Method::Claverie;
    m.method = Method::MovingHat;
    if (name == 'C') {
      c.gridUpper = m.gridUpper = 30000;
      c.pointsPerSpread = 15;  // the dynamic Claverie grid coarsens behind the boundary
    }
    CaseRig a(Case(name)), b(Case(name));
    ASSERT_EQ(a.Run(c), 0);
    ASSERT_EQ(b.Run(m), 0);
    double e = 0;
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= 368; ++j)  // up to 7.1 cm
        e = std::max(e, double(std::fabs(a.rows()[f][j] - b.rows()[f][j])));
    EXPECT_LT(e, 2e-3) << name;
  }
}

// A grid with a coefficient of its own, slower and faster than case A's species, which then
// crosses it: at every output radius within 5e-4 of the Claverie solution on 8000 nodes with
// ten times finer steps (itself within 1e-4 of the reference). Whole swap intervals from the
// start left 1.7e-3 near the meniscus in the first scan of the slower grid.
TEST_F(LammReferenceTest, MovingHatWithAGridCoefficientOfItsOwn) {
  Settings fine;
  fine.method = Method::Claverie;
  fine.gridLower = fine.gridUpper = 8000;
  fine.relativeIncrease = 0.1;
  CaseRig claverie(Case('A'));
  ASSERT_EQ(claverie.Run(fine), 0);
  EXPECT_LT(MaxError(claverie, Ref('A')), 1e-4);
  for (double grid : {3.6, 6.5}) {
    SCOPED_TRACE(grid);
    Settings st;
    st.method = Method::MovingHat;
    CaseRig rig(Case('A'));
    auto L = rig.Load(st);
    L->CLbAutoGridSed = false;
    L->CLGridSedCoeff = grid;
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    ASSERT_TRUE(L->CLbMovingGrid);
    double e = 0;
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; j <= 368; ++j)  // up to 7.1 cm
        e = std::max(e, double(std::fabs(rig.rows()[f][j] - claverie.rows()[f][j])));
    EXPECT_LT(e, 5e-4);
  }
}

TEST_F(LammReferenceTest, MovingHatKeepsTheAmountOverItsSwaps) {
  CaseRig rig(Case('A'));
  Settings st;
  st.method = Method::MovingHat;
  st.mayShutOffBackDiffusion = false;
  auto L = rig.Load(st);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  ASSERT_TRUE(L->CLbMovingGrid);
  EXPECT_GT(L->CLnswaps, 100);
  const double amount = (7.2 * 7.2 - 36) / 2 * 1.2 * 0.03490658503988659;
  // The accumulating end of every swap conserves the amount; the new node at the meniscus is
  // interpolated linearly, which moves the amount by a little while the meniscus is not yet
  // depleted (2e-4 of it over case A).
  EXPECT_NEAR(L->CLMHCalculateMass() / amount, 1, 5e-4);
  // Inner rows of the species-moving transport matrix are twice the mass matrix.
  for (int i : {3, 100, L->CLnGridSize - 2})
    for (int j = i - 1; j <= i + 1; ++j)
      EXPECT_NEAR(L->CLMHA4(i, j), 2 * L->CLMHB(i, j), 1e-13);
}

}  // namespace
