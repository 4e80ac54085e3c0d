// The total-concentration constraint on explicit arrays: the penalty's quadratic form against
// the sum it stands for, the weights of the species with their s-range and multiples modes, the
// targets and factors, the totals and the defect against the tolerance.
#include <cmath>
#include <random>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "support/testing.h"

namespace {

// A 1-based n x n matrix and vectors.
struct Arrays {
  explicit Arrays(int n, int rows = 3)
      : M(n + 1, std::vector<double>(n + 1)), wRows(rows + 1, std::vector<double>(n + 1)) {
    for (auto& r : M) Mp.push_back(r.data());
    for (auto& r : wRows) w.push_back(r.data());
  }
  std::vector<std::vector<double>> M, wRows;
  std::vector<double*> Mp, w;
};

double Quadratic(const Arrays& a, const std::vector<double>& b, const std::vector<double>& x) {
  const int n = int(x.size()) - 1;
  double q = 0;
  for (int i = 1; i <= n; ++i) {
    q -= 2 * b[i] * x[i];
    for (int j = 1; j <= n; ++j) q += x[i] * a.M[i][j] * x[j];
  }
  return q;
}

using MultiWLConstraintTest = testing_support::VelcaroTest;

TEST_F(MultiWLConstraintTest, PenaltyIsTheSquaredDistanceOfTheTotals) {
  // xᵀM'x − 2b'ᵀx = xᵀMx − 2bᵀx + μ Σc γc[(wc·x − Tc)² − Tc²] for any x.
  std::mt19937 rng(68);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 7, N = 3;
  Arrays a(n);
  std::vector<double> b(n + 1), T = {0, 2.5, 0.0, 1.25}, gamma = {0, 1, 0.5, 4};
  for (int i = 1; i <= n; ++i) {
    b[i] = u(rng);
    for (int j = i; j <= n; ++j) a.M[i][j] = a.M[j][i] = u(rng);
    for (int c = 1; c <= N; ++c) a.wRows[c][i] = u(rng) > 0 ? 2 * u(rng) : 0;
  }
  const Arrays before = a;
  const std::vector<double> b0 = b;
  const double mu = 0.37;
  AddTotalConcPenalty(a.Mp.data(), b.data(), n, N, mu, gamma.data(), a.w.data(), T.data());
  for (int trial = 0; trial < 5; ++trial) {
    std::vector<double> x(n + 1);
    for (int i = 1; i <= n; ++i) x[i] = 3 * u(rng);
    double penalty = 0;
    for (int c = 1; c <= N; ++c) {
      double wx = 0;
      for (int i = 1; i <= n; ++i) wx += a.wRows[c][i] * x[i];
      penalty += gamma[c] * ((wx - T[c]) * (wx - T[c]) - T[c] * T[c]);
    }
    const double expected = Quadratic(before, b0, x) + mu * penalty;
    EXPECT_NEAR(Quadratic(a, b, x), expected, 1e-12 * (1 + std::fabs(expected)));
  }
}

TEST_F(MultiWLConstraintTest, DefectAgainstTheTolerance) {
  struct Case {
    double found[4], target[4];
    int N;
    double defect;
  };
  const Case cases[] = {
      {{0, 1.04e-6, 0, 0}, {0, 1e-6, 0, 0}, 1, -0.01},       // 4 % off: within 5 %
      {{0, 0.94e-6, 0, 0}, {0, 1e-6, 0, 0}, 1, 0.01},        // 6 % off
      {{0, 1e-6, 2.12e-6, 0}, {0, 1e-6, 2e-6, 0}, 2, 0.01},  // the worst chromophore counts
      {{0, 5, 9, 0}, {0, 0, 0, 0}, 2, -0.05},                // no positive target
      {{0, 1e-6, 7, 0}, {0, 1e-6, 0, 0}, 2, -0.05},          // a zero target is left out
      {{0, 1e-6, 0, 9}, {0, 1e-6, 0, 1}, 2, -0.05},          // chromophores above N too
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TotalConcDefect(c.found, c.target, c.N, 0.05), c.defect, 1e-12);
}

TEST_F(MultiWLConstraintTest, TargetsFactorsAndRelativeMode) {
  dMultiWLTotalConc1 = 2e-6;
  dMultiWLTotalConc2 = 4e-6;
  dMultiWLTotalConc3 = 0;
  bTotalConcConstraintRelative = true;
  double T[4], gamma[4];
  MakeTotalConcTargets(0.5, 2, T, gamma);
  EXPECT_DOUBLE_EQ(T[1], 1e-6);
  EXPECT_DOUBLE_EQ(T[2], 2e-6);
  EXPECT_DOUBLE_EQ(gamma[1], 1e6);
  EXPECT_DOUBLE_EQ(gamma[2], 5e5);
  EXPECT_EQ(gamma[3], 1.0);  // above N
  EXPECT_TRUE(bTotalConcConstraintRelative);
  // A used chromophore with target 0 clears the relative mode for good.
  MakeTotalConcTargets(0.5, 3, T, gamma);
  EXPECT_FALSE(bTotalConcConstraintRelative);
  EXPECT_EQ(gamma[1], 1.0);
  EXPECT_EQ(T[3], 0.0);
}

// Two discrete species (slots 1 and 3) and segment 1 of 3 points with two copies.
class MultiWLWeightsTest : public MultiWLConstraintTest {
 protected:
  void SetUp() override {
    MultiWLConstraintTest::SetUp();
    MCDSpecExistArray[1] = MCDSpecExistArray[3] = 1;
    MultiWLExtDisc[1][1] = 2, MultiWLExtDisc[1][2] = 1;
    MultiWLExtDisc[3][1] = 0, MultiWLExtDisc[3][2] = 3;
    MultiWLExtCont1[1][1] = 1, MultiWLExtCont1[1][2] = 0;
    MultiWLExtCont1[2][1] = 0.5, MultiWLExtCont1[2][2] = 2;
    Cont1Indx[1] = 2, Cont1Indx[2] = 1;  // copy 1 is component 2
    fMultiWLTotalConcSMIN = 1;
    fMultiWLTotalConcSMAX = 10;
    s = {0, 1, std::nextafter(10.0f, 20.0f), std::nextafter(1.0f, 0.0f), 5, 10};
    MCDSlist = s.data();
    MCDnactivedisc = 2;
    nMCDspecies1 = 3;
    CmwlXSet().SetMWLMode(2, 2, 0, 0);
  }
  void TearDown() override {
    MCDSlist = nullptr;
    MultiWLConstraintTest::TearDown();
  }
  std::vector<double> s;  // discrete 1, discrete 3, then segment 1
  const int n = 8;
};

TEST_F(MultiWLWeightsTest, WeightsFollowTheMultiplesAndTheSRange) {
  Arrays a(n);
  MakeTotalConcWeights(n, a.w.data());
  // Chromophore 1: slot 1 at s = SMIN counts (2); slot 3 just above SMAX does not; segment points
  // at s just below SMIN do not, at 5 and at SMAX do: copy 1 is row 2 (0.5), copy 2 row 1 (1).
  const std::vector<double> w1 = {0, 2, 0, 0, 0.5, 0.5, 0, 1, 1};
  const std::vector<double> w2 = {0, 1, 0, 0, 2, 2, 0, 0, 0};
  EXPECT_EQ(a.wRows[1], w1);
  EXPECT_EQ(a.wRows[2], w2);
  // "(except #1)": slot 1 never counts; discrete multiples off: no discrete species count;
  // segment multiples off: no segment point counts.
  bExtInChromMultiplesDiscExcept1 = true;
  MakeTotalConcWeights(n, a.w.data());
  EXPECT_EQ(a.wRows[1][1], 0.0);
  bExtInChromMultiplesDisc[1] = 0;
  bExtInChromophoreMultiples = false;
  a.wRows[1][2] = 9;  // overwritten
  MakeTotalConcWeights(n, a.w.data());
  EXPECT_EQ(a.wRows[1], std::vector<double>(9, 0.0));
}

TEST_F(MultiWLWeightsTest, ASolutionOnTheTargetsReportsTheTargets) {
  // Targets and totals share weights and scale: x with wc·x = Tc reports the targets.
  Arrays a(n);
  MakeTotalConcWeights(n, a.w.data());
  dMultiWLTotalConc1 = 10e-6;
  dMultiWLTotalConc2 = 12e-6;
  const double extScale = 0.25;
  double T[4], gamma[4], found[4];
  MakeTotalConcTargets(extScale, 2, T, gamma);
  std::vector<double> x = {0, 1, 7, 7, 1, 0, 7, 0, 0};  // w1·x = 2.5, w2·x = 3
  for (double& v : x) v *= 1e-6;
  TotalConcFound(a.w.data(), x.data(), 8, 2, extScale, found);
  EXPECT_NEAR(found[1], dMultiWLTotalConc1, 1e-20);
  EXPECT_NEAR(found[2], dMultiWLTotalConc2, 1e-20);
  EXPECT_EQ(found[3], 0.0);
  const double targets[] = {0, dMultiWLTotalConc1, dMultiWLTotalConc2, dMultiWLTotalConc3};
  EXPECT_NEAR(TotalConcDefect(found, targets, 2, dMultiWLTotalConcTolerance), -0.05, 1e-12);
}

}  // namespace
