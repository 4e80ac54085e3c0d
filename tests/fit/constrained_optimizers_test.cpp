// Constrained fits on a linear model y = p1 + p2 x + p3 x² (sigma 0.1): with A = JᵀWJ the fit
// holding parameter c at t has the remaining parameters θ̂_r − (A_rr)⁻¹A_rc(t − θ̂_c). Reference
// values from NumPy (lstsq and the formula above), data rounded to 4 decimals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "fit/constrained_optimizers.h"
#include "fit/constrained_parameters.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "fit_problems.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::CurveProblem;

const std::vector<double> kConstrainedX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<double> kConstrainedY = {1.7041, 1.9944, 2.9418, 3.3932, 3.8547,
                                4.2284, 4.298,  4.6268, 4.6135, 4.9823};
const double kConstrainedFit[] = {1.6068672727272666, 0.688350606060607, -0.03651666666666675};

CurveProblem ConstrainedQuadratic(std::vector<double> start) {
  return CurveProblem(std::move(start),
                      [](const std::vector<double>& p, double x) { return p[0] + p[1] * x + p[2] * x * x; },
                      kConstrainedX, kConstrainedY, 0.1);
}

class ConstrainedOptimizersTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    FITTOL = 0.001f;
    COVARFILE = temp.File("covarmatrix.txt");
  }
  // Fits holding `position` at `held` from start; the remaining values and the full vector.
  bool Fit(CurveProblem& problem, int position, float held, std::vector<float>& rest,
           std::vector<float>& all) {
    all.assign(4, 0.0f);
    for (int i = 1; i <= 3; ++i) all[static_cast<size_t>(i)] = static_cast<float>(problem.p[static_cast<size_t>(i - 1)]);
    all[static_cast<size_t>(position)] = held;
    rest.assign(3, 0.0f);
    float c[2] = {0, held};
    int pos[2] = {0, position};
    ConstrainOptiParsSplitUp(3, all.data(), 2, rest.data(), 1, nullptr, pos);
    return SimplMLOptimizeConstrained(nullptr, 3, all.data(), 2, rest.data(), 1, c, pos);
  }
  testing_support::TempDir temp;
};

TEST_F(ConstrainedOptimizersTest, HeldParameterMatchesTheClosedForm) {
  struct Case {
    int position;
    float held;
    double rest[2];
  };
  const Case cases[] = {
      {2, 0.7f, {1.5886334387351733, -0.03771626100825184}},
      {1, 0.0f, {1.3618170365418867, -0.09559266934046315}},
      {3, -0.03f, {1.6850672727272675, 0.6297006060606063}},
  };
  struct Mode {
    bool simplex, alternate;
  };
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{true, true}}) {
    for (const Case& c : cases) {
      bAUTOCONSTRAINEDFITWITHSIMPLEX = mode.simplex;
      bAUTOCONSTRAINEDFITALTERNATE = mode.alternate;
      CurveProblem problem =
          ConstrainedQuadratic({1.0, 0.5, 0.0});  // a start value of 0: absolute units
      ScopedFitProblem scoped(problem);
      std::vector<float> rest, all;
      ASSERT_TRUE(Fit(problem, c.position, c.held, rest, all)) << c.position;
      const std::string what = std::to_string(c.position) + " simplex " +
                               std::to_string(mode.simplex) + std::to_string(mode.alternate);
      EXPECT_NEAR(rest[1], c.rest[0], 2e-4 * (1 + std::fabs(c.rest[0]))) << what;
      EXPECT_NEAR(rest[2], c.rest[1], 2e-4 * (1 + std::fabs(c.rest[1]))) << what;
      EXPECT_EQ(all[static_cast<size_t>(c.position)], c.held) << what;
      EXPECT_FLOAT_EQ(static_cast<float>(problem.p[static_cast<size_t>(c.position - 1)]), c.held);
    }
  }
}

TEST_F(ConstrainedOptimizersTest, UnconstrainedSequenceMatchesLeastSquares) {
  CurveProblem problem = ConstrainedQuadratic({1.0, 0.5, 0.0});
  ScopedFitProblem scoped(problem);
  ASSERT_TRUE(SimplMLOptimize(nullptr));
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(problem.p[static_cast<size_t>(i)], kConstrainedFit[i], 2e-4) << i;
}

