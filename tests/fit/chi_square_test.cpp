// The global reduced chi-square over experiments with data, and its weight rule.
#include <gtest/gtest.h>

#include <memory>

#include "experiment/experiment.h"
#include "experiment/experiment_fixture.h"
#include "fit/chi_square.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

class ChiSquareTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    ppAllExperiments = slots_;
  }
  void TearDown() override {
    ppAllExperiments = nullptr;
    VelcaroTest::TearDown();
  }
  // An active experiment in slot s with n points whose residuals are all r.
  CExperiment& Add(int s, int n, float r) {
    owned_.push_back(std::make_unique<CExperiment>());
    CExperiment& x = *owned_.back();
    experiment_test::FillScans(x, 1, n, 6.0f, 0.001f, [](int, int) { return 1.0f; });
    for (int j = 1; j <= n; ++j) x.ppAFit[1][j] = 1.0f + r;
    x.pFitLeftLimInd[1] = 1;
    x.pFitRightLimInd[1] = n;
    x.bIsActive = true;
    slots_[s] = &x;
    return x;
  }

 private:
  CExperiment* slots_[31] = {};
  std::vector<std::unique_ptr<CExperiment>> owned_;
};

TEST_F(ChiSquareTest, WeightOfAnExperiment) {
  struct Case {
    double noise, weight;
    double expected;
  } cases[] = {{0.5, 0, 4}, {0.5, 10, 4.4}, {0, 10, 0.1}, {0, 0, 1}};
  for (const Case& c : cases) {
    CExperiment x;
    x.nlocres = 100;
    x.ExperimentalNoise = c.noise;
    x.WeightExperiment = c.weight;
    EXPECT_DOUBLE_EQ(ExperimentWeight(x), c.expected) << c.noise << " " << c.weight;
  }
  // Without points the per-point term drops out instead of dividing by 0.
  CExperiment empty;
  empty.nlocres = 0;
  empty.ExperimentalNoise = 0.5;
  empty.WeightExperiment = 10;
  EXPECT_DOUBLE_EQ(ExperimentWeight(empty), 4);
}

TEST_F(ChiSquareTest, ConfidenceLimitFactorTakesTheLimitOnTheFitsSide) {
  // Data 2, limits 1.5 and 3, average distance 0.5.
  EXPECT_DOUBLE_EQ(ConfidenceLimitFactor(0.5, 2.0f, 1.5f, 3.0f, 0.1), 1.0);   // fit below: 0.5
  EXPECT_DOUBLE_EQ(ConfidenceLimitFactor(0.5, 2.0f, 1.5f, 3.0f, -0.1), 0.5);  // fit above: 1
  // A limit on the data point keeps the weight 1 instead of dividing by 0.
  EXPECT_DOUBLE_EQ(ConfidenceLimitFactor(0.5, 2.0f, 2.0f, 3.0f, 0.1), 1.0);
  EXPECT_DOUBLE_EQ(ConfidenceLimitFactor(0.5, 2.0f, 1.0f, 2.0f, -0.1), 1.0);
}

TEST_F(ChiSquareTest, SumsWeightedResidualsOverThePoints) {
  CExperiment& a = Add(1, 100, 0.1f);
  a.ExperimentalNoise = 0.5;  // weight 4
  Add(3, 50, 0.2f).ExperimentalNoise = 1;
  const double ra = double(1.1f) - 1.0, rb = double(1.2f) - 1.0;
  const double expected = (4 * 100 * ra * ra + 50 * rb * rb) / 150;
  EXPECT_NEAR(CalculateReducedChiSquare(), expected, 1e-12);
  EXPECT_EQ(CExperiment::nglobres, 150);
  EXPECT_EQ(CExperiment::nglobresapp, 150);
  EXPECT_NEAR(CExperiment::globredchisq, expected, 1e-12);
}

TEST_F(ChiSquareTest, FlaggedExperimentsCountAsManyPointsAsTheFirst) {
  CExperiment& a = Add(2, 100, 0.1f);
  CExperiment& b = Add(5, 400, 0.1f);
  a.bMultiplyWeightSqrtNxN1 = b.bMultiplyWeightSqrtNxN1 = true;
  const double r = double(1.1f) - 1.0;
  const double chi = CalculateReducedChiSquare();
  EXPECT_EQ(CExperiment::nglobres, 500);
  EXPECT_EQ(CExperiment::nglobresapp, 200);
  EXPECT_DOUBLE_EQ(a.flocextraweightfact, 1);
  EXPECT_DOUBLE_EQ(b.flocextraweightfact, 4);
  // Each experiment counts equally: the mean of S w / n.
  EXPECT_NEAR(chi, (100 * r * r + 400 * r * r / 4) / 200, 1e-12);
}

TEST_F(ChiSquareTest, InactiveAndEmptyCountNothing) {
  EXPECT_EQ(CalculateReducedChiSquare(), 0);
  CExperiment& a = Add(1, 10, 0.5f);
  a.bIsActive = false;
  EXPECT_EQ(CalculateReducedChiSquare(), 0);
  EXPECT_EQ(CExperiment::nglobres, 0);
  // A first active experiment without fitted points leaves flagged ones at their own count.
  CExperiment& none = Add(2, 10, 0.5f);
  none.pFitRightLimInd[1] = 0;
  CExperiment& b = Add(3, 20, 0.5f);
  b.bMultiplyWeightSqrtNxN1 = true;
  const double chi = CalculateReducedChiSquare();
  EXPECT_EQ(CExperiment::nglobresapp, 20);
  EXPECT_NEAR(chi, 0.25, 1e-12);
}

}  // namespace
