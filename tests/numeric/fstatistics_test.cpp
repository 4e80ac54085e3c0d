#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/fstatistics.h"
#include "numeric/runs_test.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

using FStatisticsTest = testing_support::VelcaroTest;

// Reference values: 1 + p/(n-p) * scipy.stats.f.ppf(c, p, n-p) (alternate) and
// (n-p+1)/(n-p) * scipy.stats.f.ppf(c, n-p+1, n-p) (classic).
struct CriticalCase {
  bool alternate;
  double confidence, n, p, expected;
};
constexpr CriticalCase kCriticalRatios[] = {
    {true, 0.683, 101, 1, 1.010113789144476},  {true, 0.95, 101, 1, 1.0393614298631264},
    {true, 0.683, 1000, 10, 1.011677700640108}, {true, 0.95, 20, 3, 1.564137089578237},
    {true, 0.99, 50, 5, 1.383824023709531},     {true, 0.683, 3, 2, 9.951337957388377},
    {true, 0.95, 1e6, 10, 1.0000183073154723},  {false, 0.683, 101, 1, 1.111003398711658},
    {false, 0.95, 101, 1, 1.4046948293003891},  {false, 0.683, 30, 4, 1.253213372715708},
    {false, 0.95, 500, 20, 1.1645240010896751},
};

