// The Nelder-Mead simplex and the restarted simplex of the optimiser driver on analytic problems.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fit/objective.h"
#include "fit/optimize.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "fit_problems.h"
#include "support/testing.h"

namespace {

using fit_test::FunctionProblem;

class SimplexTest : public testing_support::VelcaroTest {};

// Bowls in one, three and eight dimensions, each started at 0.6 of its centre, so a coordinate of
// 10 begins at 6. Optimize gets no problem as an argument; it works on the one that
// ScopedFitProblem installs for the scope.
TEST_F(SimplexTest, RestartedSimplexFindsTheMinimumOfABowl) {
  const std::vector<std::vector<double>> centres = {
      {3.0}, {2.0, 5.5, 10.0}, {2.0, 3.0, 4.5, 6.0, 7.0, 8.5, 9.0, 10.0}};
  for (const auto& c : centres) {
    std::vector<double> start;
    for (double ci : c) start.push_back(0.6 * ci);
    FunctionProblem problem(start, fit_test::Bowl(c));
    ScopedFitProblem scoped(problem);
    EXPECT_TRUE(Optimize(nullptr));
    for (size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(problem.x[i], c[i], 0.02) << c.size();
    EXPECT_GE(nsimpl, 2);  // one restart at least follows the first run
    EXPECT_FALSE(bInOptimization);
    // The model ends at the best vertex of the last run, evaluated.
    EXPECT_EQ(problem.evaluated.back(), problem.x);
  }
}

// The minimum is at (1, 1), at the end of a curved and nearly flat valley, hence a wider tolerance
// than for the bowls.
TEST_F(SimplexTest, RestartedSimplexFollowsRosenbrocksValley) {
  FunctionProblem problem({-1.2, 1.0}, fit_test::Rosenbrock);
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_NEAR(problem.x[0], 1.0, 0.05);
  EXPECT_NEAR(problem.x[1], 1.0, 0.05);
}

// A factor of -1 mirrors the worst vertex, 3.5, through the other one, 1.25: 2 * 1.25 - 3.5 = -1,
// where the function is 10 - 1 = 9. That beats 13.5, so the vertex is replaced and the column sum
// follows: 4.75 - 3.5 - 1 = 0.25. These numbers are exact in float, so most checks can ask for
// equality.
TEST_F(SimplexTest, OneDimensionalReflectionMirrorsTheWorstVertex) {
  FunctionProblem problem({0.0}, [](const std::vector<double>& x) { return 10 + x[0]; });
  ScopedFitProblem scoped(problem);
  WorkMatrix<float> p(2, 1);
  p[1][1] = 1.25f;
  p[2][1] = 3.5f;
  float y[3] = {0, 11.25f, 13.5f};
  float psum[2] = {0, 4.75f};
  const float v = amotry(nullptr, p.get(), y, psum, 1, SimplexSim, 2, -1.0f);
  EXPECT_EQ(problem.x[0], 2 * 1.25 - 3.5);
  EXPECT_FLOAT_EQ(v, 9.0f);
  EXPECT_EQ(p[2][1], -1.0f);  // the better trial replaced the worst vertex
  EXPECT_EQ(psum[1], 0.25f);
}

TEST_F(SimplexTest, EqualValuesEndTheRunAtOnce) {
  FunctionProblem problem({0.0, 0.0}, fit_test::Bowl({0, 0}));
  ScopedFitProblem scoped(problem);
  WorkMatrix<float> p(3, 2);
  for (int i = 1; i <= 3; ++i) {
    p[i][1] = static_cast<float>(i);
    p[i][2] = static_cast<float>(10 * i);
  }
  float y[4] = {0, 2.5f, 2.5f, 2.5f};
  // Starting at -1 shows that the count of 0 was really written by the call.
  int nfunk = -1;
  SimplexMin(nullptr, p.get(), y, 2, 5e-5f, SimplexSim, &nfunk);
  EXPECT_EQ(problem.evaluations, 0);
  EXPECT_EQ(nfunk, 0);
  // With all values tied the last row counts as best and is swapped with row 1, so (1, 10) ends up
  // in row 3 and no vertex is lost.
  EXPECT_EQ(p[1][1], 3.0f);  // the last vertex of equal value moved to row 1
  EXPECT_EQ(p[1][2], 30.0f);
  EXPECT_EQ(p[3][1], 1.0f);
  // Values of 0 at every vertex (an exact fit) count as converged too.
  float zeros[4] = {0, 0, 0, 0};
  // A spread divided by the size of the values would be 0/0 here, and a comparison with NaN is
  // false, so the run would not stop on that test alone.
  SimplexMin(nullptr, p.get(), zeros, 2, 5e-5f, SimplexSim, &nfunk);
  EXPECT_EQ(problem.evaluations, 0);
}

TEST_F(SimplexTest, ToleranceFollowsTheFitTolerance) {
  // The next float above 0.01 shows that 0.01 itself still belongs to the tighter tolerance, and
  // that the step to the one ten times larger comes directly after it.
  const float above = std::nextafter(0.01f, 1.0f);
  EXPECT_FLOAT_EQ(above, 0.0100000007f);
  struct Case {
    float fittol, ftol;
  } cases[] = {{0.001f, 5e-5f}, {0.005f, 5e-5f}, {0.01f, 5e-5f}, {above, 5e-4f}, {0.02f, 5e-4f}};
  for (const Case& c : cases) EXPECT_EQ(SimplexTolerance(c.fittol), c.ftol) << c.fittol;
}

// The change counts against the size of the reference: from -2 to -2.1 it is 0.1 / 2 = 0.05, above
// the limit of 0.01. Divided by the signed reference it would be -0.05 and pass as converged.
// Parameters and chi-square must both have settled.
TEST_F(SimplexTest, RestartTestIsRelativeExceptAtZero) {
  struct Case {
    float reference, current;
    float chi, y;
    bool converged;
  } cases[] = {
      {-2.0f, -2.1f, 1.0f, 1.0f, false},   // 5 % change
      {-2.0f, -2.01f, 1.0f, 1.0f, true},   // 0.5 %
      {0.0f, -0.02f, 1.0f, 1.0f, false},   // absolute at a zero reference
      {0.0f, 0.005f, 1.0f, 1.0f, true},
      {3.0f, 3.0f, 1.0f, 1.02f, false},    // chi-square moved 2 %
      {3.0f, 3.0f, 0.0f, 0.0f, true},      // an exact fit stays converged
  };
  for (const Case& c : cases) {
    // The arrays are 1-based, so element 0 is only padding.
    const float ref[2] = {0, c.reference}, cur[2] = {0, c.current};
    EXPECT_EQ(RestartConverged(ref, cur, 1, c.chi, c.y, 0.01f), c.converged)
        << c.reference << " -> " << c.current << ", " << c.chi << " -> " << c.y;
  }
}

// Even with nothing to fit, scaling is switched on and off once each and the end step runs, so the
// caller finds the same state as after a real fit.
TEST_F(SimplexTest, NoFloatingParameterReturnsWithoutEvaluating) {
  FunctionProblem problem({}, [](const std::vector<double>&) { return 1.0; });
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_EQ(problem.evaluations, 0);
  EXPECT_EQ(problem.CountSteps(FitStep::kScaleOn), 1);
  EXPECT_EQ(problem.CountSteps(FitStep::kScaleOff), 1);
  EXPECT_EQ(problem.CountSteps(FitStep::kEnd), 1);
}

TEST_F(SimplexTest, AKeyPressEndsTheFitAtTheBestVertexSoFar) {
  FunctionProblem problem({1.0, 1.0}, fit_test::Bowl({5, 5}));
  problem.interruptAt = 30;
  ScopedFitProblem scoped(problem);
  // Inside a Monte-Carlo run the stop has to reach the outer loop too: JUMPOUT is cleared at the
  // end of the fit, while MCJUMPOUT stays set.
  bInMonteCarloProc = true;
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_FALSE(JUMPOUT);
  EXPECT_TRUE(MCJUMPOUT);
  EXPECT_EQ(problem.evaluations, 31);  // no evaluation after the stop but the final one
  double best = std::numeric_limits<double>::max();
  // The last evaluation is the final one at the chosen vertex, so it is left out of the search for
  // the best. Writing i + 1 < size() avoids the wrap-around of size() - 1 on an empty list.
  for (size_t i = 0; i + 1 < problem.evaluated.size(); ++i)
    best = std::fmin(best, fit_test::Bowl({5, 5})(problem.evaluated[i]));
  EXPECT_NEAR(problem.Value(), best, 1e-6);
}

TEST_F(SimplexTest, BackupIsWrittenWhenTheBestValueImproves) {
  FunctionProblem problem({1.0, 1.0}, fit_test::Bowl({3, 3}));
  ScopedFitProblem scoped(problem);
  bOptiTmpSave = false;
  ASSERT_TRUE(Optimize(nullptr));
  // Backups made with the option off are the baseline. The second fit has the same start and
  // function, so the extra backups come from the option alone, and there must be at least two
  // more.
  const int without = problem.CountSteps(FitStep::kBackup);
  FunctionProblem again({1.0, 1.0}, fit_test::Bowl({3, 3}));
  ScopedFitProblem scoped2(again);
  bOptiTmpSave = true;
  ASSERT_TRUE(Optimize(nullptr));
  EXPECT_GT(again.CountSteps(FitStep::kBackup), without + 1);
}

}  // namespace
