// Confidence-interval search on the linear model y = p1 + p2 x + p3 x² (sigma 0.1): the reduced
// chi-square is exactly quadratic, so the limits at a chi-square factor F are
// θ̂_c ± √(S_min (F − 1) (A⁻¹)_cc). Reference values from NumPy; F values from SciPy's F
// distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fit/confidence_search.h"
#include "fit/constrained_parameters.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "fit_problems.h"
#include "numeric/state.h"
#include "platform/metafile.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::CurveProblem;

// Drives the confidence search on a model whose limits are known in closed form, then checks the
// numbers and the texts it yields. A search test installs a curve problem, fills the global
// constrained stores with one held parameter and calls the search, which returns through pointers.
// The chi-square level travels in the global REPORTP1, so it has to be set before a search or a
// report is made. The remaining tests call the critical value, the step limiter and the report
// builder directly, without any fit.
const std::vector<double> kX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<double> kY = {1.7041, 1.9944, 2.9418, 3.3932, 3.8547,
                                4.2284, 4.298,  4.6268, 4.6135, 4.9823};
// Counted from 0, while the vectors given to the fitting code count from 1: kFit[1] is p2, which
// the stores keep at index 2. Both tables belong to the data above and the sigma of 0.1, so a
// change to either means computing them anew.
const double kFit[] = {1.6068672727272666, 0.688350606060607, -0.03651666666666675};
// Limits at factor 1.5 for each parameter: lower, upper.
const double kLimits[3][2] = {{1.3785162740371912, 1.835218271417342},
                              {0.5701870488368922, 0.8065141632843219},
                              {-0.04915610688965909, -0.023877226443674418}};

CurveProblem Quadratic(std::vector<double> start) {
  return CurveProblem(std::move(start),
                      [](const std::vector<double>& p, double x) { return p[0] + p[1] * x + p[2] * x * x; },
                      kX, kY, 0.1);
}

class ConfidenceSearchTest : public testing_support::VelcaroTest {
 protected:
  // The base set-up runs first, so the three settings below are made on top of whatever it
  // establishes.
  void SetUp() override {
    VelcaroTest::SetUp();
    FITTOL = 0.001f;
    bAUTOCONSTRAINEDFITWITHSIMPLEX = false;  // Marquardt-Levenberg re-fits: exact on this model
    TEMPPATH = temp.File("");                // each search opens a trajectory file there
  }
  // The stores of a choice holding parameter c of the values v.
  static void Hold(const std::vector<float>& v, int c) {
    // A reference to the global stores: the search takes its held parameter from there, not from
    // its arguments. Clearing them first keeps names and values of an earlier loop pass from
    // surviving.
    ConstrainedStores& s = TheConstrainedStores;
    s = ConstrainedStores{};
    // Equal counts mean that no linear baseline parameters are added to the three of the model.
    s.nStartingParameters = s.nStartingParameters_pluslinear = 3;
    s.pStartingParameterStore = v;
    s.ppStartingParameterNames = {"", "p1", "p2", "p3"};
    s.nAfterConstrainParameters = 2;
    // One element more than the two remaining parameters, because element 0 is unused. The test
    // store below has four elements for three parameters for the same reason.
    s.pAfterConstrainParameterStore.assign(3, 0.0f);
    s.nConstrainedParameters = 1;
    s.pConstrainedParameterStore = {0, v[static_cast<size_t>(c)]};
    s.ppConstrainedParameterNames = {"", s.ppStartingParameterNames[static_cast<size_t>(c)]};
    // Ties the held value to its place in the full vector: with c = 2 the stores hold v[2], named
    // "p2", at position 2.
    s.piConstrainedParameterPosition = {0, c};
    s.pCurrentTESTFitParameterStore.assign(4, 0.0f);
  }
  // The leading 0 fills the unused element, so that index c is parameter c.
  static std::vector<float> BestFit() {
    return {0, static_cast<float>(kFit[0]), static_cast<float>(kFit[1]), static_cast<float>(kFit[2])};
  }
  testing_support::TempDir temp;
};

// The expected value is the given chi-square times a factor: for P = 0.95 with the standard
// statistics, 2 × 1.272533 = 2.545066. A level of 1 or more bypasses the F distribution and is the
// factor itself, so 1.1 gives 2.2 under both statistics.
TEST_F(ConfidenceSearchTest, CriticalValues) {
  REPORTNPOINTS = 200;
  REPORTNPARS = 5;
  struct Case {
    bool alternate;
    float P;
    double factor;
  };
  const Case cases[] = {{false, 0.683f, 1.076086}, {false, 0.95f, 1.272533},
                        {true, 0.683f, 1.030433}, {true, 0.95f, 1.057959},
                        {true, 1.1f, 1.1},           {false, 1.1f, 1.1}};
  // The point and parameter counts stay at 200 and 5 throughout; just the choice of statistics and
  // the level change between cases.
  for (const Case& c : cases) {
    bAlternateFStatistics = c.alternate;
    EXPECT_NEAR(CriticalChiSquare(2.0f, c.P), 2.0 * c.factor, 2e-5) << c.P << c.alternate;
  }
}

