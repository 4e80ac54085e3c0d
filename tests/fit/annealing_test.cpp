// Simulated annealing: the schedule, the plain simplex at temperature 0, the best point kept, and
// the polish after it.
#include <gtest/gtest.h>

#include <algorithm>

#include "fit/annealing.h"
#include "fit/objective.h"
#include "fit/optimize.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "fit_problems.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::FunctionProblem;

// Sets bSimAnnealMin before each test, so the tests that go through Optimize run annealing; the
// flag is set after the base SetUp so that nothing done there can overwrite it.
class AnnealingTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    bSimAnnealMin = true;
  }
};

TEST_F(AnnealingTest, TemperaturesFallQuadraticallyToZero) {
  // The values follow 2 * (1 - k/9)^2 for ten steps: k = 3 gives 2 * (6/9)^2 = 0.889, and k = 9
  // gives exactly 0.
  const float expected[] = {2, 1.580f, 1.210f, 0.889f, 0.617f, 0.395f, 0.222f, 0.0988f, 0.0247f, 0};
  // Half a unit of the last digit given.
  for (int k = 0; k < 10; ++k)
    EXPECT_NEAR(AnnealingTemperature(2.0f, k, 10), expected[k], expected[k] < 0.1f ? 5e-5f : 5e-4f)
        << k;
  // With a single step that formula would be 0/0, so step counts below two need a result of their
  // own, which is 0.
  EXPECT_EQ(AnnealingTemperature(2.0f, 0, 1), 0.0f);
  EXPECT_EQ(AnnealingTemperature(2.0f, 0, 0), 0.0f);
}

// The same start simplex for both runs.
void StartSimplex(WorkMatrix<float>& p, float* y, FunctionProblem& problem) {
  // Row 0 and column 0 are padding, because the simplex routines index vertices and parameters
  // from 1.
  const float start[4][3] = {{0, 0, 0}, {0, 1.0f, 4.0f}, {0, 2.5f, 3.0f}, {0, 0.5f, 0.5f}};
  for (int i = 1; i <= 3; ++i) {
    p[i][1] = start[i][1];
    p[i][2] = start[i][2];
    y[i] = SimplexSim(p[i], nullptr);
  }
  // Drops the evaluations that filled y, so the recorded path holds only the minimiser's own
  // moves.
  problem.evaluated.clear();
}

TEST_F(AnnealingTest, AtTemperatureZeroThePerturbedSimplexMovesLikeThePlainOne) {
  FunctionProblem plain({0, 0}, fit_test::Bowl({2, 3}));
  std::vector<std::vector<double>> plainPath;
  {
    // The inner block ends this problem's scope before the annealed problem is installed.
    ScopedFitProblem scoped(plain);
    WorkMatrix<float> p(3, 2);
    float y[4];
    StartSimplex(p, y, plain);
    int nfunk = 0;
    SimplexMin(nullptr, p.get(), y, 2, 5e-5f, SimplexSim, &nfunk);
    plainPath = plain.evaluated;
  }
  FunctionProblem annealed({0, 0}, fit_test::Bowl({2, 3}));
  ScopedFitProblem scoped(annealed);
  WorkMatrix<float> p(3, 2);
  float y[4];
  StartSimplex(p, y, annealed);
  // pb and yb must describe the same point; both start from vertex 3.
  float pb[3] = {0, 0.5f, 0.5f};
  float yb = y[3];
  int budget = 100000;
  SASimplexMin(0.0f, nullptr, p.get(), y, 2, pb, &yb, 5e-5f, SimplexSim, &budget);
  // Guards the comparison below, which two empty or very short paths would pass trivially.
  ASSERT_GT(plainPath.size(), 20u);
  EXPECT_EQ(annealed.evaluated, plainPath);
  EXPECT_GT(budget, 0);
}

TEST_F(AnnealingTest, TheBestPointIsNeverWorseThanTheStart) {
  FunctionProblem problem({1.0, 8.0, 4.0}, fit_test::Bowl({3, 2, 6}));
  ScopedFitProblem scoped(problem);
  // With both polish methods off, the result checked below comes from annealing alone.
  bSAFinalML = bSAFinalSimplex = false;
  nSAItMax = 60;
  const double startValue = problem.Value();
  std::vector<double> temperatures;
  problem.onEvaluate = [&] { temperatures.push_back(SATemperature); };
  EXPECT_TRUE(Optimize(nullptr));
  // The start simplex: the start point and its three neighbours, evaluated before annealing.
  double bestStart = startValue;
  // Three parameters make a simplex of four vertices, the first four evaluations recorded.
  for (int i = 0; i < 4; ++i)
    bestStart = std::min(bestStart, fit_test::Bowl({3, 2, 6})(problem.evaluated[static_cast<size_t>(i)]));
  EXPECT_LE(problem.Value(), bestStart);
  EXPECT_LT(problem.Value(), 1.5);
  EXPECT_EQ(SATemperature, SAmaxTemp);  // ready to anneal again
  EXPECT_EQ(temperatures.front(), 2.0f);
  EXPECT_FALSE(bInOptimization);
}

TEST_F(AnnealingTest, FewerThanTwoStepsRunOneAtTemperatureZero) {
  FunctionProblem problem({1.0, 1.0}, fit_test::Bowl({2, 2}));
  ScopedFitProblem scoped(problem);
  bSAFinalML = bSAFinalSimplex = false;
  nSANumberOfTemps = 1;
  std::vector<float> temperatures;
  problem.onEvaluate = [&] { temperatures.push_back(SATemperature); };
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_EQ(nsimpl, 1);
  // The start simplex is evaluated at the start temperature; every step after it at 0.
  EXPECT_EQ(std::count(temperatures.begin(), temperatures.end(), 2.0f), 3);
  // Zeros plus those three make up the whole record, so no other temperature was used.
  EXPECT_EQ(std::count(temperatures.begin(), temperatures.end(), 0.0f),
            static_cast<long>(temperatures.size()) - 3);
}

TEST_F(AnnealingTest, PolishRunsTheChosenMethod) {
  // Marquardt-Levenberg reads the fitted points; the simplex never does.
  for (bool ml : {true, false}) {
    // Built anew in each pass, so fitReads and the starting parameters carry nothing over from the
    // other method.
    fit_test::CurveProblem problem = fit_test::StraightLine(1.5, 1.5);
    ScopedFitProblem scoped(problem);
    bSAFinalML = ml;
    bSAFinalSimplex = !ml;
    nSAItMax = 40;
    EXPECT_TRUE(Optimize(nullptr));
    EXPECT_EQ(problem.fitReads > 0, ml);
    EXPECT_NEAR(problem.p[1], 1.96, 0.02);
    EXPECT_EQ(SATemperature, SAmaxTemp);
  }
}

}  // namespace
