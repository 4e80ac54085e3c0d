// Concentration-dependent sedimentation: monomer-dimer association and one non-ideal species
// against independent reference scans (finite volumes with s(c) and D(c), see the fixture's
// README), the ideal limits against the ideal Claverie solver on the same grid, the
// self-association equilibrium against its closed form, and the refused model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lamm/lamm_ideal.h"
#include "lamm_rig.h"
#include "numeric/messages.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::Method;
using lamm_cases::Settings;
using lamm_test::LammRig;
using lamm_test::ScanSpec;

// Monomer-dimer constants of the reference case MD.
constexpr float kSMo = 4, kSDi = 6, kDMo = 7e-7f, kDDi = 5.5e-7f, kLogK = 0.3f;

void SetMonomerDimer(CLammIdeal& L, float logK, float DDi = kDDi, bool nonideal = false,
                     float logks = -8,
                     float logkd = -8) { L.CLSetInstantSelfassModel({.localSandD = true,
                                                                     .monoDimer = true, .sMo = kSMo,
                                                                     .sOligo = kSDi, .DMo = kDMo,
                                                                     .DOligo = DDi, .logK = logK,
                                                                     .c0 = 1, .nonideal = nonideal,
                                                                     .logkcdeps = logks,
                                                                     .logkcdepd = logkd});
}

void SetSingleNonideal(CLammIdeal& L, double s, double D, float logks, float logkd) {
  L.CLSetNonidParams(false, true, true, false, false, 0, nullptr, nullptr, nullptr, nullptr,
                     logks, logkd, true, true, 3.3, s, D, 1);
}

class ConcentrationDependentTest : public testing_support::VelcaroTest {
 protected:
  static std::vector<lamm_cases::RefPoint> Ref(const std::string& tag) {
    return lamm_cases::LoadTaggedReference(
        testing_support::FixturePath("lamm/concentration_dependent_scans.txt"), tag);
  }
};

// Case A's cell, speed and scans; the program's defaults, then a finer grid and step control.
TEST_F(ConcentrationDependentTest, MonomerDimerMatchesTheReference) {
  const auto ref = Ref("MD");
  ASSERT_EQ(ref.size(), 40u * 21u);
  struct Row {
    int grid;
    double increase;
    double tolerance;
  } rows[] = {{1000, 1, 2e-3}, {4000, 0.05, 2e-4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.grid);
    CaseRig rig(lamm_cases::Case('A'));
    Settings st;
    st.relativeIncrease = row.increase;
    auto L = rig.Load(st);
    L->CLnDefaultGridSize = row.grid;
    SetMonomerDimer(*L, kLogK);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    EXPECT_LT(lamm_cases::MaxError(rig, ref, 7.15), row.tolerance);
  }
}

// The default grid, and one of an odd number of nodes (the steps form two rows at a time).
TEST_F(ConcentrationDependentTest, SingleNonidealSpeciesMatchesTheReference) {
  const auto ref = Ref("NI");
  ASSERT_EQ(ref.size(), 40u * 21u);
  for (int grid : {0, 1001}) {
    SCOPED_TRACE(grid);
    CaseRig rig(lamm_cases::Case('A'));
    auto L = rig.Load(Settings{});
    if (grid > 0) L->CLnDefaultGridSize = grid;
    SetSingleNonideal(*L, 5, 6e-7, -1.5f, -2);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    if (grid > 0) {
      ASSERT_EQ(L->CLnGridSize, grid);
    }
    EXPECT_LT(lamm_cases::MaxError(rig, ref, 7.15), 2e-3);
  }
}

// Without association or non-ideality the coefficients are constant: the ideal Claverie solution
// on the same equidistant grid, with refined step control in both.
TEST_F(ConcentrationDependentTest, IdealLimitsEqualTheIdealSolver) {
  Settings st;
  st.method = Method::Claverie;
  st.relativeIncrease = 0.05;
  st.lowLimCutOff = false;
  CaseRig ideal(lamm_cases::Case('A'));
  {
    auto L = ideal.Load(st);
    L->CLSetSimParams(kSMo, kDMo, 6.0, 7.2, 1, 6.0f, 7.2f);
    L->CLbAutoDynamicGridSize = false;
    L->CLbOptimizeClaverieGrid = false;
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    ASSERT_EQ(L->CLnGridSize, 1000);
  }
  auto compare = [&](CaseRig& rig) {
    double e = 0;
    for (int f = 1; f <= rig.scans(); ++f)
      for (int j = 1; j <= rig.points(); ++j)
        e = std::max(e, double(std::fabs(rig.rows()[f][j] - ideal.rows()[f][j])));
    return e;
  };
  CaseRig md(lamm_cases::Case('A'));
  auto M = md.Load(st);
  SetMonomerDimer(*M, -30);
  ASSERT_EQ(M->CLRunSedimentation(), 0);
  EXPECT_LT(compare(md), 1e-4);

  CaseRig ni(lamm_cases::Case('A'));
  auto N = ni.Load(st);
  SetSingleNonideal(*N, kSMo, kDMo, -30, -30);
  ASSERT_EQ(N->CLRunSedimentation(), 0);
  EXPECT_LT(compare(ni), 1e-4);
}

