#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/lu.h"
#include "numeric/normal_system.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using LinearSolversTest = testing_support::VelcaroTest;

// A 1-based square matrix owned by the test.
template <class T>
struct Square {
  explicit Square(int n) : n(n), rows(size_t(n) + 1), data(size_t(n) * size_t(n) + 1) { Link(); }
  Square(const Square& o) : n(o.n), rows(o.rows.size()), data(o.data) { Link(); }
  Square& operator=(const Square& o) {
    n = o.n;
    data = o.data;
    rows.resize(o.rows.size());
    Link();
    return *this;
  }
  void Link() {
    for (int i = 1; i <= n; ++i) rows[size_t(i)] = data.data() + size_t(i - 1) * size_t(n);
  }
  Square(std::initializer_list<std::initializer_list<double>> values) : Square(int(values.size())) {
    int i = 1;
    for (const auto& row : values) {
      int j = 1;
      for (double v : row) (*this)[i][j++] = T(v);
      ++i;
    }
  }
  T* operator[](int i) { return rows[size_t(i)]; }
  T** get() { return rows.data(); }
  // A times x (1-based).
  std::vector<T> Times(const std::vector<T>& x) {
    std::vector<T> b(size_t(n) + 1, T(0));
    for (int i = 1; i <= n; ++i) {
      double s = 0;
      for (int j = 1; j <= n; ++j) s += double((*this)[i][j]) * double(x[size_t(j)]);
      b[size_t(i)] = T(s);
    }
    return b;
  }
  int n;
  // Row pointers address elements j = 1..n at rows[i][j] = data[(i-1) n + j].
  std::vector<T*> rows;
  std::vector<T> data;
};

// A diagonally dominant random matrix (well conditioned, not symmetric) and a chosen solution.
template <class T>
void RandomSystem(std::mt19937& rng, int n, Square<T>* a, std::vector<T>* x) {
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) (*a)[i][j] = T(u(rng) + (i == j ? n + 1 : 0));
  x->assign(size_t(n) + 1, T(0));
  for (int i = 1; i <= n; ++i) (*x)[size_t(i)] = T(u(rng) * 10);
}

template <class T>
void ExpectRecovered(const std::vector<T>& got, const std::vector<T>& x, int n, double tol) {
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(double(got[size_t(i)]), double(x[size_t(i)]), tol) << i;
}

template <class T>
void CheckLUSolvesChosenSystems(double tol) {
  std::mt19937 rng(11);
  for (int n : {1, 2, 3, 5, 8, 13}) {
    SCOPED_TRACE(n);
    Square<T> a(n);
    std::vector<T> x;
    RandomSystem(rng, n, &a, &x);
    std::vector<T> b = a.Times(x);
    const std::vector<T> original = a.data;

    std::vector<T> solved = b;
    ASSERT_TRUE(SimpleSolveLinearSystem(a.get(), solved.data(), n, true));
    ExpectRecovered(solved, x, n, tol);
    EXPECT_EQ(a.data, original);  // with copy: a kept

    solved = b;
    ASSERT_TRUE(SimpleSolveLinearSystem(a.get(), solved.data(), n, false));
    ExpectRecovered(solved, x, n, tol);
    if (n > 1) {
      EXPECT_NE(a.data, original);  // without: a holds its factors
    }

    Square<T> f(n);
    f.data = original;
    std::vector<int> indx(size_t(n) + 1);
    T d = 0;
    ASSERT_TRUE(ludcmp(f.get(), n, indx.data(), &d));
    EXPECT_TRUE(d == 1 || d == -1);
    solved = b;
    lubksb(f.get(), n, indx.data(), solved.data());
    ExpectRecovered(solved, x, n, tol);
  }
}

TEST_F(LinearSolversTest, LUSolvesSystemsWithAChosenSolution) {
  CheckLUSolvesChosenSystems<double>(1e-12);
  CheckLUSolvesChosenSystems<float>(2e-5);
}

