// Monte-Carlo statistics: order-statistic limits, selection against a full sort, the summary
// text with its back-transforms, and the raw file written through a temporary one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "fit/monte_carlo_statistics.h"
#include "support/testing.h"

namespace {

TEST(MonteCarloStatistics, LimitIndices) {
  struct Case {
    long c;
    float level;
    long lower, upper;
  };
  // The expected indices agree with c(1 - level)/2 and c(1 + level)/2 cut to whole numbers, then
  // kept within 1..c. For 10 and 0.95 these are 0.25 and 9.75, giving 1 and 9. As a float 0.68
  // lies slightly above its decimal value, so 1000 gives 159, not 160.
  const Case cases[] = {{1000, 0.68f, 159, 840}, {1000, 0.95f, 25, 974},
                        {3, 0.68f, 1, 2},        {10, 0.95f, 1, 9},
                        {10, 1.5f, 1, 10}};  // kept within 1..c
  for (const Case& c : cases) {
    long lo = 0, hi = 0;
    MonteCarloLimitIndices(c.c, c.level, &lo, &hi);
    EXPECT_EQ(lo, c.lower) << c.c << " " << c.level;
    EXPECT_EQ(hi, c.upper) << c.c << " " << c.level;
  }
}

TEST(MonteCarloStatistics, SelectAgreesWithAFullSort) {
  std::mt19937 rng(11);
  std::normal_distribution<float> noise;
  for (unsigned long n : {1ul, 2ul, 3ul, 7ul, 100ul, 1001ul}) {
    // Values occupy 1..n and element 0 is unused, as select counts from 1.
    std::vector<float> v(n + 1);
    // Odd n gets random noise; even n cycles through 0..4, so n = 100 tests many equal values.
    for (unsigned long i = 1; i <= n; ++i) v[i] = n % 2 ? noise(rng) : static_cast<float>(i % 5);
    std::vector<float> sorted(v.begin() + 1, v.end());
    std::sort(sorted.begin(), sorted.end());
    for (unsigned long k : {1ul, (n + 1) / 2, n}) {
      // A fresh copy for each k keeps any reordering by select out of the next call.
      std::vector<float> work = v;
      EXPECT_EQ(select(k, n, work.data()), sorted[k - 1]) << n << " " << k;
    }
  }
}

TEST(MonteCarloStatistics, SummaryWithBackTransforms) {
  // Rows 1..4 of three stored values; limits at level 0.5: indices 1 and 3.
  std::vector<std::vector<float>> rows = {
      {}, {0, 5, -3, 1}, {0, 6, -2, 2}, {0, 5.5f, -2.5f, 3}, {0, 7, -1, 4}};
  const MonteCarloStatistics s = ComputeMonteCarloStatistics(rows, 4, 3, 0.5f);
  EXPECT_FLOAT_EQ(s.lower[1], 5);
  // The first column sorts to 5, 5.5, 6, 7, so index 3 gives 6.
  EXPECT_FLOAT_EQ(s.upper[1], 6);
  EXPECT_NEAR(s.deviation[3], 1.2909944, 1e-6);  // sample standard deviation of 1, 2, 3, 4
  const std::string text = MonteCarloSummary(s, {"", "log10(KAB)", "log10(k)", "s"}, 4, 0.5f);
  EXPECT_NE(text.find("Monte-Carlo Error Analysis, 4 iterations, confidence level 0.500000\n"),
            std::string::npos);
  // The error is half the interval: (6 - 5)/2 = 0.5.
  EXPECT_NE(text.find("\nlog10(KAB): error +/- 5.000000e-01, [5.000000e+00,6.000000e+00] (std = "),
            std::string::npos);
  // The exponent changes sign for log10(KAB), so limits 5 and 6 become 1e-6 and 1e-5, whereas
  // log10(k) keeps its sign: -3 and -2 become 1e-3 and 1e-2.
  EXPECT_NE(text.find(" i.e. [1.000000e-06, 1.000000e-05]"), std::string::npos);
  EXPECT_NE(text.find(" i.e. [1.000000e-03, 1.000000e-02]"), std::string::npos);
  EXPECT_EQ(text.find("i.e.", text.find("\ns:")), std::string::npos);
  EXPECT_EQ(MonteCarloSummary(s, {"", "a"}, 2, 0.5f).find("no statistics") != std::string::npos,
            true);
}

TEST(MonteCarloStatistics, RawFileRowsAndFailure) {
  testing_support::TempDir dir;
  const std::string path = dir.File("mc.dat-raw");
  std::vector<std::vector<float>> rows = {{}, {0, 1, 2}, {0, 3, 4}};
  // The third argument adds one closing column per row, also counted from 1: 0.5 ends row 1.
  ASSERT_TRUE(WriteMonteCarloRaw(path, rows, {0, 0.5f, 0.25f}, 2, 2));
  std::ifstream in(path);
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_EQ(l1, "1.000000e+00\t2.000000e+00\t5.000000e-01\t");
  EXPECT_EQ(l2, "3.000000e+00\t4.000000e+00\t2.500000e-01\t");
  // The empty rows[0] must not produce a line.
  EXPECT_FALSE(std::getline(in, l3));
  EXPECT_FALSE(WriteMonteCarloResults(dir.File("missing/dir/mc.dat"), "x"));
}

}  // namespace
