// Work storage of the global-state solvers: allocation follows grid size, model and grid
// method; the grids; the reaction block's layout; the trial profile never lies in the reaction
// block.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

class WorkStorageTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    SimMeniscus = 6.0f;
    SimBottom = 7.0f;
    nGridSize = 101;
    bClaverieCN = true;
    bMovingGrid = false;
  }
};

TEST_F(WorkStorageTest, AllocatesOnceForTheGridSizeInForce) {
  EXPECT_FALSE(ChangeNGrid(200));  // nothing allocated: nothing changes
  EXPECT_EQ(itervecalloc, 0);
  EXPECT_EQ(Grid, nullptr);
  EXPECT_EQ(nGridSize, 101);

  ASSERT_TRUE(InitializeIterationVectors());
  EXPECT_EQ(oldgridsize, 101);
  double* const grid = Grid;
  Free[101] = 3;
  ASSERT_TRUE(InitializeIterationVectors());  // only checks and rebuilds the grid
  EXPECT_EQ(Grid, grid);
  EXPECT_EQ(Free[101], 3);

  ASSERT_TRUE(ChangeNGrid(51));
  EXPECT_EQ(nGridSize, 51);
  EXPECT_EQ(oldgridsize, 51);
  EXPECT_DOUBLE_EQ(Grid[51], 7.0);
  EXPECT_EQ(Free[51], 0);  // zero-filled

  RemoveIterationVectors();
  EXPECT_EQ(itervecalloc, 0);
  EXPECT_EQ(Free, nullptr);
  EXPECT_EQ(TestFree, nullptr);
}

TEST_F(WorkStorageTest, RefusesSizesThatCannotBeHad) {
  ASSERT_TRUE(InitializeIterationVectors());
  nGridSize = INT_MAX;  // the readers' marker of a number that failed to convert
  EXPECT_FALSE(ChangeNGrid(nGridSize));
  EXPECT_EQ(nGridSize, INT_MAX - 1);
  EXPECT_EQ(itervecalloc, 0);
  EXPECT_EQ(Grid, nullptr);
  for (int n : {1, 0, -5}) {
    nGridSize = n;
    EXPECT_FALSE(InitializeIterationVectors()) << n;
    EXPECT_EQ(itervecalloc, 0);
  }
}

TEST_F(WorkStorageTest, GridsOfEachMethod) {
  const double m = 6.0, b = 7.0;
  const int n = 101;
  // Claverie: nodes on meniscus and bottom, equal intervals.
  ASSERT_TRUE(InitializeIterationVectors());
  EXPECT_DOUBLE_EQ(Grid[1], m);
  EXPECT_DOUBLE_EQ(Grid[n], b);
  for (int k = 2; k <= n; ++k) EXPECT_NEAR(Grid[k] - Grid[k - 1], (b - m) / (n - 1), 1e-13);
  // Neither method: cell centres.
  bClaverieCN = false;
  ChangeBottomPos();
  EXPECT_DOUBLE_EQ(Grid[1], m + 0.5 * (b - m) / n);
  EXPECT_DOUBLE_EQ(Grid[n], b - 0.5 * (b - m) / n);
  // Moving hat: geometric, the short intervals q^0.5 and q^1.5 at the ends by the sign of s.
  bMovingGrid = true;
  const double q = std::pow(b / m, 1.0 / (n - 1));
  for (double s : {4.0, 0.0, -4.0}) {
    SimSedcoeff = s;
    ChangeBottomPos();
    const double first = s >= 0 ? 0.5 : 1.5, last = s >= 0 ? 1.5 : 0.5;
    EXPECT_NEAR(Grid[2] / Grid[1], std::pow(q, first), 1e-12) << s;
    EXPECT_NEAR(Grid[n] / Grid[n - 1], std::pow(q, last), 1e-12) << s;
    EXPECT_NEAR(Grid[50] / Grid[49], q, 1e-12) << s;
  }
  // A meniscus of 0 falls back to the fixed grid.
  SimMeniscus = 0;
  bClaverieCN = true;
  ChangeBottomPos();
  EXPECT_DOUBLE_EQ(Grid[1], 0.0);
  EXPECT_NEAR(Grid[2], 7.0 / (n - 1), 1e-13);
}

