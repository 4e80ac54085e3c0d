// The blocked system of the Marquardt-Levenberg solver against the plain textbook algorithms
// written out here (row-by-row Cholesky, forward and back substitution, a downdate by Givens
// rotations of a row-major L) in the same order of the directions: the same factor and steps
// to the last bit, on random positive definite matrices with zero rows, through a series of
// removals.
#include "distribution/ml_blocked_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace distribution_test {
namespace {

// The reference: L row-major lower, directions kept highest index first, those flagged in
// `last` after the others.
struct Reference {
  std::vector<int> kept;
  std::vector<double> L, y;
  int m = 0, stride = 0;
  double* Row(int i) { return L.data() + size_t(i) * size_t(stride); }

  bool Factor(const std::vector<std::vector<double>>& A, int n, const char* last = nullptr) {
    kept.clear();
    for (const bool flagged : {false, true})
      for (int i = n; i >= 1; --i) {
        if ((last && last[i]) != flagged) continue;
        bool zero = true;
        for (int j = 1; j <= n; ++j) zero = zero && A[size_t(i)][size_t(j)] == 0;
        if (!zero) kept.push_back(i);
      }
    m = stride = int(kept.size());
    L.assign(size_t(m) * size_t(m), 0.0);
    y.assign(size_t(m), 0.0);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j <= i; ++j) {
        double sum = A[size_t(kept[size_t(i)])][size_t(kept[size_t(j)])];
        for (int k = 0; k < j; ++k) sum -= Row(i)[k] * Row(j)[k];
        if (i == j) {
          if (!(sum > 0)) return false;
          Row(i)[i] = std::sqrt(sum);
        } else {
          Row(i)[j] = sum / Row(j)[j];
        }
      }
    return true;
  }
  std::vector<double> Solve(const std::vector<double>& rhs, int n) {
    for (int i = 0; i < m; ++i) {
      double sum = rhs[size_t(kept[size_t(i)])];
      for (int k = 0; k < i; ++k) sum -= Row(i)[k] * y[size_t(k)];
      y[size_t(i)] = sum / Row(i)[i];
    }
    for (int i = m - 1; i >= 0; --i) {
      double sum = y[size_t(i)];
      for (int k = i + 1; k < m; ++k) sum -= Row(k)[i] * y[size_t(k)];
      y[size_t(i)] = sum / Row(i)[i];
    }
    std::vector<double> da(size_t(n) + 1, 0.0);
    for (int i = 0; i < m; ++i) da[size_t(kept[size_t(i)])] = y[size_t(i)];
    return da;
  }
  bool Remove(int index) {
    int p = 0;
    while (p < m && kept[size_t(p)] != index) ++p;
    if (p == m) return false;
    for (int i = p; i + 1 < m; ++i)
      for (int k = 0; k <= i + 1; ++k) Row(i)[k] = Row(i + 1)[k];
    for (int j = p; j + 1 < m; ++j) {
      const double a = Row(j)[j], b = Row(j)[j + 1];
      const double r = std::hypot(a, b);
      if (!(r > 0)) return false;
      const double cs = a / r, sn = b / r;
      for (int k = j; k + 1 < m; ++k) {
        const double u = Row(k)[j], v = Row(k)[j + 1];
        Row(k)[j] = cs * u + sn * v;
        Row(k)[j + 1] = -sn * u + cs * v;
      }
    }
    kept.erase(kept.begin() + p);
    --m;
    return true;
  }
};

// A = B B' + 0.01 I on 1..n (badly scaled rows), with rows and columns `zero` cleared.
std::vector<std::vector<double>> RandomSpd(int n, std::mt19937& rng, const std::vector<int>& zero) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::vector<double>> B(size_t(n) + 1, std::vector<double>(size_t(n) + 1));
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k) B[size_t(i)][size_t(k)] = u(rng) * (1 + 0.1 * (i % 7));
  std::vector<std::vector<double>> A(size_t(n) + 1, std::vector<double>(size_t(n) + 1, 0.0));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = i == j ? 0.01 : 0;
      for (int k = 1; k <= n; ++k) s += B[size_t(i)][size_t(k)] * B[size_t(j)][size_t(k)];
      A[size_t(i)][size_t(j)] = s;
    }
  for (int z : zero)
    for (int j = 1; j <= n; ++j) A[size_t(z)][size_t(j)] = A[size_t(j)][size_t(z)] = 0;
  return A;
}

void ExpectSameBits(const std::vector<double>& want, const std::vector<double>& got,
                    const char* what) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 1; i < want.size(); ++i) {  // 1-based
    ASSERT_EQ(0, std::memcmp(&want[i], &got[i], sizeof(double)))
        << what << " entry " << i << ": " << want[i] << " vs " << got[i];
  }
}

