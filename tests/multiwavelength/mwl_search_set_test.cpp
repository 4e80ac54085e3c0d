// The searches of a set on explicit normal equations: the regularised sum of squares at the ratio
// the F-distribution accepts (an independent SciPy table), the probability-level gate and its
// messages, the total-concentration search reaching its tolerance, an impossible constraint, the
// report of the non-negative solves, and no search inside an optimiser evaluation.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "distribution/mcd_lists.h"
#include "multiwavelength/mwl_search_fixture.h"
#include "numeric/fstatistics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

// The accepted ratio for (P, points, n) from the fixture table.
double TableRatio(double P, int points, int n) {
  std::ifstream in(testing_support::FixturePath("mwl_f_ratio.txt"));
  std::string line;
  while (std::getline(in, line)) {
    double p = 0, r = 0;
    int m = 0, k = 0;
    if (line.empty() || line[0] == '#') continue;
    if (std::sscanf(line.c_str(), "%lf %d %d %lf", &p, &m, &k, &r) == 4 && p == P && m == points &&
        k == n)
      return r;
  }
  return 0;
}

TEST_F(MultiWLSetTest, RegularisedSumOfSquaresAtTheAcceptedRatio) {
  const double R = TableRatio(0.7, kPoints, kGrid);
  ASSERT_GT(R, 1.0);
  set.MultiWLContiRegularization();
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(set.MultiWLAdjustToVarianceRatio, R, 1e-5 * (R - 1));
  EXPECT_NEAR(set.MultiWLCurrentSOSQ / set.MultiWLsosq0, R, 0.01 * (R - 1));
  EXPECT_GT(set.MultiWLalphaopt, 0.0);
  EXPECT_DOUBLE_EQ(set.MultiWLalphascale, [this] {
    double t = 0;
    for (int i = 1; i <= kGrid; ++i) t += normal[i][i];
    return t / (6.0 * kGrid - 12);
  }());
}

// A key during the regularisation search, in its bracket walk (the second solve) or in Brent's
// iteration (a later one): the search ends at its best point, which the set keeps (the run goes
// on with it, BKBINTERRUPT cleared), and one message says so with the level that point reaches
// (the level of the sum of squares the set holds), not "Root must be bracketed".
TEST_F(MultiWLSetTest, AKeyEndsTheRegularisationSearchAtItsBestPoint) {
  int complete = 0;
  CountSolves([](int) { return false; });
  set.MultiWLContiRegularization();
  complete = solves;
  ASSERT_GT(complete, 6);
  for (const int at : {2, complete - 2}) {
    SCOPED_TRACE(at);
    ui().ClearLog();
    solves = 0;
    platform::Window win;
    CountSolves([&win, at](int k) {
      if (k == at) win.Post(platform::KeyDownMsg(0, 'A'));
      return false;
    });
    set.MultiWLContiRegularization();
    platform::ClearThisThreadQueue();
    EXPECT_FALSE(BKBINTERRUPT);
    EXPECT_LT(solves, complete);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string text = Messages()[0];
    EXPECT_NE(text.find("the regularization search was stopped"), std::string::npos) << text;
    EXPECT_NE(text.find("set #1"), std::string::npos) << text;
    EXPECT_EQ(text.find("P = 0.000000"), std::string::npos) << text;
    const double ratio = set.MultiWLCurrentSOSQ / set.MultiWLsosq0;
    const double reached =
        ratio >= 1 ? 1 - FProbabilityAltFlexPointsParams(ratio, set.MultiWLdegfree1, kGrid) : 0;
    EXPECT_NE(text.find(std::fabs(reached - 0.7) < 0.02
                            ? ", within 0.02 of the confidence level set (P = 0.700000)"
                            : ", not at the confidence level set (P = 0.700000)"),
              std::string::npos)
        << text;
    char shown[64];
    std::snprintf(shown, sizeof shown, "at P = %f stands", reached);
    if (reached >= 0.0000005)
      EXPECT_NE(text.find(shown), std::string::npos) << text;
    else
      EXPECT_NE(text.find("before the distribution of set #1 reached a confidence level"),
                std::string::npos)
          << text;
  }
}

