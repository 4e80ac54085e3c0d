// Romberg integration against closed forms, and nested use (the integrand integrates).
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

}  // namespace
