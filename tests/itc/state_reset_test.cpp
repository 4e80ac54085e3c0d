// The reset of the titration folder's program-wide state restores its defaults and clears the
// work arrays; the warnings' reset clears only the once-per-command message.
#include <gtest/gtest.h>

#include "itc/state.h"

namespace {

TEST(TitrationState, ResetRestoresDefaultsAndClearsWorkArrays) {
  thermoinfofile = "x_.velcaro_thermo_results.txt";
  bITCRefusalShown = true;
  UseCellConc[kITCWorkLength - 1] = 3;
  reactvolfactBEF[1] = 0.5;
  ResetTitrationWarnings();
  EXPECT_FALSE(bITCRefusalShown);
  EXPECT_EQ(thermoinfofile, "x_.velcaro_thermo_results.txt");
  ResetTitrationState();
  EXPECT_EQ(TheTitrationState(), TitrationState{});
  EXPECT_EQ(UseCellConc[kITCWorkLength - 1], 0.0);
  EXPECT_EQ(reactvolfactBEF[1], 0.0);
}

}  // namespace