// At equilibrium the monomer follows a1 = a exp(sigma (r^2 - m^2)/2) and an n-mer whose s/D is n
// times the monomer's is K_n a1^n; the amount is the loaded one. Monomer-dimer and
// monomer-trimer by their rules, monomer-dimer-tetramer and monomer-tetramer-octamer by table.
TEST_F(ConcentrationDependentTest, SelfAssociationReachesItsEquilibrium) {
  const double rpm = 3000, m = 6.0, b = 7.2;
  const double omega = rpm * 2 * std::numbers::pi / 60;
  const double sigma = omega * omega * kSMo * 1e-13 / kDMo;
  struct Case {
    const char* name;
    int n2, n3;              // oligomer sizes (n3 = 0: none)
    double logK2, logK3;     // log10 of the constants of a1^n2 and a1^n3 (signal units)
  } cases[] = {{"monomer-dimer", 2, 0, 0.3, 0},
               {"monomer-trimer", 3, 0, 0.3, 0},
               {"monomer-dimer-tetramer", 2, 4, 0.0, -0.5},
               {"monomer-tetramer-octamer", 4, 8, -0.5, -1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScanSpec> scans;
    for (int k = 1; k <= 10; ++k) scans.push_back({3e5 * k, float(rpm)});
    LammRig rig(scans, 121, float(m), float(b));
    auto L = rig.Load(kSMo, kDMo, m, b, 1, float(m), float(b));
    // s/D of an n-mer: n times the monomer's (D scaled at the oligomers' s).
    const float s2 = 6, s3 = 9;
    const float D2 = float(s2 / (c.n2 * kSMo / kDMo));
    const float D3 = c.n3 ? float(s3 / (c.n3 * kSMo / kDMo)) : 0;
    if (c.n3 == 0) { L->CLSetInstantSelfassModel({.localSandD = true, .monoDimer = c.n2 == 2,
                                                  .monoTrimer = c.n2 == 3, .sMo = kSMo,
                                                  .sOligo = s2, .DMo = kDMo, .DOligo = D2,
                                                  .logK = float(c.logK2), .c0 = 1});
    } else { L->CLSetInstantSelfassModel({.localSandD = true, .monoTetraOctamer = c.n2 == 4,
                                          .monoDimerTetramer = c.n2 == 2, .c0 = 1, .s1 = kSMo,
                                          .s4 = s2, .s8 = s3, .D1 = kDMo, .D4 = D2, .D8 = D3,
                                          .logK4 = float(c.logK2), .logK8 = float(c.logK3)});
    }
    L->CLEquilibriumCond = 1e-10;  // no early stop: every scan is computed
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    const double K2 = std::pow(10.0, c.logK2), K3 = c.n3 ? std::pow(10.0, c.logK3) : 0;
    auto total = [&](double a1) {
      return a1 + K2 * std::pow(a1, c.n2) + (c.n3 ? K3 * std::pow(a1, c.n3) : 0);
    };
    // Amount of int r c dr = a1(m)-dependent, by Simpson's rule; a1(m) by bisection.
    auto amount = [&](double a) {
      const int n = 2000;
      const double h = (b - m) / n;
      double sum = 0;
      for (int k = 0; k <= n; ++k) {
        const double r = m + h * k, w = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2);
        sum += w * r * total(a * std::exp(sigma * (r * r - m * m) / 2));
      }
      return sum * h / 3;
    };
    double lo = 0, hi = 1;
    for (int k = 0; k < 100; ++k) {
      const double mid = 0.5 * (lo + hi);
      (amount(mid) < (b * b - m * m) / 2 ? lo : hi) = mid;
    }
    double e = 0;
    for (int j = 1; j <= 121; ++j) {
      const double r = rig.radii()[j];
      e = std::max(e, std::fabs(rig.rows()[10][j] - total(lo * std::exp(sigma * (r * r - m * m) / 2))));
    }
    EXPECT_LT(e, 2e-3);
  }
}

