// Claverie propagation: conservation of the amount, the physics of sedimentation (plateau
// dilution, boundary second moment, sedimentation equilibrium, free diffusion of a band), the
// step control's scan landing and the independence of the signal's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm_rig.h"
#include "numeric/state.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::Method;
using lamm_cases::Settings;
using lamm_test::LammRig;
using lamm_test::ScanSpec;

constexpr double kRpmToRadPerSec = 2 * std::numbers::pi / 60;
constexpr double kSectorFactor = 1.2 * 2 * std::numbers::pi / 180;

class ClaverieTest : public testing_support::VelcaroTest {};

// Amount of a uniform loading c0 between meniscus and bottom, in the units of
// CLCCNCalculateMass.
double UniformAmount(double c0, double m, double b) { return c0 * (b * b - m * m) / 2 * kSectorFactor; }

TEST_F(ClaverieTest, AmountIsConservedWithoutCutOffsOrOutflow) {
  struct Row {
    char name;
    bool fixedDt;
  } rows[] = {{'A', false}, {'B', false}, {'D', false}, {'A', true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CaseRig rig(lamm_cases::Case(row.name));
    Settings st;
    st.method = Method::Claverie;
    st.lowLimCutOff = false;
    st.mayShutOffBackDiffusion = false;
    st.fixedDt = row.fixedDt;
    // A fixed step of 5 s (steps of 20 s leave Crank-Nicolson ringing at the depleted meniscus,
    // -8e-3 of the loading, which fails the run's soundness check).
    st.relativeIncrease = row.fixedDt ? 5 : 1;
    auto L = rig.Load(st);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    EXPECT_FALSE(L->CLbShutOffBackDiffusion);
    EXPECT_NEAR(L->CLCCNCalculateMass() / UniformAmount(1, 6.0, 7.2), 1, 1e-9);
    EXPECT_GT(L->CLNumberOfIterations, 40);
  }
}

// Plateau c0 exp(-2 w t) and the boundary's second moment r_w^2 = m^2 exp(2 w t), from the
// written scans (trapezoid over the output radii): r_w^2 = r_p^2 - (2/c_p) int_m^r_p c r dr.
TEST_F(ClaverieTest, PlateauDilutionAndSecondMomentFollowTheClosedForms) {
  CaseRig rig(lamm_cases::Case('A'));
  Settings st;
  st.method = Method::Claverie;
  ASSERT_EQ(rig.Run(st), 0);
  const double omega = 50000 * kRpmToRadPerSec;
  const double w = omega * omega * 5e-13;
  const int plateauPoint = 301;  // 6.9 cm
  for (int scan = 1; scan <= 20; ++scan) {
    const double t = 300.0 * scan;
    const float* c = rig.rows()[scan];
    EXPECT_NEAR(c[plateauPoint], std::exp(-2 * w * t), 2e-5) << "scan " << scan;
    double integral = 0;
    for (int j = 1; j < plateauPoint; ++j) {
      const double r0 = 6.0 + 0.003 * (j - 1), r1 = r0 + 0.003;
      integral += 0.5 * (c[j] * r0 + c[j + 1] * r1) * 0.003;
    }
    const double rp = 6.9;
    const double rw2 = rp * rp - 2 * integral / c[plateauPoint];
    EXPECT_NEAR(rw2 / (36 * std::exp(2 * w * t)), 1, 2e-5) << "scan " << scan;
  }
}

// A long run at low speed ends at the equilibrium exponential exp(w (r^2 - r_ref^2) / 2D) with
// the loaded amount (a short column, so that equilibrium comes within a few hours).
TEST_F(ClaverieTest, LongRunReachesSedimentationEquilibrium) {
  const double s = 5, D = 6e-7, rpm = 10000, m = 6.9, b = 7.2;
  std::vector<ScanSpec> scans;
  for (int k = 1; k <= 10; ++k) scans.push_back({2e4 * k, float(rpm)});
  LammRig rig(scans, 101, float(m), float(b));
  auto L = rig.Load(s, D, m, b, 1, float(m), float(b));
  L->CLnGridSizeUpperLimit = 300;
  L->CLEquilibriumCond = 1e-10;  // no early stop: every scan is computed
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_FALSE(L->CLbDepletionStopped);
  const double omega = rpm * kRpmToRadPerSec;
  const double sigma = omega * omega * s * 1e-13 / (2 * D);  // 1/cm^2
  // Normalisation: int_m^b A exp(sigma (r^2 - b^2)) r dr = (b^2 - m^2)/2.
  const double A = sigma * (b * b - m * m) / (1 - std::exp(sigma * (m * m - b * b)));
  for (int j = 1; j <= 101; ++j) {
    const double r = rig.radii()[j];
    EXPECT_NEAR(rig.rows()[10][j], A * std::exp(sigma * (r * r - b * b)), 1e-4) << "r = " << r;
  }
}

// s = 0: a band spreads by diffusion alone and keeps its amount.
TEST_F(ClaverieTest, BandWithoutSedimentationSpreadsAndKeepsItsAmount) {
  std::vector<ScanSpec> scans;
  for (int k = 1; k <= 5; ++k) scans.push_back({600.0 * k, 50000});
  LammRig rig(scans, 401, 6.0f, 7.2f);
  auto L = rig.Load(0, 1e-6, 6.0, 7.2, 1, 6.0f, 7.2f);
  L->CLSetBandAnalysisParams(true, 0.1f, false);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  ASSERT_TRUE(L->CLbClaverieCN);
  const double mass = L->CLCCNCalculateMass();
  L->CLInitializeConcentrations();  // the band as loaded
  EXPECT_NEAR(mass / L->CLCCNCalculateMass(), 1, 1e-9);
  // The written scans hold the same amount while the band widens.
  double prevWidth = 0;
  for (int scan = 1; scan <= 5; ++scan) {
    const float* c = rig.rows()[scan];
    double amount = 0, moment = 0;
    for (int j = 1; j < 401; ++j) {
      const double r0 = 6.0 + 0.003 * (j - 1), r1 = r0 + 0.003;
      amount += 0.5 * (c[j] * r0 + c[j + 1] * r1) * 0.003;
      moment += 0.5 * (c[j] * r0 * (r0 - 6) * (r0 - 6) + c[j + 1] * r1 * (r1 - 6) * (r1 - 6)) * 0.003;
    }
    EXPECT_NEAR(amount * kSectorFactor / mass, 1, 2e-4) << "scan " << scan;
    const double width = moment / amount;
    EXPECT_GT(width, prevWidth);
    prevWidth = width;
  }
}

// The upper cut-off is relative to the plateau: a loading a million times larger gives scans a
// million times larger (an absolute cut-off would truncate the boundary at large loadings). A
// factor of 2^20
// scales every value exactly, so the runs are identical; with 1e6 round-off may move a step
// decision, within the solver's accuracy.
TEST_F(ClaverieTest, ScansScaleWithTheLoadingConcentration) {
  std::vector<ScanSpec> scans;
  for (int k = 1; k <= 10; ++k) scans.push_back({300.0 * k, 60000});
  LammRig small(scans, 201, 6.0f, 7.2f);
  auto a = small.Load(10, 3e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  ASSERT_EQ(a->CLRunSedimentation(), 0);
  ASSERT_TRUE(a->CLbShutOffBackDiffusion);  // the upper cut-off is in use
  const struct {
    double factor, relTol;
  } table[] = {{1048576.0, 0}, {1e6, 2e-4}};
  for (const auto& row : table) {
    LammRig large(scans, 201, 6.0f, 7.2f);
    auto b = large.Load(10, 3e-7, 6.0, 7.2, row.factor, 6.1f, 7.0f);
    ASSERT_EQ(b->CLRunSedimentation(), 0);
    ASSERT_TRUE(b->CLbClaverieCN);
    for (int f = 1; f <= 10; ++f)
      for (int j = 1; j <= 201; ++j)
        ASSERT_NEAR(large.rows()[f][j], row.factor * small.rows()[f][j],
                    row.factor * row.relTol + 1e-6 * large.rows()[f][j])
            << "factor " << row.factor << " scan " << f << " point " << j;
  }
}

// A cell without material advances without computing and writes its (zero) profile into every
// scan; the steps of a normal run land exactly on the scan times.
TEST_F(ClaverieTest, EmptyCellAndScanLanding) {
  LammRig rig({{300, 50000}, {600, 50000}}, 50, 6.0f, 7.2f);
  auto L = rig.Load(5, 6e-7, 6.0, 7.2, 0, 6.0f, 7.2f);
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 50; ++j) rig.rows()[f][j] = -1;
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_EQ(L->CLNumberOfIterations, 0);
  for (int j = 1; j <= 50; ++j) EXPECT_EQ(rig.rows()[2][j], 0);
  auto M = rig.Load(5, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  ASSERT_EQ(M->CLRunSedimentation(), 0);
  EXPECT_EQ(M->CLElapsedTime, 600.0);  // the last step ended exactly at the last scan
}


// One Crank-Nicolson step with the stored factors against the system (B - dt/2 Phi) u =
// (B + dt/2 Phi) x on rows 1..U solved directly in long double, where the right-hand side is 0
// below first = L - 1 (for L >= 4) and u is reported 0 there: odd and even lengths, a lower
// limit, a truncated domain, both signs of s, short and long steps, and grids long enough that
// the leading minors leave the double range.
TEST_F(ClaverieTest, CrankNicolsonStepSolvesItsTridiagonalSystem) {
  struct Row {
    int N, L, U;
    double s, dt;
  } rows[] = {{5, 1, 5, 5, 1},       {6, 1, 6, 5, 100},      {7, 4, 6, 5, 1},
              {8, 5, 8, -3, 10},     {2000, 1, 2000, 5, 20}, {2001, 833, 1801, 5, 70},
              {3000, 7, 3000, -3, 0.1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.N * 10000 + row.L);
    CLammIdeal L;
    L.CLMeniscus = 6.0;
    L.CLBottom = 7.2;
    L.CLnGridSize = row.N;
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    L.CLOmega = 50000;
    L.CLSedcoeff = row.s;
    L.CLDiffcoeff = 6e-7;
    L.CLiActiveLOWLIM = row.L;
    L.CLCCNCalculatePhi(row.U);
    for (int i = 1; i <= row.N; ++i) L.CLOldFree[i] = 1 + 0.3 * std::sin(0.7 * i);
    L.CLTriDiagError = 0;
    L.CLCCNFactorE(row.dt, row.U);
    ASSERT_EQ(L.CLTriDiagError, 0);
    L.CLCCNSolveWithFactors(row.U);

    const int first = row.L >= 4 ? row.L - 1 : 1, U = row.U;
    const long double h = 0.5L * row.dt;
    std::vector<long double> a(size_t(U) + 2), b(a), c(a), r(a), u(a);
    for (int j = 1; j <= U; ++j) {
      const long double bs = L.CLbsub[j], bd = L.CLbdiag[j], bu = L.CLbup[j];
      const long double ps = L.CLphisub[j], pd = L.CLphidiag[j], pu = L.CLphiup[j];
      a[size_t(j)] = bs - h * ps;
      b[size_t(j)] = bd - h * pd;
      c[size_t(j)] = bu - h * pu;
      long double y = (bd + h * pd) * L.CLOldFree[j];
      if (j > 1) y += (bs + h * ps) * L.CLOldFree[j - 1];
      if (j < U) y += (bu + h * pu) * L.CLOldFree[j + 1];
      r[size_t(j)] = j < first ? 0 : y;
    }
    // Gaussian elimination without pivoting on the tridiagonal band, long double.
    for (int j = 2; j <= U; ++j) {
      const long double f = a[size_t(j)] / b[size_t(j) - 1];
      b[size_t(j)] -= f * c[size_t(j) - 1];
      r[size_t(j)] -= f * r[size_t(j) - 1];
    }
    u[size_t(U)] = r[size_t(U)] / b[size_t(U)];
    for (int j = U - 1; j >= first; --j)
      u[size_t(j)] = (r[size_t(j)] - c[size_t(j)] * u[size_t(j) + 1]) / b[size_t(j)];
    double worst = 0;
    for (int j = first; j <= U; ++j)
      worst = std::max(worst, double(std::fabs(L.CLFree[j] - u[size_t(j)]) / std::fabs(u[size_t(j)])));
    EXPECT_LT(worst, 1e-12);
    for (int j = 1; j < first; ++j) EXPECT_EQ(L.CLFree[j], 0) << j;
  }
}

}  // namespace