TEST_F(ConfidenceSearchTest, LimitsOfEachParameterMatchTheClosedForm) {
  REPORTP1 = 1.5f;
  for (int c = 1; c <= 3; ++c) {
    // A new problem for each parameter, starting at the optimum, so that the values left by one
    // search cannot influence the next.
    CurveProblem problem = Quadratic({kFit[0], kFit[1], kFit[2]});
    ScopedFitProblem scoped(problem);
    Hold(BestFit(), c);
    const double lo = kLimits[c - 1][0], hi = kLimits[c - 1][1];
    // The half width is 6.5 steps, so a limit falls between two steps and a search that merely
    // reported its step positions would miss the bounds below. For p2 the width 0.2363 gives a
    // step of about 0.0182.
    const float step = static_cast<float>((hi - lo) / 13);  // not a divisor of the half width
    // The range reaches five steps past both limits, which guarantees a crossing on each side.
    float maximum = static_cast<float>(hi + 5 * step), minimum = static_cast<float>(lo - 5 * step);
    float best = 0, upper = 0, lower = 0;
    bool upperFound = false, lowerFound = false;
    SearchConfidenceInterval(nullptr, step, &maximum, &minimum, &best, &upper, &upperFound, &lower,
                             &lowerFound);
    ASSERT_TRUE(upperFound && lowerFound) << c;
    // Allows for float rounding and for the tolerance of the re-fits, scaled to the width because
    // the three parameters differ in size.
    const double tol = 1e-4 * std::fabs(hi - lo);
    // The bounds are one-sided: a reported limit may lie outside the exact one by up to a tenth of
    // a step, but not inside it beyond the tolerance. For p2 that allows about 0.8065 to 0.8083
    // for the upper limit.
    EXPECT_GE(upper, hi - tol) << c;
    EXPECT_LE(upper, hi + 0.1 * step + tol) << c;
    EXPECT_LE(lower, lo + tol) << c;
    EXPECT_GE(lower, lo - 0.1 * step - tol) << c;
    EXPECT_NEAR(best, kFit[c - 1], 1e-6 + 1e-5 * std::fabs(kFit[c - 1])) << c;
    // The flag that marks a running search must be down again once the call returns.
    EXPECT_FALSE(bSearchConfidenceInterval);
  }
}

TEST_F(ConfidenceSearchTest, StartOffTheOptimumFindsTheBetterFitAndBothLimits) {
  REPORTP1 = 1.5f;
  CurveProblem problem = Quadratic({kFit[0], kFit[1], kFit[2]});
  ScopedFitProblem scoped(problem);
  // p2 held 0.03 below its optimum, the others fitted there: stepping up finds lower values.
  std::vector<float> start = BestFit();
  // Puts p2 at about 0.6584 instead of 0.6884, while p1 and p3 keep their best-fit values.
  start[2] -= 0.03f;
  Hold(start, 2);
  const float step = 0.01f;
  float maximum = 1.0f, minimum = 0.4f, best = 0, upper = 0, lower = 0;
  bool upperFound = false, lowerFound = false;
  SearchConfidenceInterval(nullptr, step, &maximum, &minimum, &best, &upper, &upperFound, &lower,
                           &lowerFound);
  // The reported best value must have moved away from the start.
  EXPECT_NE(best, start[2]);
  ASSERT_TRUE(upperFound && lowerFound);
  // The limits must refer to the better fit. Measured from the starting point, whose chi-square is
  // at least 1.032 times the minimum, the factor 1.5 would be reached no earlier than about 0.812,
  // beyond the 0.8075 allowed here.
  EXPECT_GE(upper, kLimits[1][1] - 1e-5);
  EXPECT_LE(upper, kLimits[1][1] + 0.1 * step + 1e-5);
  EXPECT_LE(lower, kLimits[1][0] + 1e-5);
  EXPECT_GE(lower, kLimits[1][0] - 0.1 * step - 1e-5);
}

