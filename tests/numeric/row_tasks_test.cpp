// The row loops of large non-negative least-squares passes give the bits of the plain loops
// written out here on any number of threads, and the substitutions solve their systems.
#include "numeric/row_tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/own_threads.h"

namespace numeric_test {
namespace {

using testing_support::kOwnThreads;

// Bodies one after the other on the calling thread (a system that makes no more threads).
const RunThreads kInTurn = [](int n, const std::function<void(int)>& body) {
  for (int t = 1; t <= n; ++t) body(t);
};

// A unit lower triangle scaled to stay well conditioned, rows 1..m (both triangles filled: the
// substitutions read one each), diagonal in p.
struct Factor {
  std::vector<std::vector<double>> rows;
  std::vector<double*> a;
  std::vector<double> p;
  Factor(int m, std::mt19937& rng) : rows(size_t(m) + 1), a(size_t(m) + 1), p(size_t(m) + 1) {
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i <= m; ++i) {
      rows[size_t(i)].assign(size_t(m) + 1, 0.0);
      a[size_t(i)] = rows[size_t(i)].data();
    }
    for (int i = 1; i <= m; ++i) {
      p[size_t(i)] = 1 + 0.5 * std::fabs(u(rng));
      for (int k = 1; k < i; ++k) rows[size_t(i)][size_t(k)] = rows[size_t(k)][size_t(i)] = u(rng) / m;
    }
  }
};

bool SameBits(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

struct Runner {
  const RunThreads* run;
  int count;
  const char* name;
};
void PrintTo(const Runner& r, std::ostream* os) { *os << r.name; }

class RowTasksThreadTest : public testing::TestWithParam<Runner> {};

// Sizes below and above where the loops are shared out, and across blocks and chunks.
TEST_P(RowTasksThreadTest, SubstitutionsGiveThePlainLoopsBits) {
  const row_tasks::Threads threads{GetParam().run, GetParam().count};
  std::mt19937 rng(23);
  for (const int m : {5, 300, 1537, 1700}) {
    SCOPED_TRACE(m);
    Factor f(m, rng);
    std::vector<double> rhs(size_t(m) + 1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double& v : rhs) v = u(rng);

    // Forward: for k: s[k] /= p[k]; s[i] -= U[k][i] s[k] for i > k.
    std::vector<double> want = rhs, got = rhs;
    for (int k = 1; k <= m; ++k) {
      want[size_t(k)] = want[size_t(k)] / f.p[size_t(k)];
      for (int i = k + 1; i <= m; ++i) want[size_t(i)] -= f.a[size_t(k)][i] * want[size_t(k)];
    }
    row_tasks::ForwardByRows(got.data(), f.a.data(), f.p.data(), m, threads);
    EXPECT_TRUE(SameBits(want, got)) << "forward";
    std::vector<double> byLower = rhs;
    row_tasks::ForwardByLowerRows(byLower.data(), f.a.data(), f.p.data(), m);
    EXPECT_TRUE(SameBits(want, byLower)) << "forward by the rows of L";
    // It solves L s = rhs with L[i][k] = U[k][i] below the diagonal, p on it.
    for (int i = 1; i <= m; i += 97) {
      double r = f.p[size_t(i)] * got[size_t(i)];
      for (int k = 1; k < i; ++k) r += f.a[size_t(k)][i] * got[size_t(k)];
      EXPECT_NEAR(r, rhs[size_t(i)], 1e-12) << i;
    }

    // Back: for i descending: y[i] /= p[i]; y[k] -= L[i][k] y[i] for k < i.
    want = got = rhs;
    for (int i = m; i >= 1; --i) {
      want[size_t(i)] = want[size_t(i)] / f.p[size_t(i)];
      for (int k = 1; k < i; ++k) want[size_t(k)] -= f.a[size_t(i)][k] * want[size_t(i)];
    }
    row_tasks::BackByRows(got.data(), f.a.data(), f.p.data(), m, threads);
    EXPECT_TRUE(SameBits(want, got)) << "back";
  }
}

TEST_P(RowTasksThreadTest, ColumnSweepGivesThePlainLoopsBits) {
  const row_tasks::Threads threads{GetParam().run, GetParam().count};
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 1300;
  Factor A(n, rng);
  std::vector<int> cols;
  std::vector<double> xs;
  for (int j = 1; j <= n; j += 3) {
    cols.push_back(j);
    xs.push_back(u(rng));
  }
  std::vector<double> w(size_t(n) + 1);
  for (double& v : w) v = u(rng);
  std::vector<double> want = w;
  for (size_t q = 0; q < cols.size(); ++q)
    for (int i = 1; i <= n; ++i) want[size_t(i)] -= A.a[size_t(cols[q])][i] * xs[q];
  row_tasks::SubtractColumns(w.data(), A.a.data(), cols.data(), xs.data(), int(cols.size()), n,
                             threads);
  EXPECT_TRUE(SameBits(want, w));
}

INSTANTIATE_TEST_SUITE_P(Runs, RowTasksThreadTest,
                         testing::Values(Runner{nullptr, 1, "Serial"},
                                         Runner{&kOwnThreads, 2, "TwoThreads"},
                                         Runner{&kOwnThreads, 8, "EightThreads"},
                                         Runner{&kInTurn, 4, "FourBodiesInTurn"}),
                         [](const testing::TestParamInfo<Runner>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace numeric_test
