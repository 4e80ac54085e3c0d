// Tikhonov-Phillips and maximum-entropy regularisation: the second-derivative operator in closed
// form, the probability rule and its messages, and regularised solutions whose misfit ratio is
// the target. Solves start as a run starts them: amplitudes 1 and the non-negative solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "distribution/max_entropy.h"
#include "distribution/ml_solver.h"
#include "distribution/grid.h"
#include "distribution/state.h"
#include "distribution/tikhonov.h"
#include "numeric/nrutil.h"
#include "shell/state.h"
#include "solver_fixture.h"
#include "support/testing.h"

namespace distribution_test {
namespace {

class RegularizationTest : public testing_support::VelcaroTest {
 protected:
  void RegulariseAtRatio(SolverProblem& p, std::vector<double>& a, std::vector<double>& c);
};

struct Operator {
  explicit Operator(int n) : n(n), L(dmatrix(1, n, 1, n)) {}
  ~Operator() { free_dmatrix(L, 1, n, 1, n); }
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;
  std::vector<double> Row(int k) const { return std::vector<double>(L[k] + 1, L[k] + n + 1); }
  int n;
  double** L;
};

TEST_F(RegularizationTest, SecondDerivativeRowsOnAnEquidistantGrid) {
  const int n = 5;
  const float h = 0.25f;
  std::vector<float> s(n + 1), ff0(n + 1, 1.2f);
  for (int i = 1; i <= n; ++i) s[size_t(i)] = 2.0f + h * float(i - 1);
  Operator op(n);
  SecondDerivativeOperator(n, 1, s.data(), 1, ff0.data(), 1, op.L);
  const double e = 10 / h, d = 1 / (h * h);
  EXPECT_EQ(op.Row(1), (std::vector<double>{e, -e, 0, 0, 0}));
  for (int k = 2; k <= 4; ++k) {
    std::vector<double> row(n, 0.0);
    row[size_t(k - 2)] = d;
    row[size_t(k - 1)] = -2 * d;
    row[size_t(k)] = d;
    for (int j = 0; j < n; ++j) EXPECT_NEAR(op.Row(k)[size_t(j)], row[size_t(j)], 1e-12) << k;
  }
  EXPECT_EQ(op.Row(5), (std::vector<double>{0, 0, 0, -e, e}));

  // The c(s) grid of a run: Q = L'L of that operator.
  SolverProblem p(n, 1);
  pSArray = s.data();
  pFF0Array = ff0.data();
  CalculateSecondDerivativeMatrix(p.w);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double q = 0;
      for (int k = 1; k <= n; ++k) q += op.L[k][i] * op.L[k][j];
      EXPECT_NEAR(p.w.ppSquareSecondDerivMatrix[i][j], q, 1e-9 * (1 + std::fabs(q)));
    }
}

// Two-dimensional grids (the second axis runs fastest): one point along an axis gives no rows
// for it; M spacing 10000 Da with the scale 10000 gives end entries of +-10.
TEST_F(RegularizationTest, TwoDimensionalGrids) {
  {
    std::vector<float> s = {0, 1, 2, 3}, ff0 = {0, 1.3f, 1.3f, 1.3f};
    Operator op(3);
    SecondDerivativeOperator(3, 1, s.data(), 1, ff0.data(), 0.1, op.L);
    EXPECT_EQ(op.Row(1), (std::vector<double>{10, -10, 0}));
    EXPECT_EQ(op.Row(2), (std::vector<double>{1, -2, 1}));
  }
  {
    std::vector<float> s = {0, 4, 4, 4}, ff0 = {0, 1.0f, 1.5f, 2.0f};
    Operator op(3);
    SecondDerivativeOperator(1, 3, s.data(), 1, ff0.data(), 0.1, op.L);
    EXPECT_NEAR(op.Row(1)[0], 10 * 0.1 / 0.5, 1e-6);
    EXPECT_NEAR(op.Row(2)[1], -2 * 0.01 / 0.25, 1e-6);
    EXPECT_NEAR(op.Row(3)[2], 10 * 0.1 / 0.5, 1e-6);
  }
  {
    // 3 masses x 2 frictional ratios: point (i, j) at 2 (i - 1) + j.
    std::vector<float> M = {0, 30000, 30000, 40000, 40000, 50000, 50000};
    std::vector<float> ff0 = {0, 1.2f, 1.4f, 1.2f, 1.4f, 1.2f, 1.4f};
    Operator op(6);
    SecondDerivativeOperator(3, 2, M.data(), 10000, ff0.data(), 0.1, op.L);
    const double f = 10 * 0.1 / 0.2;  // second-axis end entries
    EXPECT_NEAR(op.L[1][1], 10 + f, 1e-5);
    EXPECT_NEAR(op.L[1][3], -10, 1e-12);
    EXPECT_NEAR(op.L[1][2], -f, 1e-5);
    EXPECT_NEAR(op.L[5][3], -10, 1e-12);
    EXPECT_NEAR(op.L[3][1], 1, 1e-12);  // inner M point: (1, -2, 1) times 10000^2 / 10000^2
    EXPECT_NEAR(op.L[3][5], 1, 1e-12);
  }
  grid2dny = 4;
  EXPECT_EQ(index1d(3, 2), 10);
}

// Three experiments of one distribution with noise; the unregularised solution is rough.
void FillProblem(SolverProblem& p) {
  std::mt19937 rng(11);
  std::normal_distribution<double> gauss(0, 0.02);
  const double amp[] = {0, 1.0, 1.4, 0.8};
  const int n = 8, m = 40;
  for (int e = 1; e <= 3; ++e) {
    auto X = SolverProblem::Kernel(m, n, 0.01 * e);
    std::vector<double> y(m);
    for (int r = 0; r < m; ++r) {
      const double t = double(r) / (m - 1);
      y[size_t(r)] = amp[e] * std::exp(-std::pow((t - 0.5) / 0.3, 2)) + gauss(rng);
    }
    p.SetExperiment(e, X, y);
  }
  p.w.GlobalNPoints = 3 * m;
}

// c'Qc, the squared second derivative |Lc|^2.
double Roughness(SolverProblem& p, const double* c, int n) {
  double r = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) r += c[i] * p.w.ppSquareSecondDerivMatrix[i][j] * c[j];
  return r;
}

