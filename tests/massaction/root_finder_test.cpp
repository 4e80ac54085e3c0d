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

// The free monomer of a monomer-dimer trial whose dimer is negligible (K N2 = 2.16e-29, from a
// trial step of a Marquardt-Levenberg fit of analysis 2): the residual N1 c + 2 K N2 c^2 - ctot
// is 0 at the bound ctot/N1 in exact arithmetic, but -8.5e-22 there in doubles. The bound is the
// root: found without a message. An interval without a root is still reported.
TEST_F(RootFinderTest, ABoundThatIsTheRootUpToRoundingIsFoundWithoutAMessage) {
  MassActionContext ctx;
  const double n1 = 0.56163398649470264, kn2 = 2.1592129529888125e-29;
  const double ctot = 6.6264683482586406e-06;
  const auto balance = [&](double c) { return c <= 0 ? -ctot : n1 * c + 2 * kn2 * c * c - ctot; };
  ASSERT_LT(balance(ctot / n1), 0.0);  // the rounding this case is about
  const double tol = ctot * 1e-12;
  EXPECT_NEAR(SearchRoot(ctx, balance, 0.0, ctot / n1, tol), ctot / n1, tol);
  EXPECT_EQ(ctx.lastRootStatus, RootStatus::Converged);
  // The same bound for a decreasing residual (given minus computed total).
  EXPECT_NEAR(SearchRoot(ctx, [&](double c) { return -balance(c); }, 0.0, ctot / n1, tol),
              ctot / n1, tol);
  EXPECT_EQ(ErrorBoxes(ui(), "Root must be bracketed in zbrenthiprec"), 0);

  const auto noRoot = [&](double c) { return -ctot - c; };
  const double r = SearchRoot(ctx, noRoot, 0.0, ctot / n1, tol);
  EXPECT_GE(r, 0.0);
  EXPECT_EQ(ctx.lastRootStatus, RootStatus::NotBracketed);
  EXPECT_EQ(ErrorBoxes(ui(), "Root must be bracketed in zbrenthiprec"), 1);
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
