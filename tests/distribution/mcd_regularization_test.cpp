// Hybrid regularisation on hand-made normal equations (A = identity, so every solution and
// residual sum is known in closed form): the penalty rows, the prior weighting, the probability
// rule and its messages, the reached variance ratio against SciPy's F quantile, the bracket
// message; the densities per unit s; the residual sum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_solve.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "support/testing.h"

namespace {

class MCDRegularizationTest : public testing_support::VelcaroTest {
 protected:
  // One discrete species and one segment of n − 1 points; A = I, b as given, Y = |b|² + rest
  // over nData points, so that the unregularised amplitudes are b and the residual sum is rest.
  void Make(const std::vector<double>& b, double rest, double nData) {
    MCDSpecExistArray[1] = 1;
    MCDglobS[1] = 3;
    MCDglobM[1] = 40000;
    nMCDspecies1 = static_cast<int>(b.size()) - 1;
    MCDsmin1 = 5;
    MCDsmax1 = 10;
    MakeGlobalMCDLists();
    const int n = nMCDlist;
    ASSERT_TRUE(MCDAllocateNormalEquationData(&x, n));
    double Y = rest;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) x.MCDppNormalEquationsMatrix[i][j] = i == j ? 1 : 0;
      x.MCDpNormalEquationsInhomo[i] = b[i - 1];
      Y += b[i - 1] * b[i - 1];
    }
    x.MCDNormalEquationSumSquareData = Y;
    x.MCDNEntot = nData;
  }
  CExperiment x;
};

TEST_F(MCDRegularizationTest, PenaltyRowsPriorAndUntouchedDiscreteSpecies) {
  Make({1, 1, 1, 1, 1, 1, 1}, 0, 50);  // discrete + 6 points
  const double alpha = 0.5;
  MCDMakeRegularizedNormalMatrix(x, alpha);
  const double rows[6][6] = {{1, -2, 1, 0, 0, 0},  {-2, 5, -4, 1, 0, 0}, {1, -4, 6, -4, 1, 0},
                             {0, 1, -4, 6, -4, 1}, {0, 0, 1, -4, 5, -2}, {0, 0, 0, 1, -2, 1}};
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c)
      EXPECT_DOUBLE_EQ(x.MCDppAlphaNormalMatrix[1 + r][1 + c], (r == c ? 1 : 0) + alpha * rows[r - 1][c - 1])
          << r << "," << c;
  for (int j = 1; j <= 7; ++j) {
    EXPECT_EQ(x.MCDppAlphaNormalMatrix[1][j], x.MCDppNormalEquationsMatrix[1][j]);
    EXPECT_EQ(x.MCDppAlphaNormalMatrix[j][1], x.MCDppNormalEquationsMatrix[j][1]);
  }
  // A prior of 2 at point 3 divides row and column 3 by 2, the diagonal by 4.
  PriorProb1P[3] = 2;
  MCDMakeRegularizedNormalMatrix(x, alpha);
  EXPECT_DOUBLE_EQ(x.MCDppAlphaNormalMatrix[4][4], 1 + alpha * 6 / 4);
  EXPECT_DOUBLE_EQ(x.MCDppAlphaNormalMatrix[4][3], alpha * -4 / 2);
  EXPECT_DOUBLE_EQ(x.MCDppAlphaNormalMatrix[2][4], alpha * 1 / 2);
  EXPECT_DOUBLE_EQ(x.MCDppAlphaNormalMatrix[5][6], alpha * -4);
  // Three points: rows (1, −2, 1), (−2, 5, −4), (1, −2, 1).
  const double three[3][3] = {{1, -2, 1}, {-2, 5, -4}, {1, -2, 1}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(MCDPenaltyEntry(3, r, c), three[r - 1][c - 1]);
}

TEST_F(MCDRegularizationTest, ReachedRatioIsTheFStatisticsRatio) {
  // Ratio 1 + n/(N − n)·F⁻¹(0.7; n, N − n) for n = 9, N = 60 (scipy.stats.f.ppf).
  const double R = 1.216462484956865;
  Make({4, 1, 3, 2, 5, 1, 4, 2, 3}, 2.0, 60);
  MCDWPval = 0.7f;
  MCDContiRegularization(x);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(x.MCDAdjustToVarianceRatio, R, 1e-6);
  EXPECT_NEAR(x.MCDCurrentSOSQ / x.MCDsosq0, R, 0.01 * (R - 1));
  EXPECT_NEAR(x.MCDsosq0, 2.0, 1e-9);
  for (int i = 1; i <= nMCDlist; ++i) EXPECT_GE(x.MCDpNormalEquationsSolution[i], 0);
  EXPECT_DOUBLE_EQ(x.MCDpNormalEquationsSolution[1], 4);  // the discrete species is not smoothed
}

