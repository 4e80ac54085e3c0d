// Romberg integration against closed forms, its stage limits, and nested use (the integrand
// integrates).
#include <gtest/gtest.h>

#include <cmath>

#include "globalsolver/qromb.h"
#include "support/testing.h"

namespace {

using QrombTest = testing_support::VelcaroTest;

double Quartic(double x) { return x * x * x * x; }

TEST_F(QrombTest, IntegratesClosedForms) {
  EXPECT_NEAR(qromb(Quartic, 0.0, 1.0), 0.2, 3e-7);
  EXPECT_NEAR(qromb([](double x) { return std::sin(x); }, 0.0, M_PI), 2.0, 6e-6);
  EXPECT_NEAR(qromb([](double x) { return std::exp(-x); }, 0.0, 3.0), 1.0 - std::exp(-3.0),
              3e-6);
  EXPECT_EQ(qromb([](double) { return 0.0; }, 0.0, 1.0), 0.0);
}

TEST_F(QrombTest, IsReentrant) {
  // ∫0^1 ∫0^1 x·y dy dx = 1/4, the inner integral computed inside the outer integrand.
  const double v = qromb(
      [](double x) { return qromb([x](double y) { return x * y; }, 0.0, 1.0); }, 0.0, 1.0);
  EXPECT_NEAR(v, 0.25, 1e-6);
}

TEST_F(QrombTest, StageLimits) {
  // A cubic is integrated exactly by the first extrapolation (stage 5: 17 points).
  int calls = 0;
  const double cubic = qromb(
      [&calls](double x) {
        ++calls;
        return x * x * x;
      },
      0.0, 1.0);
  EXPECT_NEAR(cubic, 0.25, 1e-15);
  EXPECT_EQ(calls, 17);
  EXPECT_NEAR(qromb([](double x) { return std::exp(x); }, 0.0, 1.0), M_E - 1, 3e-6 * (M_E - 1));
  // A zero integral never meets the relative test: all 20 stages, 2^19 + 1 points.
  calls = 0;
  const double zero = qromb(
      [&calls](double x) {
        ++calls;
        return 0.0 * x;
      },
      0.0, 1.0);
  EXPECT_EQ(zero, 0.0);
  EXPECT_EQ(calls, (1 << 19) + 1);
}

}  // namespace