// A mixture of two species with a negligible common factor is the extinction-weighted sum of
// their ideal solutions on the same grid; with a factor of s that reaches 0 nothing sediments
// (it never turns negative to make the species float).
TEST_F(ConcentrationDependentTest, NonidealMixture) {
  const double conc[] = {0, 0.4, 0.6}, sed[] = {0, 3, 6}, diff[] = {0, 8e-7, 5e-7}, ext[] = {0, 1, 2};
  Settings st;
  st.method = Method::Claverie;
  st.relativeIncrease = 0.05;
  st.lowLimCutOff = false;
  CaseRig sum(lamm_cases::Case('A'));
  for (int m = 1; m <= 2; ++m) {
    CaseRig one(lamm_cases::Case('A'));
    auto L = one.Load(st);
    L->CLSetSimParams(sed[m], diff[m], 6.0, 7.2, conc[m] * ext[m], 6.0f, 7.2f);
    L->CLbOptimizeClaverieGrid = false;
    L->CLnGridSizeLowerLimit = L->CLnGridSizeUpperLimit = 1000;  // the mixture's grid
    L->CLbForceShutOffBackDiffusion = true;                        // and its outflow
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    for (int f = 1; f <= one.scans(); ++f)
      for (int j = 1; j <= one.points(); ++j) sum.rows()[f][j] += one.rows()[f][j];
  }
  auto mixture = [&](float logks, CaseRig& rig) {
    auto L = rig.Load(st);
    L->CLSetNonidParams(false, false, true, false, true, 2, conc, sed, diff, ext, logks, -30, true,
                        true, 3.3, 4, 6e-7, 1);
    return L->CLRunSedimentation();
  };
  CaseRig ideal(lamm_cases::Case('A'));
  ASSERT_EQ(mixture(-30, ideal), 0);
  double e = 0;
  for (int f = 1; f <= ideal.scans(); ++f)
    for (int j = 1; j <= ideal.points(); ++j)
      e = std::max(e, double(std::fabs(ideal.rows()[f][j] - sum.rows()[f][j])));
  EXPECT_LT(e, 1e-4);

  CaseRig stopped(lamm_cases::Case('A'));
  ASSERT_EQ(mixture(3, stopped), 0);  // kcs c far above 1 everywhere: s = 0
  for (int f = 1; f <= stopped.scans(); ++f)
    for (int j = 1; j <= stopped.points(); ++j)
      ASSERT_NEAR(stopped.rows()[f][j], 0.4 + 1.2, 1e-6) << f << " " << j;
}

// Phi with s and D linear between the nodes is, by definition, the sum over the nodes i of
// s_i w A2(k, j, i) - D_i A1(k, j, i); the element-wise assembly must give every entry of it.
TEST_F(ConcentrationDependentTest, TransportMatrixIsTheSumOfTheElementIntegrals) {
  for (int n : {2, 3, 9}) {
    SCOPED_TRACE(n);
    CLammIdeal L;
    L.CLMeniscus = 6.0;
    L.CLBottom = 7.2;
    L.CLnGridSize = n;
    L.CLbMonoDimer = true;  // the coefficient vectors
    ASSERT_TRUE(L.CLInitializeIterationVectors());
    for (int k = 1; k <= n; ++k) L.CLGrid[k] = 6.0 + 1.2 * (k - 1) / (n - 1);
    L.CLOmega = 50000;
    L.CLbShutOffBackDiffusion = false;
    for (int k = 1; k <= n; ++k) {
      L.CLsrad[k] = 4 + std::sin(1.3 * k);
      L.CLdrad[k] = 6e-7 * (1 + 0.5 * std::cos(0.7 * k));
    }
    L.CLMDCalculateBandA1A2();
    L.CLMDCalculatePhi();
    const double omega = 50000 * 2 * std::numbers::pi / 60, w = omega * omega * 1e-13;
    for (int k = 1; k <= n; ++k) {
      long double want[3] = {0, 0, 0}, scale = 0;
      for (int d = 0; d < 3; ++d)
        for (int i = k - 1; i <= k + 1; ++i) {
          const long double a = (long double)L.CLsrad[std::clamp(i, 1, n)] * w *
                                    L.CLA2kji(k, k - 1 + d, i) -
                                (long double)L.CLdrad[std::clamp(i, 1, n)] *
                                    L.CLA1kji(k, k - 1 + d, i);
          want[d] += a;
          scale += std::fabs(a);
        }
      const double got[3] = {L.CLphisub[k], L.CLphidiag[k], L.CLphiup[k]};
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(got[d], double(want[d]), 1e-14 * double(scale)) << "row " << k << " " << d;
    }
  }
}

// The continuous distribution with one non-ideal species has no coefficient rule: refused.
TEST_F(ConcentrationDependentTest, ContinuousDistributionIsRefused) {
  CaseRig rig(lamm_cases::Case('A'));
  auto L = rig.Load(Settings{});
  L->CLSetNonidParams(false, false, true, true, false, 0, nullptr, nullptr, nullptr, nullptr, -2,
                      -2, true, true, 3.3, 5, 6e-7, 1);
  ASSERT_TRUE(L->bCLNonidLoadOK);
  EXPECT_EQ(L->CLRunSedimentation(), kLammInvalidSettings);
}

}  // namespace
