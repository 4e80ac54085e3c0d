// Marquardt-Levenberg on curve fits with known least-squares solutions: a straight line (closed
// form), an exponential decay (reference values from SciPy's curve_fit with absolute sigma) and
// two decays fitted with one (data and SciPy's optimum from tests/fixtures/misfits/generate.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fit/covariance_report.h"
#include "fit/derivative_steps.h"
#include "fit/marquardt.h"
#include "fit/ml_workspace.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "analyses/analysis_runs.h"
#include "fit_problems.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::CurveProblem;

// y = 5 exp(-0.3 x) + N(0, 0.01), x = 0..10, rounded to 5 decimals; numpy seed 31.
const std::vector<double> kDecayX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<double> kDecayY = {4.99605, 3.70673, 2.75013, 2.02313, 1.51365, 1.1182,
                                     0.83432, 0.61501, 0.46521, 0.32665, 0.2667};
// scipy.optimize.curve_fit(f, x, y, sigma=0.01, absolute_sigma=True).
constexpr double kDecayA = 4.995713994947862, kDecayK = 0.2990462159212034;
constexpr double kDecayCovAA = 7.084609296988975e-05, kDecayCovAK = 4.276401046420613e-06,
                 kDecayCovKK = 7.096629395847569e-07;

CurveProblem Decay(double a0, double k0) {
  return CurveProblem({a0, k0}, [](const std::vector<double>& p, double x) { return p[0] * std::exp(-p[1] * x); },
                      kDecayX, kDecayY, 0.01);
}

// Two exponential decays fitted with one, a exp(-k x) (tests/fixtures/misfits/c1-decay-short,
// its data and SciPy's optimum from generate.py there): residuals a hundred times the noise.
struct DecayShortFixture {
  std::vector<double> x, y;
  std::map<std::string, double> truth;
};

const DecayShortFixture& DecayShortData() {
  static const DecayShortFixture data = [] {
    DecayShortFixture d;
    const std::string folder = testing_support::FixturePath("misfits/c1-decay-short");
    std::ifstream points(folder + "/points.txt");
    for (std::string line; std::getline(points, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      double x = 0, y = 0;
      if (row >> x >> y) {
        d.x.push_back(x);
        d.y.push_back(y);
      }
    }
    d.truth = analysis_runs::ReadNamedValues(folder + "/truth.txt");
    return d;
  }();
  return data;
}

CurveProblem DecayShort(double a0, double k0) {
  const DecayShortFixture& d = DecayShortData();
  return CurveProblem(
      {a0, k0}, [](const std::vector<double>& p, double x) { return p[0] * std::exp(-p[1] * x); },
      d.x, d.y, d.truth.at("noise_entered"));
}

class MarquardtTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    bMarquardLevenbergMin = true;
    COVARFILE = temp.File("covarmatrix.txt");
  }
  // The covariance at the problem's current values, in parameter units.
  std::vector<double> Covariance(CurveProblem& problem) {
    WorkMatrix<double> m(2, 2);
    int dim = 2;
    EXPECT_TRUE(MLCovarianceMatrix(nullptr, m.get(), &dim));
    EXPECT_EQ(dim, 2);
    const double u1 = problem.p[0], u2 = problem.p[1];
    return {m[1][1] * u1 * u1, m[1][2] * u1 * u2, m[2][2] * u2 * u2};
  }
  // The texts of the message boxes shown since the log was last cleared.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : ui().LogOf("messagebox")) texts.push_back(box.text);
    return texts;
  }
  testing_support::TempDir temp;
};

TEST_F(MarquardtTest, StraightLineMatchesTheClosedForm) {
  CurveProblem problem = fit_test::StraightLine(2.0, 1.0);
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_NEAR(problem.p[0], 1.1, 1e-4);
  EXPECT_NEAR(problem.p[1], 1.96, 1e-4);
  EXPECT_NEAR(problem.SumOfSquares(), 9.2, 1e-3);
  EXPECT_FALSE(bisallocated);
  EXPECT_FALSE(bInOptimization);
  const std::vector<double> c = Covariance(problem);
  EXPECT_NEAR(c[0], 0.006, 6e-5);
  EXPECT_NEAR(c[1], -0.002, 2e-5);
  EXPECT_NEAR(c[2], 0.001, 1e-5);
  // The curvature file: value, the root of the diagonal curvature and the curvature row per
  // parameter; the intercept's curvature is sum w = 500 (float differences: 1 %).
  const std::string file = testing_support::ReadFile(COVARFILE);
  int index = 0;
  double value = 0, root = 0, a11 = 0, a12 = 0;
  ASSERT_EQ(std::sscanf(file.c_str(), "%d: %le\t(%le)\t - %le\t%le", &index, &value, &root, &a11, &a12), 5)
      << file;
  EXPECT_EQ(index, 1);
  EXPECT_NEAR(value, 1.1, 1e-4);
  EXPECT_NEAR(root, std::sqrt(500.0), 0.01 * std::sqrt(500.0));
  EXPECT_NEAR(a11, 500, 5);
  EXPECT_NEAR(a12, 1000, 10);
}