// The sequence compares its stages on one more evaluation of each result; the model is then run
// once more as a run at the result runs it (a distribution regularised), after every evaluation.
TEST_F(ConstrainedOptimizersTest, EndsWithTheRunOfTheResult) {
  for (bool simplex : {false, true}) {
    bAUTOCONSTRAINEDFITWITHSIMPLEX = simplex;
    bAUTOCONSTRAINEDFITALTERNATE = true;
    fit_test::OrderedCurveProblem problem({1.0, 0.5, 0.0},
                                          [](const std::vector<double>& p, double x) {
                                            return p[0] + p[1] * x + p[2] * x * x;
                                          },
                                          kConstrainedX, kConstrainedY, 0.1);
    ScopedFitProblem scoped(problem);
    ASSERT_TRUE(SimplMLOptimize(nullptr));
    ASSERT_FALSE(problem.order.empty());
    EXPECT_EQ(problem.order.back(), 'A') << problem.order;
  }
}

TEST_F(ConstrainedOptimizersTest, NothingRemainingOnlyReevaluates) {
  CurveProblem problem = ConstrainedQuadratic({1.0, 0.5, 0.0});
  ScopedFitProblem scoped(problem);
  float all[3] = {0, 1.2f, 0.4f}, rest[1] = {0}, held[3] = {0, 1.2f, 0.4f};
  int pos[3] = {0, 1, 2};
  CurveProblem two({1.0, 0.5}, [](const std::vector<double>& p, double x) { return p[0] + p[1] * x; },
                   kConstrainedX, kConstrainedY, 0.1);
  ScopedFitProblem scopedTwo(two);
  EXPECT_TRUE(SimplMLOptimizeConstrained(nullptr, 2, all, 0, rest, 2, held, pos));
  EXPECT_FLOAT_EQ(all[1], 1.2f);
  EXPECT_FLOAT_EQ(all[2], 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(two.p[0]), 1.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(two.p[1]), 0.4f);
}

// A key press during the simplex stage: the stop counts as 1e10, never as a best value, so the
// model ends at an evaluated vertex and the Marquardt-Levenberg stage still runs.
TEST_F(ConstrainedOptimizersTest, KeyPressStopsTheSimplexAtAnEvaluatedVertex) {
  bAUTOCONSTRAINEDFITWITHSIMPLEX = true;
  bAUTOCONSTRAINEDFITALTERNATE = false;
  CurveProblem problem = ConstrainedQuadratic({1.0, 0.5, 0.0});
  problem.interruptAt = 6;
  ScopedFitProblem scoped(problem);
  float all[4] = {0, 1.0f, 0.7f, 0.0f}, rest[3] = {0, 1.0f, 0.0f}, held[2] = {0, 0.7f};
  int pos[2] = {0, 2};
  EXPECT_TRUE(SimplOptimizeConstrained(nullptr, 3, all, 2, rest, 1, held, pos));
  EXPECT_TRUE(bSTOPSUBDIMSEARCH);
  EXPECT_FALSE(JUMPOUT);
  EXPECT_FLOAT_EQ(all[2], 0.7f);
  EXPECT_LT(problem.SumOfSquares() / 10, 1e9);
  BKBINTERRUPT = true;  // pending before the call: no evaluation
  const int before = problem.evaluations;
  EXPECT_EQ(SimplexSimConstr(rest, 2, held, 1, pos, nullptr), 1e10f);
  EXPECT_EQ(problem.evaluations, before);
  EXPECT_TRUE(JUMPOUT);
  JUMPOUT = false;
}

TEST_F(ConstrainedOptimizersTest, CovarianceFileListsTheFreeParameters) {
  bAUTOCONSTRAINEDFITWITHSIMPLEX = false;
  CurveProblem problem = ConstrainedQuadratic({1.0, 0.5, 0.0});
  ScopedFitProblem scoped(problem);
  std::vector<float> rest, all;
  ASSERT_TRUE(Fit(problem, 2, 0.7f, rest, all));
  std::ifstream in(COVARFILE);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_EQ(line.rfind(std::to_string(lines) + ": ", 0), 0u) << line;
  }
  EXPECT_EQ(lines, 2);
}

}  // namespace
