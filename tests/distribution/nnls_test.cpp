// The global non-negative solver against scipy.optimize.nnls (references made offline by
// tests/fixtures/distribution/make_nnls_cases.py), its optimality conditions and its edge cases.
#include "distribution/nnls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/decimal_text.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

struct NnlsCase {
  std::string name;
  int n = 0;
  std::vector<std::vector<double>> A;  // 0-based rows
  std::vector<double> b, x;
  double ssq = 0;
};

// The loop ends at the first text that does not scan as a number, so anything after it is dropped
// without an error and an empty text gives an empty vector.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> v;
  const char* p = text.data();
  const char* end = p + text.size();
  double d = 0;
  while (ScanDecimal(p, end, &d)) v.push_back(d);
  return v;
}

// Each keyed line fills the case opened last, so a "case" line has to precede its data; other keys
// are skipped. A file that cannot be opened gives an empty list, which the count check in the test
// catches.
std::vector<NnlsCase> ReadCases() {
  std::ifstream in(testing_support::FixturePath("distribution/nnls_cases.txt"));
  std::vector<NnlsCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    // The key's length is counted from the start of the line, so a key must not be indented. "b 1
    // 2" leaves " 1 2".
    const std::string rest = line.substr(std::min(line.size(), key.size()));
    if (key == "case") {
      cases.emplace_back();
      words >> cases.back().name >> cases.back().n;
    } else if (key == "A") {
      // One row per line: the order of the "A" lines is the row order.
      cases.back().A.push_back(Numbers(rest));
    } else if (key == "b") {
      cases.back().b = Numbers(rest);
    } else if (key == "x") {
      cases.back().x = Numbers(rest);
    } else if (key == "ssq") {
      cases.back().ssq = Numbers(rest).at(0);
    }
  }
  return cases;
}

// A system and the solver's work arrays, 1-based.
class Problem {
 public:
  explicit Problem(int n) : n(n) {
    A = dmatrix(1, n, 1, n);
    T = dmatrix(1, n, 1, n);
    // The list holds the addresses of the members, so that each allocation is stored in the object
    // and not in a copy of the pointer.
    for (double** v : {&b, &x, &g, &tb, &diag, &sol, &z}) *v = dvector(1, n);
    P = ivector(1, n);
  }
  // Frees with the bounds used to allocate, so n must not change during the object's life.
  ~Problem() {
    free_dmatrix(A, 1, n, 1, n);
    free_dmatrix(T, 1, n, 1, n);
    for (double* v : {b, x, g, tb, diag, sol, z}) free_dvector(v, 1, n);
    free_ivector(P, 1, n);
  }
  // A copy would share the raw arrays and free them a second time.
  Problem(const Problem&) = delete;
  Problem& operator=(const Problem&) = delete;

  bool Solve(double* passes = nullptr) {
    return GlobalCholNNLS(n, A, b, x, P, g, T, tb, diag, sol, z, passes);
  }
  // x'Ax - 2b'x at v (1-based).
  double Objective(const double* v) const {
    // With A = 4, b = 3 and v = 0.75 this is -4.5 + 2.25 = -2.25, the minimum for that system.
    double s = 0;
    for (int i = 1; i <= n; ++i) {
      s -= 2 * b[i] * v[i];
      for (int j = 1; j <= n; ++j) s += v[i] * A[i][j] * v[j];
    }
    return s;
  }

  int n;
  double **A, **T;
  double *b, *x, *g, *tb, *diag, *sol, *z;
  int* P;
};

using GlobalNnlsTest = testing_support::VelcaroTest;

