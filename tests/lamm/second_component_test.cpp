// Second sedimenting component: its profile against an independent reference (and its amount)
// when it runs beside a main species, the stepping rules (zero step, factorisation re-use), the
// caesium chloride formulas, the band loading and the refusal of a component without storage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "lamm_rig.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::Settings;

class SecondComponentTest : public testing_support::VelcaroTest {
 protected:
  // The isopycnic band in a caesium chloride gradient on one method.
  void BandsOn(bool movingHat);
  // A component of s2 (S), D2 (cm²/s) and loading 1 on n2 nodes beside the main species.
  static void AddComponent(CLammIdeal& L, double s2, double D2, int n2, bool band = false) {
    L.CLSetSecondComponentParams({.s2 = s2, .D2 = D2, .sediments = true, .gridSize2 = n2,
                                  .bandLoading = band, .c2 = 1});
  }
  // Integral of r c dr over the component's grid (trapezoids of the piecewise-linear profile).
  static double Amount(const CLammIdeal& L) {
    double a = 0;
    const double* r = L.CLC2Grid;
    const double* c = L.CLC2Free;
    for (int k = 1; k < L.CLC2nGridSize; ++k)
      a += (r[k + 1] - r[k]) * (c[k] * (2 * r[k] + r[k + 1]) + c[k + 1] * (r[k] + 2 * r[k + 1])) / 6;
    return a;
  }
};

// Case A's run with a second component of 0.5 S and 1e-5 cm²/s: its amount is the loaded one,
// and the scan file written at each scan time ("comp2_<k>.r00", read back through the scan
// reader) holds its profile at that time, the reference's (finite volumes,
// tools/lamm_reference.py C).
TEST_F(SecondComponentTest, ComponentBesideTheMainSpeciesMatchesItsReference) {
  const auto ref = lamm_cases::LoadCornerReference(
      testing_support::FixturePath("lamm/solvent_scans.txt"), 'C');
  ASSERT_EQ(ref.size(), 40u * 21u);
  testing_support::TempDir dir;
  CaseRig rig(lamm_cases::Case('A'));
  Settings st;
  st.method = lamm_cases::Method::Claverie;
  auto L = rig.Load(st);
  AddComponent(*L, 0.5, 1e-5, 1001);  // a node every 0.0012 cm, on every reference radius
  L->CLbInOptimization = L->CLbInContiOpt = false;  // scans are saved outside fits only
  L->CLSaveSecondComponentInFile = true;
  L->pcCLSaveComp2Path = dir.path().string() + "/";
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  ASSERT_EQ(L->CLC2itervecalloc, 1);
  EXPECT_NEAR(L->CLElapsedTime, 12000, 1e-6);
  EXPECT_NEAR(Amount(*L) / ((7.2 * 7.2 - 6.0 * 6.0) / 2), 1, 1e-9);
  for (int scan = 1; scan <= 40; ++scan) {
    SCOPED_TRACE(scan);
    XLAPARAMETER h;
    int n = 0;
    float *r = nullptr, *c = nullptr;
    const std::string file = dir.File("comp2_" + std::to_string(scan) + ".r00");
    ASSERT_EQ(LoadXLAFile(file.c_str(), &h, &n, &r, &c, nullptr, nullptr, 0), 1);
    ASSERT_EQ(n, 1001);
    EXPECT_NE(std::string(h.commentline).find("component 2"), std::string::npos);
    EXPECT_EQ(h.ElapsedSeconds, rig.headers()[scan].ElapsedSeconds);
    double e = 0;
    for (const auto& p : ref) {
      if (p.scan != scan) continue;
      const int k = int(std::lround((p.r - 6.0) / 0.0012)) + 1;
      EXPECT_NEAR(r[k], p.r, 1e-5);
      e = std::max(e, std::fabs(c[k] - p.value));
    }
    EXPECT_LT(e, 1e-3);
    free_vector(r, 1, n);
    free_vector(c, 1, n);
  }
}

