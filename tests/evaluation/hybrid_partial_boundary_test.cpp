// The partial-boundary alternation of the hybrid model (TI and RI with moving fitted windows)
// against SciPy's least-squares solution of the explicit design [species | TI per grid point |
// RI per scan] (tests/fixtures/distribution/pb_tiri.txt, made by make_pb_tiri.py); its three
// failures on cases built to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "distribution/mcd_solve.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "noise_fixture.h"

namespace {

class HybridPartialBoundaryTest : public noise_test::NoiseTest {
 protected:
  void SetUp() override {
    NoiseTest::SetUp();
    const noise_test::Table& t = table;
    S = t.Int("S");
    N = t.Int("N");
    M = t.Int("M");
    noise_test::Layout l;
    l.S = S;
    l.N = N;
    for (double r : t.At("radius")) l.radius.push_back(static_cast<float>(r));
    for (int f = 1; f <= S; ++f) {
      const std::vector<double>& r = t.At("range " + std::to_string(f));
      l.ranges.emplace_back(static_cast<int>(r.at(0)), static_cast<int>(r.at(1)));
    }
    l.partialBoundary = true;
    l.data = [&t](int f, int i) {
      return static_cast<float>(t.At("data " + std::to_string(f)).at(static_cast<size_t>(i - 1)));
    };
    noise_test::Build(x, l);
    x.bPartialBoundaryFit = x.blocalFitTimeIndepNoise = x.blocalFitRINoise = true;
    nMCDlist = MCDnactivedisc = M;
    ASSERT_TRUE(AllocateMCDLammFitData(&x, M, M, 0, 0, 0));
    ASSERT_TRUE(MCDAllocateNormalEquationData(&x, M));
    for (int m = 1; m <= M; ++m)
      for (int f = 1; f <= S; ++f) {
        const std::vector<double>& v = t.At("signal " + std::to_string(m) + " " + std::to_string(f));
        for (int i = 1; i <= N; ++i) x.pppAMCDLammFitData[m][f][i] = static_cast<float>(v.at(i - 1));
      }
    for (int i = 1; i <= N; ++i) x.pCommonTIBaseline[i] = 0;
    for (int f = 1; f <= S; ++f) x.pCommonRIBaseline[f] = 0;
    MCDBuildNormalEquations(x, true);
  }

  // The alternation fails with the text, amplitudes 0.
  void ExpectFailure(const std::string& text) {
    EXPECT_FALSE(PBTIRICholNNLS(x, 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{text});
    for (int p = 1; p <= M; ++p) EXPECT_EQ(x.MCDpNormalEquationsSolution[p], 0.0);
  }

  noise_test::Table table{"../distribution/pb_tiri.txt"};
  CExperiment x;
  int S = 0, N = 0, M = 0;
};

TEST_F(HybridPartialBoundaryTest, AlternationReachesTheLeastSquaresSolution) {
  std::vector<double> rms;
  PBTIRIStepHook = [&rms](double r) { rms.push_back(r); };
  ASSERT_TRUE(PBTIRICholNNLS(x, 0));
  PBTIRIStepHook = nullptr;
  EXPECT_TRUE(Messages().empty());
  const std::vector<double>& ref = table.At("amplitudes");
  for (int m = 1; m <= M; ++m)
    EXPECT_NEAR(x.MCDpNormalEquationsSolution[m], ref.at(m - 1), 1e-5 * ref.at(m - 1)) << m;
  ASSERT_FALSE(rms.empty());
  for (size_t k = 1; k < rms.size(); ++k) EXPECT_LE(rms[k], rms[k - 1] * (1 + 1e-7)) << k;
  // The fit at every fitted point, from the amplitudes and the noise the steps left.
  MCDCalculateppAFit(x);
  double range = 0;
  for (int f = 1; f <= S; ++f)
    for (double v : table.At("fit " + std::to_string(f))) range = std::max(range, std::fabs(v));
  for (int f = 1; f <= S; ++f) {
    const std::vector<double>& fit = table.At("fit " + std::to_string(f));
    const int lo = x.iCommonGridLeftLimIndVEC[f];
    for (size_t k = 0; k < fit.size(); ++k)
      EXPECT_NEAR(x.ppAFit[f][lo + static_cast<int>(k)], fit[k], 1e-5 * range) << f << " " << k;
  }
}

TEST_F(HybridPartialBoundaryTest, NoFittedPointsGiveRmsZero) {
  for (int f = 1; f <= S; ++f) {
    x.iCommonGridLeftLimIndVEC[f] = 5;
    x.iCommonGridRightLimIndVEC[f] = 4;
  }
  for (int i = 1; i <= N; ++i) {
    x.iCommonGridScanMinIndVEC[i] = 2;
    x.iCommonGridScanMaxIndVEC[i] = 1;
  }
  MCDBuildNormalEquations(x, true);
  EXPECT_EQ(PBMCDIterStepGivenRI(x), 0.0);
  EXPECT_EQ(PBMCDIterStepGivenTI(x), 0.0);
  EXPECT_TRUE(PBTIRICholNNLS(x, 0));
  EXPECT_EQ(x.MCDCurrentSOSQ, 0.0);
}

// A first matrix (TI held) that does not belong to the data: the TI-held step ends above the
// RI-held one.
TEST_F(HybridPartialBoundaryTest, TIStepAboveTheRIStepIsNotConverging) {
  for (int p = 1; p <= M; ++p)
    for (int q = 1; q <= M; ++q) x.MCDppNormalEquationsMatrix[p][q] *= 0.25;
  ExpectFailure("TI-RI iterations for partial boundary noise calculation not converging (1)");
}

// Started at the least-squares solution with a second matrix (RI held) that no longer belongs
// to the data: the residual of the TI-held steps grows.
TEST_F(HybridPartialBoundaryTest, GrowingResidualIsDiverging) {
  ASSERT_TRUE(PBTIRICholNNLS(x, 0));
  for (int p = 1; p <= M; ++p) x.MCDppNormalEquationsMatrix2[p][p] *= 1.5;
  ExpectFailure("diverging TI-RI iterations for partial boundary noise calculation (2)");
}

// Species 3 made almost a sum of an RI and a TI pattern (the data moved along, so that the
// least-squares amplitudes stay): the alternation creeps and stops after 1000 pairs.
TEST_F(HybridPartialBoundaryTest, CreepingAlternationIsNotConverged) {
  const double c3 = table.At("amplitudes").at(2);
  for (int f = 1; f <= S; ++f)
    for (int i = 1; i <= N; ++i) {
      float& L = x.pppAMCDLammFitData[3][f][i];
      const double moved = 0.3 * f + std::sin(0.8 * i) + 0.01 * L;
      x.ppACommonGridAbs[f][i] = static_cast<float>(x.ppACommonGridAbs[f][i] + c3 * (moved - L));
      L = static_cast<float>(moved);
    }
  MCDBuildNormalEquations(x, true);
  ExpectFailure("TI-RI iterations for partial boundary noise calculation not converged (3)");
}

}  // namespace
