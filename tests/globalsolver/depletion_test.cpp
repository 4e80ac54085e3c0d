// Depletion test of the visible window: the test point by the direction of sedimentation and
// the single-precision window limits, the threshold, and a stale test point.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/depletion_test.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "support/testing.h"

namespace {

class DepletionTest : public testing_support::VelcaroTest {
 protected:
  // Work storage over the given radii, with Free = 1 + the node index.
  void Radii(const std::vector<double>& r) {
    nGridSize = int(r.size());
    SimMeniscus = float(r.front());
    SimBottom = float(r.back());
    bClaverieCN = true;
    bMovingGrid = false;
    RemoveIterationVectors();
    ASSERT_TRUE(InitializeIterationVectors());
    for (int k = 1; k <= nGridSize; ++k) {
      Grid[k] = r[size_t(k - 1)];
      Free[k] = 1 + k;
    }
  }
};

TEST_F(DepletionTest, TestPointByDirection) {
  struct Case {
    const char* what;
    std::vector<double> radii;
    double s;
    float left, right;
    int start, point;  // index before and after
  };
  const Case cases[] = {
      {"sinking: first point beyond the right limit", {6.75, 6.875, 7.0, 7.125, 7.25}, 5, 6.0f,
       7.0f, 1, 4},
      {"sinking: no point beyond", {6.75, 6.875, 7.0, 7.125}, 5, 6.0f, 7.2f, 1, 4},
      {"floating: last point at or below the left limit", {6.25, 6.375, 6.5, 6.625}, -3, 6.5f,
       7.0f, 1, 3},
      {"floating: the float limit 6.02 lies below the double 6.02", {6.00, 6.01, 6.02, 6.03}, -3,
       6.02f, 7.0f, 1, 2},
      {"floating: window before the first point keeps the index", {6.25, 6.375, 6.5}, -3, 6.0f,
       7.0f, 2, 2},
      {"s = 0 keeps the index", {6.25, 6.375, 6.5}, 0, 6.0f, 7.0f, 3, 3},
      {"a stale index beyond the grid becomes 1", {6.25, 6.375, 6.5}, 0, 6.0f, 7.0f, 40, 1},
  };
  for (const Case& c : cases) {
    Radii(c.radii);
    SimSedcoeff = c.s;
    SimFitLeftLim = c.left;
    SimFitRightLim = c.right;
    depletiontestindx = c.start;
    InitializeDepletionTest();
    EXPECT_EQ(depletiontestindx, c.point) << c.what;
    EXPECT_EQ(depletion, float(depletionratio * (1.0 + c.point))) << c.what;
  }
}

TEST_F(DepletionTest, ThresholdIsStrict) {
  Radii({6.0, 6.5, 7.0});
  Free[2] = 2.0;
  SimSedcoeff = 5;
  SimFitRightLim = 6.2f;
  InitializeDepletionTest();
  ASSERT_EQ(depletiontestindx, 2);
  EXPECT_EQ(depletion, float(depletionratio * 2.0));
  EXPECT_NEAR(depletion, 2e-4, 1e-10);
  Free[2] = depletion;
  EXPECT_FALSE(DepletionInVisibleWindow());
  Free[2] = 0.999 * depletion;
  EXPECT_TRUE(DepletionInVisibleWindow());
  // A second run with s = 0 keeps the point and takes its threshold from its own profile.
  Free[2] = 5.0;
  SimSedcoeff = 0;
  InitializeDepletionTest();
  EXPECT_EQ(depletiontestindx, 2);
  EXPECT_EQ(depletion, float(depletionratio * 5.0));
  // A zero start gives a threshold no profile falls below.
  Free[2] = 0;
  InitializeDepletionTest();
  EXPECT_FALSE(DepletionInVisibleWindow());
}

}  // namespace
