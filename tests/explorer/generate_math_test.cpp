// Closed forms of the generators' set-ups, each against an independent computation: injection
// volumes, velocity scan headers against a quadrature of ω(t)², equilibrium speeds against the
// exponential gradients they are meant to give, the sector mean against a quadrature, and the
// titration types read both ways.
#include <cmath>
#include <functional>

#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/state.h"
#include "support/testing.h"

namespace {

// Composite Simpson rule with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int k = 1; k < n; ++k) s += (k % 2 ? 4 : 2) * f(a + k * h);
  return s * h / 3;
}

double OmegaOf(double rpm) { return 2 * M_PI * rpm / 60; }

TEST(GenerateMath, InjectionVolumeAndRadialPoints) {
  EXPECT_FLOAT_EQ(generate_math::InjectionVolume(1400), 18.6f);
  EXPECT_FLOAT_EQ(generate_math::InjectionVolume(200), 2.6f);
  // 6.09 .. 7.21 cm at 0.002 cm: the single-precision meniscus and bottom give 560 points.
  EXPECT_EQ(generate_math::RadialPoints(6.1f, 7.2f, 0.002f), 560);
  EXPECT_EQ(generate_math::RadialPoints(6.7f, 7.2f, 0.001f), 520);
  EXPECT_EQ(generate_math::RadialPoints(6.7f, 7.2f, 0), 0);
}

// 1 h, 50 scans, 50000 rpm reached at 200 rpm/s after 250 s: Δt 72 s.
TEST(GenerateMath, VelocityScanHeadersIntegrateTheSquaredAngularVelocity) {
  const double dt = 3600.0 / 50;
  const float rpm = 50000;
  const auto first = generate_math::VelocityScanAt(1, dt, rpm);
  EXPECT_DOUBLE_EQ(first.elapsed, 72);
  EXPECT_FLOAT_EQ(first.rpm, 14400);
  EXPECT_DOUBLE_EQ(first.accelerationTime, 72);
  EXPECT_NEAR(first.omegaSquareT, 5.4575e7, 0.0001e7);
  const auto fourth = generate_math::VelocityScanAt(4, dt, rpm);
  EXPECT_FLOAT_EQ(fourth.rpm, 50000);
  EXPECT_DOUBLE_EQ(fourth.accelerationTime, 250);
  EXPECT_NEAR(fourth.omegaSquareT, 3.32642e9, 0.00001e9);
  // Against ∫ω(t)² dt with ω rising linearly to full speed (the kink at 250 s split off).
  auto w2 = [&](double t) { return std::pow(OmegaOf(std::min(200 * t, double(rpm))), 2); };
  for (int i : {1, 2, 3, 4, 10, 50}) {
    const double t = i * dt, ta = std::min(t, 250.0);
    const double truth = Simpson(w2, 0, ta, 2000) + (t > ta ? Simpson(w2, ta, t, 2000) : 0);
    EXPECT_NEAR(generate_math::VelocityScanAt(i, dt, rpm).omegaSquareT, truth, 1e-9 * truth) << i;
  }
}

TEST(GenerateMath, SectorMeanIsTheQuadratureOverTheSector) {
  for (double s : {-0.3, 0.01, 0.2, 1.5}) {
    const double m = 6.7, b = 7.2;
    const double num = Simpson([&](double r) { return std::exp(s * (r * r - 49)) * r; }, m, b, 4000);
    const double den = (b * b - m * m) / 2;
    EXPECT_NEAR(generate_math::SectorMean(s, m, b), num / den, 1e-9) << s;
  }
}

