// Inhomogeneous solvent: the factors of each solvent kind, the matrices with factors against
// the homogeneous element integrals and against direct quadrature, static gradients on both the
// Claverie and the moving-hat solver against independent references and the sedimentation-
// equilibrium closed form, and the flotation outflow that the factors cannot take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/state.h"
#include "lamm_rig.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::Settings;
using lamm_test::LammRig;
using lamm_test::ScanSpec;

constexpr double kEtaStd = 0.001002f, kRhoStd = 0.99823f;

class SolventTest : public testing_support::VelcaroTest {
 protected:
  // A loaded object with an equidistant grid of n nodes over 6.0 .. 7.2 cm.
  static std::unique_ptr<CLammIdeal> WithGrid(LammRig& rig, int n) {
    auto L = rig.Load(5, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
    L->CLbMovingGrid = false;
    L->CLbClaverieCN = true;
    L->CLnGridSize = n;
    EXPECT_TRUE(L->CLInitializeIterationVectors());
    return L;
  }
  // Linear gradient rho 1.0 -> 1.1 g/ml, viscosity 1 -> 1.5 times water's, vbar 0.73.
  static void LinearGradient(CLammIdeal& L) {
    L.CLSetStaticBufferGradient(true, false, false, true, 0, 0.73f, 1, 1, 0.73f, 0.73f, 0.99823f,
                                0.001002f, 1, 0.728708f, 1.0, 1.1, kEtaStd, 1.5 * kEtaStd);
  }
  // The sedimentation equilibrium in the gradient on one method.
  void EquilibriumOn(bool movingHat);
};

// With factors 1 the matrices are the homogeneous element integrals.
TEST_F(SolventTest, UnitFactorsGiveTheHomogeneousMatrices) {
  LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = WithGrid(rig, 60);
  L->CLInitializeSolvent(L->CLGrid);
  const int n = 60;
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(L->CLrelvisc[i], 1);
    ASSERT_EQ(L->CLrelbuoy[i], 1);
    for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) {
      double a1 = 0, a2 = 0;
      for (int k = i - 1; k <= i + 1; ++k) {
        a1 += L->CLA1kji(i, j, k);
        a2 += L->CLA2kji(i, j, k);
      }
      EXPECT_NEAR(L->CLMHA1InhomogeneousSolvent(i, j, L->CLGrid, n), a1, 1e-13 * std::fabs(a1)) << i << " " << j;
      EXPECT_NEAR(L->CLMHA2InhomogeneousSolvent(i, j, L->CLGrid, n), a2, 1e-13 * std::fabs(a2)) << i << " " << j;
    }
  }
  EXPECT_NEAR(L->CLMHA1InhomogeneousSolventCorrBackDiff(L->CLGrid, n), 7.2 / (1.2 / 59), 1e-9);
  EXPECT_NEAR(L->CLMHA2InhomogeneousSolventCorrBackDiff(L->CLGrid, n), 7.2 * 7.2, 1e-12);
}

TEST_F(SolventTest, FactorsOfEachSolventKind) {
  LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = WithGrid(rig, 25);
  LinearGradient(*L);
  L->CLInitializeSolvent(L->CLGrid);
  const double buoyStd = 1 - double(0.73f) * kRhoStd;
  for (int i = 1; i <= 25; ++i) {
    const double x = (L->CLGrid[i] - 6.0) / 1.2;
    EXPECT_NEAR(L->CLrelbuoy[i], (1 - double(0.73f) * (1 + 0.1 * x)) / buoyStd, 1e-12);
    EXPECT_NEAR(L->CLrelvisc[i], 1 / (1 + 0.5 * x), 1e-12);
  }
  // Compressibility 0: the density is the buffer's at every node.
  L->CLbLinearSolventGradient = false;
  L->CLbCompressibleSolvent = true;
  L->CLCOMPRESSIBILITY = 0;
  L->CLInitializeSolvent(L->CLGrid);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(L->CLlocalpressuredensity[i], double(0.99823f));
  // Coefficient lists of one term: constant viscosity and density.
  const double one[] = {0, 1.25};
  L->CLSetSecondComponentParams({.inhomogeneous = true, .dynamicGradient = true, .s2 = 0.5,
                                 .D2 = 1e-5, .gridSize2 = 50, .c2 = 2, .viscosityCoeffs = one,
                                 .nViscosityCoeffs = 1, .densityCoeffs = one, .nDensityCoeffs = 1});
  EXPECT_NEAR(L->CLConcToVisc(3), kEtaStd * 1.25, 1e-15);
  EXPECT_EQ(L->CLConcToDens(3), 1.25);
  // A new grid size reallocates the factors.
  ASSERT_TRUE(L->CLChangeNGrid(40));
  L->CLInitializeSolvent(L->CLGrid);
  EXPECT_EQ(L->CLnGridSolvent, 40);
}