TEST_F(FStatisticsTest, CriticalRatiosMatchTheFDistribution) {
  for (const CriticalCase& c : kCriticalRatios) {
    SCOPED_TRACE(std::to_string(c.alternate) + " " + std::to_string(c.confidence) + " n=" +
                 std::to_string(c.n) + " p=" + std::to_string(c.p));
    bAlternateFStatistics = c.alternate;
    const double ratio = AcceptableVarianceAltFlexPointsParams(c.confidence, c.n, c.p);
    EXPECT_NEAR(ratio, c.expected, 1e-7 + 2e-7 * c.expected);
    EXPECT_EQ(variance, ratio);
    EXPECT_EQ(DEGFREE1, c.alternate ? c.p : c.n - c.p + 1);
    EXPECT_EQ(DEGFREE2, c.n - c.p);
    EXPECT_NEAR(CONFIDENCELEVEL, 1 - c.confidence, 1e-15);

    // The ratio is where the probability of the same n, p crosses 1 - confidence, to the
    // tolerance of the search.
    const double tol = 1e-7 + 6e-8 * ratio;
    EXPECT_GT(FProbabilityAltFlexPointsParams(ratio - tol, c.n, c.p), 1 - c.confidence);
    EXPECT_LT(FProbabilityAltFlexPointsParams(ratio + tol, c.n, c.p), 1 - c.confidence);
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(FStatisticsTest, TheThreeWorkedRatiosToFourDecimals) {
  EXPECT_NEAR(AcceptableVarianceAltFlexPointsParams(0.683, 101, 1), 1.0101, 5e-5);
  EXPECT_NEAR(AcceptableVarianceAltFlexPointsParams(0.95, 101, 1), 1.0394, 5e-5);
  bAlternateFStatistics = false;
  EXPECT_NEAR(AcceptableVarianceAltFlexPointsParams(0.683, 101, 1), 1.1110, 5e-5);
}

TEST_F(FStatisticsTest, ProbabilitiesMatchTheUpperTail) {
  // Reference values: scipy.stats.f.sf(F, df1, df2) with F and the degrees of freedom of the
  // convention.
  struct Case {
    bool alternate;
    double ratio, n, p, expected;
  };
  for (Case c : {Case{true, 1.05, 101, 1, 0.027569600666045267},
                 Case{true, 1.2, 50, 5, 0.13214739506474102}, Case{true, 3.0, 10, 3, 0.042815041816618},
                 Case{true, 1.001, 100000, 4, 1.0095359105482209e-20},
                 Case{false, 1.1, 101, 1, 0.33491893864950995},
                 Case{false, 0.9, 40, 4, 0.6553307775074763},
                 Case{false, 1.5, 12, 2, 0.3162993374105286}}) {
    SCOPED_TRACE(c.ratio);
    bAlternateFStatistics = c.alternate;
    EXPECT_NEAR(FProbabilityAltFlexPointsParams(c.ratio, c.n, c.p), c.expected, 5e-7 * c.expected);
  }
  bAlternateFStatistics = true;
  EXPECT_EQ(FProbabilityAltFlexPointsParams(1.0, 101, 1), 1.0);  // F = 0
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(FStatisticsTest, DegenerateCountsGiveZeroWithoutMessages) {
  for (bool alternate : {true, false}) {
    bAlternateFStatistics = alternate;
    EXPECT_EQ(AcceptableVarianceAltFlexPointsParams(0.683, 5, 5), 0.0);
    EXPECT_EQ(AcceptableVarianceAltFlexPointsParams(0.683, 3, 5), 0.0);
    EXPECT_EQ(FProbabilityAltFlexPointsParams(1.5, 0, 3), 0.0);
    EXPECT_EQ(FProbabilityAltFlexPointsParams(1.5, 10, 0), 0.0);
    // n = p (a zero degree of freedom) and n < p: no probability exists.
    EXPECT_EQ(FProbabilityAltFlexPointsParams(1.5, 5, 5), 0.0);
    EXPECT_EQ(FProbabilityAltFlexPointsParams(1.5, 3, 5), 0.0);
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(FStatisticsTest, NoBracketUpTo101IsReportedAndTheSearchStillRuns) {
  // F(2, 1) has upper tail (1 + 2F)^(-1/2) = 0.0995 at the ratio 101, still above 0.05.
  const double ratio = AcceptableVarianceAltFlexPointsParams(0.95, 3, 2);
  EXPECT_TRUE(std::isfinite(ratio));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Error - can't find F-value with p = 0.950000, f1 = 2.000000, f2 = 1.000000");
  EXPECT_EQ(boxes[1].text, "Root must be bracketed in zbrent - Error in F-statistics");
  EXPECT_GT(ftest1 * ftest2, 0);
}

TEST_F(FStatisticsTest, RatiosBelowOneHaveProbabilityOneWithoutABetaiError) {
  // Alternate convention, ratio below 1: F < 0 lies above every F, so its tail is 1, and betai is
  // not called with x > 1.
  EXPECT_EQ(FProbabilityAltFlexPointsParams(0.5, 101, 1), 1.0);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 0u);
  EXPECT_FALSE(bbetaierror);

  DEGFREE1 = 1, DEGFREE2 = 100, CONFIDENCELEVEL = 0.317;
  EXPECT_DOUBLE_EQ(FProbabDiffAltFlex(0.5), 1.0 - 0.317);
  EXPECT_EQ(probab, 1.0);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 0u);
  EXPECT_FALSE(bbetaierror);
}

TEST_F(FStatisticsTest, RatiosWithoutAProbabilityNeverEndTheProgram) {
  // A ratio that is not a number (0/0 from an empty fit) gives NaN and one message; it does not
  // run the continued fraction into an iteration limit that ends the program.
  EXPECT_TRUE(std::isnan(FProbabilityAltFlexPointsParams(NAN, 101, 1)));
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text.rfind("was calling betai with df2 = 100.000000, df1 = 1.000000", 0), 0u);
  ui().ClearLog();

  // Degrees of freedom far too large for the continued fraction: its own message, then this
  // module's.
  EXPECT_TRUE(std::isnan(FProbabilityAltFlexPointsParams(2.0, 2e12, 1e12)));
  ASSERT_EQ(ui().LogOf("messagebox").size(), 2u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "a or b too big, or MAXIT too small in betacf");
  EXPECT_EQ(ui().LogOf("messagebox")[1].text.rfind("was calling betai with", 0), 0u);
  ui().ClearLog();
  EXPECT_EQ(AcceptableVarianceAltFlexPointsParams(0.683, 2e12, 1e12), 0.0);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "Error - can't find F-value with p = 0.683000, f1 = 1000000000000.000000, f2 = "
            "1000000000000.000000");
  ui().ClearLog();

  // A confidence level that is not a number.
  EXPECT_EQ(AcceptableVarianceAltFlexPointsParams(NAN, 101, 1), 0.0);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text.rfind("Error - can't find F-value with p = ", 0), 0u);
}

