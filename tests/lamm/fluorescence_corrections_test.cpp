// Fluorescence corrections of the simulated scans: the photophysical level (resets, radius
// form), the drift factors, the bottom shadow, the radial blur (against direct Gaussian sums,
// with the dilution by the out-of-cell weights) and the loading from the fluorophore set.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "lamm/fluorophores.h"
#include "lamm/lamm_ideal.h"
#include "lamm_rig.h"
#include "support/testing.h"

namespace {
using lamm_test::LammRig;

class FluorescenceTest : public testing_support::VelcaroTest {};

CFluorophore Switching(float k, float S) {
  CFluorophore f;
  f.pRateConstantsOn[1] = k;  // per hour
  f.pInfTimeSteadyStateOn[1] = S;
  const float times[] = {0, 100, 200};
  f.LoadResetTimes(2, times);
  f.LoadRecoveryLevels(1, 1, 0.9f);
  f.LoadRecoveryLevels(1, 2, 0.8f);
  f.bSwitching = true;
  return f;
}

TEST_F(FluorescenceTest, TemporalLevelFollowsResetsAndExposure) {
  const CFluorophore f = Switching(36, 0.4f);  // k = 0.01 /s
  const double k = 0.01, S = 0.4f;
  auto level = [&](double L, double E) { return L * (S + (1 - S) * std::exp(-k * E)); };
  struct Row {
    double t, expected;
  } rows[] = {
      {50, level(1, 50)},     // before any reset
      {100, level(1, 100)},   // a reset at t itself does not count
      {150, level(0.9f, 50)},  // after the first reset
      {260, level(0.8f, 60)},  // after the second
  };
  for (const Row& r : rows) EXPECT_NEAR(f.GetRelativeTemporalSignalLevel(1, r.t), r.expected, 1e-12) << r.t;
  // Radius form: rate scaled by 5.8/r, exposure averaged over exp(a tau').
  const double a = 2e-4, r = 6.5, tau = 60;
  const double G = (std::exp(a * tau) - 1) / (a * tau);
  EXPECT_NEAR(f.GetRelativeTemporalSignalLevelRefined(1, 260, r, a), level(0.8f, tau * 5.8 / r * G), 1e-12);
  const float radii[] = {0, 6.5f, 0.0f};
  double out[3];
  ASSERT_TRUE(f.GetRelativeTemporalSignalLevelRefined(1, 260, 2, radii, out, a));
  EXPECT_NEAR(out[1], level(0.8f, tau * 5.8 / double(6.5f) * G), 1e-12);
  EXPECT_NEAR(out[2], level(0.8f, tau * G), 1e-12);  // radius <= 0: no 5.8/r
  EXPECT_FALSE(f.GetRelativeTemporalSignalLevelRefined(1, 260, 0, radii, out, a));
  // A negative steady state can drive the level below 0: returned as 0.
  const CFluorophore neg = Switching(3600, -0.5f);
  EXPECT_EQ(neg.GetRelativeTemporalSignalLevel(1, 50), 0);
}

TEST_F(FluorescenceTest, DriftFactorsCombineLevelAndLaserDrift) {
  LammRig rig({{1000, 40000}}, 11, 6.0f, 7.0f);
  auto L = rig.Load(4, 6e-7, 5.9, 7.2, 1, 6.0f, 7.0f);
  const CFluorophore f = Switching(36, 0.4f);
  L->CLSetFloMagDrift(&f, 1, true, 0.036f);  // 1e-5 per s
  const double t = 150, rpm = 40000, s = 4;
  ASSERT_TRUE(L->CLCalculateMagDriftFactorVecRefined(t, 11, rig.radii(), rpm, s));
  const double omega = rpm * 2 * 3.14159265358979323846 / 60, a = omega * omega * s * 1e-13;
  for (int i = 1; i <= 11; ++i)
    EXPECT_NEAR(L->tmpMagDriftFactorVec[i],
                (1 + t * 1e-5) * f.GetRelativeTemporalSignalLevelRefined(1, t, rig.radii()[i], a), 1e-9);
  // Refusals leave the drift as it was.
  CLammIdeal fresh;
  for (int wl : {0, 2}) fresh.CLSetFloMagDrift(&f, wl, true, 1);
  fresh.CLSetFloMagDrift(nullptr, 1, true, 1);
  EXPECT_FALSE(fresh.bCLwithFloMagDrift);
  EXPECT_EQ(fresh.pFlo, nullptr);
  // Without a fluorophore: the exponential drift towards its plateau.
  fresh.CLSetFloMagDrift(true, false, 0, true, 36, 0.5f);
  EXPECT_NEAR(fresh.CLCalculateMagDriftFactor(100), 0.5 * std::exp(-1.0) + 0.5, 1e-12);
}

TEST_F(FluorescenceTest, ShadowHidesTheConeBeyondTheBottom) {
  CLammIdeal L;
  const float R = 0.125f, bottom = 7.0f;  // exact in single precision
  float radii[] = {0, bottom - R, bottom, bottom + R, bottom - 2 * R};
  float v[] = {0, 2, 2, 2, 2};
  L.FloMagShadow(v, radii, 4, bottom, R);
  EXPECT_NEAR(v[1], 2, 1e-6);
  EXPECT_NEAR(v[2], 1, 1e-6);
  EXPECT_EQ(v[3], 0);
  EXPECT_EQ(v[4], 2);
}

// Direct sum over the M radii r0 + j d on each side of point i (beyond the scan too), with
// signal only from the scan's points inside [m, b].
double DirectBlur(const std::vector<double>& c, double r0, double d, int i, double w, int M,
                  double m, double b) {
  const int n = int(c.size()) - 1;
  double S = c[size_t(i)], W = 1;
  for (int j = i - M; j <= i + M; ++j) {
    if (j == i) continue;
    const double x = r0 + (j - 1) * d, dx = (j - i) * d;
    const double g = std::exp(-dx * dx / (w * w));
    W += g;
    if (j >= 1 && j <= n && x >= m - 1e-6 && x <= b + 1e-6) S += g * c[size_t(j)];
  }
  return S / W;
}

// Reach 2.25 widths = 4.5 spacings: the kernel path sums 4 points on each side, the general
// path continues to the first point at or beyond the reach, 5 on each side (2.75 widths: 5
// and 6, an odd count).
TEST_F(FluorescenceTest, BlurEqualsDirectGaussianSums) {
  const int n = 121;
  const double m = 6.0, b = 7.2, w = 0.02;
  LammRig rig({{1000, 40000}}, n, float(m), float(b));
  auto L = rig.Load(4, 6e-7, m, b, 1, float(m), float(b));
  for (const auto& [k, M] : {std::pair{2.25, 4}, std::pair{2.75, 5}}) {
    L->CLSetFloConvolution(true, float(w), float(k));
    ASSERT_EQ(L->iCheckedDataEquidistant, 1);
    ASSERT_GT(L->iFloMagConvolutionVector, 0);
    const double d = 0.01;  // the radii are single precision: sums agree to 2e-5
    // A constant profile stays constant inside and is diluted at the ends by exactly the
    // weights of the points outside the cell; a step is smoothed as the direct sums say.
    for (bool step : {false, true}) {
      SCOPED_TRACE(testing::Message() << (step ? "step, " : "constant, ") << k);
      std::vector<double> c(size_t(n) + 1);
      std::vector<float> row(size_t(n) + 1);
      for (int i = 1; i <= n; ++i) row[size_t(i)] = float(c[size_t(i)] = step && i > 60 ? 1 : 0.5);
      std::vector<float> general = row;
      L->FloConvolution(row.data(), rig.radii(), n, float(w), float(k), float(m), float(b));
      L->iCheckedDataEquidistant = 2;  // as for radii found not equidistant
      L->FloConvolution(general.data(), rig.radii(), n, float(w), float(k), float(m), float(b));
      L->iCheckedDataEquidistant = 1;
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(row[size_t(i)], DirectBlur(c, m, d, i, w, M, m, b), 2e-5) << i;
        EXPECT_NEAR(general[size_t(i)], DirectBlur(c, m, d, i, w, M + 1, m, b), 2e-5) << i;
      }
      if (!step) {
        EXPECT_NEAR(row[60], 0.5, 1e-6);
        EXPECT_LT(row[1], 0.5 * 0.75);
      }
    }
  }
}