// In a solvent gradient a profile depleted below the depletion test's level counts as unchanged
// in the step control of either method; in a uniform solvent its relative change counts.
TEST_F(SolventTest, DepletedProfileCountsAsUnchanged) {
  LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = WithGrid(rig, 25);
  L->CLiActiveLOWLIM = 1;
  L->CLiActiveUPLIM = 25;
  L->CLINIPLATEAU = 0;
  L->CLGridSedCoeff = 2;  // a grid that does not move with the species
  L->CLdepletion = 1e-4f;
  for (int i = 1; i <= 25; ++i) {
    L->CLFree[i] = 1e-6 * i;
    L->CLOldFree[i] = 2e-6 * i;
  }
  for (bool solvent : {false, true}) {
    L->CLbInhomogeneousSolvent = solvent;
    EXPECT_EQ(L->CLCCNMaxRelativeDifference(), solvent ? 0 : 0.5);
    EXPECT_EQ(L->CLMHMaxRelativeDifference(), solvent ? 0 : 0.5);
  }
}

// Varying factors: the sedimentation and diffusion entries against a fine midpoint rule of
// their integrals over each element.
TEST_F(SolventTest, MatricesWithFactorsMatchQuadrature) {
  LammRig rig({{1000, 50000}}, 11, 6.0f, 7.2f);
  auto L = WithGrid(rig, 7);
  LinearGradient(*L);
  L->CLInitializeSolvent(L->CLGrid);
  for (int i = 1; i <= 7; ++i) {  // make the factors non-linear between nodes too
    L->CLrelvisc[i] = 1 + 0.1 * i * i;
    L->CLrelbuoy[i] = 0.9 - 0.05 * i;
  }
  const double* g = L->CLGrid;
  auto hat = [&](int k, double r, bool derivative) {
    if (k > 1 && r >= g[k - 1] && r <= g[k]) return derivative ? 1 / (g[k] - g[k - 1]) : (r - g[k - 1]) / (g[k] - g[k - 1]);
    if (k < 7 && r >= g[k] && r <= g[k + 1]) return derivative ? -1 / (g[k + 1] - g[k]) : (g[k + 1] - r) / (g[k + 1] - g[k]);
    return 0.0;
  };
  auto interp = [&](const double* v, double r) {
    int p = 1;
    while (p < 6 && r > g[p + 1]) ++p;
    const double t = (r - g[p]) / (g[p + 1] - g[p]);
    return v[p] + t * (v[p + 1] - v[p]);
  };
  for (int i = 1; i <= 7; ++i)
    for (int j = std::max(1, i - 1); j <= std::min(7, i + 1); ++j) {
      double a1 = 0, a2 = 0;
      const int m = 60000;
      const double h = (g[7] - g[1]) / m;
      for (int q = 0; q < m; ++q) {
        const double r = g[1] + (q + 0.5) * h;
        const double eta = interp(L->CLrelvisc, r), beta = interp(L->CLrelbuoy, r);
        a1 += r * eta * hat(i, r, true) * hat(j, r, true) * h;
        a2 += r * r * eta * beta * hat(i, r, true) * hat(j, r, false) * h;
      }
      EXPECT_NEAR(L->CLMHA1InhomogeneousSolvent(i, j, g, 7), a1, 1e-6 * std::fabs(a1)) << i << j;
      EXPECT_NEAR(L->CLMHA2InhomogeneousSolvent(i, j, g, 7), a2, 1e-6 * std::fabs(a2)) << i << j;
    }
}

// Largest difference between two runs' scans at the output radii up to rmax (cm).
double Difference(CaseRig& a, CaseRig& b, double rmax) {
  double e = 0;
  for (int f = 1; f <= a.scans(); ++f)
    for (int j = 1; j <= a.points() && a.radii()[j] <= rmax + 1e-6; ++j)
      e = std::max(e, double(std::fabs(a.rows()[f][j] - b.rows()[f][j])));
  return e;
}