struct Case {
  int n;
  std::vector<int> zero;     // rows cleared before the factorisation
  std::vector<int> removed;  // directions left out in turn (a cleared one is not kept)
  // Every third direction factored last and watched (as the blocking loop watches the
  // directions at their bound); else all in index order, a changing third watched.
  bool flagLast = false;
};

// 46 distinct directions of 1..290, alternating between low and high indices, 100 among them.
std::vector<int> ManyRemovals() {
  std::vector<int> v;
  for (int i = 0; v.size() < 45; ++i) {
    const int index = i % 2 == 0 ? 3 + 4 * i : 287 - 3 * i;
    if (std::find(v.begin(), v.end(), index) == v.end()) v.push_back(index);
  }
  v.insert(v.begin() + 20, 100);
  return v;
}

struct Threaded {
  int threads;
};

class MLBlockedSystemTest : public testing::TestWithParam<Threaded> {};

// Serial, and on workers (a factor of 256 or more kept directions in panels and strips; 299
// and 301 end in partial panels, strips and tiles).
TEST_P(MLBlockedSystemTest, SameBitsAsTextbookAlgorithmsThroughRemovals) {
  const int threads = GetParam().threads;
  const Case cases[] = {
      {5, {}, {1, 5, 3}},
      {37, {4}, {2, 4, 36, 17, 1}},
      {301, {10, 250}, {3, 7, 10, 150, 299, 1, 2, 60, 301, 120}},
      {299, {}, {5, 298}},
      // Enough removals that the columns of removed directions are moved together on the way,
      // from both ends of the factor and past checkpoints; 100 is not kept.
      {290, {100}, ManyRemovals()},
      // The directions at their bound last: removals of watched and of other directions, with
      // partial panels and tiles of both groups.
      {37, {4}, {3, 2, 36, 9, 1, 33}, true},
      {301, {10, 250}, {3, 7, 300, 150, 299, 1, 2, 60, 301, 120}, true},
      {290, {100}, ManyRemovals(), true},
  };
  std::mt19937 rng(89);
  std::normal_distribution<double> g(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto A = RandomSpd(c.n, rng, c.zero);
    std::vector<double*> rows(size_t(c.n) + 1);
    auto copy = A;
    for (int i = 1; i <= c.n; ++i) rows[size_t(i)] = copy[size_t(i)].data();
    std::vector<double> rhs(size_t(c.n) + 1);
    for (double& x : rhs) x = g(rng);

    std::vector<char> last(size_t(c.n) + 1, 0);
    for (int i = 1; i <= c.n; ++i) last[size_t(i)] = char(c.flagLast && i % 3 == 0);
    Reference ref;
    MLBlockedSystem sys;
    ASSERT_TRUE(ref.Factor(A, c.n, last.data()));
    ASSERT_TRUE(sys.Factor(rows.data(), c.n, threads, last.data()));
    std::vector<double> da(size_t(c.n) + 1, -1.0);
    sys.Solve(rhs.data(), da.data(), c.n);
    ExpectSameBits(ref.Solve(rhs, c.n), da, "first step");
    for (size_t r = 0; r < c.removed.size(); ++r) {
      const int index = c.removed[r];
      const bool removed = ref.Remove(index);
      ASSERT_EQ(removed, sys.Remove(index)) << "removing " << index;
      // Every other step with a changed right-hand side: the kept forward substitution must
      // not be used for it.
      if (r % 2 == 1) rhs[size_t(1 + rng() % unsigned(c.n))] += 0.5;
      // And on the other steps the lowest index, which lies after every removed position.
      if (r % 2 == 0) rhs[1] -= 0.25;
      const std::vector<double> want = ref.Solve(rhs, c.n);
      // Watching every third direction: the solve stops at the lowest watched index with a
      // negative step, or gives the whole step when there is none.
      std::vector<char> watched(size_t(c.n) + 1, 0);
      int first = 0;
      for (int i = c.n; i >= 1; --i) {
        watched[size_t(i)] = c.flagLast ? last[size_t(i)] : char((i + int(r)) % 3 == 0);
        if (watched[size_t(i)] && want[size_t(i)] < 0) first = i;
      }
      // The whole step first on even steps, so that it is the solve right after the removal.
      if (r % 2 == 0) {
        EXPECT_EQ(0, sys.Solve(rhs.data(), da.data(), c.n));
        ExpectSameBits(want, da, "step after a removal");
      }
      EXPECT_EQ(first, sys.Solve(rhs.data(), da.data(), c.n, watched.data()));
      EXPECT_EQ(0, sys.Solve(rhs.data(), da.data(), c.n));
      ExpectSameBits(want, da, "step after a removal");
    }
  }
}