TEST_F(LinearSolversTest, LUPivotsOnTheLastOfEquallyGoodRows) {
  Square<double> a{{2, 1}, {2, 1.5}};  // equal scaled first-column candidates
  int indx[3];
  double d;
  ASSERT_TRUE(ludcmp(a.get(), 2, indx, &d));
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(d, -1);
}

TEST_F(LinearSolversTest, SingularMatricesAreReportedNotFatal) {
  Square<double> a{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}};
  Square<float> af{{1, 2}, {0, 0}};
  std::vector<double> b{0, 1, 2, 3};
  std::vector<float> bf{0, 1, 2};
  int indx[4];
  double d;
  EXPECT_FALSE(ludcmp(a.get(), 3, indx, &d));
  EXPECT_FALSE(SimpleSolveLinearSystem(a.get(), b.data(), 3, true));
  EXPECT_FALSE(SimpleSolveLinearSystem(af.get(), bf.data(), 2, false));
  EXPECT_EQ(b, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(bf, (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(Messages(), std::vector<std::string>(3, "Singular matrix in routine ludcmp"));

  // The normal-system solver falls back to LU, which fails too: x = 0 and *solved false.
  std::vector<double> x(4, 7.0), p(4);
  bool solved = true;
  EXPECT_FALSE(CholeskySolveNormalSystem(a.get(), b.data(), 3, x.data(), p.data(), true, &solved));
  EXPECT_FALSE(solved);
  EXPECT_EQ(x, (std::vector<double>{7, 0, 0, 0}));
}

template <class T>
void CheckCholesky(double tol) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {1, 2, 4, 7, 12}) {
    SCOPED_TRACE(n);
    // A = M M' + I is symmetric positive definite.
    Square<double> m(n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m[i][j] = u(rng);
    Square<T> a(n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = i == j ? 1 : 0;
        for (int k = 1; k <= n; ++k) s += m[i][k] * m[j][k];
        a[i][j] = T(s);
      }
    std::vector<T> x(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) x[size_t(i)] = T(u(rng) * 5);
    std::vector<T> b = a.Times(x), p(size_t(n) + 1), got(size_t(n) + 1);
    Square<T> f = a;
    ASSERT_TRUE(choldc(f.get(), n, p.data()));
    cholsl(f.get(), n, p.data(), b.data(), got.data());
    ExpectRecovered(got, x, n, tol);
    // L L' = A.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) {
        double s = 0;
        for (int k = 1; k <= j; ++k) {
          double lik = k == i ? p[size_t(i)] : f[i][k], ljk = k == j ? p[size_t(j)] : f[j][k];
          s += lik * ljk;
        }
        EXPECT_NEAR(s, double(a[i][j]), tol * n) << i << "," << j;
      }
  }
}

TEST_F(LinearSolversTest, CholeskyFactorsPositiveDefiniteMatrices) {
  CheckCholesky<double>(1e-12);
  CheckCholesky<float>(2e-4);
  for (auto bad : {Square<double>{{1, 2}, {2, 1}}, Square<double>{{0, 0}, {0, 1}},
                   Square<double>{{-1, 0}, {0, 1}}, Square<double>{{std::nan(""), 0}, {0, 1}}}) {
    Square<double> a = bad;
    double p[3];
    EXPECT_FALSE(choldc(a.get(), 2, p));
  }
  EXPECT_TRUE(Messages().empty());  // choldc never reports
}