TEST_F(ConfidenceSearchTest, NoCrossingLeavesTheLimitUnwritten) {
  REPORTP1 = 1.5f;
  CurveProblem problem = Quadratic({kFit[0], kFit[1], kFit[2]});
  ScopedFitProblem scoped(problem);
  Hold(BestFit(), 2);
  // The range ends at 0.75, short of the upper limit 0.8065, but reaches down past the lower limit
  // 0.5702. The -7 is a marker that shows whether the output was written.
  float maximum = 0.75f, minimum = 0.4f, best = 0, upper = -7, lower = 0;
  bool upperFound = false, lowerFound = false;
  SearchConfidenceInterval(nullptr, 0.01f, &maximum, &minimum, &best, &upper, &upperFound, &lower,
                           &lowerFound);
  EXPECT_FALSE(upperFound);
  EXPECT_EQ(upper, -7);
  EXPECT_TRUE(lowerFound);
}

TEST_F(ConfidenceSearchTest, AllParametersRefusesAWrongCount) {
  CurveProblem problem = Quadratic({kFit[0], kFit[1], kFit[2]});
  ScopedFitProblem scoped(problem);
  // Room for two parameters after the unused element 0, matching the count of 2 passed below,
  // whereas the installed problem has three.
  float minima[3] = {0, 1, 2}, maxima[3] = {0, 3, 4}, steps[3] = {0, 1, 1};
  float lowers[3] = {0, -9, -9}, uppers[3] = {0, -9, -9};
  SearchAllConfidenceIntervals(nullptr, 0.683f, 2, minima, maxima, steps, lowers, uppers);
  EXPECT_EQ(lowers[1], -9);
  EXPECT_EQ(uppers[2], -9);
  // The refusal has to come before any run of the model, not merely before the results are stored.
  EXPECT_EQ(problem.evaluations, 0);
}

TEST_F(ConfidenceSearchTest, StepIsLimitedToTheMostTrials) {
  // Over the range 0 to 100 a step of 0.001 would take 100000 trials; it is raised to 0.01, which
  // makes 10000. A step of 0.02 needs 5000 and stays as it is. The return value tells whether the
  // step was changed.
  float step = 0.001f;
  EXPECT_TRUE(LimitSearchStep(100, 0, &step));
  EXPECT_FLOAT_EQ(step, 0.01f);
  step = 0.02f;
  EXPECT_FALSE(LimitSearchStep(100, 0, &step));
  EXPECT_EQ(step, 0.02f);
}