TEST_F(GlobalNnlsTest, AgreesWithScipyAndMeetsOptimality) {
  const std::vector<NnlsCase> cases = ReadCases();
  // Without this check a missing or shortened file would let the loop pass with little or nothing
  // compared.
  ASSERT_EQ(cases.size(), 11u);
  for (const NnlsCase& k : cases) {
    SCOPED_TRACE(k.name);
    Problem p(k.n);
    ASSERT_EQ(k.A.size(), size_t(k.n));
    // Slot 0 is unused, so ref can go to Objective with the same 1-based indexing as p.x.
    std::vector<double> ref(size_t(k.n) + 1, 0.0);
    double scale = 0, bmax = 0;
    for (int i = 1; i <= k.n; ++i) {
      p.b[i] = k.b.at(size_t(i - 1));
      ref[size_t(i)] = k.x.at(size_t(i - 1));
      scale = std::max(scale, ref[size_t(i)]);
      bmax = std::max(bmax, std::fabs(p.b[i]));
      for (int j = 1; j <= k.n; ++j) p.A[i][j] = k.A[size_t(i - 1)].at(size_t(j - 1));
    }
    double passes = 0;
    EXPECT_TRUE(p.Solve(&passes));
    bool allPositive = true;
    for (int i = 1; i <= k.n; ++i) {
      EXPECT_NEAR(p.x[i], ref[size_t(i)], 1e-9 * (1 + scale)) << "x" << i;
      allPositive = allPositive && ref[size_t(i)] > 0;
      // Karush-Kuhn-Tucker: x >= 0, gradient b - Ax zero where x > 0, not positive elsewhere.
      double grad = p.b[i];
      for (int j = 1; j <= k.n; ++j) grad -= p.A[i][j] * p.x[j];
      EXPECT_GE(p.x[i], 0) << i;
      if (p.x[i] > 0)
        EXPECT_NEAR(grad, 0, 1e-10 * (1 + bmax)) << i;
      else
        EXPECT_LE(grad, 1e-10 * (1 + bmax)) << i;
    }
    // The squared residual |Xx - y|^2 differs from x'Ax - 2b'x by y'y alone.
    EXPECT_NEAR(p.Objective(p.x), p.Objective(ref.data()), 1e-9 * (1 + k.ssq));
    // One pass for each of the n entering variables and one more that finds none left to enter.
    if (allPositive) {
      EXPECT_LE(passes, k.n + 1);
    }
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GlobalNnlsTest, ClosedFormCases) {
  struct Case {
    const char* name;
    std::vector<double> diag;  // A diagonal
    std::vector<double> b;
    std::vector<double> x;
    int passes;
  };
  // A diagonal system separates into x = b / A where b is above the entry bound, and 0 elsewhere.
  // In the last case 1 / 2 = 0.5 and 2 / 0.5 = 4, while -3 and 0 stay out: two entries and a
  // closing pass make 3. A b of exactly 1e-10 does not enter, although b / A would be positive.
  const Case cases[] = {
      {"n = 1", {4}, {3}, {0.75}, 2},
      {"n = 1, b at the entry bound", {4}, {1e-10}, {0}, 1},
      {"b <= 1e-10 everywhere", {1, 2, 3}, {-1, 0, 1e-10}, {0, 0, 0}, 1},
      {"diagonal", {2, 4, 0.5, 1}, {1, -3, 2, 0}, {0.5, 0, 4, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = int(c.b.size());
    Problem p(n);
    for (int i = 1; i <= n; ++i) {
      p.b[i] = c.b[size_t(i - 1)];
      for (int j = 1; j <= n; ++j) p.A[i][j] = i == j ? c.diag[size_t(i - 1)] : 0;
    }
    double passes = 0;
    EXPECT_TRUE(p.Solve(&passes));
    for (int i = 1; i <= n; ++i) EXPECT_DOUBLE_EQ(p.x[i], c.x[size_t(i - 1)]) << i;
    EXPECT_EQ(passes, c.passes);
  }
  EXPECT_TRUE(Messages().empty());
}

// A free variable with a zero diagonal: the unconstrained solve of the whole system gives
// (2, -2); the concentration below zero is set to 0 and the result reports the failure.
TEST_F(GlobalNnlsTest, ZeroDiagonalFallsBackWithoutNegativeValues) {
  Problem p(2);
  p.A[1][1] = 1;
  p.A[1][2] = p.A[2][1] = 0.5;
  p.A[2][2] = 0;
  p.b[1] = p.b[2] = 1;
  EXPECT_FALSE(p.Solve());
  // The first value stays as the whole system gave it: row 2 reads 0.5 x1 = 1, so x1 = 2. It is
  // not solved again once x2 is 0, which would give 1.
  EXPECT_NEAR(p.x[1], 2, 1e-12);
  EXPECT_EQ(p.x[2], 0);
  EXPECT_EQ(p.A[2][2], 0);  // A and b are left alone
  EXPECT_EQ(p.b[2], 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"matrix not positive definite in NNLS"});
}

}  // namespace
