// The kept factorisation of the Marquardt-Levenberg solver: served only for a matrix with the
// same bits, never spoilt by what the caller does with its copy, and refused where a new
// factorisation is refused.
#include "distribution/ml_factor_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace distribution_test {
namespace {

constexpr int kCacheN = 7;

// A random positive definite matrix, 1-based rows.
struct Matrix {
  std::vector<std::vector<double>> rows;
  std::vector<double*> table;
  explicit Matrix(unsigned seed) : rows(kCacheN + 1, std::vector<double>(kCacheN + 1, 0.0)) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::vector<double>> B(kCacheN + 1, std::vector<double>(kCacheN + 1));
    for (auto& r : B)
      for (double& v : r) v = u(gen);
    for (int i = 1; i <= kCacheN; ++i)
      for (int j = 1; j <= kCacheN; ++j) {
        double s = i == j ? 0.5 : 0.0;
        for (int k = 1; k <= kCacheN; ++k) s += B[size_t(k)][size_t(i)] * B[size_t(k)][size_t(j)];
        rows[size_t(i)][size_t(j)] = s;
      }
    for (auto& r : rows) table.push_back(r.data());
  }
  double* const* A() const { return table.data(); }
};

// The step for a fixed right-hand side.
std::vector<double> Step(MLBlockedSystem& sys) {
  std::vector<double> rhs(kCacheN + 1), da(kCacheN + 1, 0.0);
  for (int i = 1; i <= kCacheN; ++i) rhs[size_t(i)] = 1.0 / i;
  sys.Solve(rhs.data(), da.data(), kCacheN);
  return da;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> FreshStep(const Matrix& m) {
  MLBlockedSystem fresh;
  EXPECT_TRUE(fresh.Factor(m.A(), kCacheN));
  return Step(fresh);
}

TEST(MLFactorCacheTest, ServedOnlyForTheSameBitsAndUnspoiltByRemovals) {
  Matrix m(89);
  MLFactorCache cache;
  MLBlockedSystem first;
  ASSERT_TRUE(cache.Factor(first, m.A(), kCacheN));
  const std::vector<double> before = Step(first);
  EXPECT_TRUE(SameBits(before, FreshStep(m)));
  // The caller's copy loses directions; the kept factorisation does not.
  ASSERT_TRUE(first.Remove(3));
  ASSERT_TRUE(first.Remove(5));
  MLBlockedSystem again;
  ASSERT_TRUE(cache.Factor(again, m.A(), kCacheN));
  EXPECT_TRUE(SameBits(Step(again), before));
  // One entry changed by the last bit: factored anew.
  m.rows[4][4] = std::nextafter(m.rows[4][4], 2 * m.rows[4][4]);
  MLBlockedSystem changed;
  ASSERT_TRUE(cache.Factor(changed, m.A(), kCacheN));
  const std::vector<double> after = Step(changed);
  EXPECT_TRUE(SameBits(after, FreshStep(m)));
  EXPECT_FALSE(SameBits(after, before));
  // The same bits with other directions factored last: factored anew in that order.
  std::vector<char> last(kCacheN + 1, 0);
  last[2] = last[6] = 1;
  MLBlockedSystem reordered, fresh;
  ASSERT_TRUE(cache.Factor(reordered, m.A(), kCacheN, 1, last.data()));
  ASSERT_TRUE(fresh.Factor(m.A(), kCacheN, 1, last.data()));
  const std::vector<double> step = Step(reordered);
  EXPECT_TRUE(SameBits(step, Step(fresh)));
  // Back to the order before: not the reordered factorisation.
  MLBlockedSystem plain;
  ASSERT_TRUE(cache.Factor(plain, m.A(), kCacheN));
  EXPECT_TRUE(SameBits(Step(plain), after));
}

// A diagonal scale factors the damped matrix: the same bits as a factorisation of the damped
// copy, and a new factorisation for another scale.
TEST(MLFactorCacheTest, DiagonalScaleFactorsTheDampedMatrix) {
  Matrix m(91);
  MLFactorCache cache;
  for (const double lambda : {0.001, 1e-20, 0.01}) {
    SCOPED_TRACE(lambda);
    Matrix damped(91);
    for (int i = 1; i <= kCacheN; ++i) damped.rows[size_t(i)][size_t(i)] *= 1 + lambda;
    MLBlockedSystem sys;
    ASSERT_TRUE(cache.Factor(sys, m.A(), kCacheN, 1, nullptr, 1 + lambda));
    EXPECT_TRUE(SameBits(Step(sys), FreshStep(damped)));
  }
}

TEST(MLFactorCacheTest, NotPositiveDefiniteRefusedEveryTime) {
  Matrix m(90);
  m.rows[2][2] = -1;
  MLFactorCache cache;
  MLBlockedSystem sys, fresh;
  EXPECT_EQ(cache.Factor(sys, m.A(), kCacheN), fresh.Factor(m.A(), kCacheN));
  EXPECT_FALSE(cache.Factor(sys, m.A(), kCacheN));
}

}  // namespace
}  // namespace distribution_test
