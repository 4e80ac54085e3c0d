// The weight searches over trial functions whose roots are known: the automatic and coupled
// total-concentration searches, the Tikhonov bracket and root, their messages, the report of the
// non-negative solves, and the key that ends a search at its best point.
#include <cmath>
#include <vector>

#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_searches.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

class MultiWLSearchTest : public testing_support::VelcaroTest {
 protected:
  // A constraint criterion falling with the weight, tc(t) = slope·(root − t), and a chi
  // criterion rising through chiRoot.
  TotalConcTrial Linear(double root, double slope = 0.1, double chiRoot = 100) {
    return [this, root, slope, chiRoot](double t, double* chi, double* tc) {
      trials.push_back(t);
      if (onTrial) onTrial(int(trials.size()));
      *tc = slope * (root - t);
      *chi = 0.02 * (t - chiRoot);
      return *tc <= 0;
    };
  }
  void PressKey() { win.Post(platform::KeyDownMsg(0, 'A')); }
  std::vector<double> trials;
  std::function<void(int)> onTrial;
  platform::Window win;
};

TEST_F(MultiWLSearchTest, AutomaticSearchFindsTheWeightFromBothSides) {
  const double tol = 1e-4;
  // Start below the root (no weight: t0 = −10) and above it (αTC = e^12: t0 = 9).
  for (double start : {-1.0, std::exp(12.0)}) {
    SCOPED_TRACE(start);
    trials.clear();
    const double t = AutoAdjustTotalConcSearch(Linear(5.5), start, tol, false);
    EXPECT_NEAR(t, 5.5, 10 * tol);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(BKBINTERRUPT);
    EXPECT_NEAR(trials.back(), t, 1e-12);  // the last trial leaves the solution at the result
  }
  EXPECT_EQ(trials.front(), 9.0);
}

TEST_F(MultiWLSearchTest, ChiCriterionSetsTheMode) {
  // The chi criterion turns positive (t = 7.5) before the constraint is met (t = 9): only chi
  // changes sign across the bracket, so its root is searched (mode 1).
  EXPECT_NEAR(AutoAdjustTotalConcSearch(Linear(9.0, 0.1, 7.5), std::exp(9.0), 1e-4, true), 7.5,
              1e-3);
  // Without the chi criterion the constraint's root (mode 2).
  EXPECT_NEAR(AutoAdjustTotalConcSearch(Linear(9.0, 0.1, 7.5), std::exp(9.0), 1e-4, false), 9.0,
              1e-3);
  // Both change sign in one step: mode 3 searches chi.
  EXPECT_NEAR(AutoAdjustTotalConcSearch(Linear(7.6, 0.1, 7.4), std::exp(9.0), 1e-4, true), 7.4,
              1e-3);
}

TEST_F(MultiWLSearchTest, ImpossibleConstraint) {
  auto never = [this](double t, double* chi, double* tc) {
    trials.push_back(t);
    *tc = 0.3;
    *chi = 0;
    return false;
  };
  const double t = AutoAdjustTotalConcSearch(never, -1, 1e-4, false);
  EXPECT_EQ(Messages(), std::vector<std::string>{"sorry, MC constraint seems impossible to satisfy"});
  EXPECT_EQ(ui().LogOf("messagebox").at(0).caption, "ERROR DURING REGULARIZATION");
  EXPECT_EQ(trials.size(), 31u);  // the start and 30 steps up
  EXPECT_EQ(t, 20.0);
}

TEST_F(MultiWLSearchTest, CoupledSearchAcceptsOrBrackets) {
  // Start within tolerance after one step: accepted at once.
  EXPECT_EQ(CoupledTotalConcSearch(Linear(0.0, 1e-6), 1.0, 1e-4), 0.0);
  // Otherwise the root of the constraint criterion.
  EXPECT_NEAR(CoupledTotalConcSearch(Linear(3.3), 1.0, 1e-4), 3.3, 1e-3);
  EXPECT_NEAR(CoupledTotalConcSearch(Linear(-3.3), 1.0, 1e-4), -3.3, 1e-3);
  // A criterion that stays negative is accepted below −20.
  trials.clear();
  EXPECT_LT(CoupledTotalConcSearch(Linear(-100), 1.0, 1e-4), -20);
  EXPECT_LE(trials.size(), 23u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MultiWLSearchTest, TikhonovBracketAndRoot) {
  const int n = 40;
  for (double root : {-20.0, -2.0, 7.0}) {
    SCOPED_TRACE(root);
    auto f = [root](double t) { return 0.05 * std::tanh(t - root); };
    double a = 0, b = 0;
    TikhonovBracket(f, n, &a, &b);
    EXPECT_LE(std::fabs(a - b), 1.0);
    EXPECT_LE(std::min(a, b), root);
    EXPECT_GE(std::max(a, b), root);
    EXPECT_NEAR(ZbrentTikhonov(f, a, b, 1e-5), root, 1e-4);
  }
  // No sign change: the bracket walk ends on one point and the root search says so.
  auto positive = [](double) { return 1.0; };
  double a = 0, b = 0;
  TikhonovBracket(positive, n, &a, &b);
  EXPECT_EQ(a, b);
  ZbrentTikhonov(positive, a, b, 1e-5);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Root must be bracketed in zbrent, try without Tikhonov regularization"});
}

TEST_F(MultiWLSearchTest, NNLSProblemTexts) {
  struct Case {
    std::vector<bool> solvesAtLimit;
    const char* text;
  };
  const Case cases[] = {
      {{false, false}, ""},
      {{true}, "set 2: encountered problem in NNLS once, persistent"},
      {{true, false}, "set 2: encountered problem in NNLS once, but disappeared after converging"},
      {{true, true}, "set 2: encountered problem in NNLS twice or more, persistent"},
      {{true, false, true, false},
       "set 2: encountered problem in NNLS twice or more, but disappeared after converging"},
  };
  for (const Case& c : cases) {
    ClearNNLSProblems();
    for (bool atLimit : c.solvesAtLimit) CountNNLSProblem(atLimit);
    EXPECT_EQ(NNLSProblemText(2), c.text);
  }
}

TEST_F(MultiWLSearchTest, AKeyEndsTheSearchAtItsBestPoint) {
  // A key pressed during the fourth trial of the walk up: no fifth trial of the walk; the result
  // is the best point so far (the last one, nearest the root), then one more trial there.
  onTrial = [this](int k) {
    if (k == 4) PressKey();
  };
  const double t = AutoAdjustTotalConcSearch(Linear(50), -1, 1e-4, false);
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_EQ(t, -7.0);
  EXPECT_EQ(trials.size(), 4u);
  EXPECT_TRUE(Messages().empty());  // no "impossible" message
  // The Tikhonov root search likewise.
  BKBINTERRUPT = false;
  trials.clear();
  int calls = 0;
  auto f = [this, &calls](double t) {
    if (++calls == 5) PressKey();
    return std::tanh(t - 0.123);
  };
  const double r = ZbrentTikhonov(f, -10, 10, 1e-9);
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_EQ(calls, 5);
  EXPECT_LT(std::fabs(r - 0.123), 10.0);
}

}  // namespace