TEST_F(MarquardtTest, ExponentialDecayMatchesTheReferenceFit) {
  CurveProblem problem = Decay(4.0, 0.24);
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_NEAR(problem.p[0], kDecayA, 1e-4 * kDecayA);
  EXPECT_NEAR(problem.p[1], kDecayK, 1e-4 * kDecayK);
  EXPECT_LE(problem.evaluations, 20 * 3 + 2);  // at most 20 coefficient passes
  const std::vector<double> c = Covariance(problem);
  EXPECT_NEAR(c[0], kDecayCovAA, 1e-2 * kDecayCovAA);
  EXPECT_NEAR(c[1], kDecayCovAK, 1e-2 * kDecayCovAK);
  EXPECT_NEAR(c[2], kDecayCovKK, 1e-2 * kDecayCovKK);
}

TEST_F(MarquardtTest, DampingFallsOnAcceptedAndRisesOnRejectedSteps) {
  CurveProblem problem = Decay(4.0, 0.2);
  ScopedFitProblem scoped(problem);
  ASSERT_TRUE(AllocateMLSpace(2));
  pMLUnits[1] = 4.0f;
  pMLUnits[2] = 0.2f;
  double a[3] = {0, 1, 1};
  int pia[3] = {0, 1, 1};
  double sosq = 0, lambda = -1;
  // The initialisation sets 0.01 and takes the first step with it.
  mlmin(nullptr, a, pia, 2, &sosq, &lambda);
  std::vector<double> lambdas = {lambda};
  const double start = ochisq;
  mlmin(nullptr, a, pia, 2, &sosq, &lambda);
  lambdas.push_back(lambda);
  const double accepted = sosq;
  EXPECT_LT(accepted, start);
  EXPECT_FALSE(bpdaTooSmall);
  problem.offset = 1;  // the next trial point fits far worse
  const double before[3] = {0, a[1], a[2]};
  mlmin(nullptr, a, pia, 2, &sosq, &lambda);
  lambdas.push_back(lambda);
  EXPECT_FALSE(bpdaTooSmall);
  EXPECT_EQ(lambdas, (std::vector<double>{0.001, 0.0001, 0.001}));
  EXPECT_EQ(sosq, accepted);  // a rejected step keeps the sum and the point
  EXPECT_EQ(a[1], before[1]);
  EXPECT_EQ(a[2], before[2]);
  CleanupMLSpace(2);
}

TEST_F(MarquardtTest, OneStepChangesAParameterByAtMostTenfold) {
  struct Case {
    double a, trial, expected;
  } cases[] = {{0.5, 7.0, 5.0}, {0.5, -7.0, -5.0}, {0.5, -4.0, -4.0}, {-2, -30, -20}, {0, 9, 9}};
  for (const Case& c : cases) EXPECT_EQ(LimitedTrialValue(c.a, c.trial), c.expected) << c.trial;
}

TEST_F(MarquardtTest, DerivativeStepsScaleWithTheMultiplier) {
  struct Case {
    double value, multiplier, expected;
  } cases[] = {{2.0, 10, 2.0002},   {7.2, 100, 7.2072}, {7.2, 10, 7.20072},
               {-10, 50, -10.005},  {0, 10, 0.001},     {0, 5, 0.0005}};
  for (const Case& c : cases)
    EXPECT_NEAR(DisplacedValue(c.value, c.multiplier), c.expected, 1e-12) << c.value;
}

