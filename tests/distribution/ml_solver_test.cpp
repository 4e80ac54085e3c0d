// The Marquardt-Levenberg distribution solver: its gradient and curvature against finite
// differences of the objective written out here (first amplitude 1, the others the best for
// c), and its solutions against the exact answer of noise-free data and the scipy-checked NNLS.
#include "distribution/ml_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "distribution/nnls.h"
#include "distribution/state.h"
#include "distribution/tikhonov.h"
#include "shell/state.h"
#include "solver_fixture.h"
#include "support/testing.h"

namespace distribution_test {
namespace {

constexpr int kN = 6, kRows = 40;

// Three experiments seeing one distribution through shifted kernels, amplitudes 1, 1.7 and
// 0.6, with noise of 0.01.
void FillThreeExperiments(SolverProblem& p, const std::vector<double>& truth, double noise) {
  std::mt19937 rng(7);
  std::normal_distribution<double> gauss(0, 1);
  const double amp[] = {0, 1.0, 1.7, 0.6};
  for (int e = 1; e <= 3; ++e) {
    auto X = SolverProblem::Kernel(kRows, kN, 0.02 * e);
    std::vector<double> y(kRows);
    for (int r = 0; r < kRows; ++r) {
      double s = 0;
      for (int k = 0; k < kN; ++k) s += X[size_t(r)][size_t(k)] * truth[size_t(k)];
      y[size_t(r)] = amp[e] * s + noise * gauss(rng);
    }
    p.SetExperiment(e, X, y);
  }
}

// The objective: sum_e SS_e - 2 a_e c.b_e + a_e^2 c'A_e c with a_1 = 1 and a_e = c.b_e / c'A_e c,
// plus the entropy or Tikhonov-Phillips penalty in force.
double Objective(SolverProblem& p, const std::vector<double>& c) {
  double J = 0;
  for (int e = 1; e <= p.w.iMappedMaxExp; ++e) {
    CExperiment& x = p.Experiment(e);
    double cb = 0, cAc = 0;
    for (int i = 1; i <= kN; ++i) {
      cb += c[size_t(i)] * x.pNormalEquationsInhomo[i];
      for (int j = 1; j <= kN; ++j)
        cAc += c[size_t(i)] * c[size_t(j)] * x.ppNormalEquationsMatrix[i][j];
    }
    const double a = e == 1 ? 1 : cb / cAc;
    J += x.NormalEquationSumSquareData - 2 * a * cb + a * a * cAc;
  }
  if (bMaxEntRegularization) {
    for (int i = 1; i <= kN; ++i)
      J += p.w.s.MaxEntLambda * c[size_t(i)] * std::log(c[size_t(i)] / p.w.s.MaxEntSumSolution);
  } else if (p.w.s.TikhAlpha > 0) {
    for (int i = 1; i <= kN; ++i)
      for (int j = 1; j <= kN; ++j)
        J += p.w.s.TikhAlpha * c[size_t(i)] * p.w.ppSquareSecondDerivMatrix[i][j] * c[size_t(j)];
  }
  return J;
}

// c scaled so that the best amplitude of experiment 1 is 1 (the solver's normalisation).
std::vector<double> Normalised(SolverProblem& p, std::vector<double> c) {
  CExperiment& x = p.Experiment(1);
  double cb = 0, cAc = 0;
  for (int i = 1; i <= kN; ++i) {
    cb += c[size_t(i)] * x.pNormalEquationsInhomo[i];
    for (int j = 1; j <= kN; ++j)
      cAc += c[size_t(i)] * c[size_t(j)] * x.ppNormalEquationsMatrix[i][j];
  }
  for (double& v : c) v *= cb / cAc;
  return c;
}

void UseSmoothingOperator(SolverProblem& p) {
  std::vector<float> s(kN + 1), ff0(kN + 1, 1.2f);
  for (int i = 1; i <= kN; ++i) s[size_t(i)] = 1.0f + 0.5f * float(i);
  double** L = dmatrix(1, kN, 1, kN);
  SecondDerivativeOperator(kN, 1, s.data(), 1, ff0.data(), 1, L);
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) {
      double q = 0;
      for (int k = 1; k <= kN; ++k) q += L[k][i] * L[k][j];
      p.w.ppSquareSecondDerivMatrix[i][j] = q;
    }
  free_dmatrix(L, 1, kN, 1, kN);
}

using MLSolverTest = testing_support::VelcaroTest;

TEST_F(MLSolverTest, BetaIsMinusHalfTheGradientOfTheObjective) {
  enum class Penalty { None, Entropy, Tikhonov };
  for (Penalty penalty : {Penalty::None, Penalty::Entropy, Penalty::Tikhonov}) {
    SCOPED_TRACE(int(penalty));
    SolverProblem p(kN, 3);
    FillThreeExperiments(p, {0.2, 1.0, 0.1, 0.6, 0.9, 0.3}, 0.01);
    UseSmoothingOperator(p);
    bMaxEntRegularization = penalty == Penalty::Entropy;
    p.w.s.TikhAlpha = penalty == Penalty::Tikhonov ? 0.05 : 0;
    p.w.s.MaxEntLambda = penalty == Penalty::Entropy ? 0.4 : 0;
    p.w.s.MaxEntSumSolution = 2.5;
    std::vector<double> c = Normalised(p, {0, 0.3, 0.8, 0.2, 0.5, 0.7, 0.4});
    std::vector<double> cs = c;
    double chisq = 0;
    MaxEntmrqcof(p.w, cs.data(), p.w.MLCurvatureAlpha, p.w.MLGradientBeta, &chisq);
    EXPECT_NEAR(chisq, Objective(p, c), 1e-10 * std::fabs(Objective(p, c)));
    for (int k = 1; k <= kN; ++k) {
      const double h = 1e-5;
      std::vector<double> up = c, down = c;
      up[size_t(k)] += h;
      down[size_t(k)] -= h;
      const double grad = (Objective(p, up) - Objective(p, down)) / (2 * h);
      EXPECT_NEAR(p.w.MLGradientBeta[k], -0.5 * grad, 1e-6 * (1 + std::fabs(grad))) << k;
    }
  }
}

// The curvature is half the Hessian of the objective with the amplitudes eliminated; with one
// experiment it is the normal matrix itself (plus the penalty).
TEST_F(MLSolverTest, CurvatureIsHalfTheHessian) {
  SolverProblem p(kN, 3);
  FillThreeExperiments(p, {0.2, 1.0, 0.1, 0.6, 0.9, 0.3}, 0.01);
  std::vector<double> c = Normalised(p, {0, 0.3, 0.8, 0.2, 0.5, 0.7, 0.4});
  double a[4] = {0, 1, 0, 0};
  for (int e = 2; e <= 3; ++e) {
    CExperiment& x = p.Experiment(e);
    double cb = 0, cAc = 0;
    for (int i = 1; i <= kN; ++i) {
      cb += c[size_t(i)] * x.pNormalEquationsInhomo[i];
      for (int j = 1; j <= kN; ++j)
        cAc += c[size_t(i)] * c[size_t(j)] * x.ppNormalEquationsMatrix[i][j];
    }
    a[e] = cb / cAc;
  }
  InitializeCurvature(p.w, a, c.data());
  const double h = 1e-4;
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) {
      auto at = [&](double di, double dj) {
        std::vector<double> v = c;
        v[size_t(i)] += di;
        v[size_t(j)] += dj;
        return Objective(p, v);
      };
      const double hess = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
      EXPECT_NEAR(p.w.MLCurvatureAlpha[i][j], 0.5 * hess, 1e-5 * (1 + std::fabs(hess)))
          << i << "," << j;
    }

