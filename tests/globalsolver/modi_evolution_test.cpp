// The concentration-dependent Claverie evolution against independent references: finite-volume
// solutions with s(c), D(c) computed offline (monomer-dimer, one non-ideal species), the ideal
// species of case A, the closed-form sedimentation equilibrium of a monomer-dimer system and
// conservation of the amount; its step control; the solver object's twin on the same problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "globalsolver/claverie_elements.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/modi_rules.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/step_rules.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "lamm/solution_check.h"
#include "model/state.h"
#include "numeric/state.h"
#include "evolution_rig.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;
using namespace evolution_test;

// Monomer-dimer constants of the reference MD: s 4/6 S, D 7e-7/5.5e-7 cm²/s, K = 10^0.3 per
// signal unit (a molar 10^0.3 with ε = 2: 2 K/ε).
void MonomerDimer(float logK = 0.3f) {
  bMonoDimer = true;
  SimSedCoeffMo = 4;
  SimSedCoeffDi = 6;
  SimDiffcoeffMo = 7e-7f;
  SimDiffcoeffDi = 5.5e-7f;
  logKaMoDi = logK;
  SimExtinctionCoeffMono = 2;
}

// The non-ideal species of the reference NH: 5 S, 6e-7 cm²/s, ks = 10^-1.5, kd = 10^-2.
void NonIdealSpecies() {
  bNonIdealSedimentation = true;
  SimSedCoeffMo = 5;
  SimDiffcoeffMo = 6e-7f;
  kcdeps = -1.5f;
  kcdepd = -2;
  bRepulsiveCdep = true;
}

using MoDiEvolutionTest = EvolutionRig;

TEST_F(MoDiEvolutionTest, MatchesTheReferences) {
  struct Case {
    const char* what;
    const char* fixture;
    const char* tag;
    void (*model)();
    int grid;
    double maxChange;  // the user's largest relative change per step
    double tolerance;
  };
  const Case cases[] = {
      {"monomer-dimer, defaults", "lamm/concentration_dependent_scans.txt", "MD",
       [] { MonomerDimer(); }, 1000, 1.0, 2e-3},
      {"monomer-dimer, refined", "lamm/concentration_dependent_scans.txt", "MD",
       [] { MonomerDimer(); }, 4000, 0.2, 2e-4},
      {"non-ideal species, defaults", "globalsolver/nonideal_scans.txt", "NH",
       NonIdealSpecies,
       1000, 1.0, 2e-3},
      {"non-ideal species, refined", "globalsolver/nonideal_scans.txt", "NH",
       NonIdealSpecies,
       4000, 0.2, 2e-4},
      {"K = 0: the ideal species of case A", "lamm/reference_scans.txt", "A",
       [] {
         MonomerDimer(-40);
         SimSedCoeffMo = 5;
         SimDiffcoeffMo = 6e-7f;
       },
       1000, 1.0, 2e-3},
  };
  Cell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ref = Reference(c.fixture, c.tag);
    ASSERT_FALSE(ref.empty());
    bMonoDimer = bNonIdealSedimentation = false;
    c.model();
    for (int f = 1; f <= 40; ++f)
      for (int j = 1; j <= 21; ++j) x_->ppAFit[f][j] = 0;
    Load(c.grid);
    UserRelativeIncrease = c.maxChange;
    const double start = SolutionAmount(Grid, Free, nGridSize);
    Run();
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_EQ(DiscretizationError, 0);
    EXPECT_EQ(nextcurve, 41);  // every scan written
    EXPECT_LT(MaxError(ref), c.tolerance);
    // Nothing leaves the cell: the amount stays to round-off.
    EXPECT_NEAR(SolutionAmount(Grid, Free, nGridSize) / start, 1.0, 1e-9);
  }
}