TEST_F(MultiWLSetTest, ProbabilityLevelGate) {
  struct Case {
    float P;
    const char* message;
  };
  const Case cases[] = {
      {0.5f, "no regularization:  either P < 0.5, P = 1, or to low resolution"},
      {1.0f, "no regularization:  either P < 0.5, P = 1, or to low resolution"},
      {0.3f, "no regularization:  either P < 0.5, P = 1, or to low resolution"},
      {1.5f, "P > 1 => interpreting P value as chi-square ratio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    ui().ClearLog();
    MCDWPval = c.P;
    set.MultiWLContiRegularization();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "");
  }
  EXPECT_EQ(set.MultiWLAdjustToVarianceRatio, 1.5);
  EXPECT_NEAR(set.MultiWLCurrentSOSQ / set.MultiWLsosq0, 1.5, 0.005);
  // Inside an optimiser evaluation: no message, the unregularised solution.
  ui().ClearLog();
  MCDWPval = 0.5f;
  bInMCDOpt = true;
  set.MultiWLContiRegularization();
  EXPECT_TRUE(Messages().empty());
}

// The constraint on the total of chromophore 1 over segment 1 (one chromophore per point).
class MultiWLConstraintSetTest : public MultiWLSetTest {
 protected:
  void SetUp() override {
    MultiWLSetTest::SetUp();
    bWithMultWLTotalConcReg = true;
    bExtInChromophoreMultiples = true;
    MultiWLExtCont1[1][1] = 1;
    ASSERT_TRUE(set.MakeTotalConcContributionsWeights());
  }
};

TEST_F(MultiWLConstraintSetTest, AutomaticSearchMeetsTheTolerance) {
  // The unconstrained total, and a target 30 % above it.
  ASSERT_TRUE(set.MultiWLCholNNLS(set.ppMultiWLGlobMatrix, set.pMultiWLGlobInhomo));
  const double free = Total();
  dMultiWLTotalConc1 = 1.3 * free;
  ASSERT_TRUE(set.MakeTotalConcContributionsWeights());
  dMultiWLTotalConcRegAlpha = -1;
  const double alpha = set.AutoAdjustWLTotalConcRegularization();
  EXPECT_TRUE(Messages().empty());
  EXPECT_GT(alpha, 0.0);
  EXPECT_EQ(alpha, dMultiWLTotalConcRegAlpha);
  // The constrained system now built: its solution's total lies within the tolerance, near its
  // edge (the search stops where the defect crosses 0).
  ASSERT_TRUE(set.MultiWLCholNNLS(set.ppMultiWLGlobMatrix_MC, set.pMultiWLGlobInhomo_MC));
  const double d = std::fabs(Total() - dMultiWLTotalConc1) / dMultiWLTotalConc1;
  EXPECT_LE(d, dMultiWLTotalConcTolerance + 1e-4);
  EXPECT_GT(d, dMultiWLTotalConcTolerance - 0.01);
  // A target the unconstrained solution meets: no search, the weight stays at −1 (no penalty).
  dMultiWLTotalConc1 = 1.02 * free;
  dMultiWLTotalConcRegAlpha = -1;
  EXPECT_EQ(set.AutoAdjustWLTotalConcRegularization(), -1.0);
  EXPECT_EQ(set.ppMultiWLGlobMatrix_MC[3][3], set.ppMultiWLGlobMatrix[3][3]);
}

TEST_F(MultiWLConstraintSetTest, ImpossibleConstraint) {
  // Without the experiment's matrices the penalty has no scale: no weight meets the target.
  x.ppMultiWLLocExtinctionMat = nullptr;
  dMultiWLTotalConc1 = 100;
  ASSERT_TRUE(set.MakeTotalConcContributionsWeights());
  dMultiWLTotalConcRegAlpha = -1;
  set.AutoAdjustWLTotalConcRegularization();
  EXPECT_EQ(Messages(), std::vector<std::string>{"sorry, MC constraint seems impossible to satisfy"});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ERROR DURING REGULARIZATION");
  EXPECT_DOUBLE_EQ(dMultiWLTotalConcRegAlpha, std::exp(-10.0 + 30));
}