// Case A's cell in the static gradient, with case A's species (5 S, 6e-7 cm²/s, a scan every
// 300 s; the default choice takes the Claverie grid) and with one fast enough for the default
// choice to take the moving hat (25 S, 4e-7 cm²/s, a scan every 60 s): both methods at the
// default settings against the references with s(r) and D(r) (tools/lamm_reference.py LG, LGF),
// and the moving hat against the Claverie solution on four times its grid.
TEST_F(SolventTest, LinearGradientRunsMatchTheReferences) {
  using lamm_cases::Method;
  struct Case {
    const char* tag;
    lamm_cases::CaseSpec spec;
    bool autoTakesMovingHat;
  };
  lamm_cases::CaseSpec fast{'F', 25, 4e-7, 50000, 60, 0};
  const Case cases[] = {{"LG", lamm_cases::Case('A'), false}, {"LGF", fast, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto ref = lamm_cases::LoadTaggedReference(
        testing_support::FixturePath("lamm/solvent_scans.txt"), c.tag);
    ASSERT_EQ(ref.size(), 40u * 21u);
    // The default settings, method chosen automatically, then each method on its own.
    CaseRig automatic(c.spec);
    auto A = automatic.Load(Settings{});
    LinearGradient(*A);
    ASSERT_EQ(A->CLRunSedimentation(), 0);
    EXPECT_EQ(A->CLbMovingGrid, c.autoTakesMovingHat);
    EXPECT_LT(lamm_cases::MaxError(automatic, ref, 7.15), 2e-3);

    Settings hatSettings;
    hatSettings.method = Method::MovingHat;
    CaseRig hat(c.spec);
    auto H = hat.Load(hatSettings);
    LinearGradient(*H);
    ASSERT_EQ(H->CLRunSedimentation(), 0);
    ASSERT_TRUE(H->CLbMovingGrid);
    // With the solvent factors taken where each swap interval starts: 1.7e-3 in LGF.
    EXPECT_LT(lamm_cases::MaxError(hat, ref, 7.15), 5e-4);

    // The Claverie solution on four times the moving hat's grid, with ten times finer steps.
    Settings fine;
    fine.method = Method::Claverie;
    fine.gridLower = fine.gridUpper = 4 * H->CLnGridSize;
    fine.relativeIncrease = 0.1;
    CaseRig claverie(c.spec);
    auto C = claverie.Load(fine);
    LinearGradient(*C);
    ASSERT_EQ(C->CLRunSedimentation(), 0);
    ASSERT_TRUE(C->CLbClaverieCN);
    EXPECT_EQ(C->CLnGridSize, 4 * H->CLnGridSize);
    // At every output radius: whole swap intervals from the start leave 2.1e-3 near the
    // meniscus in LG's first scan.
    EXPECT_LT(Difference(hat, claverie, 7.15), 5e-4);
  }
}

// A uniform solvent of another density and viscosity scales s by both factors and D by the
// viscosity's: a species chosen so that they come to case A's 5 S and 6e-7 cm²/s follows case
// A's reference on either method.
TEST_F(SolventTest, UniformSolventScalesSAndD) {
  const double rho = 1.05, eta = 1.25;  // g/ml, times water's viscosity
  const double vbar = 0.73f, fv = 1 / eta, fb = (1 - vbar * rho) / (1 - vbar * kRhoStd);
  const auto ref = lamm_cases::LoadReference(
      testing_support::FixturePath("lamm/reference_scans.txt"), 'A');
  ASSERT_TRUE(ref.ok);
  lamm_cases::CaseSpec spec = lamm_cases::Case('A');
  spec.s = 5 / (fv * fb);
  spec.D = 6e-7 / fv;
  for (auto method : {lamm_cases::Method::Claverie, lamm_cases::Method::MovingHat}) {
    Settings st;
    st.method = method;
    CaseRig rig(spec);
    auto L = rig.Load(st);
    L->CLSetStaticBufferGradient(true, false, false, true, 0, 0.73f, 1, 1, 0.73f, 0.73f, 0.99823f,
                                 0.001002f, 1, 0.728708f, rho, rho, eta * kEtaStd, eta * kEtaStd);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    EXPECT_EQ(L->CLbMovingGrid, method == lamm_cases::Method::MovingHat);
    EXPECT_LT(lamm_cases::MaxError(rig, ref, 7.1), 2e-3) << L->CLbMovingGrid;
  }
}

// A floating species in a gradient with the back-diffusion shut-off forced on the Claverie
// grid: the meniscus gets no outflow term (the scans are those of the closed cell), and the
// message says so once per command.
TEST_F(SolventTest, FlotationWithShutOffKeepsTheMeniscusClosedAndSaysSo) {
  lamm_cases::CaseSpec spec = lamm_cases::Case('A');
  spec.s = -2;
  Settings st;
  st.method = lamm_cases::Method::Claverie;
  CaseRig closed(spec), shutOff(spec);
  auto run = [&](CaseRig& rig, bool force) {
    auto L = rig.Load(st);
    // A floating species (vbar 1.1 ml/g) in the gradient of LinearGradient.
    const float vbar = 1.1f;
    L->CLCalculateFF0(20.0, vbar, 0.99823, 1.0);
    L->CLSetStaticBufferGradient(true, false, false, true, 0, vbar, 1, 1, vbar, vbar * 0.99823f,
                                 0.99823f, 0.001002f, 1, vbar * 0.99823f, 1.0, 1.1, kEtaStd,
                                 1.5 * kEtaStd);
    L->CLbOptimizeClaverieGrid = false;  // the same grid with and without the shut-off
    L->CLbForceShutOffBackDiffusion = force;
    EXPECT_EQ(L->CLRunSedimentation(), 0);
    EXPECT_EQ(L->CLbShutOffBackDiffusion, force);
  };
  const std::string text =
      "CLbShutOffBackDiffusion for flotation with inhomogeneous solvent not implemented";
  ForgetLammRunReports();
  run(closed, false);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  run(shutOff, true);
  run(shutOff, true);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(Difference(closed, shutOff, 7.2), 0);
  EXPECT_GT(closed.rows()[40][1], 2 * closed.rows()[40][400]);  // the species floated
  ForgetLammRunReports();  // the next command
  run(shutOff, true);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 2u);
}