TEST_P(MLBlockedSystemTest, NotPositiveDefiniteFailsAtTheSameMatrices) {
  std::mt19937 rng(3);
  for (int n : {6, 41, 300}) {
    auto A = RandomSpd(n, rng, {});
    A[size_t(n / 2)][size_t(n / 2)] = -1;  // one negative pivot
    std::vector<double*> rows(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) rows[size_t(i)] = A[size_t(i)].data();
    Reference ref;
    MLBlockedSystem sys;
    EXPECT_FALSE(ref.Factor(A, n));
    EXPECT_FALSE(sys.Factor(rows.data(), n, GetParam().threads));
  }
}

// A x = b for a chosen x: the solve gives x back, and after removals (x chosen 0 there) the
// solution of the system without them, which a fresh factorisation of A with those rows and
// columns cleared also gives. Sizes across the tile (8 rows), pack (16 columns) and panel
// (64 rows) boundaries, all directions in index order and with every second one factored last;
// A = B B' + 0.01 I is well enough conditioned for 1e-9.
TEST_P(MLBlockedSystemTest, SolvesGiveTheKnownSolutionBeforeAndAfterRemovals) {
  const int threads = GetParam().threads;
  std::mt19937 rng(113);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  for (const bool flagLast : {false, true}) {
    for (const int n : {1, 7, 17, 64, 65, 130, 263}) {
      SCOPED_TRACE(n);
      SCOPED_TRACE(flagLast ? "every second direction last" : "in index order");
      std::vector<char> last(size_t(n) + 1, 0);
      for (int i = 1; i <= n; ++i) last[size_t(i)] = char(flagLast && i % 2 == 0);
      auto A = RandomSpd(n, rng, {});
      std::vector<double> x(size_t(n) + 1, 0.0);
      for (int i = 1; i <= n; ++i) x[size_t(i)] = u(rng) * (i % 2 ? 1 : -1);
      // b = A x for the x whose removed entries are 0.
      const std::vector<int> removed =
          n > 4 ? std::vector<int>{2, n, n / 2 + 1} : std::vector<int>{};
      for (const int r : removed) x[size_t(r)] = 0;
      std::vector<double> b(size_t(n) + 1, 0.0);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) b[size_t(i)] += A[size_t(i)][size_t(j)] * x[size_t(j)];
      double scale = 0;
      for (int i = 1; i <= n; ++i) scale = std::max(scale, std::fabs(x[size_t(i)]));
      auto expectNear = [&](const std::vector<double>& got, const std::vector<double>& want) {
        for (int i = 1; i <= n; ++i)
          EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 1e-9 * scale) << "entry " << i;
      };

      std::vector<double*> rows(size_t(n) + 1);
      for (int i = 1; i <= n; ++i) rows[size_t(i)] = A[size_t(i)].data();
      MLBlockedSystem sys;
      ASSERT_TRUE(sys.Factor(rows.data(), n, threads, last.data()));
      // The whole system first: its solution is A^-1 b, checked by its residual.
      std::vector<double> da(size_t(n) + 1, 0.0);
      sys.Solve(b.data(), da.data(), n);
      for (int i = 1; i <= n; ++i) {
        double r = b[size_t(i)];
        for (int j = 1; j <= n; ++j) r -= A[size_t(i)][size_t(j)] * da[size_t(j)];
        EXPECT_NEAR(r, 0, 1e-9 * std::fabs(b[size_t(i)]) + 1e-9) << "residual " << i;
      }
      if (removed.empty()) {
        expectNear(da, x);
        continue;
      }
      for (const int r : removed) ASSERT_TRUE(sys.Remove(r));
      sys.Solve(b.data(), da.data(), n);
      expectNear(da, x);
      // The same from a factorisation without those directions.
      auto cleared = A;
      for (const int r : removed)
        for (int j = 1; j <= n; ++j)
          cleared[size_t(r)][size_t(j)] = cleared[size_t(j)][size_t(r)] = 0;
      for (int i = 1; i <= n; ++i) rows[size_t(i)] = cleared[size_t(i)].data();
      MLBlockedSystem fresh;
      ASSERT_TRUE(fresh.Factor(rows.data(), n, threads, last.data()));
      std::vector<double> again(size_t(n) + 1, 0.0);
      fresh.Solve(b.data(), again.data(), n);
      expectNear(again, x);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, MLBlockedSystemTest,
                         testing::Values(Threaded{1}, Threaded{3}, Threaded{8}),
                         [](const testing::TestParamInfo<Threaded>& i) {
                           return "Threads" + std::to_string(i.param.threads);
                         });

}  // namespace
}  // namespace distribution_test
