// The configuration state: writes through the program-wide names reach it, and the reset gives
// back what a fresh process has (the start-up read writes the factory file without asking).
#include "config/state.h"
#include "support/state_reset.h"
#include "support/testing.h"

namespace {

const ConfigState kConfigAtStart = TheConfigState();

using ConfigStateResetTest = testing_support::VelcaroTest;

TEST_F(ConfigStateResetTest, ResetRestoresTheStartValues) {
  EXPECT_TRUE(kConfigAtStart.bIniResetStartupConfig);
  EXPECT_FALSE(kConfigAtStart.bConfigKnown);
  testing_support::ExpectResetsRestoreStart(
      {{"configuration",
        [] {
          INICONFIGFILE = "/x/start.ini";
          bConfigKnown = true;
          bIniResetStartupConfig = false;
          bMakeDeepCopyConfig = bConfigDirIsRelative = true;
          CONFIGDIR = "/x/";
        },
        ResetConfigState}},
      [] { return TheConfigState() == kConfigAtStart; });
}

}  // namespace
