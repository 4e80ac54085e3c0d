// The state of the models and of the subsystems whose settings the parameter files store: after
// writes through the program-wide names, each reset restores what a fresh process has.
#include "dialogs/state.h"
#include "distribution/state.h"
#include "fit/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "support/state_reset.h"
#include "support/testing.h"

namespace {

// Snapshots taken before any test runs: the values of a fresh process.
const GlobalModelState kModelAtStart = TheGlobalModelState();
const LammSettingsState kLammAtStart = TheLammSettingsState();
const FitState kFitAtStart = TheFitState();
const DistributionState kDistributionAtStart = TheDistributionState();
const MultiWavelengthState kMultiWavelengthAtStart = TheMultiWavelengthState();

using StateResetTest = testing_support::VelcaroTest;

TEST_F(StateResetTest, EveryResetRestoresTheStartValues) {
  testing_support::ExpectResetsRestoreStart({
      {"model",
       [] {
         bSpeciesAnalysis = false;
         bHetABC = true;
         bMultiWL_3 = true;
         VaryHetEnthalpyddABC = 0;
         logKb2b1ratio = 1.5f;
         NonPartiMass = 77.0;
         pfDiffCoeff[4] = 9.0f;
         piComponentExist[1] = 1;
         MOTEOCTFILE = "/x/148.ini";
         INIMODELFILE = "/x/start.ini";
         tmpmodelstr = "148 (x)";
         CurrentConfigPath = "/x/run.velcaro";
         iMaxExp = 3;
         bDontLoadDefaults = true;
       },
       ResetModelState, [] { return TheGlobalModelState() == kModelAtStart; }},
      {"Lamm settings",
       [] {
         nGridSize = 12;
         bMovingGrid = false;
         MaxRelativeIncrease = 4;
         DesiredRelativeIncrease = 0.8;
       },
       ResetDialogsState, [] { return TheLammSettingsState() == kLammAtStart; }},
      {"fit", [] { FITTOL = 0.5f; }, ResetFitState, [] { return TheFitState() == kFitAtStart; }},
      {"hybrid",
       [] {
         nMCDspecies3 = 50;
         MCDglobM[10] = 1e5f;
         MCDfitS[1] = 1;
         nMCDlist = 9;
       },
       ResetDistributionState, [] { return TheDistributionState() == kDistributionAtStart; }},
      {"spectral",
       [] {
         MultiWLExtDisc[10][3] = 2.0f;
         WithCont3Chroms[2] = 0;
         Cont1Indx[1] = 3;
         dMultiWLTotalConc2 = 1e-6;
         bFitChromo3WL3 = true;
       },
       ResetMultiWavelengthState,
       [] { return TheMultiWavelengthState() == kMultiWavelengthAtStart; }},
  });
}

TEST_F(StateResetTest, StartValuesOwnedElsewhereAreThePartsValues) {
  // The few start values that differ from the parameter tables or come from other subsystems.
  EXPECT_FLOAT_EQ(logKb2b1ratio, -0.60206f);
  EXPECT_TRUE(bSpeciesAnalysis && bNonInteract && bAutoVaryConc && bFitMandS);
  EXPECT_TRUE(bSimulateSeparateExperiments && bAutoSimMethod && bMovingGrid);
  EXPECT_EQ(VaryHetEnthalpyddABC, 3);
  EXPECT_FLOAT_EQ(FITTOL, 0.01f);
  EXPECT_EQ(nGridSize, 500);
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 0.1);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 0.5);
  EXPECT_EQ(WithCont2Chroms[3], 1);
  EXPECT_EQ(bExtInChromMultiplesDisc[10], 1);
}

}  // namespace
