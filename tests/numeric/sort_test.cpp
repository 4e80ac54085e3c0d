/*
 * Runs sort2, indexx and sort3 over one set of inputs and compares the key order with that of
 * std::sort. The companion arrays are computed from the keys, so an element that gets parted from
 * its key breaks the formula checked afterwards. The sorted arrays are numbered from 1 while the
 * std::vector inputs start at 0, hence the i - 1 throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "numeric/nrutil.h"
#include "numeric/sort.h"
#include "support/testing.h"

namespace {

using SortTest = testing_support::VelcaroTest;

// Inputs: sizes around the insertion threshold (7), duplicates, sorted and reversed runs.
std::vector<std::vector<float>> Inputs() {
  std::vector<std::vector<float>> in;
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 6, 7, 8, 9, 15, 100, 1000}) {
    std::vector<float> r(n);
    for (float& x : r) x = float(std::uniform_int_distribution<int>(-50, 50)(rng));
    in.push_back(r);
    std::vector<float> s = r;
    std::sort(s.begin(), s.end());
    in.push_back(s);
    std::reverse(s.begin(), s.end());
    in.push_back(s);
  }
  // All keys equal, so no comparison can tell two elements apart.
  in.push_back(std::vector<float>(20, 3.0f));
  return in;
}

TEST_F(SortTest, AgreeWithStdSortAndKeepCompanionsTogether) {
  for (const auto& input : Inputs()) {
    const unsigned long n = input.size();
    SCOPED_TRACE(n);
    std::vector<float> expected = input;
    std::sort(expected.begin(), expected.end());

    float* a = vector(1, long(n));
    float* b = vector(1, long(n));
    float* c = vector(1, long(n));
    for (unsigned long i = 1; i <= n; ++i) a[i] = input[i - 1], b[i] = 2 * a[i] + 1, c[i] = -a[i];
    sort2(n, a, b);
    for (unsigned long i = 1; i <= n; ++i) {
      EXPECT_EQ(a[i], expected[i - 1]);
      EXPECT_EQ(b[i], 2 * a[i] + 1);
    }

    // sort2 has put a in order, so the unsorted input is restored before indexx gets it.
    for (unsigned long i = 1; i <= n; ++i) a[i] = input[i - 1];
    unsigned long* idx = lvector(1, long(n));
    indexx(n, a, idx);
    std::vector<int> seen(n + 1, 0);
    for (unsigned long i = 1; i <= n; ++i) {
      // indexx is read through its result: idx[i] is the position in a of the i-th smallest key.
      EXPECT_EQ(a[idx[i]], expected[i - 1]);
      seen[idx[i]]++;
    }
    for (unsigned long i = 1; i <= n; ++i) EXPECT_EQ(seen[i], 1);  // a permutation

    // sort2 moved b along with a, so the companions are computed anew from the present a.
    for (unsigned long i = 1; i <= n; ++i) b[i] = 2 * a[i] + 1, c[i] = -a[i];
    sort3(n, a, b, c);
    for (unsigned long i = 1; i <= n; ++i) {
      EXPECT_EQ(a[i], expected[i - 1]);
      EXPECT_EQ(b[i], 2 * a[i] + 1);
      EXPECT_EQ(c[i], -a[i]);
    }
    free_lvector(idx, 1, long(n));
    free_vector(a, 1, long(n));
    free_vector(b, 1, long(n));
    free_vector(c, 1, long(n));
  }
}

}  // namespace
