// The root finder: convergence, exact roots at the ends, and the once-per-command messages of
// an interval without a sign change and of the iteration limit.
#include <gtest/gtest.h>

#include <cmath>

#include "massaction/root_finder.h"
#include "massaction/state.h"
#include "support/testing.h"

namespace {

using RootFinderTest = testing_support::VelcaroTest;

double SquareMinusTwo(double x) { return x * x - 2.0; }

int ErrorBoxes(platform::HeadlessBackend& ui, const std::string& text) {
  int n = 0;
  for (const auto& e : ui.LogOf("messagebox"))
    if (e.text == text && e.caption == "Error") ++n;
  return n;
}

TEST_F(RootFinderTest, FindsSquareRootOfTwo) {
  EXPECT_NEAR(zbrenthiprec(SquareMinusTwo, 0.0, 2.0, 1e-14), std::sqrt(2.0), 1e-14);
  MassActionContext ctx;
  int calls = 0;
  const auto f = [&calls](double x) {
    ++calls;
    return x * x - 2.0;
  };
  EXPECT_NEAR(zbrenthiprec(ctx, f, 2.0, 0.0, 1e-12), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(ctx.lastRootStatus, RootStatus::Converged);
  EXPECT_EQ(ctx.rootFailures, 0);
  EXPECT_LT(calls, 20);  // superlinear, far from the bisection count
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(RootFinderTest, RootAtAnEndReturnsAtOnce) {
  MassActionContext ctx;
  int calls = 0;
  const auto f = [&calls](double x) {
    ++calls;
    return x - 3.0;
  };
  EXPECT_EQ(zbrenthiprec(ctx, f, 0.0, 3.0, 1e-12), 3.0);
  EXPECT_EQ(calls, 2);
  calls = 0;
  EXPECT_EQ(zbrenthiprec(ctx, f, 3.0, 5.0, 1e-12), 3.0);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(RootFinderTest, NoSignChangeWarnsOncePerCommandWithADefinedResult) {
  MassActionContext ctx;
  const auto f = [](double x) { return x * x + 1.0; };
  for (int i = 0; i < 3; ++i) {
    const double r = zbrenthiprec(ctx, f, -1.0, 2.0, 1e-12);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GE(r, -1.0);
    EXPECT_LE(r, 2.0);
    EXPECT_EQ(ctx.lastRootStatus, RootStatus::NotBracketed);
  }
  EXPECT_EQ(ctx.rootFailures, 3);
  EXPECT_EQ(ErrorBoxes(ui(), "Root must be bracketed in zbrenthiprec"), 1);
  // The next run or fit command clears the flag: the message appears once more.
  ResetMassActionWarnings();
  zbrenthiprec(ctx, f, -1.0, 2.0, 1e-12);
  EXPECT_EQ(ErrorBoxes(ui(), "Root must be bracketed in zbrenthiprec"), 2);
}

TEST_F(RootFinderTest, IterationLimitWarnsOncePerCommand) {
  // With no tolerance the bracket cannot shrink below the spacing of doubles: the search runs
  // to its iteration limit and returns its last iterate.
  MassActionContext ctx;
  const auto f = [](double x) { return x * x - 2.0; };
  EXPECT_NEAR(zbrenthiprec(ctx, f, 0.0, 2.0, 0.0), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(ctx.lastRootStatus, RootStatus::IterationLimit);
  zbrenthiprec(ctx, f, 0.0, 2.0, 0.0);
  EXPECT_EQ(ErrorBoxes(ui(), "Maximum number of iterations exceeded in zbrenthiprec"), 1);
  EXPECT_TRUE(zbrenthiprecwarned);
  ResetMassActionWarnings();
  EXPECT_FALSE(zbrenthiprecwarned);
  zbrenthiprec(ctx, f, 0.0, 2.0, 0.0);
  EXPECT_EQ(ErrorBoxes(ui(), "Maximum number of iterations exceeded in zbrenthiprec"), 2);
}

TEST_F(RootFinderTest, RefinementResolvesARootFarBelowTheTolerance) {
  MassActionContext ctx;
  const double root = 3.7e-21;
  const auto f = [root](double x) { return x <= 0.0 ? -1e-9 : std::log(x / root); };
  const double coarse = zbrenthiprec(ctx, f, 0.0, 1e-9, 1e-21);
  EXPECT_GT(std::fabs(coarse - root), 1e-3 * root);
  EXPECT_NEAR(SearchRoot(ctx, f, 0.0, 1e-9, 1e-21), root, 1e-13 * root);
}

TEST_F(RootFinderTest, BracketExpansionCountsAndFallsBack) {
  MassActionContext ctx;
  const auto f = [](double x) { return x - 1.0; };
  bool error = true;
  // From 0.01 and 0.02, doubling to 0.04, ..., 1.28 brackets the root after 6 more steps.
  const double r =
      ExpandBracketAndSearch(ctx, f, 0.01, f(0.01), 0.02, f(0.02), 2.0, 5.0, 1e-14, &error);
  EXPECT_NEAR(r, 1.0, 1e-14);
  EXPECT_FALSE(error);
  EXPECT_EQ(ctx.MCABBcounttrials, 6);
  // Moving away from the root never brackets it: after 101 multiplications the default
  // bracket is searched.
  const double back =
      ExpandBracketAndSearch(ctx, f, 0.5, f(0.5), 0.25, f(0.25), 0.5, 5.0, 1e-14, &error);
  EXPECT_TRUE(error);
  EXPECT_EQ(ctx.MCABBcounttrials, 101);
  EXPECT_NEAR(back, 1.0, 1e-14);
}

}  // namespace