TEST_F(MarquardtTest, ZeroDifferentialIsReportedOncePerFitAndTheParameterStays) {
  CurveProblem problem = fit_test::StraightLine(2.0, 1.0);
  problem.multipliers = {10, 0};  // the slope's displaced value equals its value
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_EQ(problem.p[1], 1.0);
  // The intercept alone: the mean of y - x, within a hundredth of its standard error (0.1 /
  // sqrt(5)): the sum, with residuals of up to 3 that the frozen slope leaves, resolves no more.
  EXPECT_NEAR(problem.p[0], 3.02, 0.01 * 0.1 / std::sqrt(5.0));
  int shown = 0;
  for (const auto& box : ui().LogOf("messagebox")) shown += box.text == "zero differential in mlcof";
  EXPECT_EQ(shown, 1);  // in each of the coefficient passes (the start's and the step's)
  EXPECT_GE(nsimpl, 1);
}

TEST_F(MarquardtTest, AKeyPressLeavesTheLastAcceptedPoint) {
  CurveProblem problem = Decay(4.0, 0.2);
  problem.interruptAt = 8;  // during the third coefficient pass
  ScopedFitProblem scoped(problem);
  EXPECT_FALSE(Optimize(nullptr));
  EXPECT_FALSE(JUMPOUT);
  EXPECT_FALSE(bisallocated);
  EXPECT_EQ(problem.evaluations, 9);  // and one more at the point kept
  EXPECT_NE(problem.p[0], 4.0);      // the first step was accepted and kept
}

