// Rotor-speed history: ramp, full speed, root-mean-square speed over a step, speed schedules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "experiment/rotor_speed_profile.h"
#include "lamm_rig.h"
#include "support/testing.h"

using lamm_test::LammRig;

namespace {

class RotorSpeedTest : public testing_support::VelcaroTest {};

constexpr double kRotorRadPerRpm = 2 * std::numbers::pi / 60;

TEST_F(RotorSpeedTest, RampFromTheFirstScanFullSpeedFromTheLast) {
  LammRig rig({{1000, 49000, 200, 300}, {2000, 50000, 0, 0}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  L->CLCalculateRotorSpeedProfile();
  EXPECT_DOUBLE_EQ(L->CLRampTime, 300);
  EXPECT_DOUBLE_EQ(L->CLRotorAcceleration, 200);
  EXPECT_DOUBLE_EQ(L->CLConstOmega, 50000);
  EXPECT_DOUBLE_EQ(L->CLRampdt, 10);
  EXPECT_TRUE(L->CLbAccelerating);
  const double w = 50000 * kRotorRadPerRpm;
  EXPECT_NEAR(L->CLOmOmS, w * w * 4.4e-13, 1e-18);
  // 100 s .. 110 s: the rms of 20000 and 22000 rpm.
  EXPECT_NEAR(L->CLAvgAccelOmega(100, 10), 21023.8, 0.05);
  EXPECT_NEAR(L->CLAvgAccelOmega(100, 10), std::sqrt((20000.0 * 20000 + 22000.0 * 22000) / 2), 1e-9);
  EXPECT_TRUE(L->CLbAccelerating);
  EXPECT_DOUBLE_EQ(L->CLAvgAccelOmega(260, 10), 50000);  // 52000 on the ramp is capped
  EXPECT_TRUE(L->CLbAccelerating);
  EXPECT_DOUBLE_EQ(L->CLAvgAccelOmega(300, 10), 50000);
  EXPECT_FALSE(L->CLbAccelerating);  // full speed: averaging stops
}

TEST_F(RotorSpeedTest, ShortOrAbsentRampMeansFullSpeedFromTheStart) {
  LammRig rig({{1000, 40000, 200, 8}, {2000, 42000}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  L->CLCalculateRotorSpeedProfile();
  EXPECT_EQ(L->CLRampTime, 0);
  EXPECT_FALSE(L->CLbAccelerating);
  EXPECT_DOUBLE_EQ(L->CLOmega, 42000);
  EXPECT_DOUBLE_EQ(L->CLAvgAccelOmega(0, 5), 42000);
  auto noRamp = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, false);
  rig.header(1).AccelerationTime = 300;
  noRamp->CLCalculateRotorSpeedProfile();
  EXPECT_EQ(noRamp->CLRampTime, 0);
  EXPECT_FALSE(noRamp->CLbAccelerating);
}

// omega = a t on the ramp: the exact integral of omega^2 over [0, T] is a^2 T^3 / 3; the
// trapezoid rule of the rms steps exceeds it by exactly a^2 T dt^2 / 6 for this quadratic.
TEST_F(RotorSpeedTest, RmsStepsIntegrateTheRampLikeTheTrapezoidRule) {
  LammRig rig({{1000, 60000, 250, 240}, {2000, 60000}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  L->CLCalculateRotorSpeedProfile();
  const double a = 250 * kRotorRadPerRpm, T = 240;
  const double exact = a * a * T * T * T / 3;
  for (double dt : {10.0, 2.0, 0.5}) {
    double sum = 0;
    for (double t = 0; t < T - 1e-9; t += dt) {
      const double w = L->CLAvgAccelOmega(t, dt) * kRotorRadPerRpm;
      sum += w * w * dt;
    }
    EXPECT_GE(sum, exact);
    EXPECT_NEAR(sum - exact, a * a * T * dt * dt / 6, 1e-6 * exact) << "dt " << dt;
  }
}

TEST_F(RotorSpeedTest, RampStepIsShortenedForFastSpeciesOnClaverie) {
  LammRig rig({{1000, 40000, 200, 200}, {2000, 40000}}, 20, 6.0f, 7.2f);
  for (double s : {3.0, 2.5}) {
    auto L = rig.Load(s, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
    LammRig::LoadDisc(*L, true, /*autoMethod=*/false, /*autoGrid=*/false);
    L->CLCalculateRotorSpeedProfile();
    L->CLAdjustRampdt();
    // f^2 = (40000/30000)^2 = 1.7778: the limit is 5 S / 1.7778 = 2.8125 S.
    EXPECT_DOUBLE_EQ(L->CLRampdt, s > 2.8125 ? 1 : 10) << "s " << s;
  }
}

TEST_F(RotorSpeedTest, ScheduleSpeedsStepsAndOverlaps) {
  LammRig rig({{100, 30000}, {900, 20000}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  // Step 1 from rest to 40000 at 200 rpm/s (200 s); step 2 at 500 s down to 20000 at 100 rpm/s;
  // step 3 at 650 s (overlapping step 2) up to 30000 at 400 rpm/s.
  float times[4] = {0, 0, 500, 650}, speeds[4] = {0, 40000, 20000, 30000},
        accels[4] = {0, 200, 100, 400};
  L->CLLoadVariableRotorSpeedParams(3, times, speeds, accels, 0);
  EXPECT_TRUE(L->CLVariableRotorSpeed);
  EXPECT_FALSE(L->CLbCheckRotorAcceleration);
  EXPECT_DOUBLE_EQ(L->CLendspeedchangetimes[1], 200);
  EXPECT_DOUBLE_EQ(L->CLendspeedchangetimes[2], 649);  // would be 700: 1 s before step 3
  EXPECT_DOUBLE_EQ(L->CLendspeedchangetimes[3], 650 + 10000.0 / 400);
  EXPECT_EQ(L->GetRotorSpeed(-1), 0);
  EXPECT_DOUBLE_EQ(L->GetRotorSpeed(100), 20000);
  EXPECT_DOUBLE_EQ(L->GetRotorSpeed(300), 40000);
  EXPECT_DOUBLE_EQ(L->GetRotorSpeed(550), 35000);
  EXPECT_DOUBLE_EQ(L->GetRotorSpeed(5000), 30000);

  L->CLCalculateRotorSpeedProfile();
  EXPECT_DOUBLE_EQ(L->CLConstOmega, 30000);
  EXPECT_DOUBLE_EQ(L->CLRampTime, 200);
  EXPECT_NEAR(L->CLOmega, std::sqrt(2000.0 * 2000 * 0.5), 1e-9);  // rms of the first 10 s

  // Bookkeeping and the averaged speed going down never undershoot the step's target.
  L->CLRotorSpeedBookKeeping(250);
  EXPECT_EQ(L->CLCurrentSpeedStep, 1);
  EXPECT_TRUE(L->CLCurrentSpeedStepReached);
  EXPECT_FALSE(L->CLbAccelerating);
  L->CLRotorSpeedBookKeeping(600);
  EXPECT_EQ(L->CLCurrentSpeedStep, 2);
  EXPECT_TRUE(L->CLbAccelerating);
  for (double t = 500; t < 649; t += 7) EXPECT_GE(L->CLAvgAccelOmega(t, 7), 20000);
  L->CLRotorSpeedBookKeeping(700);
  EXPECT_TRUE(L->CLFinalSpeedReached);
  L->CLRotorSpeedBookKeeping(100);  // no more bookkeeping after the final speed
  EXPECT_EQ(L->CLCurrentSpeedStep, 3);
}

TEST_F(RotorSpeedTest, ScheduleIsCheckedAgainstTheScans) {
  LammRig rig({{100, 30000}, {900, 25000}, {1500, 30000}}, 20, 6.0f, 7.2f);
  rig.header(1).RealTime = 100;
  rig.header(2).RealTime = 900;
  rig.header(3).RealTime = 1500;
  float times[3] = {0, 0, 800}, speeds[3] = {0, 40000, 30000}, accels[3] = {0, 400, 100};
  CRotorSpeedProfile profile;
  profile.CreateRotorSpeedProfile(2, times, speeds, accels);
  profile.speedchecklevel = 1;
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  L->CLSetRotorSpeedProfile(&profile);
  // At 100 s the schedule says 40000 rpm, at 900 s 30000 rpm, at 1500 s 30000 rpm.
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "\nrotor speed scan #1 is 30000.000000, incompatible with schedule at time 100.000000 "
            "predicting 40000");
  EXPECT_EQ(boxes[1].text,
            "\nrotor speed scan #2 is 25000.000000, incompatible with schedule at time 900.000000 "
            "predicting 30000");
  profile.speedchecklevel = 2;
  L->CLSetRotorSpeedProfile(&profile);
  EXPECT_FLOAT_EQ(rig.header(1).Omega, 40000);
  EXPECT_FLOAT_EQ(rig.header(2).Omega, 30000);

  CLammIdeal unloaded;
  unloaded.CLLoadVariableRotorSpeedParams(2, times, speeds, accels, 1);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "can't check rotor speeds - data not loaded");
  EXPECT_TRUE(unloaded.CLVariableRotorSpeed);
}

TEST_F(RotorSpeedTest, ExternalStepLimitOnlyWhenPositive) {
  CLammIdeal L;
  L.SetExternalControlUpperlimitdt(0);
  EXPECT_FALSE(L.CLbExternControlUpperlimitdt);
  L.SetExternalControlUpperlimitdt(5);
  EXPECT_TRUE(L.CLbExternControlUpperlimitdt);
  EXPECT_EQ(L.ExternalUpperlimitdt, 5);
  L.CLSetTimeOffset(12.5);
  EXPECT_EQ(L.CLStartSimTime, 12.5);
}

}  // namespace
