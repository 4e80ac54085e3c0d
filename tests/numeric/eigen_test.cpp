/*
 * Checks the Jacobi eigenvalue routines and the matching sorts in float and double. Overloads that
 * differ only in element type hide the separate function names, so one typed test body serves both
 * precisions. A test fills a symmetric matrix, Jacobi writes eigenvalues to d, eigenvectors to the
 * columns of v and the rotation count to nrot, and Sort then reorders d and the columns together.
 * Matrices and eigenvalue arrays are indexed from 1, which is why the arrays have one spare
 * element at the front.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "numeric/eigen.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using EigenTest = testing_support::VelcaroTest;

// A 1-based n x n matrix of either precision.
template <class Real>
struct Mat {
  int n;
  Real** m;
  explicit Mat(int size) : n(size), m(nullptr) {}
  ~Mat();
};
// The destructor is specialized because each precision has its own release function; the bounds
// must match those used for allocation in NewMat.
template <>
Mat<float>::~Mat() { free_matrix(m, 1, n, 1, n); }
template <>
Mat<double>::~Mat() { free_dmatrix(m, 1, n, 1, n); }

// The unnamed second argument only selects the overload by its type. The caller owns the returned
// object, and the tests hand it straight to a unique_ptr.
Mat<float>* NewMat(int n, float) { auto* a = new Mat<float>(n); a->m = matrix(1, n, 1, n); return a; }
Mat<double>* NewMat(int n, double) { auto* a = new Mat<double>(n); a->m = dmatrix(1, n, 1, n); return a; }

bool Jacobi(float** a, int n, float* d, float** v, int* nrot) { return jacobi(a, n, d, v, nrot); }
bool Jacobi(double** a, int n, double* d, double** v, int* nrot) { return djacobi(a, n, d, v, nrot); }
void Sort(float* d, float** v, int n) { eigsrt(d, v, n); }
void Sort(double* d, double** v, int n) { deigsrt(d, v, n); }

template <class Real>
class JacobiBoth : public EigenTest {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(JacobiBoth, Precisions);

// Random symmetric matrices of several sizes: A v_j = d_j v_j, V^T V = I, the trace is kept,
// the diagonal and lower triangle survive, and the sort leaves descending eigenvalues with their
// vectors.
TYPED_TEST(JacobiBoth, DecomposesRandomSymmetricMatrices) {
  using Real = TypeParam;
  // The bound follows the precision and is scaled by the size where it is used: for n = 24 the
  // float residual may reach 2e-5 * 24 * 3 = 0.00144.
  const double tol = sizeof(Real) == 4 ? 2e-5 : 1e-12;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {1, 2, 3, 5, 8, 17, 24}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<double>> orig(n + 1, std::vector<double>(n + 1));
    // Each draw is rounded to Real before it is stored as double, so the copy equals the matrix
    // exactly and the later check of the lower triangle can demand equality.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) orig[i][j] = orig[j][i] = double(Real(u(rng) * (i == j ? 3 : 1)));
    std::unique_ptr<Mat<Real>> a(NewMat(n, Real())), v(NewMat(n, Real()));
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a->m[i][j] = Real(orig[i][j]);
    std::vector<Real> d(n + 1);
    int nrot = -1;
    ASSERT_TRUE(Jacobi(a->m, n, d.data(), v->m, &nrot));
    EXPECT_GE(nrot, 0);
    // Elements above the diagonal are left out because the routine overwrites them while rotating.
    // The products below therefore use the saved copy, not this matrix.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) EXPECT_EQ(double(a->m[i][j]), orig[i][j]);
    // The first pass checks the raw result and the second the sorted one. If the sort moved an
    // eigenvalue without its column, the product check would fail in the second pass.
    for (int pass = 0; pass < 2; ++pass) {
      double trace = 0, sum = 0;
      for (int j = 1; j <= n; ++j) trace += orig[j][j], sum += d[j];
      EXPECT_NEAR(sum, trace, tol * n * 3);
      for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
          double av = 0;
          for (int k = 1; k <= n; ++k) av += orig[i][k] * v->m[k][j];
          EXPECT_NEAR(av, double(d[j]) * v->m[i][j], tol * n * 3);
        }
        for (int k = 1; k <= n; ++k) {
          double dot = 0;
          for (int i = 1; i <= n; ++i) dot += double(v->m[i][j]) * v->m[i][k];
          EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, tol * n);
        }
      }
      Sort(d.data(), v->m, n);
      for (int j = 2; j <= n; ++j) EXPECT_GE(d[j - 1], d[j]);
    }
  }
}

TYPED_TEST(JacobiBoth, TwoByTwoAndDiagonalMatrices) {
  using Real = TypeParam;
  std::unique_ptr<Mat<Real>> a(NewMat(2, Real())), v(NewMat(2, Real()));
  a->m[1][1] = 2, a->m[1][2] = 1, a->m[2][1] = 1, a->m[2][2] = 2;
  Real d[3];
  int nrot = 0;
  ASSERT_TRUE(Jacobi(a->m, 2, d, v->m, &nrot));
  // One rotation clears the only off-diagonal pair, leaving the eigenvalues 2 - 1 and 2 + 1.
  EXPECT_EQ(nrot, 1);
  EXPECT_NEAR(d[1], 1.0, 1e-6);  // the order the rotation leaves them in
  EXPECT_NEAR(d[2], 3.0, 1e-6);
  // The sign of an eigenvector is arbitrary, so only the magnitude is compared.
  EXPECT_NEAR(std::fabs(v->m[1][2]), std::sqrt(0.5), 1e-6);
  Sort(d, v->m, 2);
  EXPECT_NEAR(d[1], 3.0, 1e-6);
  EXPECT_NEAR(v->m[1][1], v->m[2][1], 1e-6);  // (1, 1) / sqrt 2 belongs to 3

  std::unique_ptr<Mat<Real>> b(NewMat(3, Real())), w(NewMat(3, Real()));
  const Real diag[3] = {4, -1, 2.5};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) b->m[i][j] = i == j ? diag[i - 1] : 0;
  Real e[4];
  // A nonzero start shows that the routine resets the count itself. With no rotation needed,
  // values and vectors are exact and stay in input order.
  nrot = 7;
  ASSERT_TRUE(Jacobi(b->m, 3, e, w->m, &nrot));
  EXPECT_EQ(nrot, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(e[i], diag[i - 1]);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(w->m[i][j], i == j ? 1 : 0);
  }
}

TYPED_TEST(JacobiBoth, NonFiniteDataIsReportedWithoutEndingTheProgram) {
  using Real = TypeParam;
  std::unique_ptr<Mat<Real>> a(NewMat(3, Real())), v(NewMat(3, Real()));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) a->m[i][j] = Real(1.0 / (i + j));
  // Set on both sides to keep the matrix symmetric. The off-diagonal sum becomes NaN and never
  // compares equal to zero, so the sweeps run to their limit.
  a->m[1][3] = a->m[3][1] = std::numeric_limits<Real>::quiet_NaN();
  Real d[4];
  int nrot = 0;
  EXPECT_FALSE(Jacobi(a->m, 3, d, v->m, &nrot));
  const char* expected = sizeof(Real) == 4 ? "Too many iterations in routine jacobi"
                                           : "Too many iterations in routine djacobi";
  // The base class depends on the template parameter, so its members need this->. The size is
  // asserted first because the following lines index the log.
  ASSERT_EQ(this->ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(this->ui().LogOf("messagebox")[0].text, expected);
  EXPECT_EQ(this->ui().LogOf("messagebox")[0].caption, "Error");
}

TEST_F(EigenTest, SortTakesTheLastOfEqualLargestValues) {
  float d[5] = {0, 1, 5, 5, 2};
  float** v = matrix(1, 4, 1, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) v[i][j] = float(10 * i + j);  // column j tagged by j
  // Exchanging positions 1 and 3 gives 5, 5, 1, 2; position 2 stays, and exchanging 3 and 4 gives
  // 5, 5, 2, 1.
  eigsrt(d, v, 4);
  EXPECT_EQ(d[1], 5);
  EXPECT_EQ(d[2], 5);
  EXPECT_EQ(d[3], 2);
  EXPECT_EQ(d[4], 1);
  // Column 3 (the later 5) came first; then column 2 (the earlier 5: i = 2 finds it last), 4, 1.
  const int from[5] = {0, 3, 2, 4, 1};
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(v[i][j], float(10 * i + from[j]));
  free_matrix(v, 1, 4, 1, 4);
}

}  // namespace
