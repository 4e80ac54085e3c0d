// The covariance report: its numbers for the straight line, its layout, its file and the matrix
// handed to callers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fit/covariance_report.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "fit_problems.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::CurveProblem;

class CovarianceReportTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir temp;
};

TEST_F(CovarianceReportTest, StraightLineErrorsAndCorrelation) {
  CurveProblem problem = fit_test::StraightLine(1.1, 1.96);
  problem.names = {"intercept", "slope"};
  problem.config = temp.File("run1.velcaro");
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, nullptr, nullptr));
  const std::string path = temp.File("run1_.velcaro_CovarianceMatrix_Results.txt");
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, path);
  EXPECT_EQ(covarinfofile, path);
  const std::string text = testing_support::ReadFile(path);
  EXPECT_EQ(text.rfind("chisquare = 9.2", 0), 0u) << text;
  // sqrt(0.006) = 0.07746, sqrt(0.001) = 0.03162, -0.002 / sqrt(0.006 0.001) = -0.8165, up to
  // the float forward differences (0.1 %).
  const struct Row {
    const char* name;
    double value, error, correlation;
  } rows[] = {{"intercept", 1.1, 0.07746, -0.8165}, {"slope", 1.96, 0.03162, -0.8165}};
  for (const Row& r : rows) {
    const size_t at = text.find(std::string(r.name) + std::string(30 - std::strlen(r.name), ' ') + ": \t");
    ASSERT_NE(at, std::string::npos) << text;
    double value = 0, error = 0, c1 = 0, c2 = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at + 33, "%le\t(%le):\t  %le\t%le", &value, &error, &c1, &c2), 4);
    EXPECT_NEAR(value, r.value, 1e-6);
    EXPECT_NEAR(error, r.error, 1e-3 * r.error);
    EXPECT_NEAR(r.name[0] == 'i' ? c2 : c1, r.correlation, 1e-3);
    EXPECT_EQ(r.name[0] == 'i' ? c1 : c2, 1.0);
  }
  // The model ends where it started, evaluated there.
  EXPECT_NEAR(problem.p[0], 1.1, 1e-6);
  EXPECT_NEAR(problem.p[1], 1.96, 1e-6);
  // One coefficient pass and the final evaluation: the reference, and per parameter its
  // displaced value and, as that changes the float fit by fewer roundings than the sum's
  // resolution asks, one larger step (2 n + 1 + 1).
  EXPECT_EQ(problem.evaluations, 6);
  EXPECT_FALSE(bisallocated);
}

TEST_F(CovarianceReportTest, ReportTextLayout) {
  const std::vector<std::string> names = {"", "TenLetters", "ElevenChars"};
  const float values[3] = {0, 2.0f, -0.5f};
  const double beta[3] = {0, 0.25, 4.0};
  double c[3][3] = {{0, 0, 0}, {0, 0.04, 0.003}, {0, 0.003, 0.0009}};
  double z[3][3] = {{0, 0, 0}, {0, 0.01, 0.0}, {0, 0.0, 0.0}};
  double* covar[3] = {nullptr, c[1], c[2]};
  double* relative[3] = {nullptr, z[1], z[2]};
  const std::string text = CovarianceReportText(names, values, 2, 8.0, beta, covar, relative);
  const std::string expected =
      "chisquare = 8.000000e+00\nparams:\n"
      "TenLetters = 2.000e+00; \n"
      "ElevenChars = -5.000e-01; \n"
      "\ngradient/chisquare:\n"
      "TenLetters: 6.250e-02\n"
      "ElevenChars: -2.500e-01\n"
      "\n\n parameter (error), and cross correlation matrix {cov(i,j)/sqrt(cov(i,i)*cov(j,j))}\n" +
      std::string(54, ' ') + "\t     \t  " + "   TenLetters  \tElevenChar\t\n" +
      "TenLetters                    : \t2.000e+00\t(2.000e-01):\t  1.000000\t   -   \t\n"
      "ElevenChars                   : \t-5.000e-01\t(3.000e-02):\t     -   \t   -   \t\n";
  EXPECT_EQ(text, expected);
  // An exact fit: the gradient entries show 0 instead of dividing by 0.
  const std::string exact = CovarianceReportText(names, values, 2, 0.0, beta, covar, relative);
  EXPECT_NE(exact.find("TenLetters: 0.000e+00\n"), std::string::npos);
}