TEST_F(WorkStorageTest, BlocksFollowModelAndGridMethod) {
  ASSERT_TRUE(InitializeIterationVectors());
  EXPECT_EQ(srad, nullptr);      // ideal model: no coefficient block
  ASSERT_NE(TestFree, nullptr);  // the trial profile has storage of its own
  EXPECT_EQ(mhr, nullptr);
  EXPECT_EQ(phiNEXTdiag, nullptr);

  bMonoDimer = true;  // a model command while allocated: release and allocate again
  RemoveIterationVectors();
  ASSERT_TRUE(InitializeIterationVectors());
  ASSERT_NE(srad, nullptr);
  ASSERT_NE(atwoupip, nullptr);
  // The coefficient block: 17 vectors back to back, TestFree the last.
  EXPECT_EQ(aonediagim, srad + 1 * 102);
  EXPECT_EQ(drad, srad + 15 * 102);
  EXPECT_EQ(TestFree, srad + 16 * 102);
  EXPECT_EQ(bdiag, bup + 102);

  bMovingGrid = true;
  bClaverieCN = false;
  RemoveIterationVectors();
  ASSERT_TRUE(InitializeIterationVectors());
  ASSERT_NE(mhr, nullptr);
  EXPECT_EQ(gamspeed, mha1sub + 16 * 102);
  EXPECT_EQ(phiNEXTsub, Ediagminus1);
  EXPECT_EQ(phiNEXTdiag, vol);
  EXPECT_EQ(phiNEXTup, Ediagadd1);
}

TEST_F(WorkStorageTest, ReactionBlockLayout) {
  const int n = 101;
  ASSERT_TRUE(CheckSedReactMolarDistAllocation());
  ASSERT_TRUE(bSedReactMolarVecsAllocated);
  double* const start = dSedReactMemvec;
  EXPECT_EQ(betspeedReactB, start + (n + 1));
  EXPECT_EQ(gamReactB, start + 2 * (n + 1));
  struct Case {
    int s, q;
  };
  for (const Case c : {Case{1, 0}, Case{1, 23}, Case{2, 0}, Case{7, 11}, Case{MAXSEDREACT, 23}})
    EXPECT_EQ(SedReactVector(c.q, c.s), start + (3 + 24 * (c.s - 1) + c.q) * (n + 1))
        << c.s << " " << c.q;
  EXPECT_EQ(SedReactVector(24, 1), nullptr);
  EXPECT_EQ(SedReactVector(0, MAXSEDREACT + 1), nullptr);
  // The last vector of the layout lies inside the block.
  SedReactVector(23, MAXSEDREACT)[n] = 1;

  ASSERT_TRUE(AllocateSedReactMolarDist());  // same N: allocated once
  EXPECT_EQ(dSedReactMemvec, start);
  ASSERT_TRUE(itervecalloc);

  nGridSize = 51;  // the grid size changed: the reaction block is made again
  ASSERT_TRUE(ChangeNGrid(51));
  ASSERT_TRUE(CheckSedReactMolarDistAllocation());
  EXPECT_EQ(SedReactNGrid, 51);
  EXPECT_EQ(SedReactVector(0, 2), dSedReactMemvec + 27 * 52);

  // Releasing the reaction block leaves the trial profile of the evolutions usable.
  RemoveSedReactMolarDist();
  EXPECT_FALSE(bSedReactMolarVecsAllocated);
  EXPECT_EQ(dSedReactMemvec, nullptr);
  ASSERT_NE(TestFree, nullptr);
  for (int k = 1; k <= 51; ++k) TestFree[k] = k;  // under the sanitizer: no use after free
  EXPECT_EQ(TestFree[51], 51);
}

TEST_F(WorkStorageTest, ResetReleasesEverything) {
  bNonIdealSedimentation = true;
  ASSERT_TRUE(InitializeIterationVectors());
  ASSERT_TRUE(AllocateSedReactMolarDist());
  ResetGlobalSolverState();
  EXPECT_EQ(itervecalloc, 0);
  EXPECT_EQ(Grid, nullptr);
  EXPECT_EQ(srad, nullptr);
  EXPECT_FALSE(bSedReactMolarVecsAllocated);
  EXPECT_TRUE(TheGlobalSolverState().massBlock.empty());
}

}  // namespace