// At equilibrium d ln c/dr = (w^2 s0/D0) r f_b(r): ln c = (w^2 s0/D0) integral of r f_b dr, the
// viscosity cancelling; the amount fixes the constant.
TEST_F(SolventTest, LinearGradientReachesItsEquilibrium) {
  for (bool movingHat : {false, true}) {
    SCOPED_TRACE(movingHat ? "moving hat" : "Claverie");
    EquilibriumOn(movingHat);
  }
}

void SolventTest::EquilibriumOn(bool movingHat) {
  const double s = 5, D = 6e-7, rpm = 10000, m = 6.9, b = 7.2;
  std::vector<ScanSpec> scans;
  for (int k = 1; k <= 10; ++k) scans.push_back({2e4 * k, float(rpm)});
  LammRig rig(scans, 101, float(m), float(b));
  auto L = rig.Load(s, D, m, b, 1, float(m), float(b));
  L->CLnGridSizeUpperLimit = 300;
  L->CLEquilibriumCond = 1e-10;  // no early stop: every scan is computed
  L->CLbAutoSimMethod = false;
  L->CLbMovingGrid = movingHat;
  L->CLbClaverieCN = !movingHat;
  L->CLSetStaticBufferGradient(true, false, false, true, 0, 0.73f, 1, 1, 0.73f, 0.73f, 0.99823f,
                               0.001002f, 1, 0.728708f, 1.0, 1.1, kEtaStd, 1.5 * kEtaStd);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  ASSERT_EQ(L->CLbMovingGrid, movingHat);
  const double omega = rpm * 2 * std::numbers::pi / 60, k = omega * omega * s * 1e-13 / D;
  const double vbar = 0.73f, buoyStd = 1 - vbar * kRhoStd;
  // f_b linear in r: f0 + f1 (r - m); integral of r f_b from m.
  const double f0 = (1 - vbar) / buoyStd, f1 = -vbar * 0.1 / (b - m) / buoyStd;
  auto exponent = [&](double r) {
    return k * (f0 * (r * r - m * m) / 2 + f1 * ((r * r * r - m * m * m) / 3 - m * (r * r - m * m) / 2));
  };
  const int q = 3000;
  double amount = 0;
  for (int j = 0; j <= q; ++j) {
    const double r = m + (b - m) * j / q, w = (j == 0 || j == q) ? 1 : (j % 2 ? 4 : 2);
    amount += w * r * std::exp(exponent(r));
  }
  amount *= (b - m) / q / 3;
  const double A = (b * b - m * m) / 2 / amount;
  double e = 0;
  for (int j = 1; j <= 101; ++j) {
    const double r = rig.radii()[j];
    e = std::max(e, std::fabs(rig.rows()[10][j] - A * std::exp(exponent(r))));
  }
  EXPECT_LT(e, 2e-3);
}

}  // namespace