TEST_F(FStatisticsTest, ResetRestoresTheBuiltInValues) {
  bAlternateFStatistics = false;
  AcceptableVarianceAltFlexPointsParams(0.95, 101, 1);
  bbetaierror = true;
  ResetNumericState();
  EXPECT_TRUE(bAlternateFStatistics);
  EXPECT_EQ(DEGFREE1, 0.0);
  EXPECT_EQ(DEGFREE2, 0.0);
  EXPECT_EQ(CONFIDENCELEVEL, 0.683);
  EXPECT_EQ(variance, 0.0);
  EXPECT_EQ(ftest1, 0.0);
  EXPECT_EQ(ftest2, 0.0);
  EXPECT_EQ(probab, 0.0);
  EXPECT_FALSE(bbetaierror);
}

// Residual tables [set][point] built from sign patterns, 1-based.
struct Residuals {
  std::vector<std::vector<float>> data, fit;
  std::vector<float*> dataRows, fitRows;
  std::vector<int> start, end;
  explicit Residuals(const std::vector<std::vector<float>>& sets) {
    data.push_back({});
    fit.push_back({});
    start.push_back(0);
    end.push_back(-1);
    for (const auto& r : sets) {
      std::vector<float> d(r.size() + 1, 0.0f), f(r.size() + 1, 0.0f);
      for (size_t i = 0; i < r.size(); ++i) d[i + 1] = 1.0f + r[i], f[i + 1] = 1.0f;
      data.push_back(d);
      fit.push_back(f);
      start.push_back(1);
      end.push_back(int(r.size()));
    }
    for (size_t i = 0; i < data.size(); ++i) dataRows.push_back(data[i].data()), fitRows.push_back(fit[i].data());
  }
  int nfiles() const { return int(data.size()) - 1; }
};

TEST_F(FStatisticsTest, RunsTestCountsRunsInTimeOrder) {
  // In time order the sets give + + - and - +: four runs (each set opens one), np = 3, nn = 2,
  // R = 3.4, sigma = sqrt(12 * 7 / (25 * 4)).
  Residuals r({{-0.5f, 0.25f}, {0.5f, 0.5f, -0.25f}});
  const int timeorder[] = {0, 2, 1};
  const float expected = 1.1f / std::sqrt(84.0f / 100.0f);
  EXPECT_NEAR(RunsZ(r.dataRows.data(), r.fitRows.data(), 1, 2, timeorder, r.start.data(), r.end.data(), 2),
              expected, 1e-5);
  EXPECT_EQ(RunsZ(r.dataRows.data(), r.fitRows.data(), 1, 1, timeorder, r.start.data(), r.end.data(), 2), 0.0f);
  EXPECT_EQ(RunsZ(r.dataRows.data(), r.fitRows.data(), 1, 2, timeorder, r.start.data(), r.end.data(), 0), 0.0f);

  // + 0 + in one set: a zero residual counts as negative but opens no run: 1 run, np = 2, nn = 1,
  // R = 7/3, sigma^2 = 4 * 1 / (9 * 2).
  Residuals z({{0.5f, 0.0f, 0.5f}, {1.0f}});
  const int order[] = {0, 1, 2};
  // Sets 1 and 2: runs 2 (+ 0 + | +), np = 3, nn = 1, R = 2.5, sigma^2 = 6 * 2 / (16 * 3).
  EXPECT_NEAR(RunsZ(z.dataRows.data(), z.fitRows.data(), 1, 2, order, z.start.data(), z.end.data(), 2),
              std::fabs(2 - 2.5f + 0.5f) / std::sqrt(12.0f / 48.0f), 1e-6);
  // Only the first set's three points (the range of set 2 is empty).
  z.end[2] = 0;
  EXPECT_NEAR(RunsZ(z.dataRows.data(), z.fitRows.data(), 1, 2, order, z.start.data(), z.end.data(), 2),
              std::fabs(1 - 7.0f / 3 + 0.5f) / std::sqrt(4.0f / 18.0f), 1e-5);
}

}  // namespace