// Monomer and dimer with s/D in the ratio of their masses reach the equilibrium
// c = c1 + K c1², c1 = a exp(s1 ω² (r² − m²)/(2 D1)), with a from the conserved amount.
TEST_F(MoDiEvolutionTest, MonomerDimerReachesSedimentationEquilibrium) {
  const float m = 6.9f, b = 7.2f, rpm = 12000;
  Cell(m, b, 12, 20000, rpm);
  MonomerDimer(0.0f);  // K = 1 per signal unit
  SimSedCoeffMo = 2;
  SimDiffcoeffMo = 6e-7f;
  SimSedCoeffDi = 3;
  SimDiffcoeffDi = 4.5e-7f;  // s2/D2 = 2 s1/D1
  Load(1000);
  Run();
  ASSERT_EQ(DiscretizationError, 0);
  EXPECT_EQ(nextcurve, 13);  // an equilibrium stop fills the remaining scans

  const double w = rpm * 2 * M_PI / 60;
  const double sigma = double(SimSedCoeffMo) * 1e-13 * w * w / double(SimDiffcoeffMo);
  const double M = m, B = b;
  auto c = [&](double a, double r) {
    const double c1 = a * std::exp(0.5 * sigma * (r * r - M * M));
    return c1 + c1 * c1;
  };
  auto amount = [&](double a) {  // ∫ c r dr by Simpson's rule, 2000 intervals
    const int n = 2000;
    const double h = (B - M) / n;
    double s = c(a, M) * M + c(a, B) * B;
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * c(a, M + i * h) * (M + i * h);
    return s * h / 3;
  };
  const double want = 0.5 * (B * B - M * M);  // loading 1
  double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) ((amount(0.5 * (lo + hi)) < want) ? lo : hi) = 0.5 * (lo + hi);
  const double a = 0.5 * (lo + hi);
  double e = 0;
  for (int f = 8; f <= 12; ++f)
    for (int j = 1; j <= 21; ++j)
      e = std::max(e, std::fabs(x_->ppAFit[f][j] - c(a, x_->ppRData[f][j])));
  EXPECT_LT(e, 2e-3);
  EXPECT_GT(c(a, B) / c(a, M), 3.0);  // a real gradient
}

// One accepted step of the step control from a prepared state.
class MoDiStepTest : public MoDiEvolutionTest {
 protected:
  void SetUp() override {
    MoDiEvolutionTest::SetUp();
    Cell();
    MonomerDimer();
    Load(201);
    SimOmega = 50000;
    bAccelerating = false;
    MaxRelativeIncrease = 1.0;
    MinRelativeIncrease = 0.1;
    DesiredRelativeIncrease = 0.5;
    KaMoDi = 1;
    MDCalculateBandA1A2();
  }
};

TEST_F(MoDiStepTest, StepControlCases) {
  struct Case {
    const char* what;
    long iterations;
    double t, step;
    int scanPending;
    double scanTime;
    bool fixed;
    double wantReturn;  // NAN: not checked
    double wantTime;
    double wantStep;    // NAN: not checked
  };
  const Case cases[] = {
      {"the first step is accepted untested and returns its length", 0, 0, 2.5, 0, 0, false, 2.5,
       2.5, NAN},
      {"a step cut to a scan lands on it and returns 1", 5, 100, 50, 1, 120.3, false, 1.0, 120.3,
       NAN},
      {"a step of length 0 becomes 1 s without a step", 5, 100, 0, 0, 0, false, 1.0, 100, 1.0},
      {"fixed steps are MaxRelativeIncrease long", 5, 100, 37, 0, 0, true, NAN, 101, NAN},
      {"fixed steps still land on a scan", 5, 100.5, 37, 1, 101.25, true, 1.0, 101.25, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 1; k <= nGridSize; ++k) Free[k] = 1;
    NumberOfIterations = c.iterations;
    ElapsedTime = c.t;
    dt = c.step;
    timeron = c.scanPending;
    timert = c.scanTime;
    bFixedDt = c.fixed;
    const double r = MDPropagateInTime();
    if (!std::isnan(c.wantReturn)) {
      EXPECT_EQ(r, c.wantReturn);
    }
    EXPECT_EQ(ElapsedTime, c.wantTime);
    if (!std::isnan(c.wantStep)) {
      EXPECT_EQ(dt, c.wantStep);
    }
    EXPECT_EQ(NumberOfIterations, c.iterations + (c.step == 0 ? 0 : 1));
  }
}

TEST_F(MoDiStepTest, ZeroChangeKeepsTheStep) {
  for (int k = 1; k <= nGridSize; ++k) Free[k] = 0;  // an empty cell does not change
  NumberOfIterations = 3;
  ElapsedTime = 50;
  dt = 20;
  timeron = 0;
  EXPECT_EQ(MDPropagateInTime(), 0.0);
  EXPECT_EQ(ElapsedTime, 70);
  EXPECT_DOUBLE_EQ(dt, 20);
}

