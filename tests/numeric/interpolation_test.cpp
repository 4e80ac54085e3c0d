/*
 * Exercises polint, which passes a polynomial through n points and returns its value y at x
 * together with dy, the last correction added, as an error estimate. Arrays are 1-based, so
 * element 0 is filler throughout. Failure is told by the return value alone, without a message
 * box, and the tests cover exact polynomials, smooth data, repeated abscissae and the smallest and
 * larger n.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/interpolation.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using PolintTest = testing_support::VelcaroTest;

// Holds xa, ya as 1-based float arrays.
struct Nodes {
  std::vector<float> x, y;
  // The extra element lets data() be passed as it is, with the first node at index 1.
  explicit Nodes(int n) : x(size_t(n) + 1), y(size_t(n) + 1) {}
  int n() const { return int(x.size()) - 1; }
};

// Coefficients run from the constant term upwards and are folded in from the top: {1, 2, 3} at x =
// 2 gives 3, then 8, then 17. The test i-- > 0 ends the loop without the unsigned index wrapping.
double Horner(const std::vector<double>& c, double x) {
  double s = 0;
  for (size_t i = c.size(); i-- > 0;) s = s * x + c[i];
  return s;
}

TEST_F(PolintTest, ReproducesPolynomialsOfDegreeNMinusOne) {
  const double coef[] = {0.7, -1.3, 0.45, 0.2, -0.11, 0.06, -0.02, 0.01};
  for (int n = 1; n <= 8; ++n) {
    std::vector<double> c(coef, coef + n);  // degree n - 1
    Nodes nodes(n);
    for (int i = 1; i <= n; ++i) {
      nodes.x[i] = 0.3f * float(i) + 0.05f * float(i % 3);  // distinct, unevenly spaced
      nodes.y[i] = float(Horner(c, nodes.x[i]));
    }
    for (float x : {0.31f, 0.9f, 1.17f, 2.0f, 2.66f, -0.2f}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " x=" << x);
      float y = 0, dy = 0;
      ASSERT_TRUE(polint(nodes.x.data(), nodes.y.data(), n, x, &y, &dy));
      const double truth = Horner(c, x);
      // The allowance grows with n squared for rounding in the longer tables. The points -0.2 and
      // 2.66 lie outside the nodes even at n = 8, so extrapolation is covered too.
      EXPECT_NEAR(y, truth, 2e-5 * (1 + std::fabs(truth)) * n * n);
    }
  }
}

TEST_F(PolintTest, OnePointGivesItsValueAndLeavesDyAlone) {
  float xa[2] = {0, 3.0f}, ya[2] = {0, -4.5f};
  float y = 0, dy = 123.0f;
  EXPECT_TRUE(polint(xa, ya, 1, 17.0f, &y, &dy));
  EXPECT_EQ(y, -4.5f);
  EXPECT_EQ(dy, 123.0f);
}

TEST_F(PolintTest, ErrorEstimateVanishesOnExactDataAndBoundsTheErrorOnSmoothData) {
  // Quadratic data through 4 points: the cubic correction, the last one added, is zero.
  float xa[5] = {0, 1.0f, 1.5f, 2.5f, 3.0f}, ya[5];
  for (int i = 1; i <= 4; ++i) ya[i] = 2.0f - xa[i] + 0.5f * xa[i] * xa[i];
  float y = 0, dy = 1;
  ASSERT_TRUE(polint(xa, ya, 4, 2.2f, &y, &dy));
  EXPECT_NEAR(dy, 0.0f, 1e-5f);
  EXPECT_NEAR(y, 2.0f - 2.2f + 0.5f * 2.2f * 2.2f, 1e-5f);

  // sin on n equally spaced nodes: the actual error stays below |dy| and both fall with n.
  float previous = 1;
  for (int n = 2; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Nodes nodes(n);
    for (int i = 1; i <= n; ++i) {
      nodes.x[i] = 0.2f * float(i);
      nodes.y[i] = std::sin(nodes.x[i]);
    }
    // The midpoint of the nodes plus 0.05 never meets a node, where the error would vanish: n = 4
    // gives 0.55, between 0.4 and 0.6.
    const float x = 0.2f * (1 + n) / 2 + 0.05f;
    ASSERT_TRUE(polint(nodes.x.data(), nodes.y.data(), n, x, &y, &dy));
    const double error = std::fabs(y - std::sin(double(x)));
    EXPECT_LE(error, std::fabs(dy) + 2e-7);
    EXPECT_LT(std::fabs(dy), previous);
    previous = std::fabs(dy);
  }
}

TEST_F(PolintTest, EqualAbscissaeAreReportedToTheCaller) {
  // Adjacent and distant repeats: the program carries on, nothing is shown.
  const std::vector<std::vector<float>> cases = {{1, 1}, {1, 2, 3, 2}, {0.5f, 1, 2, 4, 0.5f}};
  for (const auto& xs : cases) {
    const int n = int(xs.size());
    Nodes nodes(n);
    for (int i = 1; i <= n; ++i) nodes.x[i] = xs[i - 1], nodes.y[i] = float(i);
    float y = -1, dy = -1;
    EXPECT_FALSE(polint(nodes.x.data(), nodes.y.data(), n, 1.7f, &y, &dy));
    // The failure must be noticed before a division by the zero difference can leave an infinity
    // or NaN in y.
    EXPECT_TRUE(std::isfinite(y));
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  float xa[2] = {0, 1}, ya[2] = {0, 2};
  float y = 7, dy = 8;
  // With no points there is nothing to start from, so both outputs keep their earlier values.
  EXPECT_FALSE(polint(xa, ya, 0, 1.0f, &y, &dy));
  EXPECT_EQ(y, 7);
  EXPECT_EQ(dy, 8);
}

TEST_F(PolintTest, ManyPointsOnALine) {
  // More points than the work tables kept on the stack.
  constexpr int n = 40;
  Nodes nodes(n);
  for (int i = 1; i <= n; ++i) nodes.x[i] = float(i), nodes.y[i] = 3.0f * float(i) - 5.0f;
  float y = 0, dy = 0;
  ASSERT_TRUE(polint(nodes.x.data(), nodes.y.data(), n, 20.25f, &y, &dy));
  EXPECT_NEAR(y, 3.0f * 20.25f - 5.0f, 1e-3f);
}

}  // namespace
