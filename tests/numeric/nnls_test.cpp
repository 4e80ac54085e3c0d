#include "numeric/nnls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "support/own_threads.h"
#include "support/testing.h"

namespace {

// A normal system A x = b with A = C'C and b = C'd, and both solvers' work arrays.
class NnlsProblem {
 public:
  explicit NnlsProblem(int n) : n(n) {
    A = dmatrix(1, n, 1, n);
    W = dmatrix(1, n, 1, n);
    Af = matrix(1, n, 1, n);
    for (double** v : {&b, &x, &w, &rb, &z, &y, &diag}) *v = dvector(1, n);
    P = ivector(1, n);
  }
  ~NnlsProblem() {
    free_dmatrix(A, 1, n, 1, n);
    free_dmatrix(W, 1, n, 1, n);
    free_matrix(Af, 1, n, 1, n);
    for (double* v : {b, x, w, rb, z, y, diag}) free_dvector(v, 1, n);
    free_ivector(P, 1, n);
  }
  NnlsProblem(const NnlsProblem&) = delete;
  NnlsProblem& operator=(const NnlsProblem&) = delete;

  // C is m x n (row-major), d has m entries.
  void FromDesign(const std::vector<std::vector<double>>& C, const std::vector<double>& d) {
    for (int i = 1; i <= n; ++i) {
      double s = 0;
      for (size_t r = 0; r < C.size(); ++r) s += C[r][size_t(i - 1)] * d[r];
      b[i] = s;
      for (int j = 1; j <= n; ++j) {
        double t = 0;
        for (const auto& row : C) t += row[size_t(i - 1)] * row[size_t(j - 1)];
        A[i][j] = t;
      }
    }
  }
  bool Chol(double* maxpasses = nullptr, double* passes = nullptr) {
    return CholNNLS(n, P, x, w, b, A, rb, W, z, y, diag, maxpasses, passes);
  }
  // The float solver on the same system; the solution comes back in bf.
  bool Float(std::vector<float>* bf) {
    bf->assign(size_t(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
      (*bf)[size_t(i)] = float(b[i]);
      for (int j = 1; j <= n; ++j) Af[i][j] = float(A[i][j]);
    }
    return NNLSSolveNormalSystem(Af, bf->data(), n, true);
  }
  // Karush-Kuhn-Tucker conditions at s with the gradient g = b - A s: s >= 0, g ~ 0 where
  // s > 0, g <= 0 where s = 0 (tolerances relative to the size of b).
  template <class T>
  void ExpectOptimal(const T* s, double tol) const {
    double scale = 0;
    for (int i = 1; i <= n; ++i) scale = std::max(scale, std::fabs(b[i]));
    for (int i = 1; i <= n; ++i) {
      double g = b[i];
      for (int j = 1; j <= n; ++j) g -= A[i][j] * double(s[j]);
      EXPECT_GE(s[i], 0) << i;
      if (s[i] > 0)
        EXPECT_NEAR(g, 0, tol * scale) << i;
      else
        EXPECT_LE(g, tol * scale) << i;
    }
  }

  int n;
  double **A, **W;
  float** Af;
  double *b, *x, *w, *rb, *z, *y, *diag;
  int* P;
};

using NnlsTest = testing_support::VelcaroTest;

// A rank-deficient normal system on which the active set cycles (found by a random search).
constexpr double kCyclingA[6][6] = {
    {0.22207068955974052, -0.074103358370153083, -0.22476376216118715, -0.024093173195502596,
     -0.47790546987382143, -0.51606591742837093},
    {-0.074103358370153083, 0.14212014003585535, -0.27639943887407203, 0.0021044154199161003,
     0.14921490969912768, -0.0084390198523878746},
    {-0.22476376216118715, -0.27639943887407203, 1.279371813034702, 0.04215203183041509,
     0.51440919530613027, 1.0630698738725057},
    {-0.024093173195502596, 0.0021044154199161003, 0.04215203183041509, 0.0029140326369533256,
     0.052368194102490412, 0.065123065290979276},
    {-0.47790546987382143, 0.14921490969912768, 0.51440919530613027, 0.052368194102490412,
     1.0293691613308595, 1.1263818257131755},
    {-0.51606591742837093, -0.0084390198523878746, 1.0630698738725057, 0.065123065290979276,
     1.1263818257131755, 1.4772592788954655}};
constexpr double kCyclingB[6] = {0.32492536427365631, 0.63776182523634883, 0.66327443660410856,
                                 0.35301963985259638, 0.55540418432946104, 0.19365815711797446};

TEST_F(NnlsTest, IdentityClipsNegativeComponents) {
  NnlsProblem p(3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) p.A[i][j] = i == j;
  p.b[1] = 1;
  p.b[2] = -2;
  p.b[3] = 3;
  double maxpasses = 0, passes = 0;
  ASSERT_TRUE(p.Chol(&maxpasses, &passes));
  EXPECT_EQ(std::vector<double>(p.x + 1, p.x + 4), (std::vector<double>{1, 0, 3}));
  EXPECT_EQ(std::vector<int>(p.P + 1, p.P + 4), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(std::vector<double>(p.w + 1, p.w + 4), (std::vector<double>{0, -2, 0}));
  EXPECT_EQ(maxpasses, 9);
  EXPECT_EQ(passes, 3);
  ASSERT_TRUE(p.Chol());  // without pass counts alike
  EXPECT_EQ(std::vector<double>(p.x + 1, p.x + 4), (std::vector<double>{1, 0, 3}));

  std::vector<float> bf;
  ASSERT_TRUE(p.Float(&bf));
  EXPECT_EQ(bf, (std::vector<float>{0, 1, 0, 3}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NnlsTest, NonPositiveRightHandSidesGiveZeroAtOnce) {
  NnlsProblem p(2);
  p.A[1][1] = 2;
  p.A[1][2] = p.A[2][1] = 0.5;
  p.A[2][2] = 1;
  p.b[1] = -1;
  p.b[2] = 1e-11;  // CholNNLS counts gradients up to 1e-10 as not positive
  double passes = 0;
  ASSERT_TRUE(p.Chol(nullptr, &passes));
  EXPECT_EQ(p.x[1], 0);
  EXPECT_EQ(p.x[2], 0);
  EXPECT_EQ(passes, 1);
  p.b[2] = 0;
  std::vector<float> bf;
  ASSERT_TRUE(p.Float(&bf));
  EXPECT_EQ(bf, (std::vector<float>{0, 0, 0}));
}

// Least-squares problems min |C x - d| with x >= 0 (C and d rounded to two decimals) and their
// solutions from scipy.optimize.nnls (SciPy 1.10).
struct Reference {
  std::vector<std::vector<double>> C;
  std::vector<double> d;
  std::vector<double> x;
};

const std::vector<Reference>& References() {
  static const std::vector<Reference> refs = {
      {{{0, 0.3, -0.27, -0.89},
        {-0.45, -0.99, 0.06, 1.34},
        {-0.49, -0.62, 0.49, 0.36},
        {0.11, -0.93, -0.03, 0.7},
        {-1.34, -0.46, -1.9, -1.29},
        {-1.84, -0.24, -1.27, 0.27},
        {0.16, -0.19, -2.52, -0.54},
        {-0.05, 0.11, -1.53, -0.48}},
       {-1.96, -1.62, 2.12, -1.62, -0.07, 1.77, -1.17, -0.22},
       {0, 0.467223344864657, 0.0975230780840343, 0.171015549128451}},
      {{{0.11, 0.06, -1.23, 0.08, 1.36, -1.55},
        {0.86, 0.12, -0.64, 2, 0.76, -1.2},
        {0.07, 0.58, -0.19, 0.68, -0.07, 0.67},
        {1.44, -0.68, 0.2, -0.46, 0.13, -1.19},
        {-0.58, -0.2, 0.9, 1.15, -1.32, -0.79},
        {0.65, -1.99, -0.46, -0.1, 1.26, 0.69},
        {-0.33, -0.37, -0.25, 1.52, -0.43, -0.3},
        {0.35, -0.12, -0.2, -1.11, -0.01, -0.44},
        {1.17, 0.65, -0.02, 0.67, -0.34, 1.05},
        {-0.01, 0.58, -1.29, 0.35, -1.69, -2.04},
        {-0.3, -0.9, 0.16, 2.24, -0.83, -0.62},
        {0.21, 0.49, -0.18, -0.21, 0.7, 0.52}},
       {-2.07, -0.16, 0.07, -2.11, 0.52, -1.72, 1.94, 0.39, 0.18, -1.18, -0.24, -4},
       {0, 0.364679862876821, 1.05598361172532, 0.358567805622735, 0, 0.118265993418712}},
      {{{-1.13, 0.36, -2.13, 0.85, -1.75, 0.76, -0.85, 0.78},
        {0.13, -1.54, 1.25, 1.44, -0.07, -0.27, -0.16, -0.98},
        {1.1, -0.54, -0.05, -0.79, -0.63, -1.28, 1.26, -0.15},
        {0.97, 0.01, -0.69, -0.33, -0.56, 0.01, -0.38, -0.3},
        {-1.38, -0.81, 1.65, -0.67, -1.05, 0.34, 1.41, -1.45},
        {-0.21, -0.63, -1.76, 0.73, -0.02, 0.07, -0.75, 0.45},
        {-0.54, -0.14, -1.11, -1.22, 1.34, -0.51, 0.29, -0.03},
        {-0.44, -0.51, 0.63, -0.3, -0.15, 0.02, 1.18, 0.68},
        {0.38, -0.56, -1.38, 0.95, 0.97, -0.14, 0.54, 0.78},
        {0.83, 0.92, -0.46, 1.51, -1.25, 0.86, 0.49, 0.87},
        {1.88, 1.48, -1.15, -1.69, 0.82, -1.02, -0.01, 0.84},
        {-1.64, -2.11, 0.26, 0.04, -0.25, 0.04, -0.86, -1.51},
        {-0.17, -0.97, -1.64, 0.51, -0.06, 0.41, -0.99, -0.66},
        {-1, -0.89, 0.2, -0.78, 0.36, 0.34, 2.03, -1.39},
        {0.89, -0.09, -0.01, -1.45, -0.46, 0.74, -0.08, 0.08}},
       {-0.58, 2.31, -0.04, -4.4, -1.38, -3.94, -6.5, -1.06, 2.67, 0.09, -2.35, -1.88, 2.26,
        0.32, 0.1},
       {0.791515990684933, 0, 0.874579060108832, 1.4291519195686, 0.544011201598294,
        1.0231186139151, 0.270473945872534, 0}},
  };
  return refs;
}

TEST_F(NnlsTest, AgreesWithScipyNnls) {
  for (const Reference& ref : References()) {
    int n = int(ref.x.size());
    SCOPED_TRACE(n);
    NnlsProblem p(n);
    p.FromDesign(ref.C, ref.d);
    ASSERT_TRUE(p.Chol());
    std::vector<float> bf;
    ASSERT_TRUE(p.Float(&bf));
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(p.x[i], ref.x[size_t(i - 1)], 1e-12) << i;
      EXPECT_EQ(p.P[i], ref.x[size_t(i - 1)] > 0) << i;
      EXPECT_NEAR(bf[size_t(i)], ref.x[size_t(i - 1)], 2e-5) << i;
    }
    p.ExpectOptimal(p.x, 1e-12);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NnlsTest, RandomProblemsMeetTheOptimalityConditions) {
  std::mt19937 rng(3);
  std::normal_distribution<double> g(0, 1);
  for (int trial = 0; trial < 60; ++trial) {
    int n = 1 + trial % 12, m = n + 1 + trial % 7;
    SCOPED_TRACE(trial);
    std::vector<std::vector<double>> C(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(n)));
    std::vector<double> d(static_cast<size_t>(m));
    for (auto& row : C)
      for (double& v : row) v = g(rng);
    for (double& v : d) v = 3 * g(rng);
    NnlsProblem p(n);
    p.FromDesign(C, d);
    ASSERT_TRUE(p.Chol());
    p.ExpectOptimal(p.x, 1e-10);
    std::vector<float> bf;
    ASSERT_TRUE(p.Float(&bf));
    p.ExpectOptimal(bf.data(), 2e-5);
  }
  EXPECT_TRUE(Messages().empty());
}

// Larger problems of overlapping signals (a distribution's kernel: each column a Gaussian
// bump), whose solves take variables out of the free set again and again, so that the factor
// loses rows by rotations at every place, across the tiles of 64 rows its mirror is made in.
TEST_F(NnlsTest, LargerProblemsMeetTheOptimalityConditions) {
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0, 0.01);
  for (const int n : {100, 300}) {
    SCOPED_TRACE(n);
    const int m = 2 * n;
    std::vector<std::vector<double>> C(static_cast<size_t>(m),
                                       std::vector<double>(static_cast<size_t>(n)));
    std::vector<double> d(static_cast<size_t>(m));
    for (int r = 0; r < m; ++r) {
      const double t = double(r) / m;
      for (int i = 0; i < n; ++i) {
        const double u = (t - double(i) / n) / 0.05;
        C[size_t(r)][size_t(i)] = std::exp(-u * u);
      }
      auto bump = [t](double at, double width) {
        const double u = (t - at) / width;
        return std::exp(-u * u);
      };
      d[size_t(r)] = bump(0.35, 0.2) + 0.5 * bump(0.7, 0.15) + noise(rng);
    }
    // A smoothing penalty (second differences), which keeps most variables free.
    for (int i = 1; i + 1 < n; ++i) {
      std::vector<double> row(static_cast<size_t>(n), 0.0);
      row[size_t(i - 1)] = row[size_t(i + 1)] = -0.05;
      row[size_t(i)] = 0.1;
      C.push_back(row);
      d.push_back(0);
    }
    NnlsProblem p(n);
    p.FromDesign(C, d);
    ASSERT_TRUE(p.Chol());
    p.ExpectOptimal(p.x, 1e-9);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NnlsTest, SingularFreeSystemEndsWithTheLastNonNegativeIterate) {
  // A = [[1, -1], [-1, 1]] is semidefinite and b = (1, 1) makes the objective unbounded along
  // (1, 1): the second pass meets a free system that cannot be factored. The unconstrained
  // answer would not be non-negative; the solvers keep x = (1, 0) and say they failed.
  NnlsProblem p(2);
  p.A[1][1] = p.A[2][2] = 1;
  p.A[1][2] = p.A[2][1] = -1;
  p.b[1] = p.b[2] = 1;
  EXPECT_FALSE(p.Chol());
  EXPECT_EQ(p.x[1], 1);
  EXPECT_EQ(p.x[2], 0);
  EXPECT_EQ(p.P[1], 1);
  EXPECT_EQ(p.P[2], 0);
  EXPECT_EQ(p.w[2], 2);  // the gradient of the solution returned
  std::vector<float> bf;
  EXPECT_FALSE(p.Float(&bf));
  EXPECT_EQ(bf, (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"matrix not positive definite in NNLS"});
}

// A weight search or a fit solves again and again: a failure is shown once per command (a grid
// with an f/f0 of 0 would otherwise raise some 400 boxes in one run), and again in the next
// command.
TEST_F(NnlsTest, FailureIsShownOncePerCommand) {
  NnlsProblem p(2);
  p.A[1][1] = p.A[2][2] = 1;
  p.A[1][2] = p.A[2][1] = -1;
  p.b[1] = p.b[2] = 1;
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(p.Chol());
  EXPECT_EQ(Messages().size(), 1u);
  ResetOncePerCommandMessages();
  EXPECT_FALSE(p.Chol());
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(NnlsTest, PassLimitIsReportedWithANonNegativeSolution) {
  // Both solvers stop at their pass limit (36 for n = 6).
  NnlsProblem p(6);
  for (int i = 1; i <= 6; ++i) {
    p.b[i] = kCyclingB[i - 1];
    for (int j = 1; j <= 6; ++j) p.A[i][j] = kCyclingA[i - 1][j - 1];
  }
  double maxpasses = 0, passes = 0;
  EXPECT_FALSE(p.Chol(&maxpasses, &passes));
  EXPECT_EQ(maxpasses, 36);
  EXPECT_EQ(passes, 37);
  for (int i = 1; i <= 6; ++i) EXPECT_GE(p.x[i], 0) << i;
  EXPECT_EQ(Messages(), std::vector<std::string>{"max #iteration exceeded in NNLS"});
  std::vector<float> bf;
  EXPECT_FALSE(p.Float(&bf));
  for (int i = 1; i <= 6; ++i) EXPECT_GE(bf[size_t(i)], 0) << i;
}

// The cycling system beside n - 6 independent variables (an identity block): the active set
// goes round for ever, and the solve ends as it does at its limit of n^2 passes, with every
// pass counted, the message and the unconstrained solution of the identity block (b there).
TEST_F(NnlsTest, CyclingSolveEndsAsAtItsPassLimit) {
  for (const int n : {20, 150}) {
    SCOPED_TRACE(n);
    ResetOncePerCommandMessages();
    const size_t shown = Messages().size();
    NnlsProblem p(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) p.A[i][j] = i == j && i > 6 ? 1.0 : 0.0;
      p.b[i] = i > 6 ? 0.001 * (i % 7 + 1) : kCyclingB[i - 1];
    }
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) p.A[i][j] = kCyclingA[i - 1][j - 1];
    double maxpasses = 0, passes = 0;
    EXPECT_FALSE(p.Chol(&maxpasses, &passes));
    EXPECT_EQ(maxpasses, double(n) * n);
    EXPECT_EQ(passes, double(n) * n + 1);
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), "max #iteration exceeded in NNLS");
    for (int i = 1; i <= n; ++i) EXPECT_GE(p.x[i], 0) << i;
    for (int i = 7; i <= n; ++i) EXPECT_DOUBLE_EQ(p.x[i], p.b[i]) << i;
  }
}

// A solve large enough that its gradients and the factor's mirror are shared out to threads
// gives the serial solve's solution, gradient and passes bit for bit, and meets the optimality
// conditions. A smooth kernel (a Gaussian of width 8 with a second-difference penalty) and a
// target that dips below zero in short stretches: most variables stay free, and those of the
// dips leave the free set again while it holds some 700 (the mirror is then shared out).
TEST_F(NnlsTest, LargeSolveOnThreadsGivesTheSerialBits) {
  constexpr int n = 900;
  auto solve = [](NnlsProblem& p, const RunThreads* run, int count, double* passes) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        const double u = double(i - j) / 8;
        const int d = std::abs(i - j);
        p.A[i][j] = std::exp(-u * u) + 0.01 * (d == 0 ? 6 : d == 1 ? -4 : d == 2 ? 1 : 0);
      }
      p.A[i][i] += 1e-6;
    }
    std::vector<double> target(size_t(n) + 1);
    for (int j = 1; j <= n; ++j)
      target[size_t(j)] = j % 96 >= 40 && j % 96 < 44 ? -2.0 : 1 + 0.5 * std::sin(j / 40.0);
    for (int i = 1; i <= n; ++i) {
      double s = 0;
      for (int j = 1; j <= n; ++j) s += p.A[i][j] * target[size_t(j)];
      p.b[i] = s;
    }
    return CholNNLSUnconstrainedFallBack(n, p.P, p.x, p.w, p.b, p.A, p.rb, p.W, p.z, p.y, p.diag,
                                         1e-10, passes, run, count);
  };
  NnlsProblem serial(n), threaded(n);
  double serialPasses = 0, threadedPasses = 0;
  ASSERT_TRUE(solve(serial, nullptr, 1, &serialPasses));
  ASSERT_TRUE(solve(threaded, &testing_support::kOwnThreads, 3, &threadedPasses));
  EXPECT_EQ(serialPasses, threadedPasses);
  int free = 0;
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(std::memcmp(&serial.x[i], &threaded.x[i], sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&serial.w[i], &threaded.w[i], sizeof(double)), 0) << i;
    free += serial.x[i] > 0;
  }
  EXPECT_GT(free, 512);  // the size from which the loops are shared out
  EXPECT_LT(free, n);
  serial.ExpectOptimal(serial.x, 1e-9);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