  SolverProblem one(kN, 1);
  one.SetExperiment(1, SolverProblem::Kernel(kRows, kN, 0), std::vector<double>(kRows, 1.0));
  UseSmoothingOperator(one);
  one.w.s.TikhAlpha = 0.05;
  std::vector<double> c1 = {0, 1, 2, 3, 4, 5, 6};
  double a1[2] = {0, 1};
  InitializeCurvature(one.w, a1, c1.data());
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j)
      EXPECT_NEAR(one.w.MLCurvatureAlpha[i][j],
                  one.Experiment(1).ppNormalEquationsMatrix[i][j] +
                      0.05 * one.w.ppSquareSecondDerivMatrix[i][j],
                  1e-12)
          << i << "," << j;
}

// Noise-free data of a distribution with zeros: the solve recovers it and the amplitudes
// relative to the first experiment, with a sum of squares of 0.
TEST_F(MLSolverTest, NoiseFreeDataGiveTheDistributionAndAmplitudes) {
  const std::vector<double> truth = {0, 1.0, 0, 0.6, 0.9, 0};
  SolverProblem p(kN, 3);
  FillThreeExperiments(p, truth, 0);
  std::vector<double> a(4, 1.0), c(kN + 1, 0.0);
  EXPECT_TRUE(SolveWithoutRegularization(p.w, a.data(), c.data()));
  for (int k = 1; k <= kN; ++k) EXPECT_NEAR(c[size_t(k)], truth[size_t(k - 1)], 1e-6) << k;
  EXPECT_NEAR(a[1], 1, 1e-12);
  EXPECT_NEAR(a[2], 1.7, 1e-6);
  EXPECT_NEAR(a[3], 0.6, 1e-6);
  EXPECT_NEAR(p.w.s.sosq0, 0, 1e-9);
  EXPECT_NEAR(p.w.s.sosq0, p.DirectSosq(a.data(), c.data()), 1e-9);
  EXPECT_EQ(p.w.s.TikhAlpha, 0);
}