TEST_F(CovarianceReportTest, ReportLiesBesideTheConfiguration) {
  struct Case {
    std::string config, expected;
  } cases[] = {
      {"/data/run1.velcaro", "/data/run1_.velcaro_CovarianceMatrix_Results.txt"},
      {"/data/run2", "/data/run2__CovarianceMatrix_Results.txt"},
      {"", "/tmp/v/__CovarianceMatrix_Results.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(CovarianceReportPath(c.config, "/tmp/v/"), c.expected);
}

TEST_F(CovarianceReportTest, MatrixCopiedOnlyWhenItFits) {
  CurveProblem problem = fit_test::StraightLine(1.1, 1.96);
  ScopedFitProblem scoped(problem);
  WorkMatrix<double> small(1, 1);
  small[1][1] = -1;
  int dim = 1;
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, small.get(), &dim));
  EXPECT_EQ(dim, 1);
  EXPECT_EQ(small[1][1], -1);
  WorkMatrix<double> m(3, 3);
  dim = 3;
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, m.get(), &dim));
  EXPECT_EQ(dim, 2);
  // Relative to the values: 0.006 / 1.1², 0.001 / 1.96².
  EXPECT_NEAR(m[1][1], 0.006 / (1.1 * 1.1), 1e-2 * 0.006 / (1.1 * 1.1));
  EXPECT_NEAR(m[2][2], 0.001 / (1.96 * 1.96), 1e-2 * 0.001 / (1.96 * 1.96));
  EXPECT_TRUE(ui().LogOf("editor").empty());
}

// The values are evaluated once more at the end, and then run as a run at them runs them (a
// distribution regularised, on its own Lamm runs): the run of the result comes last.
TEST_F(CovarianceReportTest, EndsWithTheRunOfTheValues) {
  fit_test::OrderedCurveProblem problem(
      {1.1, 1.96}, [](const std::vector<double>& p, double x) { return p[0] + p[1] * x; },
      {0, 1, 2, 3, 4}, {1.1, 2.9, 5.2, 7.1, 8.8}, 0.1);
  ScopedFitProblem scoped(problem);
  WorkMatrix<double> m(2, 2);
  int dim = 2;
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, m.get(), &dim));
  // The reference, two derivatives (a step too small to tell is taken again, larger), the values,
  // then the run.
  EXPECT_GE(problem.order.size(), 5u);
  EXPECT_EQ(problem.order.find_first_not_of('E'), problem.order.size() - 1);
  EXPECT_EQ(problem.order.back(), 'A');
}

TEST_F(CovarianceReportTest, AStopAbandonsTheReportAndIsCleared) {
  CurveProblem problem = fit_test::StraightLine(1.1, 1.96);
  problem.interruptAt = 2;
  problem.config = temp.File("run1.velcaro");
  ScopedFitProblem scoped(problem);
  EXPECT_FALSE(MLCovarianceMatrix(nullptr, nullptr, nullptr));
  EXPECT_FALSE(JUMPOUT);
  EXPECT_TRUE(ui().LogOf("editor").empty());
  EXPECT_FALSE(std::filesystem::exists(temp.File("run1_.velcaro_CovarianceMatrix_Results.txt")));
  EXPECT_NEAR(problem.p[1], 1.96, 1e-6);
}

