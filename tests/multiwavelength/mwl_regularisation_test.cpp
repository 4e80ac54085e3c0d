// The second-difference terms of a set's segment blocks against D2ᵀD2 built here from the
// second-difference matrix, with the block rule (more than 5 points) and the prior weighting; the
// accepted variance ratio against an independent F-distribution table.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/state.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "support/testing.h"

namespace {

using MultiWLRegularisationTest = testing_support::VelcaroTest;

// (D2ᵀD2)[i][j] / (q[i] q[j]) for m points, D2 the (m − 2) x m matrix of rows (1, −2, 1).
double Expected(int m, int i, int j, const std::vector<double>& q) {
  double sum = 0;
  for (int r = 1; r <= m - 2; ++r) {
    auto d = [r](int k) { return k == r ? 1.0 : k == r + 1 ? -2.0 : k == r + 2 ? 1.0 : 0.0; };
    sum += d(i) * d(j);
  }
  return sum / (q[size_t(i)] * q[size_t(j)]);
}

TEST_F(MultiWLRegularisationTest, BlocksOfMoreThanFivePointsAreSmoothed) {
  // Discrete species 2; segment 1 with 6 points in two copies, segment 2 with 5 points in one.
  MCDnactivedisc = 2;
  nMCDspecies1 = 6;
  nMCDspecies2 = 5;
  ASSERT_TRUE(CmwlXSet().SetMWLMode(2, 2, 1, 0));
  const int n = 2 + 6 + 5 + 6;
  std::vector<std::vector<double>> M(size_t(n) + 1, std::vector<double>(size_t(n) + 1, 0.5));
  std::vector<double*> rows;
  for (auto& r : M) rows.push_back(r.data());
  std::vector<double> ones(7, 1.0), prior2 = {0, 1, 1, 2, 1, 1, 1};
  const double* prior[3][3] = {{ones.data(), prior2.data(), nullptr}, {}, {}};
  const double alpha = 3;
  AddSetSmoothing(rows.data(), n, prior, alpha);
  // Blocks in list order: segment 1 copy 1 at 2, segment 2 copy 1 at 8, segment 1 copy 2 at 13.
  auto block = [&](int p, int m, const std::vector<double>& q, double a) {
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j)
        EXPECT_DOUBLE_EQ(M[size_t(p + i)][size_t(p + j)], 0.5 + a * Expected(m, i, j, q))
            << p << " " << i << " " << j;
  };
  block(2, 6, ones, alpha);
  block(8, 5, ones, 0);  // 5 points: nothing
  block(13, 6, prior2, alpha);
  // Nothing between blocks or with the discrete species.
  EXPECT_EQ(M[1][3], 0.5);
  EXPECT_EQ(M[8][9], 0.5);
  EXPECT_EQ(M[7][14], 0.5);
  // The pattern of a 6-point block: rows 1, 2, 5, 6 special, 3 and 4 the full stencil.
  EXPECT_DOUBLE_EQ(M[3][3] - 0.5, alpha * 1);
  EXPECT_DOUBLE_EQ(M[4][4] - 0.5, alpha * 5);
  EXPECT_DOUBLE_EQ(M[5][5] - 0.5, alpha * 6);
  EXPECT_DOUBLE_EQ(M[5][7] - 0.5, alpha * 1);
  EXPECT_DOUBLE_EQ(M[16][16] - 0.5, alpha * 6 / 4);  // prior 2 at point 3 of copy 2
}

TEST_F(MultiWLRegularisationTest, AcceptedRatioMatchesTheFDistribution) {
  std::ifstream in(testing_support::FixturePath("mwl_f_ratio.txt"));
  ASSERT_TRUE(in) << "mwl_f_ratio.txt";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double P = 0, points = 0, R = 0;
    int n = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %d %lf", &P, &points, &n, &R), 4) << line;
    MCDWPval = float(P);
    SCOPED_TRACE(line);
    EXPECT_NEAR(MultiWLAcceptedRatio(points, n), R, 1e-5 * (R - 1));
    ++cases;
  }
  EXPECT_GT(cases, 0);
  // Above 1 the level is the ratio itself, with its message.
  ui().ClearLog();
  MCDWPval = 1.5f;
  EXPECT_EQ(MultiWLAcceptedRatio(1000, 10), 1.5);
  EXPECT_EQ(Messages(), std::vector<std::string>{"P > 1 => interpreting P value as chi-square ratio"});
}

TEST_F(MultiWLRegularisationTest, FewerThanFourUnknownsAreNotRegularised) {
  // Three discrete species, identity normal equations with right-hand side 1: the unregularised
  // solution 1 stands, with the message.
  MCDnactivedisc = 3;
  nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
  CmwlXSet set;
  ASSERT_TRUE(set.SetMWLMode(1, 0, 0, 0));
  set.SetNSpec();
  set.AllocateMultiWLGlobalData();
  for (int i = 1; i <= 3; ++i) {
    set.pMultiWLGlobInhomo_MC[i] = set.pMultiWLGlobInhomoSOSQ[i] = 1;
    for (int j = 1; j <= 3; ++j)
      set.ppMultiWLGlobMatrix_MC[i][j] = set.ppMultiWLGlobMatrixSOSQ[i][j] = i == j ? 1 : 0;
  }
  MCDWPval = 0.7f;
  set.MultiWLContiRegularization();
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "no regularization:  either P < 0.5, P = 1, or to low resolution"});
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(set.MultiWLpNormalEquationsSolution[i], 1.0, 1e-12);
}

}  // namespace
