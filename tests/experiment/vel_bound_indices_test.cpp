// The boundary region of each velocity scan for the empirical boundary model.
#include <gtest/gtest.h>

#include "experiment_fixture.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

class VelBoundIndicesTest : public testing_support::VelcaroTest {};

TEST_F(VelBoundIndicesTest, PlateausAndTheCentralEightyPercentOfTheSpan) {
  CExperiment x;
  // Set 1 rises from 0 to 1 in steps of 0.1 (0.05, 0.15, ... 0.85 at points 4 to 12); set 2
  // has no limits.
  experiment_test::FillScans(x, 2, 15, 6.0f, 0.05f, [](int, int j) {
    return j <= 3 ? 0.0f : j >= 13 ? 1.0f : 0.1f * float(j - 3) - 0.05f;
  });
  x.pFitLeftLimInd[1] = 2;
  x.pFitRightLimInd[1] = 15;
  x.iVelBoundMin[2] = 4;
  x.iVelBoundMax[2] = 9;
  x.CalculateVelBoundIndices();
  EXPECT_EQ(x.VelBoundSolventPlat[1], 0.0);
  EXPECT_EQ(x.VelBoundSolutionPlat[1], 1.0);
  EXPECT_EQ(x.iVelBoundMin[1], 5);   // first above 0.1 (10 % of the span)
  EXPECT_EQ(x.iVelBoundMax[1], 13);  // first above 0.9
  EXPECT_EQ(x.VelBoundSolventPlat[2], 1.0);
  EXPECT_EQ(x.VelBoundSolutionPlat[2], 1.0);
  EXPECT_EQ(x.iVelBoundMin[2], 4);  // kept
  EXPECT_EQ(x.iVelBoundMax[2], 9);
  VelBoundFraction = 0.4;
  x.CalculateVelBoundIndices();
  EXPECT_EQ(x.iVelBoundMin[1], 7);  // first above 0.3
  EXPECT_EQ(x.iVelBoundMax[1], 11);  // first above 0.7
}

}  // namespace