TEST_F(CovarianceReportTest, AnUnwritableReportIsShownInstead) {
  CurveProblem problem = fit_test::StraightLine(1.1, 1.96);
  problem.config = temp.File("missing/run1.velcaro");
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, nullptr, nullptr));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "could not open file " + temp.File("missing/run1_.velcaro_CovarianceMatrix_Results.txt") +
                " for writing");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[1].caption, "ERROR ANALYSIS");
  EXPECT_EQ(boxes[1].text.rfind("chisquare = ", 0), 0u);
  EXPECT_TRUE(ui().LogOf("editor").empty());
}

}  // namespace

namespace {

// y = (a + b) + c x: only the sum a + b is in the data, so a and b cannot be told apart. The
// report says so, names them, and shows neither a standard error of 0 nor a correlation of -1
// for them; c keeps its error (sigma / sqrt(sum (x - mean)^2) = 0.1 / sqrt(10)).
TEST_F(CovarianceReportTest, PerfectlyCorrelatedParametersAreNamedNotGivenZeroErrors) {
  CurveProblem problem(
      {0.6, 0.5, 1.96},
      [](const std::vector<double>& p, double x) { return p[0] + p[1] + p[2] * x; },
      {0, 1, 2, 3, 4}, {1.1, 2.9, 5.2, 7.1, 8.8}, 0.1);
  problem.names = {"a", "b", "c"};
  problem.config = temp.File("run1.velcaro");
  ScopedFitProblem scoped(problem);
  EXPECT_TRUE(MLCovarianceMatrix(nullptr, nullptr, nullptr));
  const std::string text =
      testing_support::ReadFile(temp.File("run1_.velcaro_CovarianceMatrix_Results.txt"));
  EXPECT_NE(text.find("WARNING: the covariance matrix is singular or nearly so"), std::string::npos)
      << text;
  EXPECT_NE(text.find("undetermined: a b\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("(0.000e+00)"), std::string::npos) << text;
  EXPECT_EQ(text.find("-1.000000"), std::string::npos) << text;
  const size_t row = text.find("c" + std::string(29, ' ') + ": \t");
  ASSERT_NE(row, std::string::npos) << text;
  double value = 0, error = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + row + 33, "%le\t(%le)", &value, &error), 2);
  EXPECT_NEAR(error, 0.1 / std::sqrt(10.0), 5e-3 * 0.1 / std::sqrt(10.0));
}

// The scaled curvature matrix decides: correlations of 0.999 and 0.9997 are resolved, one of
// 1 - 1e-5, an exact one and a zero inverse diagonal are not; a parameter without curvature is
// left to its own " - ".
TEST_F(CovarianceReportTest, UnresolvedParametersOfCurvatureMatrices) {
  struct Case {
    double a[3][3];
    double covarDiagonal;
    std::vector<int> want;
  };
  const Case cases[] = {
      {{{4, 2 * 0.999 * 3, 0}, {2 * 0.999 * 3, 9, 0}, {0, 0, 1}}, 1, {}},
      // 0.9997: an eigenvalue ratio of 1.5e-4, as log K and the s of A, B and AB of a velocity
      // isotherm leave (relative errors of 5 %): determined
      {{{4, 2 * 0.9997 * 3, 0}, {2 * 0.9997 * 3, 9, 0}, {0, 0, 1}}, 1, {}},
      // 1 - 1e-5: as close as float forward differences bring two interchangeable parameters
      {{{4, 2 * (1 - 1e-5) * 3, 0}, {2 * (1 - 1e-5) * 3, 9, 0}, {0, 0, 1}}, 1, {1, 2}},
      {{{4, 6, 0}, {6, 9, 0}, {0, 0, 1}}, 1, {1, 2}},           // rows 1 and 2 proportional
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 1, {}},               // no curvature for 3
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, -1, {1, 2, 3}},       // inversion gave no variance
  };
  for (const Case& c : cases) {
    WorkMatrix<double> alpha(3, 3), covar(3, 3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        alpha[i][j] = c.a[i - 1][j - 1];
        covar[i][j] = i == j ? c.covarDiagonal : 0;
      }
    EXPECT_EQ(UnresolvedParameters(alpha.get(), covar.get(), 3), c.want);
  }
}

}  // namespace
