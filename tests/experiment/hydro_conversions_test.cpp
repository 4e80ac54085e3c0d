/*
 * Checks the conversions between standard (20 °C, water) and experimental values of s, D and
 * buoyant mass, mostly as round trips and against hand-written ratios. The last test sets global
 * model state so that the heavy-water correction applies.
 */
#include <gtest/gtest.h>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

// Holds the experiment table that the global pointer refers to. Entry 0 is unused because
// experiments count from 1, and x must outlive any call that walks the table.
class ExperimentConversionsTest : public testing_support::VelcaroTest {
 protected:
  // Puts x into a one-slot experiment set with a model that lets vbar vary.
  void EnableHDExchange(CExperiment& x, float fraction) {
    slots[1] = &x;
    ppAllExperiments = slots;
    iMaxExp = 1;
    bMixContiDisc = true;
    bXpContainSVEL = true;
    bInvariantParticleVBARoverwrite = true;
    x.bIsActive = true;
    x.bWithHDExchange = true;
    x.HDExchangeDmolfract = fraction;
  }
  CExperiment* slots[2] = {nullptr, nullptr};
};

TEST_F(ExperimentConversionsTest, StandardConditionsLeaveCoefficientsUnchanged) {
  CExperiment x;
  x.fAverageTemperature = 20;
  EXPECT_NEAR(x.S20ToSapp(4.4), 4.4, 1e-6);
  EXPECT_NEAR(x.SappToS20(x.S20ToSapp(-3.0, 0.0015f, 1.02f, 0.72f), 0.0015f, 1.02f, 0.72f), -3.0, 1e-6);
  EXPECT_NEAR(x.D20ToDapp(6.0), 6.0, 1e-6);
  EXPECT_NEAR(x.Mbuoy20ToMbuoyapp(20000.0f, VBAR20, STANDARDDENSITY), 20000.0f, 0.01f);
}

TEST_F(ExperimentConversionsTest, BufferAndTemperatureOfTheExperiment) {
  CExperiment x;  // 4 °C, water viscosity
  // D scales with absolute temperature at unchanged viscosity: 6.0 * 277.15 / 293.15 is about
  // 5.67.
  EXPECT_NEAR(x.D20ToDapp(6.0), 6.0 * 277.15 / 293.15, 1e-5);
  EXPECT_NEAR(x.DappToD20(x.D20ToDapp(6.0), x.fBufferViscosity, x.fAverageTemperature), 6.0, 1e-9);
  x.fBufferViscosity = 2 * STANDARDVISCOSITY;
  x.fBufferDensity = 1.1f;
  // s scales with the buoyancy of the buffer and inversely with its viscosity.
  const double expected = 5.0 * (1 - 0.73 * 1.1) / (1 - 0.73 * 0.99823) / 2.0;
  EXPECT_NEAR(x.S20ToSapp(5.0), expected, 1e-5);
  const float mb = x.Mbuoy20ToMbuoyapp(1000.0f, 5.0f);
  EXPECT_NEAR(x.MbuoyappToMbuoy20(mb, x.VBAR, x.fBufferDensity, VBAR20), 1000.0f, 1e-2);
}

TEST_F(ExperimentConversionsTest, HeavyWaterCorrectionWhereTheModelNeedsIt) {
  CExperiment x;
  EXPECT_NEAR(x.BuoyancyTerm(0.73f, 1.1f), 1 - 0.73 * 1.1, 1e-6);  // not needed: plain
  EnableHDExchange(x, 1.0f);
  ASSERT_TRUE(NeedAnyHDExchange());
  // Full exchange raises the leading 1 to 1.0155, so the term is 0.2125 instead of 0.197. The way
  // back must use the same term, or the round trip below would miss 4.0.
  EXPECT_NEAR(x.BuoyancyTerm(0.73f, 1.1f), 1.0155 - 0.73 * 1.1, 1e-6);
  const double sapp = x.S20ToSapp(4.0, 0.0012f, 1.1f, 0.73f);
  EXPECT_NEAR(x.SappToS20(sapp, 0.0012f, 1.1f, 0.73f), 4.0, 1e-6);
  // An inactive experiment needs no correction.
  x.bIsActive = false;
  EXPECT_FALSE(NeedAnyHDExchange());
}

}  // namespace