TEST_F(MultiWLConstraintSetTest, ProblemsOfTheNonNegativeSolves) {
  ASSERT_TRUE(set.MultiWLCholNNLS(set.ppMultiWLGlobMatrix, set.pMultiWLGlobInhomo));
  const double target = 1.3 * Total();
  // How many solves one search makes (the first is the unconstrained one before the search).
  auto search = [&](std::function<bool(int)> atLimit) {
    solves = 0;
    ui().ClearLog();
    CountSolves(atLimit);
    dMultiWLTotalConc1 = target;
    ASSERT_TRUE(set.MakeTotalConcContributionsWeights());
    dMultiWLTotalConcRegAlpha = -1;
    set.AutoAdjustWLTotalConcRegularization();
  };
  search([](int) { return false; });
  const int last = solves;
  ASSERT_GT(last, 4);
  EXPECT_TRUE(Messages().empty());
  struct Case {
    std::function<bool(int)> atLimit;
    const char* text;
  };
  const Case cases[] = {
      {[](int k) { return k == 2; },
       "set 1: encountered problem in NNLS once, but disappeared after converging"},
      {[last](int k) { return k == last; }, "set 1: encountered problem in NNLS once, persistent"},
      {[](int k) { return k == 2 || k == 3; },
       "set 1: encountered problem in NNLS twice or more, but disappeared after converging"},
      {[](int k) { return k >= 2; }, "set 1: encountered problem in NNLS twice or more, persistent"},
      {[](int k) { return k == 1; }, nullptr},  // the solve before the search is not counted
  };
  for (const Case& c : cases) {
    search(c.atLimit);
    EXPECT_EQ(solves, last);
    if (!c.text) {
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{c.text});
    EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ERROR DURING REGULARIZATION");
  }
}

TEST_F(MultiWLConstraintSetTest, NoSearchInsideAnOptimiserEvaluation) {
  bInMCDOpt = true;
  CountSolves([](int) { return false; });
  dMultiWLTotalConc1 = 100;
  dMultiWLTotalConcRegAlpha = 3.5;
  InitialdMultiWLTotalConcRegAlpha = 2.5;
  set.ppMultiWLGlobAlphaRegMatrix[1][1] = set.ppMultiWLGlobMatrix_MC[1][1] = 42;
  EXPECT_EQ(set.AutoAdjustWLTotalConcRegularization(), 3.5);
  EXPECT_EQ(set.AdjustTotalConcRegGivenTikhonovReg(7), 2.5);
  EXPECT_EQ(solves, 0);
  EXPECT_EQ(set.ppMultiWLGlobAlphaRegMatrix[1][1], 42.0);
  EXPECT_EQ(set.ppMultiWLGlobMatrix_MC[1][1], 42.0);
  EXPECT_EQ(dMultiWLTotalConcRegAlpha, 3.5);
}

TEST_F(MultiWLConstraintSetTest, AKeyEndsTheSearch) {
  platform::Window win;
  CountSolves([&win](int k) {
    if (k == 3) win.Post(platform::KeyDownMsg(0, 'A'));
    return false;
  });
  dMultiWLTotalConc1 = 100;  // out of reach: without the key, 31 trials and a message
  ASSERT_TRUE(set.MakeTotalConcContributionsWeights());
  set.AutoAdjustWLTotalConcRegularization();
  // Switched off: a key now ends only the search, as for the regularisation searches, with one
  // message that says the set is solved at the weight reached (below); the set's solve goes on.
  // EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_EQ(solves, 3);
  // EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(BKBINTERRUPT);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("user interrupt: the total-concentration weight search of set #", 0),
            0u)
      << Messages()[0];
}

}  // namespace
