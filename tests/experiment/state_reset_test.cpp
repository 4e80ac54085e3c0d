// The experiment folder's program-wide state: every name (the CExperiment:: class-wide values
// included) reaches the one instance, and each reset restores what a fresh process has.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "support/state_reset.h"
#include "support/testing.h"

namespace {

// Taken before any test runs: the values of a fresh process.
const ExperimentState kAtStart = TheExperimentState();

// A time-stamp table of one entry, made as the check makes it, so that the reset must release it.
void MakeOneEntryTable() {
  // The table counts from 1, so one entry needs two pointers; the trailing () sets both to null,
  // and slot 0 stays null.
  ppLoadFileNamesTable = new char*[2]();
  // Eight bytes hold the six characters of the name and its terminating zero, with one to spare.
  ppLoadFileNamesTable[1] = new char[8];
  std::strcpy(ppLoadFileNamesTable[1], "/a.ra1");
  // The size counts entries, not pointers: 1 here, although the array has two slots.
  iFileNamesTableSize = 1;
}

using ExperimentStateTest = testing_support::VelcaroTest;

// Each row pairs a write through one global name with the reset responsible for that value. A
// written value has to differ from the start value, or the row would pass even if the name or its
// reset did nothing.
TEST_F(ExperimentStateTest, EveryNameReachesTheStateAndItsResetRestoresTheStartValue) {
  // Static, so that the lambda below can take its address without a capture. The address only
  // serves as a non-null font pointer and is not read through here.
  static int fontStandIn;
  const std::vector<testing_support::ResetRow> writes = {
      {"bAlwaysCheckFileTimestamp", [] { bAlwaysCheckFileTimestamp = false; }, ResetExperimentState},
      {"TIMESTAMPTHRESHOLD", [] { TIMESTAMPTHRESHOLD = 1.5; }, ResetExperimentState},
      {"ppLoadFileNamesTable", MakeOneEntryTable, ResetExperimentState},
      {"bShowStacked", [] { CExperiment::bShowStacked = false; }, ResetExperimentState},
      {"AllXFrameRight", [] { CExperiment::AllXFrameRight = 700; }, ResetExperimentState},
      {"AllXFrameLeft", [] { CExperiment::AllXFrameLeft = 7; }, ResetExperimentState},
      {"AllXFrameTop", [] { CExperiment::AllXFrameTop = 70; }, ResetExperimentState},
      {"AllXFrameBottom", [] { CExperiment::AllXFrameBottom = 800; }, ResetExperimentState},
      {"AllXFrameHorSpacing", [] { CExperiment::AllXFrameHorSpacing = 11; }, ResetExperimentState},
      {"bResidualsLinkScaletoDataPlot",
       [] { CExperiment::bResidualsLinkScaletoDataPlot = false; }, ResetExperimentState},
      {"AllXVerticalDist", [] { CExperiment::AllXVerticalDist = 3; }, ResetExperimentState},
      {"AllXVerticalPlotDist", [] { CExperiment::AllXVerticalPlotDist = 4; }, ResetExperimentState},
      {"AllXVerticalDistAlt", [] { CExperiment::AllXVerticalDistAlt = 5; }, ResetExperimentState},
      {"DataToResRatio", [] { CExperiment::DataToResRatio = 2.5f; }, ResetExperimentState},
      {"hInfoFont",
       [] { CExperiment::hInfoFont = reinterpret_cast<platform::Font*>(&fontStandIn); },
       ResetExperimentState},
      {"nglobres", [] { CExperiment::nglobres = 120; }, ResetExperimentState},
      {"nglobresapp", [] { CExperiment::nglobresapp = 118; }, ResetExperimentState},
      {"globredchisq", [] { CExperiment::globredchisq = 1.7; }, ResetExperimentState},
      {"globssr", [] { CExperiment::globssr = 204.0; }, ResetExperimentState},
      {"bITCWasBindWorksData", [] { bITCWasBindWorksData = true; }, ResetDataFileState},
      {"bLoadedITCWasSIM", [] { bLoadedITCWasSIM = true; }, ResetDataFileState},
      {"iLastLoadedITCGoodDataStart", [] { iLastLoadedITCGoodDataStart = 3; }, ResetDataFileState},
      {"bDontLog", [] { bDontLog = true; }, ResetDataFileState},
      {"PCONCncomp", [] { PCONCncomp = 2; }, ResetDataFileState},
      {"PCONCnspecies", [] { PCONCnspecies = 4; }, ResetDataFileState},
  };
  // Passed as a lambda so that the comparison sees the state at the moment of each call. It relies
  // on the state's own ==, so a member which that operator skips would go unnoticed.
  testing_support::ExpectResetsRestoreStart(writes,
                                            [] { return TheExperimentState() == kAtStart; });
}

// The count follows object lifetimes and is no setting, so a reset must leave it alone. Starting
// from 0, x makes it 1; a reset to 0 would let the destructor take it to -1.
TEST_F(ExperimentStateTest, ResetKeepsTheCountOfLiveRecords) {
  // Later checks are relative to this value, so records already alive do not matter.
  const int before = CExperiment::nExperiments;
  {
    CExperiment x;
    ResetExperimentState();
    EXPECT_EQ(CExperiment::nExperiments, before + 1);
  }
  // The inner block has ended and x is destroyed, so its share of the count must be gone.
  EXPECT_EQ(CExperiment::nExperiments, before);
}

}  // namespace
