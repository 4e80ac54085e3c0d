/*
 * Checks the conversions between sedimentation coefficient, diffusion coefficient, mass, buoyant
 * mass and sphere radius, against literal results and by converting there and back. Globals such
 * as VBAR20 and HYDRATION are hidden inputs: the short forms without a vbar argument read them, so
 * the literals hold only while the defaults 0.73 and 0.3 are in force. The hydro:: functions
 * instead take the buffer's properties as arguments. Inputs for which no sphere or mass can be
 * computed are expected to give 0, not NaN or infinity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

using HydrodynamicsTest = testing_support::VelcaroTest;

// Single-precision rounding, with a little room for the operations in between.
testing::AssertionResult Close(double actual, double expected, double rel = 1e-6) {
  // The bound is relative, so an expected value of 0 demands exact equality. A NaN on either side
  // makes the comparison false and therefore fails.
  if (std::fabs(actual - expected) <= rel * std::fabs(expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " differs from " << expected;
}

TEST_F(HydrodynamicsTest, DerivedConstantsAreRoundedToSinglePrecision) {
  EXPECT_EQ(STANDARDTEMPERATURE, 293.15f);
  // Equal to 8.314472e7 * 293.15 after rounding to float. The comparisons here are exact, so a
  // constant kept in double would fail.
  EXPECT_EQ(STANDARDRT, 2.4373875e10f);
  EXPECT_EQ(_AVOGADRO_, 6.02214e23f);
  EXPECT_EQ(_GASCONSTANT_, 8.314472e7f);
  EXPECT_EQ(_PI_, 3.1415927f);
}

TEST_F(HydrodynamicsTest, SettingsAreRestoredByTheReset) {
  // Each value set here differs from the default expected below, so a setting that the reset
  // leaves out shows up.
  VBAR20 = 0.7f, HYDRATION = 0.5f, HDExchangeMax = 1.02f, bVaryVBAR = true;
  fVaryVBARSmin = 2, fVaryVBARSmax = 5, VBAR20alt = 0.6f, bVaryVBAR20alt = bUseVBAR20alt = true;
  bInvariantParticleVBARoverwrite = true, COMPRESSIBILITY = 1e-3f, bWithCompressibility = true;
  CompressLimit = 1000;
  ResetNumericState();
  EXPECT_EQ(VBAR20, 0.73f);
  EXPECT_EQ(HYDRATION, 0.3f);
  EXPECT_EQ(HDExchangeMax, 1.0155f);
  EXPECT_FALSE(bVaryVBAR);
  EXPECT_EQ(fVaryVBARSmin, 0.0f);
  EXPECT_EQ(fVaryVBARSmax, 100.0f);
  EXPECT_EQ(VBAR20alt, 0.73f);
  EXPECT_FALSE(bVaryVBAR20alt || bUseVBAR20alt || bInvariantParticleVBARoverwrite);
  EXPECT_EQ(COMPRESSIBILITY, 4.59e-4f);
  EXPECT_FALSE(bWithCompressibility);
  EXPECT_EQ(CompressLimit, 40000.0f);
}

TEST_F(HydrodynamicsTest, SvedbergEquation) {
  // s RT / (M (1 - vbar rho)) for 4.4 S and 66000 g/mol: 5.98958e-7 cm^2/s.
  const float d = SvedbergEqS20MtoD20(4.4f, 66000.0f);
  // The function returns D in units of 1e-7 cm^2/s, about 5.98958 here, hence the factor.
  EXPECT_TRUE(Close(d * 1e-7, 5.989577204299965e-07));
  EXPECT_TRUE(Close(SvedbergEqS20D20toM(4.4f, d), 66000.0));
  // D is inversely proportional to 1 - vbar rho. Going from vbar 0.73 to 0.6 raises that term from
  // 0.27129 to 0.40106, so D falls to about 4.052.
  EXPECT_TRUE(Close(SvedbergEqS20MtoD20(4.4f, 66000.0f, 0.6f),
                    d * (1 - 0.73 * 0.99823) / (1 - 0.6 * 0.99823)));

  // The sign of s is dropped when computing D but kept when computing M, where a D of zero or
  // below gives 0. The NegOK form accepts a negative D, so two negative inputs yield a positive
  // mass.
  EXPECT_EQ(SvedbergEqS20MtoD20(-2.0f, 50000.0f), SvedbergEqS20MtoD20(2.0f, 50000.0f));
  EXPECT_EQ(SvedbergEqS20MtoD20(2.0f, 0.0f), 0.0f);
  EXPECT_LT(SvedbergEqS20D20toM(-2.0f, 5.0f), 0.0f);
  EXPECT_EQ(SvedbergEqS20D20toM(2.0f, -1.0f), 0.0f);
  EXPECT_EQ(SvedbergEqS20D20toM(2.0f, 0.0f), 0.0f);
  EXPECT_GT(SvedbergEqS20D20toMNegOK(-2.0f, -1.0f), 0.0f);
  EXPECT_EQ(SvedbergEqS20D20toMNegOK(-2.0f, 0.0f), 0.0f);
  EXPECT_EQ(SvedbergEqS20D20toMNegOK(0.0f, -1.0f), 0.0f);
}

TEST_F(HydrodynamicsTest, StandardAndExperimentalConditionsRoundTrip) {
  // Standard conditions are the identity.
  EXPECT_TRUE(Close(hydro::S20ToSapp(4.4, STANDARDVISCOSITY, STANDARDDENSITY, VBAR20, 1.0f), 4.4, 1e-12));
  EXPECT_TRUE(Close(hydro::D20ToDapp(6.0, STANDARDVISCOSITY, 20.0f), 6.0, 1e-12));
  // D scales with absolute temperature and inversely with viscosity: 4 °C gives 6.0 * 277.15 /
  // 293.15 = 5.6725, and doubling the viscosity gives 3.0. The tolerance is wider than above
  // because the arguments are floats.
  EXPECT_TRUE(Close(hydro::D20ToDapp(6.0, STANDARDVISCOSITY, 4.0f), 6.0 * 277.15 / 293.15, 1e-7));
  EXPECT_TRUE(Close(hydro::D20ToDapp(6.0, 0.002004f, 20.0f), 3.0, 1e-7));

  struct Buffer {
    float viscosity, density, vbar, temperature, hdFactor;
  };
  // The buoyancy term stays positive in these buffers, for example 1 - 0.71 * 1.02 = 0.2758 in the
  // first and 1.0155 - 0.73 * 1.1 = 0.2125 in the second. That is why s must keep its sign below.
  for (Buffer b : {Buffer{0.0015f, 1.02f, 0.71f, 4.0f, 1.0f}, Buffer{0.00125f, 1.1f, 0.73f, 25.0f,
                                                                       hydro::HDExchangeMassFactor(1.0f)},
                   Buffer{0.0009f, 0.998f, 0.75f, 37.0f, hydro::HDExchangeMassFactor(0.4f)}}) {
    SCOPED_TRACE(b.hdFactor);
    for (double s : {4.4, -2.0, 0.01}) {
      const double sapp = hydro::S20ToSapp(s, b.viscosity, b.density, b.vbar, b.hdFactor);
      EXPECT_EQ(std::signbit(sapp), std::signbit(s));
      EXPECT_TRUE(Close(hydro::SappToS20(sapp, b.viscosity, b.density, b.vbar, b.hdFactor), s, 1e-12));
    }
    const double dapp = hydro::D20ToDapp(6.0, b.viscosity, b.temperature);
    EXPECT_TRUE(Close(hydro::DappToD20(dapp, b.viscosity, b.temperature), 6.0, 1e-12));
    // The buoyant mass passes through a float, so this round trip is held to the default 1e-6 and
    // not to 1e-12 as s and D are.
    const float mb = hydro::Mbuoy20ToMbuoyapp(17905.0f, b.vbar, b.density, 0.72f, b.hdFactor);
    EXPECT_TRUE(Close(hydro::MbuoyappToMbuoy20(mb, b.vbar, b.density, 0.72f, b.hdFactor), 17905.0));
  }
  // Water at 20 °C with the same vbar leaves the buoyant mass as it is.
  EXPECT_TRUE(Close(hydro::Mbuoy20ToMbuoyapp(17905.0f, 0.72f, STANDARDDENSITY, 0.72f, 1.0f), 17905.0));
}

TEST_F(HydrodynamicsTest, HDExchangeInPureD2O) {
  const float k = hydro::HDExchangeMassFactor(1.0f);
  EXPECT_EQ(k, 1.0155f);
  EXPECT_EQ(hydro::HDExchangeMassFactor(0.0f), 1.0f);
  // The exchange factor scales the particle's mass but not its volume, so it replaces the 1:
  // 0.2125 with full exchange against 0.197 without.
  EXPECT_NEAR(hydro::BuoyancyTerm(0.73f, 1.1f, k), 1.0155 - 0.73 * 1.1, 1e-7);
  EXPECT_NEAR(hydro::BuoyancyTerm(0.73f, 1.1f, 1.0f), 1 - 0.73 * 1.1, 1e-7);
}

TEST_F(HydrodynamicsTest, BuoyantMass) {
  EXPECT_TRUE(Close(M20ToMbuoy20(66000.0f), 17905.2786));
  EXPECT_TRUE(Close(M20ToMbuoy20(66000.0f, 0.6f), 66000 * (1 - 0.6 * 0.99823)));
}

TEST_F(HydrodynamicsTest, SpheresAndFrictionalRatios) {
  // Radii of 66000 g/mol at vbar 0.73 (hydration 0.3): (3 V / (4 pi))^(1/3).
  EXPECT_TRUE(Close(CalculateAnHydrousRadius(66000.0f, 0.73f), 2.673062497724498e-09));
  // One particle fills 66000 * 0.73 / 6.02214e23 = 8.0005e-20 cm^3, a radius of 2.673e-7 cm,
  // returned in metres. Bound water adds 0.3 / 0.99823 cm^3 per gram, so the volume grows by
  // 1.03053 / 0.73 and the radius by the cube root, 1.1218.
  EXPECT_TRUE(Close(CalculateHydratedRadius(66000.0f, 0.73f, 0.3f), 2.998623765623904e-09));
  EXPECT_TRUE(Close(CalculateRhHyd20(66000.0f), 2.998623765623904e-09));
  EXPECT_EQ(CalculateHydratedRadius(-1.0f, 0.73f, 0.3f), 0.0);
  EXPECT_EQ(CalculateAnHydrousRadius(0.0f, 0.73f), 0.0f);
  EXPECT_EQ(CalculateAnHydrousRadius(-1.0f, 0.73f), 0.0f);  // no sphere, not NaN

  // The anhydrous sphere of 66000 g/mol sediments at 5.8891 S (Stokes' law).
  const float s = CalculateM20andff0ToS20(66000.0f, 1.0f);
  EXPECT_TRUE(Close(s, 5.889145410832036));
  EXPECT_TRUE(Close(CalculateAnHydrousFrictionalRatio20(66000.0f, s), 1.0));
  // The hydrated reference sphere is 1.1218 times larger than the dry one, so the ratio drops from
  // 1 to 1 / 1.1218 = 0.8914.
  EXPECT_TRUE(Close(CalculateHydratedFrictionalRatio20(66000.0f, s), 0.8914297713398969));
  EXPECT_TRUE(Close(CalculateAnHydrousFrictionalRatio20(66000.0f, s / 1.4f), 1.4));
  EXPECT_TRUE(Close(CalculateFrictionalCoefficient20(66000.0f, s, 0.73f),
                    CalculateAnHydrousf0(66000.0f, 0.73f)));
  for (float m : {1000.0f, 66000.0f, 2.5e6f}) {
    for (float ff0 : {1.0f, 1.25f, 2.0f}) {
      SCOPED_TRACE(m);
      // For a fixed ratio s grows as M^(2/3), so recovering M raises s to the power 3/2 and
      // enlarges its relative rounding error by half. Hence the wider tolerance.
      EXPECT_TRUE(Close(CalculateS20andff0ToM(CalculateM20andff0ToS20(m, ff0), ff0), m, 2e-6));
    }
  }
  EXPECT_EQ(CalculateAnHydrousFrictionalRatio20(66000.0f, 0.0f), 0.0f);
  EXPECT_EQ(CalculateHydratedFrictionalRatio20(66000.0f, 0.0f), 0.0f);
  EXPECT_EQ(CalculateM20andff0ToS20(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(CalculateM20andff0ToS20(66000.0f, 0.0f), 0.0f);
  EXPECT_EQ(CalculateS20andff0ToM(0.0f, 1.2f), 0.0f);
  EXPECT_EQ(CalculateS20andff0ToM(-3.0f, 1.2f), 0.0f);  // sinks against its buoyancy: no sphere

  // A floating particle (vbar above 1/rho) has negative s and still a mass.
  VBAR20 = 1.2f;
  // With vbar 1.2 the term 1 - 1.2 * 0.99823 is -0.1979. The inverse must combine this negative
  // term with the negative s to arrive at a positive mass.
  const float floating = CalculateM20andff0ToS20(66000.0f, 1.3f);
  EXPECT_LT(floating, 0.0f);
  EXPECT_TRUE(Close(CalculateS20andff0ToM(floating, 1.3f), 66000.0, 2e-6));
}

TEST_F(HydrodynamicsTest, StokesRadius) {
  // kT / (6 pi eta D) for D = 6e-7 cm^2/s.
  EXPECT_TRUE(Close(CalculateD20toRh20(6e-7f), 3.571522584803492e-09));
  // D is in plain cm^2/s here, not in units of 1e-7 as in the Svedberg functions.
  EXPECT_TRUE(Close(CalculateRh20toD20(CalculateD20toRh20(6e-7f)), 6e-7));
  EXPECT_EQ(CalculateD20toRh20(0.0f), 0.0f);
}

}  // namespace