TEST_F(FluorescenceTest, KernelIsNeverLongerThanTheScan) {
  LammRig rig({{1000, 40000}}, 5, 6.0f, 6.004f);  // spacing 0.001 cm, reach 2 x 0.5 cm
  auto L = rig.Load(4, 6e-7, 5.9, 7.2, 1, 6.0f, 7.0f);
  L->CLSetFloConvolution(true, 0.5f, 2);
  EXPECT_EQ(L->iFloMagConvolutionVector, 5);
}

// The set's instrument terms switch the corrections on only beyond their thresholds.
TEST_F(FluorescenceTest, LoadingFromTheSet) {
  struct Row {
    const char* name;
    float laserDrift, radial, cone, blur;
    bool linear, gradient, shadow, convolution;
  } rows[] = {
      {"nothing beyond the level", 0, 1, 0.001f, 0.001f, false, false, false, false},
      {"all on", 0.1f, 1.01f, 0.12f, 0.02f, true, true, true, true},
      {"cone shadow outside the window", 0, 1, 0.05f, 0.01f, false, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LammRig rig({{1000, 40000}}, 11, 6.0f, 7.0f);
    auto L = rig.Load(4, 6e-7, 5.9, 7.2, 1, 6.0f, 7.1f);
    CAllFluorophores set;
    set.Allocate(2);
    set.LaserPowerTimeDrift = r.laserDrift;
    set.RadialSigMagDrift = r.radial;
    set.LaserConeDiameter = r.cone;
    set.ConvolutionRadius = r.blur;
    L->CLExtractAllFluorophoreParameters(set, 2);
    EXPECT_TRUE(L->bCLwithFloMagDrift);
    EXPECT_NE(L->pFlo, nullptr);
    EXPECT_EQ(L->bFloMagDriftLinear, r.linear);
    EXPECT_EQ(L->bCLwithFloMagGradient, r.gradient);
    EXPECT_EQ(L->bCLWithFloMagShadow, r.shadow);
    EXPECT_EQ(L->bCLwithFloConvolution, r.convolution);
  }
}

// A whole run: the gradient and the drift scale the written scan point by point.
TEST_F(FluorescenceTest, RunAppliesGradientAndDriftToTheScans) {
  LammRig plain({{600, 40000}}, 41, 6.0f, 7.2f), corrected({{600, 40000}}, 41, 6.0f, 7.2f);
  auto A = plain.Load(4, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  auto B = corrected.Load(4, 6e-7, 6.0, 7.2, 1, 6.0f, 7.2f);
  B->CLSetFloMagGradient(true, 1.1f);
  B->CLSetFloMagDrift(true, true, 0.36f, false, 0, 1);  // 1e-4 per s
  ASSERT_EQ(A->CLRunSedimentation(), 0);
  ASSERT_EQ(B->CLRunSedimentation(), 0);
  for (int i = 1; i <= 41; ++i) {
    const double r = plain.radii()[i];
    const double factor = (1 + (r - 6.0) * (double(1.1f) - 1)) * (1 + 600 * 1e-4);
    EXPECT_NEAR(corrected.rows()[1][i], plain.rows()[1][i] * factor, 1e-5) << r;
  }
}

}  // namespace
