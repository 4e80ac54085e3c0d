// The Crank-Nicolson step with concentration-dependent coefficients and its tridiagonal solve:
// checked by the residual of the system itself, in long double, on sizes that take every branch
// of the two-ended elimination (odd and even, the smallest, a full grid), on minors that leave
// the double range, and on matrices with a zero pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "lamm/local_step.h"
#include "lamm/local_transport.h"

namespace {
using lamm_solve::LocalStepWork;

struct System {
  explicit System(int n) : n(n), a(n + 2), b(n + 2), c(n + 2), y(n + 2), gam(n + 2), gp(n + 2) {}
  LocalStepWork Work() { return {a.data(), b.data(), c.data(), y.data(), gam.data(), gp.data()}; }
  // Largest |row k of A u - y| relative to the row's magnitude.
  double Residual(const std::vector<double>& u) const {
    double worst = 0;
    for (int k = 1; k <= n; ++k) {
      long double r = (long double)b[k] * u[k] - y[k];
      long double scale = std::fabs((long double)b[k] * u[k]) + std::fabs(y[k]);
      if (k > 1) r += (long double)a[k] * u[k - 1], scale += std::fabs(a[k] * u[k - 1]);
      if (k < n) r += (long double)c[k] * u[k + 1], scale += std::fabs(c[k] * u[k + 1]);
      worst = std::fmax(worst, double(std::fabs(r) / scale));
    }
    return worst;
  }
  int n;
  std::vector<double> a, b, c, y, gam, gp;
};

// Random diagonally dominant rows, every entry times `scale`: 1 keeps the minors in range,
// 1e40 and 1e-40 drive them out of it within a few rows.
System Dominant(int n, double scale, unsigned seed) {
  System s(n);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(0.1, 1);
  for (int k = 1; k <= n; ++k) {
    s.a[k] = -d(gen) * scale;
    s.c[k] = -d(gen) * scale;
    s.b[k] = (2.2 + d(gen)) * scale;
    s.y[k] = d(gen) - 0.3;
  }
  return s;
}

TEST(SolveFormedRows, SolvesEverySizeAndScale) {
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001})
    for (double scale : {1.0, 1e40, 1e-40}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " scale " << scale);
      System s = Dominant(n, scale, unsigned(n));
      std::vector<double> u(n + 2, -7);
      ASSERT_EQ(lamm_solve::SolveFormedRows(n, s.Work(), u.data()), 0);
      EXPECT_LT(s.Residual(u), 1e-15);
      EXPECT_EQ(u[0], -7);  // nothing written outside 1..n
      EXPECT_EQ(u[n + 1], -7);
    }
}

TEST(SolveFormedRows, ZeroPivotsAreReported) {
  // The first pivot: 1.
  System first = Dominant(6, 1, 1);
  first.b[1] = 0;
  std::vector<double> u(16);
  EXPECT_EQ(lamm_solve::SolveFormedRows(6, first.Work(), u.data()), 1);
  // Singular matrices (a later pivot): rows (-1, 2, -1) with the end rows (1, -1) and (-1, 1),
  // whose pivots are exact.
  for (int n : {2, 3, 8, 9}) {
    SCOPED_TRACE(n);
    System s(n);
    for (int k = 1; k <= n; ++k) {
      s.a[k] = s.c[k] = -1;
      s.b[k] = (k == 1 || k == n) ? 1 : 2;
      s.y[k] = 1;
    }
    EXPECT_EQ(lamm_solve::SolveFormedRows(n, s.Work(), u.data()), 2);
  }
}

// The whole step: u solves (B - h Phi) u = (B + h Phi) x with Phi assembled on its own from the
// element integrals (AssembleLocalTransport) and the bottom terms added to row n.
TEST(LocalCrankNicolsonStep, SolvesTheStepOfTheAssembledTransport) {
  for (int n : {2, 3, 4, 5, 9, 1000}) {
    SCOPED_TRACE(n);
    std::mt19937 gen(unsigned(n) + 11);
    std::uniform_real_distribution<double> d(0, 1);
    auto band = [&](double lo, double hi) {
      std::vector<double> v(n + 2);
      for (double& e : v) e = lo + (hi - lo) * d(gen);
      return v;
    };
    const auto Bs = band(1e-3, 2e-3), Bd = band(8e-3, 9e-3), Bu = band(1e-3, 2e-3);
    std::vector<std::vector<double>> i1, i2;
    for (int i = 0; i < 7; ++i) {
      i1.push_back(band(-1e-6, 1e-6));
      i2.push_back(band(-1e-4, 1e-4));
    }
    const LocalElementBands a1{i1[0].data(), i1[1].data(), i1[2].data(), i1[3].data(),
                               i1[4].data(), i1[5].data(), i1[6].data()};
    const LocalElementBands a2{i2[0].data(), i2[1].data(), i2[2].data(), i2[3].data(),
                               i2[4].data(), i2[5].data(), i2[6].data()};
    const auto s = band(3, 6), D = band(5e-7, 7e-7), x = band(0, 1);
    const lamm_solve::BottomTerms bottom{2e-5, -3e-5};
    const double h = 4;
    System w(n);
    std::vector<double> u(n + 2);
    ASSERT_EQ(lamm_solve::LocalCrankNicolsonStep(n, h, {Bs.data(), Bd.data(), Bu.data()},
                                                 s.data(), D.data(), a1, a2, bottom, x.data(),
                                                 u.data(), w.Work()),
              0);
    std::vector<double> ps(n + 2), pd(n + 2), pu(n + 2);
    AssembleLocalTransport(n, s.data(), D.data(), a1, a2, ps.data(), pd.data(), pu.data());
    ps[n] += bottom.sub;
    pd[n] += bottom.diag;
    for (int k = 1; k <= n; ++k) {
      long double lhs = ((long double)Bd[k] - h * pd[k]) * u[k];
      long double rhs = ((long double)Bd[k] + h * pd[k]) * x[k];
      long double scale = std::fabs(lhs) + std::fabs(rhs);
      if (k > 1) {
        lhs += ((long double)Bs[k] - h * ps[k]) * u[k - 1];
        rhs += ((long double)Bs[k] + h * ps[k]) * x[k - 1];
        scale += std::fabs(Bs[k] * u[k - 1]) + std::fabs(Bs[k] * x[k - 1]);
      }
      if (k < n) {
        lhs += ((long double)Bu[k] - h * pu[k]) * u[k + 1];
        rhs += ((long double)Bu[k] + h * pu[k]) * x[k + 1];
        scale += std::fabs(Bu[k] * u[k + 1]) + std::fabs(Bu[k] * x[k + 1]);
      }
      EXPECT_LT(double(std::fabs(lhs - rhs) / scale), 1e-14) << "row " << k;
    }
  }
}

}  // namespace