// Larger double matrices (factored a column of L at a time in vectors): L L' = A, and the same
// bits as the row-by-row loop of the routine's textbook, written out here; a matrix that is
// not positive definite is refused there too.
TEST_F(LinearSolversTest, LargerDoubleFactorsRebuildTheMatrixWithTheTextbookBits) {
  std::mt19937 rng(24);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {23, 24, 25, 41, 100}) {
    SCOPED_TRACE(n);
    Square<double> m(n), a(n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m[i][j] = u(rng);
    double largest = 0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = i == j ? 0.1 : 0;
        for (int k = 1; k <= n; ++k) s += m[i][k] * m[j][k];
        a[i][j] = s;
        largest = std::max(largest, std::fabs(s));
      }
    Square<double> want = a, got = a;
    std::vector<double> pw(size_t(n) + 1), pg(size_t(n) + 1);
    for (int i = 1; i <= n; ++i)
      for (int j = i; j <= n; ++j) {
        double sum = want[i][j];
        for (int k = i - 1; k >= 1; --k) sum -= want[i][k] * want[j][k];
        if (i == j)
          pw[size_t(i)] = std::sqrt(sum);
        else
          want[j][i] = sum / pw[size_t(i)];
      }
    ASSERT_TRUE(choldc(got.get(), n, pg.data()));
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(pg[size_t(i)], pw[size_t(i)]) << "diagonal " << i;
      for (int j = 1; j < i; ++j) EXPECT_EQ(got[i][j], want[i][j]) << i << "," << j;
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) {
        double s = 0;
        for (int k = 1; k <= j; ++k)
          s += (k == i ? pg[size_t(i)] : got[i][k]) * (k == j ? pg[size_t(j)] : got[j][k]);
        EXPECT_NEAR(s, a[i][j], 1e-13 * n * largest) << i << "," << j;
      }
    Square<double> bad = a;
    bad[n / 2][n / 2] = -1;
    EXPECT_FALSE(choldc(bad.get(), n, pg.data()));
  }
}

// A factorisation made from the one of a matrix with the same leading rows and columns (an
// active set whose first free variables stay): the bits of a factorisation from scratch.
TEST_F(LinearSolversTest, FactorFromAnEarlierOneWithTheSameLeadingBlock) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 40;
  // A = M M' + 0.1 I over rows of M of n + 5 entries each.
  auto gram = [](const std::vector<std::vector<double>>& M) {
    const int size = int(M.size());
    Square<double> a(size);
    for (int i = 1; i <= size; ++i)
      for (int j = 1; j <= size; ++j) {
        double s = i == j ? 0.1 : 0;
        for (size_t k = 0; k < M[0].size(); ++k) s += M[size_t(i - 1)][k] * M[size_t(j - 1)][k];
        a[i][j] = s;
      }
    return a;
  };
  auto rows = [&](int count) {
    std::vector<std::vector<double>> M(size_t(count), std::vector<double>(size_t(n) + 5));
    for (auto& r : M)
      for (double& v : r) v = u(rng);
    return M;
  };
  const std::vector<std::vector<double>> M1 = rows(n);
  Square<double> first = gram(M1);
  for (const int from : {1, 2, 17, 40, 41}) {
    SCOPED_TRACE(from);
    // The second matrix: rows of M whose first from - 1 are those of the first's.
    std::vector<std::vector<double>> M2 = rows(n + 5);
    for (int i = 1; i < from; ++i) M2[size_t(i - 1)] = M1[size_t(i - 1)];
    Square<double> second = gram(M2);
    Square<double> fresh = second, kept = first;
    std::vector<double> pf(size_t(n) + 6), pk(size_t(n) + 6);
    ASSERT_TRUE(choldc(fresh.get(), n + 5, pf.data()));
    ASSERT_TRUE(choldc(kept.get(), n, pk.data()));
    // Only the part from `from` on is given anew, as the solver packs it.
    Square<double> work(n + 5);
    for (int i = 1; i <= n + 5; ++i)
      for (int j = 1; j <= n + 5; ++j)
        work[i][j] = i < from && j < from ? kept[i][j] : second[i][j];
    ASSERT_TRUE(choldcFrom(work.get(), n + 5, pk.data(), from));
    for (int i = 1; i <= n + 5; ++i) {
      EXPECT_EQ(pk[size_t(i)], pf[size_t(i)]) << "diagonal " << i;
      for (int j = 1; j < i; ++j) EXPECT_EQ(work[i][j], fresh[i][j]) << i << "," << j;
    }
  }
}