double EntropyOf(const double* c, int n) {
  double S = 0, H = 0;
  for (int i = 1; i <= n; ++i) S += c[i];
  for (int i = 1; i <= n; ++i)
    if (c[i] > 0) H -= c[i] * std::log(c[i] / S);
  return H;
}

// The start of a run: all amplitudes 1 and the non-negative solution for them.
void RunStart(SolverProblem& p, std::vector<double>& a, std::vector<double>& c) {
  std::fill(a.begin(), a.end(), 1.0);
  CalculateDistConstantC(p.w, a.data(), c.data(), 0);
}

TEST_F(RegularizationTest, ProbabilityRuleRefusals) {
  struct Case {
    float P;
    int n;
  };
  for (bool maxent : {false, true})
    for (const Case k : {Case{0.5f, 8}, Case{1.0f, 8}, Case{0.3f, 8}, Case{0.9f, 2}}) {
      SCOPED_TRACE(std::to_string(maxent) + " " + std::to_string(k.P) + " " +
                   std::to_string(k.n));
      ui().ClearLog();
      ResetDistributionState();
      bMaxEntRegularization = false;
      AcceptedVarianceRatio = k.P;
      SolverProblem p(k.n, 1);
      p.SetExperiment(1, SolverProblem::Kernel(20, k.n, 0), std::vector<double>(20, 1.0));
      p.w.GlobalNPoints = 20;
      std::vector<float> s(size_t(k.n) + 1), ff0(size_t(k.n) + 1, 1.2f);
      for (int i = 1; i <= k.n; ++i) s[size_t(i)] = float(i);
      pSArray = s.data();
      pFF0Array = ff0.data();
      std::vector<double> a(2, 1.0), c(size_t(k.n) + 1, 0.0);
      RunStart(p, a, c);
      EXPECT_TRUE(maxent ? MaxEntRegularization(p.w, a.data(), c.data())
                         : TikhonovRegularization(p.w, a.data(), c.data()));
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "no regularization:  either P < 0.5, P = 1, or to low resolution"});
      EXPECT_TRUE(std::isfinite(p.w.s.alphascale));
      EXPECT_EQ(p.w.s.TikhAlpha, 0);
      EXPECT_EQ(p.w.s.MaxEntLambda, 0);
      for (int i = 1; i <= k.n; ++i) EXPECT_TRUE(std::isfinite(c[size_t(i)]));
    }
}

TEST_F(RegularizationTest, TargetRatioFromFStatistics) {
  SolverProblem p(6, 1);
  p.w.GlobalNPoints = 120;
  double ratio = 0;
  ASSERT_TRUE(RegularizationTargetRatio(p.w, &ratio));
  // 1 + p/(N - p) F^-1(0.9; p, N - p), p = 6, N = 120 (scipy.stats.f.ppf).
  EXPECT_NEAR(ratio, 1.0961295038, 1e-6);
  EXPECT_EQ(p.w.s.AdjustToVarianceRatio, ratio);
  EXPECT_TRUE(Messages().empty());
}