// One noisy experiment: the solve is the non-negative least-squares solution (checked against
// scipy elsewhere), and meets the optimality conditions.
TEST_F(MLSolverTest, OneExperimentGivesTheNonNegativeLeastSquaresSolution) {
  SolverProblem p(kN, 1);
  std::mt19937 rng(3);
  std::normal_distribution<double> gauss(0, 0.05);
  auto X = SolverProblem::Kernel(kRows, kN, 0);
  std::vector<double> y(kRows);
  for (int r = 0; r < kRows; ++r) {
    const double t = double(r) / (kRows - 1);
    y[size_t(r)] = std::exp(-std::pow((t - 0.55) / 0.2, 2)) + gauss(rng);
  }
  p.SetExperiment(1, X, y);
  std::vector<double> ref(kN + 1, 0.0);
  for (int i = 1; i <= kN; ++i) {
    p.w.pGlobalNormalEquationsInhomo[i] = p.Experiment(1).pNormalEquationsInhomo[i];
    for (int j = 1; j <= kN; ++j)
      p.w.ppAlphaNormalMatrix[i][j] = p.Experiment(1).ppNormalEquationsMatrix[i][j];
  }
  ASSERT_TRUE(GlobalCholNNLS(p.w));
  int zeros = 0;
  for (int i = 1; i <= kN; ++i) {
    ref[size_t(i)] = p.w.pGlobalNormalEquationsSolution[i];
    zeros += ref[size_t(i)] == 0;
  }
  ASSERT_GT(zeros, 0);  // the constraint is active

  std::vector<double> a(2, 1.0), c(kN + 1, 0.0);
  SolveWithoutRegularization(p.w, a.data(), c.data());
  for (int k = 1; k <= kN; ++k) EXPECT_NEAR(c[size_t(k)], ref[size_t(k)], 1e-6) << k;
  EXPECT_NEAR(p.w.s.sosq0, p.DirectSosq(a.data(), c.data()), 1e-9 * p.w.s.sosq0);
}

}  // namespace
}  // namespace distribution_test

namespace distribution_test {
namespace {

// On 600 grid points (large enough for the workers to take rows of the matrices and strips of
// the factor's removals): the same concentrations and amplitudes, bit for bit, with threads off
// and on 3 workers, for maximum entropy and for Tikhonov-Phillips.
TEST_F(MLSolverTest, LargeGridSameBitsOnAnyNumberOfThreads) {
  constexpr int n = 600, rows = 150;
  for (const bool maxent : {true, false}) {
    SCOPED_TRACE(maxent ? "maximum entropy" : "Tikhonov-Phillips");
    std::vector<std::vector<double>> results;
    for (const int threads : {0, 3}) {
      bWITHMULTITHREAD = threads > 0;
      iNUMBEROFLAMMTHREADS = std::max(threads, 1);
      SolverProblem p(n, 2);
      std::mt19937 rng(11);
      std::normal_distribution<double> gauss(0, 0.01);
      for (int e = 1; e <= 2; ++e) {
        auto X = SolverProblem::Kernel(rows, n, 0.01 * e);
        std::vector<double> y(rows);
        for (int r = 0; r < rows; ++r) {
          const double t = double(r) / (rows - 1);
          y[size_t(r)] = (e == 1 ? 1.0 : 0.7) * (std::exp(-std::pow((t - 0.4) / 0.1, 2)) +
                                                 0.5 * std::exp(-std::pow((t - 0.7) / 0.05, 2))) +
                         gauss(rng);
        }
        p.SetExperiment(e, X, y);
      }
      for (int i = 1; i <= n; ++i) p.w.ppSquareSecondDerivMatrix[i][i] = 1;
      bMaxEntRegularization = maxent;
      p.w.s.MaxEntLambda = maxent ? 1e-3 : 0;
      p.w.s.TikhAlpha = maxent ? 0 : 1e-3;
      p.w.s.MaxEntSumSolution = 1;
      MaxEntmaxiter = 8;
      std::vector<double> a(3, 1.0), c(n + 1, 0.01);
      MarquardLevenbergSolveDist(p.w, a.data(), c.data());
      c.insert(c.end(), a.begin(), a.end());
      results.push_back(c);
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(),
                             results[0].size() * sizeof(double)));
  }
}

}  // namespace
}  // namespace distribution_test