TEST_F(SecondComponentTest, SteppingRules) {
  lamm_test::LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = rig.Load(5, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  AddComponent(*L, 0.5, 1e-5, 200);
  L->CLOmega = 50000;
  ASSERT_TRUE(L->CLInitializeSecondComponent());
  for (int k = 1; k <= 200; ++k) EXPECT_EQ(L->CLC2Free[k], 1);
  // A step of zero length leaves the profile.
  L->CLElapsedTime = L->CLPreviousElapsedTime = 0;
  L->CLSecondComponentPropagateInTime();
  for (int k = 1; k <= 200; ++k) EXPECT_EQ(L->CLC2Free[k], 1);
  // Equal step lengths without acceleration factorise once.
  const long before = L->CLC2Factorisations;
  for (int step = 1; step <= 20; ++step) {
    L->CLPreviousElapsedTime = L->CLElapsedTime;
    L->CLElapsedTime += 5;
    L->CLSecondComponentPropagateInTime();
  }
  EXPECT_EQ(L->CLC2Factorisations - before, 1);
  EXPECT_LT(L->CLC2Free[1], 1);  // it sediments
  EXPECT_GT(L->CLC2Free[200], 1);
}

TEST_F(SecondComponentTest, FormulasAndLoading) {
  EXPECT_NEAR(CLammIdeal::CLCsCltoD(0), 2.03e-5, 1e-15);
  EXPECT_NEAR(CLammIdeal::CLCsCltoS(0), 0.5327, 1e-12);
  const double a[] = {0, 2.5, -1, 3};
  EXPECT_EQ(CLammIdeal::CLExpandPolynomial(nullptr, 3, 2), 0);
  EXPECT_EQ(CLammIdeal::CLExpandPolynomial(a, 0, 2), 0);
  EXPECT_EQ(CLammIdeal::CLExpandPolynomial(a, 1, 2), 2.5);
  EXPECT_EQ(CLammIdeal::CLExpandPolynomial(a, 3, 2), 2.5 - 2 + 12);
  // Band loading of the main species: no component within the band's thickness.
  lamm_test::LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = rig.Load(5, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  L->CLSetBandAnalysisParams(true, 0.1f, false);
  AddComponent(*L, 0.5, 1e-5, 121);
  ASSERT_TRUE(L->CLInitializeSecondComponent());
  for (int k = 1; k <= 121; ++k)
    EXPECT_EQ(L->CLC2Free[k], float(L->CLC2Grid[k]) < 6.0 + 0.1f ? 0 : 1) << L->CLC2Grid[k];
}

// Coefficient files: one number at the start of each line (a_1 first); a missing file gives
// no list, and the polynomial then yields 0.
TEST_F(SecondComponentTest, CoefficientFilesAreReadOnce) {
  testing_support::TempDir dir;
  const std::string sFile = dir.Write("s.txt", "0.5 s at zero\n-0.02\n");
  const std::string dFile = dir.Write("d.txt", "1e-5\n");
  CLammIdeal L;
  L.CLSetSecondComponentParams({.s2 = 0.5, .D2 = 1e-5, .sediments = true, .gridSize2 = 100,
                                .nonidealSedimentation = true, .c2 = 1, .sCoeffFile = sFile.c_str(),
                                .dCoeffFile = dFile.c_str()});
  ASSERT_EQ(L.CLnNonIdS, 2);
  ASSERT_EQ(L.CLnNonIdD, 1);
  // The number list holds single precision.
  EXPECT_NEAR(CLammIdeal::CLExpandPolynomial(L.CLNonIdCoeffS, L.CLnNonIdS, 3), 0.5 - 0.06, 1e-7);
  EXPECT_FLOAT_EQ(float(L.CLNonIdCoeffD[1]), 1e-5f);
  CLammIdeal missing;
  missing.CLSetSecondComponentParams({.s2 = 0.5, .D2 = 1e-5, .sediments = true, .gridSize2 = 100,
                                      .nonidealSedimentation = true, .c2 = 1,
                                      .sCoeffFile = dir.File("none.txt").c_str(),
                                      .dCoeffFile = dFile.c_str()});
  EXPECT_EQ(missing.CLNonIdCoeffS, nullptr);
  EXPECT_EQ(CLammIdeal::CLExpandPolynomial(missing.CLNonIdCoeffS, missing.CLnNonIdS, 3), 0);
}

// A caesium chloride gradient (built-in s and D of the salt, density 0.99823 + 0.127 c g/ml)
// forms beside a species whose partial specific volume is 1/rho*: the species collects in a band
// at the radius where the gradient reaches rho*, on either method.
TEST_F(SecondComponentTest, SpeciesBandsAtTheIsopycnicRadius) {
  for (bool movingHat : {false, true}) {
    SCOPED_TRACE(movingHat ? "moving hat" : "Claverie");
    BandsOn(movingHat);
  }
}

void SecondComponentTest::BandsOn(bool movingHat) {
  const double m = 6.5, b = 7.2, rhoStar = 1.38;
  const float vbar = float(1 / rhoStar);
  std::vector<lamm_test::ScanSpec> scans;
  for (int k = 1; k <= 6; ++k) scans.push_back({2e4 * k, 40000});
  lamm_test::LammRig rig(scans, 141, float(m), float(b));
  auto L = rig.Load(20, 2e-7, m, b, 1, float(m), float(b));
  L->CLbSettingsMayShutOffBackDiffusion = false;
  L->CLEquilibriumCond = 1e-10;
  L->CLSetStaticBufferGradient(true, false, false, false, 0, vbar, 1, 1, vbar, vbar, 0.99823f,
                               0.001002f, 1, vbar * 0.99823f, 1, 1, 1, 1);
  const double visc[] = {0, 1}, dens[] = {0, 0.99823, 0, 12.7};
  L->CLSetSecondComponentParams({.inhomogeneous = true, .dynamicGradient = true, .s2 = 0.5,
                                 .D2 = 2e-5, .sediments = true, .gridSize2 = 701,
                                 .nonidealSedimentation = true, .c2 = 3.0, .csCl = true,
                                 .viscosityCoeffs = visc, .nViscosityCoeffs = 1,
                                 .densityCoeffs = dens, .nDensityCoeffs = 3});
  L->CLbAutoSimMethod = false;
  L->CLbMovingGrid = movingHat;
  L->CLbClaverieCN = !movingHat;
  // The moving hat steps whole swap intervals through the 1.2e5 s: a coarser grid keeps the
  // test short.
  if (movingHat) L->CLnGridSizeUpperLimit = 300;
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  ASSERT_EQ(L->CLbMovingGrid, movingHat);
  const int N = L->CLnGridSize;
  // The isopycnic radius of the gradient the run ended with.
  double rStar = 0;
  for (int i = 1; i < N; ++i) {
    const double r0 = L->CLConcToDens(L->CLC2inMacroGrid[i]) - rhoStar;
    const double r1 = L->CLConcToDens(L->CLC2inMacroGrid[i + 1]) - rhoStar;
    if (r0 <= 0 && r1 > 0) rStar = L->CLGrid[i] + (L->CLGrid[i + 1] - L->CLGrid[i]) * (-r0) / (r1 - r0);
  }
  ASSERT_GT(rStar, m + 0.05);
  ASSERT_LT(rStar, b - 0.05);
  int top = 1;
  for (int i = 1; i <= N; ++i)
    if (L->CLFree[i] > L->CLFree[top]) top = i;
  EXPECT_NEAR(L->CLGrid[top], rStar, 2 * (b - m) / (N - 1));
  EXPECT_GT(L->CLFree[top], 3);  // a band, not the loading
}

// Without storage for the component the run stops with code 1 instead of running without it.
TEST_F(SecondComponentTest, ComponentWithoutStorageStopsTheRun) {
  CaseRig rig(lamm_cases::Case('A'));
  for (auto method : {lamm_cases::Method::Claverie, lamm_cases::Method::MovingHat}) {
    Settings st;
    st.method = method;
    auto L = rig.Load(st);
    AddComponent(*L, 0.5, 1e-5, 1);
    EXPECT_EQ(L->CLRunSedimentation(), kLammNoVectors);
  }
}

}  // namespace