// A key pressed during the fit's last evaluation (at its result), or during the evaluations
// that test the end of a fit that stopped short (the iteration limit on two decays fitted with
// one: the test's last trial), stops it like one pressed before: the fit says so (false), the
// model is left at its result, and no stop request is left for the next fit to clear unseen.
TEST_F(MarquardtTest, AKeyPressDuringTheLastEvaluationsStopsTheFit) {
  struct Case {
    const char* name;
    CurveProblem (*make)(double, double);
    double a0, k0;
    int limit, beforeLast;  // the key this many evaluations before the last
  } cases[] = {{"at the result", Decay, 4.0, 0.2, 100, 0},
               {"while the end is tested", DecayShort, 1.0, 1.0, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mlmaxiter = c.limit;
    ui().ClearLog();
    CurveProblem whole = c.make(c.a0, c.k0);
    {
      ScopedFitProblem scoped(whole);
      EXPECT_TRUE(Optimize(nullptr));
    }
    // The end of the short fit is tested: it says so.
    EXPECT_EQ(Boxes().size(), c.limit == 2 ? 1u : 0u);
    CurveProblem problem = c.make(c.a0, c.k0);
    problem.interruptAt = whole.evaluations - c.beforeLast;
    ScopedFitProblem scoped(problem);
    EXPECT_FALSE(Optimize(nullptr));
    EXPECT_EQ(problem.evaluations, whole.evaluations);
    EXPECT_FALSE(JUMPOUT);
    EXPECT_FALSE(BKBINTERRUPT);
    EXPECT_EQ(problem.p, whole.p);
  }
}

TEST_F(MarquardtTest, NothingFloatingReturnsAtOnce) {
  CurveProblem problem({}, [](const std::vector<double>&, double) { return 0.0; }, {1}, {1}, 1);
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_EQ(problem.evaluations, 0);
}

// A problem that claims far more parameters than any machine can hold the curvature matrix of.
class HugeProblem : public CurveProblem {
 public:
  HugeProblem() : CurveProblem(fit_test::StraightLine(1, 1)) {}
  int Count() override { return 1 << 22; }
};

TEST_F(MarquardtTest, WorkSpaceThatCannotBeHadIsReportedWithoutEndingTheProgram) {
  HugeProblem problem;
  ScopedFitProblem scoped(problem);
  EXPECT_FALSE(Optimize(nullptr));
  EXPECT_EQ(problem.scatters, 0);  // the model is unchanged
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not allocate arrays in Marquard Levenberg routine, increase memory");
  EXPECT_FALSE(MLCovarianceMatrix(nullptr, nullptr, nullptr));
}

// A curve fit whose model clamps each parameter into its domain, as the catalogue's scatter
// does (the optimiser sees the domain through Domains).
class BoundedProblem : public CurveProblem {
 public:
  BoundedProblem(CurveProblem base, std::vector<ParameterDomain> domains)
      : CurveProblem(std::move(base)), domains_(std::move(domains)) {}
  void Scatter(const float* v) override {
    CurveProblem::Scatter(v);
    for (size_t i = 0; i < p.size(); ++i) {
      const ParameterDomain& d = domains_[i];
      p[i] = std::clamp(p[i], d.lower, d.upper);
      admitted = admitted && (!d.lowerOpen || p[i] > d.lower) && (!d.upperOpen || p[i] < d.upper);
    }
  }
  void Domains(int n, ParameterDomain* d) override {
    for (int k = 1; k <= n; ++k) d[k] = domains_[static_cast<size_t>(k - 1)];
  }
  bool admitted = true;  // every point evaluated lay inside the open bounds

 private:
  std::vector<ParameterDomain> domains_;
};

ParameterDomain Between(double lower, double upper) { return {lower, upper, false, false}; }
const ParameterDomain kFree;

// The straight line (least squares a = 1.1, b = 1.96) with the slope bounded: the fit ends on
// the bound with the intercept that is best there (mean of y - b x), and says so; from a start
// on a bound the optimum inside is still found, since the derivative is taken from the inside.
TEST_F(MarquardtTest, AParameterOnItsBoundIsHeldThereNamedAndNotFrozen) {
  struct Case {
    double b0, lower, upper, a, b;
    const char* message;
  } cases[] = {
      {1.0, -10, 1.5, 5.02 - 2 * 1.5, 1.5, "fit ended with slope at its limit 1.5"},
      {1.0, 2.4, 10, 5.02 - 2 * 2.4, 2.4, "fit ended with slope at its limit 2.4"},
      {3.0, 0, 2.4, 1.1, 1.96, nullptr},    // starts beyond the upper bound
      {2.2, 1.8, 2.2, 1.1, 1.96, nullptr},  // on the upper bound
      {1.8, 1.8, 2.2, 1.1, 1.96, nullptr},  // on the lower one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b0);
    ui().ClearLog();
    BoundedProblem problem(fit_test::StraightLine(2.0, c.b0), {kFree, Between(c.lower, c.upper)});
    problem.names = {"intercept", "slope"};
    ScopedFitProblem scoped(problem);
    EXPECT_TRUE(Optimize(nullptr));
    EXPECT_NEAR(problem.p[0], c.a, 1e-3);
    EXPECT_NEAR(problem.p[1], c.b, 1e-3);
    const std::vector<std::string> boxes = Boxes();
    if (c.message) {
      EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
  }
}

// Growing data (y = 2 exp(0.1 x)) fitted by a decay whose rate must stay above 0 (an open bound,
// as M > 0): no point at or below 0 is ever evaluated, the rate ends near 0 and is named.
TEST_F(MarquardtTest, AnOpenBoundIsNeverReachedAndIsNamed) {
  std::vector<double> ys;
  for (double x : kDecayX) ys.push_back(2 * std::exp(0.1 * x));
  CurveProblem base({2.0, 0.3}, [](const std::vector<double>& p, double x) { return p[0] * std::exp(-p[1] * x); },
                    kDecayX, ys, 0.01);
  BoundedProblem problem(base, {kFree, {0, HUGE_VAL, true, false}});
  problem.names = {"amplitude", "rate"};
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_TRUE(problem.admitted);
  EXPECT_GT(problem.p[1], 0) << problem.evaluations;
  EXPECT_LT(problem.p[1], 1e-5) << problem.evaluations;
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("fit ended with rate at its limit ", 0), 0u) << boxes[0];
}

// A position far from 0 and known far better than its size (a meniscus: 6 cm, standard error
// 1e-5 cm here): y = m + 0.5 x, 100 points of sigma 1e-4, least squares m = mean(y - 0.5 x) =
// 6.08003 (noise +-sigma alternating). From starts 3 standard errors on either side, steps of
// less than 1e-5 of m, the fit ends at the minimum, as it does from starts far away.
TEST_F(MarquardtTest, APositionMovesByLessThanItsRelativeStepLimitToItsMinimum) {
  constexpr double kBest = 6.08003, kSigma = 1e-4;
  std::vector<double> xs, ys;
  for (int k = 0; k < 100; ++k) {
    xs.push_back(0.01 * k);
    ys.push_back(kBest + 0.5 * xs.back() + (k % 2 ? kSigma : -kSigma));
  }
  for (double start : {6.08, 6.08006, 6.07, 6.09}) {
    SCOPED_TRACE(start);
    ui().ClearLog();
    CurveProblem problem({start}, [](const std::vector<double>& p, double x) { return p[0] + 0.5 * x; },
                         xs, ys, kSigma);
    ScopedFitProblem scoped(problem);
    EXPECT_TRUE(Optimize(nullptr));
    EXPECT_NEAR(problem.p[0], kBest, 1e-6);  // a tenth of the standard error, two float spacings
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  }
}

// The iteration limit ends a fit far from its minimum: the end says so; the same fit with the
// default limit converges without a word, at the minimum. So for a model that fits its data and
// for one that leaves residuals a hundred times the noise, where a forward difference misjudges
// the step from the end.
TEST_F(MarquardtTest, AFitEndedByTheIterationLimitSaysItDidNotConverge) {
  const std::map<std::string, double>& shortTruth = DecayShortData().truth;
  ASSERT_EQ(DecayShortData().x.size(), 21u);
  struct Case {
    const char* name;
    CurveProblem (*make)(double, double);
    double k, sum;  // the minimum: rate and weighted sum of squares (0: not checked)
  } cases[] = {{"fits", Decay, kDecayK, 0},
               {"one species short", DecayShort, shortTruth.at("fit_k"), shortTruth.at("fit_sum")}};
  for (const Case& c : cases) {
    for (int limit : {2, 100}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(limit));
      ui().ClearLog();
      mlmaxiter = limit;
      CurveProblem problem = c.make(1.0, 1.0);
      ScopedFitProblem scoped(problem);
      EXPECT_TRUE(Optimize(nullptr));
      const std::vector<std::string> boxes = Boxes();
      if (limit == 2) {
        EXPECT_EQ(boxes, std::vector<std::string>{"Marquardt-Levenberg not converged"});
        if (c.sum) {
          EXPECT_GT(problem.SumOfSquares(), (1 + 1e-5) * c.sum);
        }
      } else {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_NEAR(problem.p[1], c.k, 1e-4 * c.k);
        if (c.sum) {
          EXPECT_NEAR(problem.SumOfSquares(), c.sum, 1e-5 * c.sum);
        }
      }
    }
  }
}