// The regularisation chosen by bMaxEntRegularization from the start of a run, with P > 1 (the
// ratio itself): its one message.
void RegularizationTest::RegulariseAtRatio(SolverProblem& p, std::vector<double>& a,
                                           std::vector<double>& c) {
  RunStart(p, a, c);
  if (bMaxEntRegularization)
    MaxEntRegularization(p.w, a.data(), c.data());
  else
    TikhonovRegularization(p.w, a.data(), c.data());
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"P > 1 => interpreting P value as chi-square ratio"});
}

// P > 1 is the ratio itself: the regularised misfit exceeds the unregularised one by it
// (within the search tolerance), and the regularised distribution is smoother.
TEST_F(RegularizationTest, RegularisedMisfitMeetsTheRatio) {
  for (bool maxent : {false, true}) {
    SCOPED_TRACE(maxent);
    ui().ClearLog();
    ResetDistributionState();
    bMaxEntRegularization = false;
    AcceptedVarianceRatio = 1.1f;
    const int n = 8;
    SolverProblem p(n, 3);
    FillProblem(p);
    std::vector<float> s(n + 1), ff0(n + 1, 1.2f);
    for (int i = 1; i <= n; ++i) s[size_t(i)] = 1 + 0.5f * float(i);
    pSArray = s.data();
    pFF0Array = ff0.data();

    std::vector<double> a0(4, 1.0), c0(n + 1, 0.0);
    RunStart(p, a0, c0);
    SolveWithoutRegularization(p.w, a0.data(), c0.data());
    const double unregularised = p.DirectSosq(a0.data(), c0.data());

    std::vector<double> a(4, 1.0), c(n + 1, 0.0);
    bMaxEntRegularization = maxent;
    RegulariseAtRatio(p, a, c);
    EXPECT_EQ(p.w.s.AdjustToVarianceRatio, double(1.1f));
    EXPECT_NEAR(p.w.s.sosq0, unregularised, 1e-4 * unregularised);
    const double tol = (p.w.s.AdjustToVarianceRatio - 1) * 0.001;
    EXPECT_NEAR(p.DirectSosq(a.data(), c.data()) / unregularised, p.w.s.AdjustToVarianceRatio,
                2 * tol);
    if (maxent) {
      EXPECT_GT(EntropyOf(c.data(), n), EntropyOf(c0.data(), n));
    } else {
      EXPECT_LT(Roughness(p, c.data(), n), Roughness(p, c0.data(), n));
    }
    for (int i = 1; i <= n; ++i) EXPECT_GE(c[size_t(i)], 0);
    if (maxent)
      EXPECT_GT(p.w.s.MaxEntLambda, 0);
    else
      EXPECT_GT(p.w.s.TikhAlpha, 0);
  }
}

// The regularised weight does not hang on the last bits of the data: the normal equations
// perturbed by a few units in the last place, or experiments 2 and 3 swapped (another
// summation order of the same problem), give the weight of the original within what the
// tolerance of the search allows, without any other message.
TEST_F(RegularizationTest, RoundingOfTheDataDoesNotMoveTheWeight) {
  enum class Variant { Original, Perturbed, Swapped };
  const int n = 8;
  std::vector<float> s(n + 1), ff0(n + 1, 1.2f);
  for (int i = 1; i <= n; ++i) s[size_t(i)] = 1 + 0.5f * float(i);
  for (bool maxent : {false, true}) {
    double original = 0;
    for (Variant v : {Variant::Original, Variant::Perturbed, Variant::Swapped}) {
      SCOPED_TRACE(std::to_string(maxent) + " " + std::to_string(int(v)));
      ui().ClearLog();
      ResetDistributionState();  // forgets the grid arrays too
      pSArray = s.data();
      pFF0Array = ff0.data();
      bMaxEntRegularization = maxent;
      AcceptedVarianceRatio = 1.1f;
      SolverProblem p(n, 3);
      FillProblem(p);
      if (v == Variant::Perturbed) {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> ulps(-3, 3);
        const double eps = std::numeric_limits<double>::epsilon();
        auto nudge = [&](double& x) { x *= 1 + ulps(rng) * eps; };
        for (int e = 1; e <= 3; ++e) {
          CExperiment& x = p.Experiment(e);
          nudge(x.NormalEquationSumSquareData);
          for (int i = 1; i <= n; ++i) {
            nudge(x.pNormalEquationsInhomo[i]);
            for (int j = 1; j <= i; ++j) {
              nudge(x.ppNormalEquationsMatrix[i][j]);
              x.ppNormalEquationsMatrix[j][i] = x.ppNormalEquationsMatrix[i][j];
            }
          }
        }
      }
      if (v == Variant::Swapped) std::swap(p.w.ppMappedExperiments[2], p.w.ppMappedExperiments[3]);
      std::vector<double> a(4, 1.0), c(n + 1, 0.0);
      RegulariseAtRatio(p, a, c);
      const double weight = maxent ? p.w.s.MaxEntLambda : p.w.s.TikhAlpha;
      ASSERT_GT(weight, 0);
      if (v == Variant::Original)
        original = weight;
      else
        EXPECT_NEAR(std::log(weight / original), 0, 0.01);
    }
  }
}