// Meniscus 6.7, bottom 7.2 cm, 4 °C, density 1.005, v̄ 0.73; M₂ 100 kDa, M₁ 25 kDa.
TEST(GenerateMath, EquilibriumSpeedsGiveTheGradientsTheyAimAt) {
  const double T = 4, rho = 1.005, vbar = 0.73, m = 6.7, b = 7.2;
  const auto v = generate_math::EquilibriumSpeeds(T, rho, vbar, m, b, 25000, 100000);
  EXPECT_FLOAT_EQ(v[0], 6600);
  EXPECT_FLOAT_EQ(v[1], 14400);
  EXPECT_FLOAT_EQ(v[2], 25000);
  // The ratio bottom/meniscus of exp(σ r²/2), σ = M(1 − ρv̄)ω²/RT: at most 7 (M₂) and 10 (M₁),
  // and more than that 100 rpm faster.
  auto span = [&](double M, double rpm) {
    const double sigma = M * (1 - rho * vbar) * std::pow(OmegaOf(rpm), 2) / (8.314472e7 * (T + 273.15));
    return std::exp(sigma * (b * b - m * m) / 2);
  };
  EXPECT_LE(span(100000, v[0]), 7);
  EXPECT_GT(span(100000, v[0] + 100), 7);
  EXPECT_LE(span(25000, v[1]), 10);
  EXPECT_GT(span(25000, v[1] + 100), 10);
  // Speed 3: the meniscus of M₁ depleted to at most 1 % of the loading, not so at 24000 rpm.
  auto meniscus = [&](double rpm) {
    const double k = std::pow(OmegaOf(rpm), 2) / ((T + 273.15) * 166290200);
    const double s = (1 - rho * vbar) * 25000 * k;
    const double mean = Simpson([&](double r) { return std::exp(s * (r * r - 49)) * r; }, m, b, 4000) /
                        ((b * b - m * m) / 2);
    return std::exp(s * (m * m - 49)) / mean;
  };
  EXPECT_NEAR(meniscus(25000), 0.0071, 0.0001);
  EXPECT_GT(meniscus(24000), 0.01);
  // A small M₁ is not depleted below 60000 rpm: no third speed.
  EXPECT_FLOAT_EQ(generate_math::EquilibriumSpeeds(T, rho, vbar, m, b, 500, 1000)[2], 0);
}

class GenerateTitrationTypes : public testing_support::VelcaroTest {};

TEST_F(GenerateTitrationTypes, FlagsAndTypesReadBothWays) {
  CExperiment x;
  x.bITCTitrateAintoB = x.bITCTitrateCintoA = true;
  SimITCTypeFromFlags(x);
  EXPECT_EQ(SimITCtype, 1);  // the first flag in type order
  CExperiment none;
  SimITCtype = 7;
  SimITCTypeFromFlags(none);
  EXPECT_EQ(SimITCtype, 7);  // no flag: the type stays

  CExperiment premix;
  premix.bITCTitrateBCintoAC = true;
  premix.ITCTripleIniCtoARatio = 0.5f;
  premix.ITCTripleIniCtoBSyringeRatio = 2;
  SimITCTypeFromFlags(premix);
  EXPECT_EQ(SimITCtype, 9);
  EXPECT_FLOAT_EQ(SimITCmixcellratio, 0.5f);
  EXPECT_FLOAT_EQ(SimITCmixsyringeratio, 2);

  // Back: 100 µM syringe, 10 µM cell, type 9 only, with both premix ratios.
  SimITCsyringconc = 1e-4f;
  SimITCcellconc = 1e-5f;
  CExperiment y;
  y.bITCTitrateAintoB = y.bITCTitrateBintoA = true;
  TranslateSimITCConditions(&y);
  EXPECT_FLOAT_EQ(y.ITCsyringconc, 100);
  EXPECT_FLOAT_EQ(y.ITCsyingeconcIniRef, 100);
  EXPECT_FLOAT_EQ(y.ITCInicellconc, 10);
  EXPECT_TRUE(y.bITCTitrateBCintoAC);
  EXPECT_FALSE(y.bITCTitrateAintoB || y.bITCTitrateBintoA);
  EXPECT_FLOAT_EQ(y.ITCTripleIniCtoARatio, 0.5f);
  EXPECT_FLOAT_EQ(y.ITCTripleIniCtoBSyringeRatio, 2);
  SimITCtype = 0;
  TranslateSimITCConditions(&y);
  EXPECT_FALSE(y.bITCTitrateBCintoAC);

  // Every type's flag read back gives the type; the syringe holds a complex for 8, 9, 10, 13.
  for (int type = 1; type <= 13; ++type) {
    SimITCtype = type;
    CExperiment z;
    TranslateSimITCConditions(&z);
    SimITCtype = 0;
    SimITCTypeFromFlags(z);
    EXPECT_EQ(SimITCtype, type);
    EXPECT_EQ(SyringeHoldsComplex(type), type == 8 || type == 9 || type == 10 || type == 13);
  }
  EXPECT_STREQ(TitrationDirection(12), "C into AB");
}

}  // namespace