// The run after a fit (a continuous distribution evaluated once more, regularised) is asked
// for once per fit, after the fit's end and before the window is repainted, whichever method
// ends the fit, also after a key press; an annealing that a final fit polishes leaves it to
// that fit.
TEST_F(MarquardtTest, TheRunAfterAFitIsAskedForOnceAtItsEnd) {
  struct Case {
    const char* name;
    bool ml, annealing, finalML, finalSimplex, key;
  };
  for (const Case& c : {Case{"Marquardt-Levenberg", true, false, false, false, false},
                        Case{"Marquardt-Levenberg, key", true, false, false, false, true},
                        Case{"simplex", false, false, false, false, false},
                        Case{"annealing, final ML", false, true, true, false, false},
                        Case{"annealing, final simplex", false, true, false, true, false},
                        Case{"annealing alone", false, true, false, false, false}}) {
    SCOPED_TRACE(c.name);
    CurveProblem problem = Decay(4.0, 0.2);
    if (c.key) problem.interruptAt = 8;
    ScopedFitProblem scoped(problem);
    bMarquardLevenbergMin = c.ml;
    bSimAnnealMin = c.annealing;
    bSAFinalML = c.finalML;
    bSAFinalSimplex = c.finalSimplex;
    nSAItMax = 40;
    Optimize(nullptr);
    const auto& s = problem.steps;
    EXPECT_EQ(std::count(s.begin(), s.end(), FitStep::kAfterRelease), 1);
    const auto release = std::find(s.begin(), s.end(), FitStep::kAfterRelease);
    const auto lastEnd = std::find(s.rbegin(), s.rend(), FitStep::kEnd);
    const auto lastRepaint = std::find(s.rbegin(), s.rend(), FitStep::kRepaint);
    ASSERT_NE(release, s.end());
    ASSERT_NE(lastEnd, s.rend());
    EXPECT_GT(release - s.begin(), s.rend() - lastEnd - 1);
    if (lastRepaint != s.rend()) {
      EXPECT_LT(release - s.begin(), s.rend() - lastRepaint - 1);
    }
  }
}

}  // namespace
