// The four-row products and the tiled mirror of the distribution solver against the plain loops
// they replace: the same bits for sizes around the row groups and the tiles.
#include "distribution/row_dots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace distribution_test {
namespace {

struct Square {
  std::vector<std::vector<double>> rows;
  std::vector<double*> table;
  Square(int n, std::mt19937& rng) : rows(size_t(n) + 1, std::vector<double>(size_t(n) + 1)) {
    std::uniform_real_distribution<double> u(-1, 1);
    for (auto& r : rows)
      for (double& v : r) v = u(rng) * 1e3;
    for (auto& r : rows) table.push_back(r.data());
  }
};

bool SameDoubleBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RowDotsTest, SameBitsAsThePlainLoops) {
  std::mt19937 rng(89);
  for (int n : {1, 3, 4, 5, 7, 64, 65, 130}) {
    SCOPED_TRACE(n);
    Square A(n, rng);
    std::vector<double> x(size_t(n) + 1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double& v : x) v = u(rng);
    std::vector<int> order;
    distribution_rows::ForEachRowDot(A.table.data(), x.data(), n, [&](int i, double got) {
      order.push_back(i);
      double want = 0;
      for (int j = 1; j <= n; ++j) want += A.rows[size_t(i)][size_t(j)] * x[size_t(j)];
      EXPECT_TRUE(SameDoubleBits(want, got)) << "row " << i;
    });
    ASSERT_EQ(size_t(n), order.size());
    for (int i = 1; i <= n; ++i) EXPECT_EQ(i, order[size_t(i - 1)]);  // rows in turn

    Square G(n, rng);
    const auto before = G.rows;
    distribution_rows::MirrorLowerTriangle(G.table.data(), n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        EXPECT_EQ(G.rows[size_t(i)][size_t(j)],
                  j <= i ? before[size_t(i)][size_t(j)] : before[size_t(j)][size_t(i)])
            << i << ", " << j;
  }
}

}  // namespace
}  // namespace distribution_test