TEST_F(MCDRegularizationTest, ProbabilityRule) {
  const std::string none = "no regularization:  either P < 0.5, P = 1, or to low resolution";
  for (float P : {0.4f, 0.5f, 1.0f}) {
    Make({4, 1, 3, 2, 5}, 1.0, 40);
    MCDWPval = P;
    ui().ClearLog();
    MCDContiRegularization(x);
    EXPECT_EQ(Messages(), std::vector<std::string>{none}) << P;
    EXPECT_DOUBLE_EQ(x.MCDpNormalEquationsSolution[3], 3);  // unregularised
  }
  Make({4, 1, 3}, 1.0, 40);  // 3 entries
  MCDWPval = 0.9f;
  ui().ClearLog();
  MCDContiRegularization(x);
  EXPECT_EQ(Messages(), std::vector<std::string>{none});
  // P above 1 is the ratio itself.
  Make({4, 1, 3, 2, 5, 1}, 1.0, 40);
  MCDWPval = 1.2f;
  ui().ClearLog();
  MCDContiRegularization(x);
  EXPECT_EQ(Messages(), std::vector<std::string>{"P > 1 => interpreting P value as chi-square ratio"});
  EXPECT_NEAR(x.MCDAdjustToVarianceRatio, 1.2, 1e-6);
  EXPECT_NEAR(x.MCDCurrentSOSQ / x.MCDsosq0, 1.2, 0.01 * 0.2);
}

TEST_F(MCDRegularizationTest, NoSignChangeGivesTheBracketMessage) {
  // The segment's amplitudes are held at 0 by the constraint: no weight changes the solution,
  // so the ratio stays 1.
  Make({2, -1, -1, -1, -1, -1, -1}, 1.0, 40);
  MCDWPval = 1.2f;
  ui().ClearLog();
  MCDContiRegularization(x);
  const std::vector<std::string> m = Messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[1], "Root must be bracketed in zbrent");
  for (int i = 2; i <= 7; ++i) EXPECT_EQ(x.MCDpNormalEquationsSolution[i], 0.0);
  EXPECT_EQ(x.MCDpNormalEquationsSolution[1], 2.0);
}

TEST_F(MCDRegularizationTest, ResidualSumAndDensities) {
  Make({1, 2, 3}, 0.25, 10);
  for (int i = 1; i <= 3; ++i) x.MCDpNormalEquationsSolution[i] = 0;
  EXPECT_DOUBLE_EQ(MCDCalculateSOSQ(x), 14.25);  // c = 0: the sum of squared data
  for (int i = 1; i <= 3; ++i) x.MCDpNormalEquationsSolution[i] = i;
  EXPECT_NEAR(MCDCalculateSOSQ(x), 0.25, 1e-12);
  // Densities: grid 1, 2, 4 with amplitudes 1 → 2, 2/3, 1; one point stays.
  nMCDspecies1 = 3;
  nMCDspecies2 = 1;
  MCDsmin1 = 1;
  MCDsmax1 = 4;
  MCDlinlog1 = 0;
  MCDSpecExistArray[1] = 0;
  MakeGlobalMCDLists();
  MCDcont1S[2] = 2;  // the grid 1, 2, 4
  ASSERT_TRUE(AllocateMCDLammFitData(&x, 4, 0, 3, 1, 0));
  for (int j = 1; j <= 3; ++j) x.MCDlocCont1Concs[j] = 1;
  x.MCDlocCont2Concs[1] = 0.7f;
  MCDContiNormalization(x);
  EXPECT_FLOAT_EQ(x.MCDlocCont1Concs[1], 2.0f);
  EXPECT_FLOAT_EQ(x.MCDlocCont1Concs[2], 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(x.MCDlocCont1Concs[3], 1.0f);
  EXPECT_FLOAT_EQ(x.MCDlocCont2Concs[1], 0.7f);
}

}  // namespace