TEST_F(LinearSolversTest, NormalSystemsUseCholeskyOrFallBackToLU) {
  // Positive definite: Cholesky; a and b unchanged.
  Square<double> spd{{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
  std::vector<double> x{0, 1, -2, 3}, b = spd.Times(x), got(4), p(4);
  std::vector<double> spdBefore = spd.data, bBefore = b;
  bool solved = false;
  EXPECT_TRUE(CholeskySolveNormalSystem(spd.get(), b.data(), 3, got.data(), p.data(), true, &solved));
  EXPECT_TRUE(solved);
  ExpectRecovered(got, x, 3, 1e-13);
  EXPECT_EQ(spd.data, spdBefore);
  EXPECT_EQ(b, bBefore);

  // Indefinite but regular: false and the LU solution.
  Square<double> ind{{1, 2}, {2, 1}};
  std::vector<double> xi{0, 3, -1}, bi = ind.Times(xi), gi(3);
  EXPECT_FALSE(CholeskySolveNormalSystem(ind.get(), bi.data(), 2, gi.data(), p.data(), true, &solved));
  EXPECT_TRUE(solved);
  ExpectRecovered(gi, xi, 2, 1e-13);

  // Float: the solution replaces b.
  Square<float> f{{1, 2}, {2, 1}};
  std::vector<float> bf{0, 1, 5};  // x = (3, -1)
  EXPECT_FALSE(CholeskySolveNormalSystem(f.get(), bf.data(), 2, true));
  EXPECT_NEAR(bf[1], 3, 1e-6);
  EXPECT_NEAR(bf[2], -1, 1e-6);
  Square<float> g{{2, 0}, {0, 4}};
  std::vector<float> bg{0, 2, 2};
  EXPECT_TRUE(CholeskySolveNormalSystem(g.get(), bg.data(), 2, true));
  EXPECT_EQ(bg, (std::vector<float>{0, 1, 0.5f}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LinearSolversTest, SafeSolverLeavesZeroRowsOut) {
  // Row and column 2 are zero: the rest is solved, x2 = 0; true whichever method solved it.
  Square<double> a{{4, 0, 1}, {0, 0, 0}, {1, 0, 3}};
  std::vector<double> x{0, 1, 99, 2}, b{0, 6, 5, 7}, got(4, 9), p(4);
  EXPECT_TRUE(SafeCholeskySolveNormalSystem(a.get(), b.data(), 3, got.data(), p.data(), true));
  EXPECT_NEAR(got[1], 1, 1e-14);
  EXPECT_EQ(got[2], 0);
  EXPECT_NEAR(got[3], 2, 1e-14);

  Square<double> ind{{1, 0, 2}, {0, 0, 0}, {2, 0, 1}};  // indefinite rest
  std::vector<double> bi{0, 3 - 2, 5, 6 - 1}, gi(4);  // rows 1 and 3 give x = (3, 0, -1)
  EXPECT_TRUE(SafeCholeskySolveNormalSystem(ind.get(), bi.data(), 3, gi.data(), p.data(), true));
  EXPECT_NEAR(gi[1], 3, 1e-14);
  EXPECT_EQ(gi[2], 0);
  EXPECT_NEAR(gi[3], -1, 1e-14);

  Square<double> zero(2);
  std::vector<double> bz{0, 1, 1}, gz{0, 5, 5};
  EXPECT_TRUE(SafeCholeskySolveNormalSystem(zero.get(), bz.data(), 2, gz.data(), p.data(), true));
  EXPECT_EQ(gz, (std::vector<double>{0, 0, 0}));

  // No zero rows: as the plain solver, false for the LU fallback.
  Square<double> full{{1, 2}, {2, 1}};
  std::vector<double> bf{0, 5, 4}, gf(3);
  EXPECT_FALSE(SafeCholeskySolveNormalSystem(full.get(), bf.data(), 2, gf.data(), p.data(), true));
  EXPECT_NEAR(gf[1], 1, 1e-14);
  EXPECT_NEAR(gf[2], 2, 1e-14);
}

}  // namespace