// The non-ideal rule s0/(1 + ks c), D0 (1 + kd c) at every node, predictor and corrector, on
// grid sizes that end in every way of the blocks of nodes; an attractive ks = -1 with c = 1
// puts a zero denominator among finite ones, and c = 1e200 a product of two denominators
// beyond the double range.
TEST_F(MoDiEvolutionTest, NonIdealCoefficientsFollowTheRuleAtEveryNode) {
  Cell();
  NonIdealSpecies();
  kcdeps = 0;  // ks = -1
  bRepulsiveCdep = false;
  for (int n : {9, 10, 11, 12, 13}) {
    SCOPED_TRACE(n);
    Load(n);
    ASSERT_TRUE(SetupMoDiConstants());
    const double s0 = SimSedCoeffMo, D0 = SimDiffcoeffMo, ks = kcs, kd = kcd;
    ASSERT_EQ(ks, -1.0);
    for (int k = 1; k <= n; ++k) {
      OldFree[k] = k == 3 ? 1.0 : k == 6 ? 1e200 : 0.1 * k + 0.013;
      TestFree[k] = 0.9 * OldFree[k];
    }
    auto rule = [&](double c) { return std::pair(s0 / (1 + ks * c), D0 * (1 + kd * c)); };
    MoDiPredictorCoefficients();
    for (int k = 1; k <= n; ++k) {
      const auto [s, D] = rule(OldFree[k]);
      if (std::isinf(s)) EXPECT_EQ(srad[k], s) << k;
      else EXPECT_NEAR(srad[k], s, 4e-16 * std::fabs(s)) << k;
      EXPECT_EQ(drad[k], D) << k;
    }
    std::vector<double> predictor(srad + 1, srad + n + 1), predictorD(drad + 1, drad + n + 1);
    MoDiCorrectorCoefficients();
    for (int k = 1; k <= n; ++k) {
      const auto [s, D] = rule(TestFree[k]);
      const double want = 0.5 * (predictor[k - 1] + s);
      if (std::isinf(want)) EXPECT_EQ(srad[k], want) << k;
      else EXPECT_NEAR(srad[k], want, 4e-16 * std::fabs(want)) << k;
      EXPECT_EQ(drad[k], 0.5 * (predictorD[k - 1] + D)) << k;
    }
  }
}

TEST_F(MoDiStepTest, NegativeValuesHalveTheControlsAndEndTheRun) {
  for (int k = 1; k <= nGridSize; ++k) OldFree[k] = TestFree[k] = 1;
  TestFree[100] = -2e-8;
  iDecreaseStepSize = 0;
  EXPECT_EQ(MDTestMaxRelativeDifference(), 1.0);  // twice the halved maximum
  EXPECT_EQ(MaxRelativeIncrease, 0.5);
  EXPECT_EQ(MinRelativeIncrease, 0.05);
  EXPECT_EQ(DesiredRelativeIncrease, 0.25);
  EXPECT_EQ(iDecreaseStepSize, 1);
  TestFree[100] = -0.5e-8;  // not below −1e-8: an ordinary change
  EXPECT_NEAR(MDTestMaxRelativeDifference(), 1.0, 1e-7);
  EXPECT_EQ(iDecreaseStepSize, 1);

  // The eleventh event ends the run with the discretisation error, reported in its box.
  iDecreaseStepSize = 11;
  MaxRelativeIncrease = 1.0;
  for (int k = 1; k <= nGridSize; ++k) Free[k] = k == 100 ? 100 : 1;  // a spike
  NumberOfIterations = 3;
  ElapsedTime = 10;
  dt = 1000;
  timeron = 0;
  DiscretizationError = 0;
  MDPropagateInTime();
  EXPECT_EQ(DiscretizationError, 1);
  EXPECT_EQ(NumberOfIterations, 4);  // the step was still completed
  SimulationErrorCheck(nullptr);
  const auto boxes = MessagesWithCaptions();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "change grid size and readjust max dc/c");
  EXPECT_EQ(boxes[0].second, "DISCRETIZATION ERROR");
}

// The largest relative change written out node by node as the rule reads: threshold 1e-4 of the
// largest T; node N first; then N − 1 down to 1, where a value below −1e-8 ends the test (−1),
// a node above the threshold counts against itself and a rise from below it against a
// neighbour above it.
double RelativeChangeByTheRule(const std::vector<double>& T, const std::vector<double>& O) {
  const int N = int(T.size()) - 1;
  double top = T[1];
  for (int k = 2; k <= N; ++k) top = std::max(top, T[k]);
  const double t = 1e-4 * top;
  double R = 0;
  if (T[size_t(N)] > t && O[size_t(N)] >= t)
    R = std::fabs(T[size_t(N)] - O[size_t(N)]) / O[size_t(N)];
  for (int k = N - 1; k >= 1; --k) {
    const size_t i = size_t(k);
    if (T[i] < -1e-8) return -1;
    const double d = T[i] - O[i];
    if (O[i] > t) R = std::max(R, std::fabs(d) / O[i]);
    else if (d > t && O[i + 1] > t) R = std::max(R, std::fabs(d) / O[i + 1]);
    else if (d > t && k >= 2 && O[i - 1] > t) R = std::max(R, std::fabs(d) / O[i - 1]);
  }
  return R;
}