TEST_F(ConfidenceSearchTest, ReportTexts) {
  REPORTP1 = 0.683f;
  struct Case {
    const char* name;
    bool interrupted, newBest, lowerFound, upperFound;
    const char* want;
  };
  // The association constant is also given inverted, which swaps the ends: 4.5 and 5.25 become
  // 10^-5.25 = 5.623413e-06 and 10^-4.5 = 3.162278e-05. A limit that was not found is replaced by
  // the end of the range, so 7 gives 1e-07. An interrupted search prints no interval, even though
  // both found flags are set.
  const Case cases[] = {
      {"log10(KAB)", false, false, true, true,
       "best-fit value of log10(KAB) is 5.0000  - 68.3% interval from 4.5000 to 5.2500 ( i.e. 1/K "
       "range [5.623413e-06, 3.162278e-05])"},
      {"log10(KAB)", false, true, true, false,
       "best-fit value of log10(KAB) is 5.0000 [NEW BEST FIT FOUND]  - 68.3% interval from 4.5000 "
       "to (> 7.0000; limit not found) ( i.e. 1/K range [1.000000e-07, 3.162278e-05])"},
      {"log10(c)", false, false, false, true,
       "best-fit value of log10(c) is 5.0000  - 68.3% interval from (< 3.0000; limit not found) "
       "to 5.2500 (i.e. [1.778279e+05, 1.000000e+03])"},
      {"s", true, false, true, true,
       "best-fit value of s is 5.0000  confidence interval search interrupted "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConfidenceReport(c.name, 5, c.interrupted, c.newBest, c.lowerFound, 4.5f, 3,
                               c.upperFound, 5.25f, 7),
              c.want);
}

// A range entered above the best fit (min = max = 8, best 6) leaves the lower limit unfound:
// it shows the best fit, never the range's 8 above the upper limit; a level of 1 or more is a
// chi-square factor, not a percentage.
TEST_F(ConfidenceSearchTest, ReportNeverPutsTheLowerBoundAboveTheUpper) {
  struct Case {
    float level, minimum, maximum;
    bool lowerFound, upperFound;
    const char* want;
  };
  // The second case mirrors the first: the range 2 to 3 lies below the best fit 6, so the missing
  // upper limit shows 6 and not 3, which would be less than the lower limit 5.5.
  const Case cases[] = {
      {0.683f, 8, 8, false, true,
       "best-fit value of s is 6.0000  - 68.3% interval from (< 6.0000; limit not found) to "
       "6.1682"},
      {0.683f, 2, 3, true, false,
       "best-fit value of s is 6.0000  - 68.3% interval from 5.5000 to (> 6.0000; limit not "
       "found)"},
      {2, 5, 7, true, true,
       "best-fit value of s is 6.0000  - interval at chi-square factor 2.00 from 5.5000 to "
       "6.1682"},
  };
  for (const Case& c : cases) {
    // The report reads its level from this global, so it must be set before each call.
    REPORTP1 = c.level;
    EXPECT_EQ(ConfidenceReport("s", 6, false, false, c.lowerFound, 5.5f, c.minimum, c.upperFound,
                               6.1682f, c.maximum),
              c.want);
  }
}

// The progress texts of the point tests, drawn at pixel (300, 50) of the window: before each
// re-fit the trajectory line, the value and the previous test's chi-square, then the test's
// number and the new chi-square, which on this model is c0 (1 + 0.5 (v - b)² / d²) with d the
// distance of the limits at factor 1.5.
TEST_F(ConfidenceSearchTest, PointTestsShowTheirProgressTexts) {
  REPORTP1 = 1.5f;
  CurveProblem problem = Quadratic({kFit[0], kFit[1], kFit[2]});
  ScopedFitProblem scoped(problem);
  TXLAWindow window;
  window.SetClientSize({700, 500});
  Hold(BestFit(), 2);
  // The reduced chi-square at the best fit, divided by the ten points themselves and not by the
  // degrees of freedom, as the expected values below require.
  double c0 = 0;
  for (size_t k = 0; k < kX.size(); ++k) {
    const double r = (kFit[0] + kFit[1] * kX[k] + kFit[2] * kX[k] * kX[k] - kY[k]) / 0.1;
    c0 += r * r / static_cast<double>(kX.size());
  }
  // Half the width of the p2 interval at factor 1.5. At v = b + d the formula gives 1.5 c0, and
  // halfway there 1.125 c0.
  const double d = kLimits[1][1] - kFit[1];
  float maximum = 0.85f, minimum = 0.55f, best = 0, upper = 0, lower = 0;
  bool upperFound = false, lowerFound = false;
  SearchConfidenceInterval(&window, 0.02f, &maximum, &minimum, &best, &upper, &upperFound, &lower,
                           &lowerFound);
  ASSERT_TRUE(upperFound && lowerFound);

  std::vector<std::string> texts;
  // Keeps the text operations alone, in drawing order, which the pairing by index below relies on.
  for (const platform::MetaOp& o : ui().DirectDrawing(window.Id()).ops)
    if (auto* t = std::get_if<platform::op::TextOut>(&o)) {
      EXPECT_EQ(t->p.x, 300);
      EXPECT_EQ(t->p.y, 50);
      texts.push_back(t->text);
    }
  // Test i owns the texts 2(i − 1) and 2i − 1, so a missing or extra text would shift every later
  // pair. The minimum count ensures that the loop sees a real series of tests.
  ASSERT_EQ(texts.size(), 2 * static_cast<size_t>(iCountTestValues));
  ASSERT_GT(iCountTestValues, 6u);
  float previous = 0;  // no test before the first
  for (unsigned i = 1; i <= iCountTestValues; ++i) {
    const std::string& before = texts[2 * (i - 1)];
    const std::string& after = texts[2 * i - 1];
    unsigned n1 = 0, n2 = 0;
    float v1 = 0, v2 = 0, from1 = 0, from2 = 0, to = 0;
    char rest[64] = {};
    // The scan set reads the run of blanks after "to", which an ordinary conversion would skip;
    // its limit of 63 leaves room for the terminator in rest. The first text has no new chi-square
    // yet, just 22 blanks in its place.
    ASSERT_EQ(std::sscanf(before.c_str(), "%u: testing %f - optimizing from %f to%63[ ]", &n1,
                          &v1, &from1, rest),
              4)
        << before;
    EXPECT_EQ(std::string(rest), std::string(22, ' ')) << before;
    ASSERT_EQ(std::sscanf(after.c_str(), "%u: testing %f - optimizing from %f to %f", &n2, &v2,
                          &from2, &to),
              4)
        << after;
    // Checked separately because sscanf ignores what follows its last conversion.
    EXPECT_EQ(after.back(), ' ');
    EXPECT_EQ(n1, i);  // trajectory line: the start vector is line 1, each test adds one
    EXPECT_EQ(n2, i);
    EXPECT_EQ(v1, v2);
    // Exact comparison is possible because both numbers were read back from printed text.
    EXPECT_EQ(from1, previous);
    EXPECT_EQ(from2, previous);
    const double v = v1;
    EXPECT_NEAR(to, c0 * (1 + 0.5 * (v - kFit[1]) * (v - kFit[1]) / (d * d)), 2e-5) << after;
    previous = to;
  }
  // The global text buffer still holds the last line drawn.
  EXPECT_EQ(testlinesearchinfo, texts.back());
}

}  // namespace
