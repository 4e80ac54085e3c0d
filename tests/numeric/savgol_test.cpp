#include "numeric/savgol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/cvector.h"
#include "support/testing.h"

namespace {

using SavgolTest = testing_support::VelcaroTest;

// The weight of offset k (-nl .. nr) in savgol's wrap-around order.
float Weight(const std::vector<float>& c, int np, int k) { return c[size_t(((np - k) % np) + 1)]; }

TEST_F(SavgolTest, FivePointQuadraticWeights) {
  std::vector<float> c(6, 99);
  ASSERT_TRUE(savgol(c.data(), 5, 2, 2, 0, 2));
  EXPECT_NEAR(c[1], 17.0 / 35, 1e-6);
  EXPECT_NEAR(c[2], 12.0 / 35, 1e-6);
  EXPECT_NEAR(c[5], 12.0 / 35, 1e-6);
  EXPECT_NEAR(c[3], -3.0 / 35, 1e-6);
  EXPECT_NEAR(c[4], -3.0 / 35, 1e-6);
}

TEST_F(SavgolTest, AgreesWithScipySavgolCoeffsOnAsymmetricWindows) {
  // scipy.signal.savgol_coeffs(7, 3, pos=2, use='dot') and (6, 2, deriv=1, pos=4, use='dot'):
  // weights for offsets -nl .. +nr.
  struct Case {
    int nl, nr, ld, m;
    std::vector<double> weights;
  };
  for (const Case& k :
       {Case{2, 4, 0, 3, {-0.09523809524, 0.380952381, 0.4523809524, 0.2857142857, 0.04761904762,
                          -0.09523809524, 0.02380952381}},
        Case{4, 1, 1, 2, {0.125, -0.1392857143, -0.2428571429, -0.1857142857, 0.03214285714,
                          0.4107142857}}}) {
    int np = k.nl + k.nr + 1;
    std::vector<float> c(size_t(np) + 1);
    ASSERT_TRUE(savgol(c.data(), np, k.nl, k.nr, k.ld, k.m));
    for (int off = -k.nl; off <= k.nr; ++off)
      EXPECT_NEAR(Weight(c, np, off), k.weights[size_t(off + k.nl)], 2e-6) << off;
  }
}

TEST_F(SavgolTest, PolynomialsUpToTheOrderAreReproduced) {
  // Applied to p(k) = sum a_e k^e of degree <= m the weights give p(0) (ld = 0) or p'(0)
  // (ld = 1). The moment system is solved in float: one-sided windows of high order lose a few
  // digits.
  const double coef[] = {0.7, -1.3, 0.45, 0.2, -0.05};
  for (int m = 0; m <= 4; ++m)
    for (int nl : {0, 2, 3, 5})
      for (int nr : {1, 2, 4})
        for (int ld : {0, 1}) {
          if (nl + nr < m || ld > m) continue;
          int np = nl + nr + 1;
          std::vector<float> c(size_t(np) + 1);
          ASSERT_TRUE(savgol(c.data(), np, nl, nr, ld, m));
          for (int degree = 0; degree <= m; ++degree) {
            double sum = 0;
            for (int k = -nl; k <= nr; ++k) {
              double p = 0;
              for (int e = 0; e <= degree; ++e) p += coef[e] * std::pow(double(k), e);
              sum += Weight(c, np, k) * p;
            }
            double expected = ld == 0 ? coef[0] : (degree >= 1 ? coef[1] : 0.0);
            EXPECT_NEAR(sum, expected, 1e-3) << "m " << m << " nl " << nl << " nr " << nr
                                             << " ld " << ld << " degree " << degree;
          }
        }
}

TEST_F(SavgolTest, BadArgumentsAreReportedToTheCaller) {
  struct Case {
    int np, nl, nr, ld, m;
  };
  for (Case k : {Case{4, 2, 2, 0, 2}, Case{3, 1, 0, 0, 2}, Case{5, -1, 2, 0, 1},
                 Case{5, 2, 2, 3, 2}, Case{5, 2, 2, -1, 2}}) {
    std::vector<float> c(8, 99);
    EXPECT_FALSE(savgol(c.data(), k.np, k.nl, k.nr, k.ld, k.m));
    EXPECT_EQ(c, std::vector<float>(8, 99));
  }
  EXPECT_EQ(Messages(), std::vector<std::string>(5, "bad args in savgol"));
}

CVector Make(std::vector<float> v) { return CVector(unsigned(v.size()), v.data(), 1); }
std::vector<float> Values(const CVector& v) { return {v.pData, v.pData + v.GetSize()}; }

TEST_F(SavgolTest, VectorSmoothingShortensTheWindowsAtTheEdges) {
  CVector v = Make({1, 2, 4, 8, 16});
  ASSERT_TRUE(v.SavitzkyGolaySmooth(2, 2, 1));  // moving averages over 3, 4, 5, 4, 3 points
  std::vector<float> expected{7.0f / 3, 15.0f / 4, 31.0f / 5, 30.0f / 4, 28.0f / 3};
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(v.pData[i], expected[i]) << i;

  // A quadratic is kept everywhere by quadratic smoothing (the edge windows still hold three
  // points or more).
  std::vector<float> q(40);
  for (size_t i = 0; i < q.size(); ++i) q[i] = 0.5f * float(i * i) - 3.0f * float(i) + 2.0f;
  CVector s = Make(q);
  ASSERT_TRUE(s.SavitzkyGolaySmooth(3, 3, 2));
  for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(s.pData[i], q[i], 1e-3f * (1 + std::fabs(q[i]))) << i;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SavgolTest, VectorSmoothingThatCannotRunLeavesTheVector) {
  CVector small = Make({1, 2, 3});
  EXPECT_FALSE(small.SavitzkyGolaySmooth(2, 2, 2));
  // Order 2 with one point to the right: the first edge window (no point left of it, one
  // right) cannot carry a parabola.
  CVector v = Make({1, 5, 2, 8, 3, 9, 4});
  EXPECT_FALSE(v.SavitzkyGolaySmooth(2, 1, 2));
  EXPECT_EQ(Values(v), (std::vector<float>{1, 5, 2, 8, 3, 9, 4}));
  EXPECT_FALSE(v.SavitzkyGolaySmooth(0, 0, 1));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"window for smoothing too big!\n2+2+1<3",
                                                  "bad args in savgol"}));
}

TEST_F(SavgolTest, EquidistantSmoothingKeepsAStraightLineOnAnUnevenAbscissa) {
  std::vector<float> xs, ys;
  for (int i = 0; i < 30; ++i) {
    float x = 1.0f + 0.05f * float(i) + 0.01f * float(i % 3);
    xs.push_back(x);
    ys.push_back(2.0f * x - 1.0f);
  }
  CVector x = Make(xs), y = Make(ys);
  ASSERT_TRUE(y.SavitzkyGolaySmoothEquidist(40, &x, 3, 3, 2));
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(y.pData[i], ys[i], 1e-4f) << i;

  CVector shorter = Make({1, 2, 3});
  EXPECT_FALSE(y.SavitzkyGolaySmoothEquidist(40, &shorter, 3, 3, 2));
  CVector flat = Make(std::vector<float>(30, 1.0f));
  std::vector<float> before = Values(y);
  EXPECT_FALSE(y.SavitzkyGolaySmoothEquidist(40, &flat, 3, 3, 2));
  EXPECT_EQ(Values(y), before);
}

}  // namespace