TEST(LargestRelativeChange, FollowsTheRuleAtEveryNodeAndSize) {
  // Profiles with a depleted region (values below the threshold, rises from it), the largest
  // change and the largest value anywhere, and negative values at the first, the last but
  // one and the last node (the last does not count), over sizes with and without a remainder
  // of the four-node pass.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int N : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 64, 101}) {
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<double> O(size_t(N) + 1), T(size_t(N) + 1);
      for (int k = 1; k <= N; ++k) {
        const double level = u(gen) < 0.3 ? 1e-7 * u(gen) : u(gen);
        O[size_t(k)] = level;
        T[size_t(k)] = level * (1 + 0.4 * (u(gen) - 0.5)) + (u(gen) < 0.1 ? 0.01 * u(gen) : 0);
      }
      const int negative = trial % 5;  // none, node 1, node N − 1, node N, a random node
      const int at = negative == 1 ? 1 : negative == 2 ? N - 1 : negative == 3 ? N
                     : negative == 4 ? 1 + int(u(gen) * N) : 0;
      if (at >= 1 && at <= N) T[size_t(at)] = -2e-8;
      const double want = RelativeChangeByTheRule(T, O);
      EXPECT_DOUBLE_EQ(LargestRelativeChange(T.data(), O.data(), N), want)
          << "N " << N << " trial " << trial << " negative at " << at;
    }
  }
}

TEST_F(MoDiStepTest, TheRampLimitsStepsAndOneEndsAtItsEnd) {
  bRampOmega = true;
  bAccelerating = true;
  SimRampTime = 250;
  SimRotorAcceleration = 200;
  SimConstOmega = 50000;
  SimRampdt = 10;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  dt = 1;
  timeron = 0;
  bool landed = false;
  for (int i = 0; i < 1000 && ElapsedTime < 400; ++i) {
    const double before = ElapsedTime;
    MDPropagateInTime();
    if (before < 250) {
      EXPECT_LE(ElapsedTime - before, 10 + 1e-9) << before;
    }
    if (ElapsedTime == 250) landed = true;
  }
  EXPECT_TRUE(landed);
  EXPECT_FALSE(bAccelerating);
  EXPECT_EQ(SimOmega, 50000);
}

TEST_F(MoDiEvolutionTest, IsodesmicWithoutLoadingWritesNothing) {
  Cell();
  b2StepIsodesmic = true;
  SimExtinctionCoeffMono = 1;
  SimMolarConcentration = 0;
  Load(101, 0.7);
  Run();
  EXPECT_EQ(nextcurve, 1);
  EXPECT_EQ(Free[50], 0.7);
  EXPECT_EQ(x_->ppAFit[1][5], 0.0f);
}

// The same monomer-dimer problem through the solver object's evolution and through this one.
TEST_F(MoDiEvolutionTest, AgreesWithTheSolverObject) {
  const auto ref = Reference("lamm/concentration_dependent_scans.txt", "MD");
  ASSERT_FALSE(ref.empty());
  Cell();
  MonomerDimer();
  Load(1000);
  Run();
  EXPECT_LT(MaxError(ref), 2e-3);

  // The solver object on its own copy of the scans.
  float** rows = x_->ppAFit;
  for (int f = 1; f <= 40; ++f)
    for (int j = 1; j <= 21; ++j) rows[f][j] = 0;
  auto L = std::make_unique<CLammIdeal>();
  L->CLSetGlobalModelNonIAIdeal();
  L->CLSetSimParams(5, 6e-7, 6.0, 7.2, 1.0, 6.0f, 7.2f);
  L->CLSetOutputParameters(nullptr, nullptr, x_->pAllParams, rows, x_->ppRData[1], 21, nullptr,
                           nullptr, false, nullptr, 40, 1, true, true, false, 0, false, 0, false);
  LammSettings lamm;
  lamm.CLbRampOmega = false;
  L->CLSetLammDiscParams(lamm, 1.0f);
  L->CLCalculateFF0(20.0, 0.73, 0.99823, 1.0);
  L->CLnDefaultGridSize = 1000;
  L->CLSetInstantSelfassModel({.localSandD = true, .monoDimer = true, .sMo = 4, .sOligo = 6,
                               .DMo = 7e-7f, .DOligo = 5.5e-7f, .logK = 0.3f, .c0 = 1});
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_LT(MaxError(ref), 2e-3);
}

}  // namespace
