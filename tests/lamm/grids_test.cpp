// Work storage and radial grids of the Lamm solver.
#include <gtest/gtest.h>

#include <cmath>

#include "lamm/lamm_ideal.h"
#include "numeric/curve.h"
#include "support/testing.h"

namespace {

// Exercises the solver's work vectors and the radial grids built on them, from allocation and zero
// fill through resizing to release and reuse. Each test fills in the cell with Cell and sets the
// method flags first, because CLInitializeIterationVectors chooses storage and node positions from
// them. The dynamic grid is then made from an initialized solver, and the back-diffusion stretch
// works only on a dynamic grid that is not equidistant. Vectors are 1-based, so node 1 is the
// meniscus end and node n the bottom end.
class GridsTest : public testing_support::VelcaroTest {
 protected:
  // Sets fields only and allocates nothing. The default cell is 1.3 wide, so 101 nodes lie 0.013
  // apart and 51 nodes 0.026.
  static void Cell(CLammIdeal& L, int n, double m = 5.9, double b = 7.2) {
    L.CLMeniscus = m;
    L.CLBottom = b;
    L.CLnGridSize = n;
  }
};

TEST_F(GridsTest, NoNodesNoStorage) {
  CLammIdeal L;
  Cell(L, 0);
  EXPECT_FALSE(L.CLInitializeIterationVectors());
  EXPECT_EQ(L.CLitervecalloc, 0);
  EXPECT_EQ(L.CLFree, nullptr);
  EXPECT_FALSE(L.CLChangeNGrid(200));  // nothing allocated: nothing changes
  EXPECT_EQ(L.CLnGridSize, 0);
}

TEST_F(GridsTest, ClaverieStorageIsZeroFilledOnAnEquidistantGrid) {
  CLammIdeal L;
  Cell(L, 101);
  ASSERT_TRUE(L.CLInitializeIterationVectors());
  EXPECT_EQ(L.CLitervecalloc, 1);
  EXPECT_EQ(L.CLoldgridsize, 101);
  EXPECT_EQ(L.CLmhr, nullptr);  // no moving-hat block
  EXPECT_EQ(L.CLsrad, nullptr);  // no concentration-dependent block
  ASSERT_NE(L.CLconvabs, nullptr);
  // The size is in bytes and covers 102 doubles: nodes 1 to 101 plus the unused entry 0.
  EXPECT_EQ(L.reffreesize, sizeof(double) * 102);
  for (int i = 1; i <= 101; ++i) {
    EXPECT_NEAR(L.CLGrid[i], 5.9 + (i - 1) * 0.013, 1e-12);
    EXPECT_EQ(L.CLFree[i], 0);
    EXPECT_EQ(L.CLphisub[i], 0);
    EXPECT_EQ(L.CLbetspeed[i], 0);
  }
  EXPECT_FALSE(L.CLbClaverieGridNonEquiDistant);
  ASSERT_TRUE(L.CLChangeNGrid(51));
  EXPECT_EQ(L.CLnGridSize, 51);
  EXPECT_DOUBLE_EQ(L.CLGrid[51], 7.2);
  EXPECT_NEAR(L.CLGrid[2] - L.CLGrid[1], 0.026, 1e-12);
}

TEST_F(GridsTest, MovingHatGridIsGeometric) {
  for (double gridS : {1.0, -1.0}) {
    CLammIdeal L;
    Cell(L, 200);
    L.CLbMovingGrid = true;
    L.CLbClaverieCN = false;
    L.CLGridSedCoeff = gridS;
    L.CLTESTRUN = 1;
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    ASSERT_NE(L.CLmhr, nullptr);
    EXPECT_EQ(L.CLphiNEXTdiag, L.CLvol);
    ASSERT_NE(L.CLpDemoCurve, nullptr);  // test run: live curve over N points
    EXPECT_EQ(L.CLpDemoCurve->Points(), 200u);
    const double q = 7.2 / 5.9, g = std::pow(q, 1.0 / 199);
    EXPECT_DOUBLE_EQ(L.CLGrid[1], 5.9);
    // The sign of the grid coefficient places node 2 either half or one and a half geometric steps
    // from the meniscus. The last interval takes the rest: with 199 steps in all, node 199 lies at
    // step 197.5 or 198.5, leaving 1.5 or 0.5. The constant ratio therefore holds only from node 3
    // to node 199.
    EXPECT_NEAR(L.CLGrid[2], 5.9 * std::pow(q, (gridS >= 0 ? 0.5 : 1.5) / 199), 1e-12);
    for (int i = 3; i <= 199; ++i) EXPECT_NEAR(L.CLGrid[i] / L.CLGrid[i - 1], g, 1e-13);
    EXPECT_DOUBLE_EQ(L.CLGrid[200], 7.2);
  }
}

TEST_F(GridsTest, WithoutMethodTheGridHoldsCellCentres) {
  CLammIdeal L;
  Cell(L, 10, 6.0, 7.0);
  L.CLbClaverieCN = false;
  ASSERT_TRUE(L.CLInitializeIterationVectors());
  // Ten cells of width 0.1 have their centres at 6 + (i - 0.5) * 0.1, so neither end of the cell
  // is itself a node.
  EXPECT_NEAR(L.CLGrid[1], 6.05, 1e-12);
  EXPECT_NEAR(L.CLGrid[10], 6.95, 1e-12);
}

TEST_F(GridsTest, DynamicGridIsFineUpToTheCriticalRadiusAndEndsAtTheBottom) {
  CLammIdeal L;
  Cell(L, 1000);
  ASSERT_TRUE(L.CLInitializeIterationVectors());
  // 6.2f is about 2e-7 below 6.2, far more than the 1e-12 tolerances below, so the expected values
  // must use the rounded radius.
  const double dr0 = 1.3 / 999, rc = double(6.2f);  // the radius arrives in single precision
  const int n = L.CLMakeClaverieGridDynamic(float(rc));
  EXPECT_EQ(n, L.CLnGridSize);
  EXPECT_LT(n, 1000);
  EXPECT_GE(n, 50);
  EXPECT_TRUE(L.CLbClaverieGridNonEquiDistant);
  EXPECT_FALSE(L.CLbClaverieMakeDecreasingGrid);  // the request is consumed
  EXPECT_DOUBLE_EQ(L.CLGrid[1], 5.9);
  EXPECT_DOUBLE_EQ(L.CLGrid[n], 7.2);
  double previous = 0;
  for (int i = 2; i <= n; ++i) {
    const double dr = L.CLGrid[i] - L.CLGrid[i - 1];
    ASSERT_GT(dr, 0) << "node " << i;
    if (L.CLGrid[i] <= rc) {
      EXPECT_NEAR(dr, dr0, 1e-12);
    }
    // A step is computed from the node where it starts, hence the test on node i - 1. The last
    // interval is left out because it is cut to end at the bottom. The root is 1 at rc and rises
    // with r, to about 1.93 at 7.2, so the spacing joins the fine part smoothly and never shrinks.
    if (L.CLGrid[i - 1] > rc && i < n) {
      // Beyond rc the spacing grows as sqrt((rc/r)(r - m)/(rc - m)).
      const double r = L.CLGrid[i - 1];
      EXPECT_NEAR(dr, dr0 * std::sqrt((rc / r) * (r - 5.9) / (rc - 5.9)), 1e-12);
      EXPECT_GE(dr, previous);
    }
    previous = dr;
  }
  // The node count is about the integral of dr / spacing(r) over the coarse part.
  double steps = (rc - 5.9) / dr0;
  // A midpoint sum counts the steps independently of the recurrence. The tolerance of 3 allows for
  // the discrete steps, the fitted last interval and nodes outnumbering intervals by one.
  const int kSub = 20000;
  for (int k = 0; k < kSub; ++k) {
    const double r = rc + (7.2 - rc) * (k + 0.5) / kSub;
    steps += (7.2 - rc) / kSub / (dr0 * std::sqrt((rc / r) * (r - 5.9) / (rc - 5.9)));
  }
  EXPECT_NEAR(n, steps, 3);
}

TEST_F(GridsTest, DynamicGridFallsBackToEquidistantGrids) {
  {  // critical radius inside the meniscus
    CLammIdeal L;
    Cell(L, 400);
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    EXPECT_EQ(L.CLMakeClaverieGridDynamic(5.85f), 400);
    EXPECT_FALSE(L.CLbClaverieGridNonEquiDistant);
  }
  {  // fewer than 50 nodes asked
    CLammIdeal L;
    Cell(L, 40);
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    // A request below 50 is kept as it is, not raised to 50.
    EXPECT_EQ(L.CLMakeClaverieGridDynamic(6.5f), 40);
    EXPECT_FALSE(L.CLbClaverieGridNonEquiDistant);
  }
  {  // a recurrence needing fewer than 50 nodes: 50 equidistant nodes
    CLammIdeal L;
    Cell(L, 60);
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    // With rc only 0.005 from the meniscus the spacing factor climbs to about 14.6 at the bottom,
    // so the recurrence needs far fewer than 50 nodes.
    EXPECT_EQ(L.CLMakeClaverieGridDynamic(5.905f), 50);
    EXPECT_FALSE(L.CLbClaverieGridNonEquiDistant);
    EXPECT_NEAR(L.CLGrid[2] - L.CLGrid[1], 1.3 / 49, 1e-12);
    EXPECT_DOUBLE_EQ(L.CLGrid[50], 7.2);
  }
  {  // critical radius beyond the last inner node: no node past the bottom
    CLammIdeal L;
    Cell(L, 100);
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    // The spacing is 1.3 / 99, about 0.0131, which puts the last inner node near 7.187, short of
    // 7.195.
    EXPECT_EQ(L.CLMakeClaverieGridDynamic(7.195f), 100);
    EXPECT_DOUBLE_EQ(L.CLGrid[100], 7.2);
    EXPECT_FALSE(L.CLbClaverieGridNonEquiDistant);
  }
}

TEST_F(GridsTest, BackDiffusionStretchEndsExactlyAtTheBottom) {
  CLammIdeal L;
  Cell(L, 1000);
  ASSERT_TRUE(L.CLInitializeIterationVectors());
  EXPECT_FALSE(L.CLAdjustClaverieNonEqDistGridBackDiff(50));  // equidistant grid: untouched
  L.CLMakeClaverieGridDynamic(6.3f);
  ASSERT_TRUE(L.CLbClaverieGridNonEquiDistant);
  const int n = L.CLnGridSize;
  ASSERT_TRUE(L.CLAdjustClaverieNonEqDistGridBackDiff(50));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // Here 10 / (50 * 51.84) is about 0.00386, which puts the critical radius near 7.186, some 0.014
  // short of the bottom.
  const double rcrit = 7.2 * std::sqrt(1 - 10 / (50 * 7.2 * 7.2));
  EXPECT_NEAR(L.CLacnebackdiffRcrit, rcrit, 1e-12);
  const int i = L.CLacnebackdiffi;
  EXPECT_GT(L.CLGrid[i], rcrit);
  EXPECT_LE(L.CLGrid[i - 1], rcrit);
  // Geometric growth beyond node i reaches the bottom.
  EXPECT_NEAR(L.CLACNEAdjustFun(L.CLacnebottdiffFACT), 0, 1e-5);
  // Starting at i + 2 keeps both compared intervals beyond node i. Node n is left out because it
  // is set to the bottom itself.
  for (int j = i + 2; j < n; ++j)
    EXPECT_NEAR((L.CLGrid[j] - L.CLGrid[j - 1]) / (L.CLGrid[j - 1] - L.CLGrid[j - 2]),
                L.CLacnebottdiffFACT, 1e-6);
  EXPECT_DOUBLE_EQ(L.CLGrid[n], 7.2);
  // The grid is still not equidistant, so this flag alone causes the refusal.
  L.CLbShutOffBackDiffusion = true;
  EXPECT_FALSE(L.CLAdjustClaverieNonEqDistGridBackDiff(50));
}

TEST_F(GridsTest, SecondComponentStorageIsKeptForAnUnchangedSize) {
  CLammIdeal L;
  Cell(L, 100, 6.0, 7.0);
  L.CLC2nGridSize = 11;
  ASSERT_TRUE(L.CLSecondComponentInitializeIterationVectors());
  EXPECT_EQ(L.CLAllocatedC2nGridSize, 11);
  EXPECT_NEAR(L.CLC2Grid[6], 6.5, 1e-12);
  double* grid = L.CLC2Grid;
  L.CLMeniscus = 6.1;
  ASSERT_TRUE(L.CLSecondComponentInitializeIterationVectors());
  EXPECT_EQ(L.CLC2Grid, grid);  // same storage, grid rebuilt
  EXPECT_NEAR(L.CLC2Grid[1], 6.1, 1e-12);
  EXPECT_EQ(L.CLC2aonesub, nullptr);
  L.CLC2nGridSize = 21;
  // Must be set before the call that allocates: the two calls without it left CLC2aonesub null.
  L.CLbC2NonIdealSedimentation = true;
  ASSERT_TRUE(L.CLSecondComponentInitializeIterationVectors());
  EXPECT_EQ(L.CLAllocatedC2nGridSize, 21);
  EXPECT_NE(L.CLC2aonesub, nullptr);
  L.CLSecondComponentRemoveIterationVectors();
  EXPECT_EQ(L.CLC2itervecalloc, 0);
  EXPECT_EQ(L.CLC2Grid, nullptr);
}

// A solver's storage, released, serves the next solver of the same size on the thread: it
// comes back zero-filled whatever the solver before left in it.
TEST_F(GridsTest, StorageOfAReleasedSolverComesBackZeroFilled) {
  for (int round = 0; round < 2; ++round) {
    CLammIdeal L;
    Cell(L, 101);
    // Brings in the moving-hat block, so that CLmhr can be checked with the other vectors.
    L.CLbMovingGrid = true;
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    double* vectors[] = {L.CLFree, L.CLOldFree, L.CLtmpvec1, L.CLgam,   L.CLEup,
                         L.CLphiup, L.CLbsub,   L.CLbetspeed, L.CLgampair, L.CLmhr};
    for (double* v : vectors) {
      for (int i = 1; i <= 101; ++i) {
        ASSERT_EQ(v[i], 0) << "round " << round << ", node " << i;
        // L is destroyed at the end of the round, so a block reused without clearing would show
        // 7.5 in round 1.
        v[i] = 7.5;  // left for the next solver
      }
    }
  }
}

}  // namespace
