#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "numeric/root_finding.h"
#include "numeric/special_functions.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

using SpecialFunctionsTest = testing_support::VelcaroTest;

TEST_F(SpecialFunctionsTest, LogGammaMatchesFactorialsAndHalfIntegers) {
  double logFactorial = 0;  // ln (n - 1)!
  for (int n = 1; n <= 40; ++n) {
    if (n > 1) logFactorial += std::log(double(n - 1));
    EXPECT_NEAR(gammln(n), logFactorial, 1e-9 * std::max(1.0, logFactorial)) << n;
  }
  EXPECT_NEAR(gammln(0.5), 0.5 * std::log(std::numbers::pi), 1e-9);
  // Reference values: scipy.special.gammaln.
  EXPECT_NEAR(gammln(7.3), 7.147892523022249, 1e-9);
  EXPECT_NEAR(gammln(1e5), 1051287.7089736569, 1e-9 * 1051287.7);
  EXPECT_TRUE(std::isnan(gammln(0.0)));
  EXPECT_TRUE(std::isnan(gammln(-2.5)));
}

TEST_F(SpecialFunctionsTest, IncompleteBetaMatchesClosedFormsAndScipy) {
  for (double x : {1e-6, 0.01, 0.3, 0.5, 0.77, 0.999}) {
    SCOPED_TRACE(x);
    bool ok = false;
    EXPECT_NEAR(betai(1, 1, x, &ok), x, 1e-7 * x);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(betai(3.5, 1, x), std::pow(x, 3.5), 1e-6 * std::pow(x, 3.5));
    EXPECT_NEAR(betai(1, 4, x), 1 - std::pow(1 - x, 4), 1e-6 * (1 - std::pow(1 - x, 4)));
  }
  // Reference values: scipy.special.betainc(a, b, x).
  struct Case {
    double a, b, x, expected;
  };
  for (Case c : {Case{0.5, 0.5, 0.3, 0.3690101195655454}, Case{2, 3, 0.4, 0.5248},
                 Case{50, 0.5, 0.97, 0.08169933372182267}, Case{10, 20, 0.2, 0.049263517304212585},
                 Case{500, 400, 0.55, 0.3678576196995414}}) {
    EXPECT_NEAR(betai(c.a, c.b, c.x), c.expected, 2e-6 * c.expected) << c.a << " " << c.b;
  }
  EXPECT_FALSE(bbetaierror);
}

TEST_F(SpecialFunctionsTest, IncompleteBetaEndsAndBadArguments) {
  EXPECT_EQ(betai(2, 3, 0.0), 0.0);
  EXPECT_EQ(betai(2, 3, 1.0), 1.0);
  EXPECT_FALSE(bbetaierror);

  EXPECT_EQ(betai(2, 3, -0.1), 0.0);
  EXPECT_TRUE(bbetaierror);
  bbetaierror = false;
  EXPECT_EQ(betai(2, 3, 1.5), 1.0);
  EXPECT_TRUE(bbetaierror);
  bbetaierror = false;

  // No value exists: reported to the caller, never a program end.
  bool ok = true;
  EXPECT_TRUE(std::isnan(betai(2, 3, NAN, &ok)));
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_TRUE(std::isnan(betai(-1, 3, 0.5, &ok)));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(bbetaierror);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(SpecialFunctionsTest, ContinuedFractionReportsItsIterationLimit) {
  // With a and b near 1e12 the fraction needs about a million terms, far past its limit: the
  // message is shown (the program goes on) and the failure reported.
  const std::string limit = "a or b too big, or MAXIT too small in betacf";
  bool ok = true;
  betacf(1e12, 1e12, 0.5, &ok);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_TRUE(std::isnan(betai(1e12, 1e12, 0.5, &ok)));
  EXPECT_FALSE(ok);
  // A NaN x never converges either.
  betacf(2, 3, NAN, &ok);
  EXPECT_FALSE(ok);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& b : boxes) {
    EXPECT_EQ(b.text, limit);
    EXPECT_EQ(b.caption, "Error");
  }
  ui().ClearLog();
  betacf(2, 3, 0.4, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

double CosMinusX(double x) { return std::cos(x) - x; }
double Square2(double x) { return x * x - 2; }
double AtOne(double x) { return x - 1; }
double NotANumber(double) { return NAN; }

TEST_F(SpecialFunctionsTest, BrentFindsRootsAndReportsItsFailures) {
  EXPECT_NEAR(zbrent(CosMinusX, 0, 1, 1e-10), 0.7390851332151607, 1e-7);  // 6e-8 relative
  EXPECT_NEAR(zbrent(Square2, 1, 2, 1e-12), std::sqrt(2.0), 2e-7);
  EXPECT_EQ(zbrent(AtOne, 1, 5, 1e-7), 1.0);  // root exactly at x1
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  zbrent(Square2, 2, 3, 1e-7);  // no sign change: message, the search goes on
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "Root must be bracketed in zbrent - Error in F-statistics");
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Error");
  ui().ClearLog();

  // A negative tolerance can never be met: the limit of 100 iterations ends the search with 0.
  EXPECT_EQ(zbrent(Square2, 1, 2, -1.0), 0.0);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "Maximum number of iterations exceeded in zbrent");
  ui().ClearLog();

  EXPECT_TRUE(std::isnan(zbrent(NotANumber, 1, 2, 1e-7)));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

}  // namespace