// With one experiment the inner solve at a fixed weight ends at the optimum of the penalised
// problem, min |y - Xc|^2 + alpha c'Qc over c >= 0, whatever distribution and amplitude it
// starts from: the same distribution from the unregularised start and from a flat one with
// amplitude 2, which, up to the scale the amplitude normalisation gives it, meets the optimality
// conditions (gradient 0 on the positive concentrations, pointing outwards on the zeros).
TEST_F(RegularizationTest, OneExperimentInnerSolveEndsAtThePenalisedOptimum) {
  ResetDistributionState();
  bMaxEntRegularization = false;
  const int n = 12, m = 60;
  std::vector<float> s(n + 1), ff0(n + 1, 1.2f);
  for (int i = 1; i <= n; ++i) s[size_t(i)] = 1 + 0.5f * float(i);
  pSArray = s.data();
  pFF0Array = ff0.data();
  SolverProblem p(n, 1);
  std::mt19937 rng(3);
  std::normal_distribution<double> gauss(0, 0.01);
  auto X = SolverProblem::Kernel(m, n, 0);
  std::vector<double> y(static_cast<size_t>(m));
  for (int r = 0; r < m; ++r) {
    const double t = double(r) / (m - 1);
    y[size_t(r)] = 0.7 * std::exp(-std::pow((t - 0.3) / 0.12, 2)) + gauss(rng);
  }
  p.SetExperiment(1, X, y);
  p.w.GlobalNPoints = m;
  CalculateSecondDerivativeMatrix(p.w);
  const CExperiment& x = p.Experiment(1);

  std::vector<std::vector<double>> ends;
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat);
    std::vector<double> a(2, 1.0), c(n + 1, 0.0);
    RunStart(p, a, c);
    if (flat) {
      std::fill(c.begin() + 1, c.end(), 0.05);
      a[1] = 2;
    }
    p.w.s.TikhAlpha = 1e-4 * p.w.ppGlobalNormalEquationsMatrix[1][1];
    p.w.s.TikhonovSolveDistPrecision = 1e-12;
    TikhonovRegSolveExpAmpandGlobDist(p.w, a.data(), c.data());
    EXPECT_EQ(a[1], 1);
    ends.push_back(c);

    // g = (A + alpha Q) c, which is scale b on the positive concentrations.
    std::vector<double> g(n + 1, 0.0);
    double gb = 0, bb = 0, gmax = 0;
    int zeros = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        g[size_t(i)] += (x.ppNormalEquationsMatrix[i][j] +
                         p.w.s.TikhAlpha * p.w.ppSquareSecondDerivMatrix[i][j]) *
                        c[size_t(j)];
      gmax = std::max(gmax, std::fabs(g[size_t(i)]));
      ASSERT_GE(c[size_t(i)], 0);
      if (c[size_t(i)] > 0) {
        gb += g[size_t(i)] * x.pNormalEquationsInhomo[i];
        bb += x.pNormalEquationsInhomo[i] * x.pNormalEquationsInhomo[i];
      } else {
        ++zeros;
      }
    }
    ASSERT_GT(bb, 0);
    EXPECT_GT(zeros, 0) << "no constraint active: the case does not test the bound";
    const double scale = gb / bb;
    ASSERT_GT(scale, 0);
    for (int i = 1; i <= n; ++i) {
      const double excess = scale * x.pNormalEquationsInhomo[i] - g[size_t(i)];
      if (c[size_t(i)] > 0)
        EXPECT_NEAR(excess, 0, 1e-9 * gmax) << i;
      else
        EXPECT_LE(excess, 1e-9 * gmax) << i;
    }
  }
  EXPECT_EQ(ends[0], ends[1]);
}

}  // namespace
}  // namespace distribution_test
