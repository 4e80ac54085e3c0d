// The floating-flag store: positions of the layout, storage conditions and the round trip, the
// fit flags of the fluorophore set included.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/float_store.h"
#include "fit/state.h"
#include "itc/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

class FloatStoreTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    slots_.assign(61, nullptr);
    ppAllExperiments = slots_.data();
    InitializeFloatStore();
    // Species 1 only, nothing floating.
    piComponentExist[1] = 1;
    VarylogHetKa = VaryHomoAssocKa = VarySedMo = VarySedDi = VarylogKaMoDi = 0;
  }
  void TearDown() override {
    ppAllExperiments = nullptr;
    VelcaroTest::TearDown();
  }
  CExperiment& Add(int slot, bool active = true) {
    owned_.push_back(std::make_unique<CExperiment>());
    CExperiment& x = *owned_.back();
    x.bIsActive = active;
    x.iExperimentNumber = slot;
    slots_[static_cast<size_t>(slot)] = &x;
    return x;
  }
  static std::vector<int> SetPositions() {
    std::vector<int> set;
    for (int p = 1; p <= NFLOATSTORE; ++p)
      if (FLOATSTORE[p]) set.push_back(p);
    return set;
  }

 private:
  std::vector<CExperiment*> slots_;
  std::vector<std::unique_ptr<CExperiment>> owned_;
};

TEST_F(FloatStoreTest, InitialisedEmptyWithAThousandPositions) {
  FLOATSTORE[5] = 1;
  InitializeFloatStore();
  EXPECT_EQ(NFLOATSTORE, 1000);
  EXPECT_TRUE(SetPositions().empty());
}

TEST_F(FloatStoreTest, GlobalBlocksFollowTheSixHundredSlotPositions) {
  VarylogHetkoff = 1;          // E 1, stored only with velocity data
  VaryEqSecondVirialB = 1;     // E 7
  bFitkcdepsSelfAssoc = true;  // E 14
  piVaryDiffCoeff[1] = 1;      // F 2
  VarylogHetKa = 1;            // G 55
  VaryCtotHetC = 1;            // G 101
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{607, 614, 616, 672, 718}));
  bXpContansKinetics = true;  // the census: a velocity experiment is loaded
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{601, 607, 614, 616, 672, 718}));
  // A second species moves block G by three.
  piComponentExist[2] = 1;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{601, 607, 614, 616, 675, 721}));
}

TEST_F(FloatStoreTest, ExperimentSlotsTakeTwentyPositionsEach) {
  CExperiment& second = Add(2);
  second.blocalVaryBottom = true;                    // slot 2, position 2
  second.bFitDLSCoherenceAreas = true;               // slot 2, position 20
  second.piFitSpectralChanges = ivector(1, 8);       // positions 3 to 10
  second.piFitSpectralChanges[3] = 1;
  CExperiment& inactive = Add(3, false);
  inactive.blocalVaryMeniscus = true;
  CExperiment& titration = Add(4);
  titration.bVaryExtinctionCoeffA = true;            // slot 4, position 17
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{22, 25, 40, 77}));
  // Extinction flags are not stored when every experiment is a titration.
  bAllXpITC = true;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{22, 25, 40}));

  // Restore sets the flags of active experiments only, from their own positions.
  std::fill(FLOATSTORE + 1, FLOATSTORE + 1001, 0);
  FLOATSTORE[21] = FLOATSTORE[41] = FLOATSTORE[26] = 1;
  RestoreWhatToFloat();
  EXPECT_TRUE(second.blocalVaryMeniscus);
  EXPECT_FALSE(second.blocalVaryBottom);
  EXPECT_EQ(second.piFitSpectralChanges[3], 0);
  EXPECT_EQ(second.piFitSpectralChanges[4], 1);
  EXPECT_TRUE(inactive.blocalVaryMeniscus);  // untouched, though its position was 0
}

TEST_F(FloatStoreTest, AnExperimentLinkedToAnotherStoresNoMeniscusOrBottomFlag) {
  Add(1);
  CExperiment& linked = Add(2);
  linked.blocalVaryMeniscus = linked.blocalVaryBottom = true;
  iLINKMENBOTS.assign(3, 0);
  iLINKMENBOTS[1] = 1;
  iLINKMENBOTS[2] = 1;  // takes the meniscus and bottom of experiment 1
  RememberWhatToFloat();
  EXPECT_TRUE(SetPositions().empty());
  iLINKMENBOTS[2] = 2;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{21, 22}));
  // A link to an empty slot counts as the experiment's own.
  iLINKMENBOTS[2] = 7;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{21, 22}));
}

TEST_F(FloatStoreTest, RememberingAgainClearsThePreviousContents) {
  VaryEqSecondVirialB = 1;
  RememberWhatToFloat();
  VaryEqSecondVirialB = 0;
  bFitNonPartiMass = true;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{610}));
}

TEST_F(FloatStoreTest, RoundTripClearsFlagsWhoseConditionFails) {
  Add(1).blocalVaryMeniscus = true;
  VarySHetA = 1;      // velocity only
  VaryMassB = 1;      // AUC only
  VarylogHetKa = 1;   // always
  bVaryVBAR = true;
  piVaryConc[1] = 1;  // left alone without mass balance
  RememberWhatToFloat();
  RestoreWhatToFloat();
  EXPECT_TRUE(ppAllExperiments[1]->blocalVaryMeniscus);
  EXPECT_EQ(VarySHetA, 0);
  EXPECT_EQ(VaryMassB, 0);
  EXPECT_EQ(VarylogHetKa, 1);
  EXPECT_TRUE(bVaryVBAR);
  EXPECT_EQ(piVaryConc[1], 1);
}

TEST_F(FloatStoreTest, AllOnesFloatEveryReachableFlag) {
  Add(1);
  Add(2);
  bGlobMixContiDisc = true;
  nMCDspecies1 = 20;
  MCDSpecExistArray[1] = 1;
  std::fill(FLOATSTORE + 1, FLOATSTORE + 1001, 1);
  RestoreWhatToFloat();
  EXPECT_TRUE(ppAllExperiments[2]->bVaryExtinctionCoeffC);
  EXPECT_EQ(MCDfitM[10], 1);  // every hybrid species, present or not
  EXPECT_TRUE(MCDfitff03);
  EXPECT_EQ(VaryMassA, 1);    // a parameter the current model does not use
  EXPECT_EQ(VaryGlobalITCCellConcCorrection, 1);
  EXPECT_EQ(piVarySed[1], 1);
  EXPECT_EQ(piVarySed[2], 0);  // species 2 is absent
}

TEST_F(FloatStoreTest, HybridBlocksComeBetweenTheSlotsAndTheGlobalFlags) {
  Add(1);
  Add(2);
  bGlobMixContiDisc = true;
  nMCDspecies1 = 20;
  MCDSpecExistArray[1] = 1;
  MCDfitM[1] = 1;  // stored: species 1 exists
  MCDfitS[2] = 1;  // not stored: species 2 does not
  VarylogHetKa = 1;
  RememberWhatToFloat();
  // 601: the factor of the second experiment (always 1); 602: MCDfitM[1]; 622: MCDfitff01 of
  // the one segment in use; block E from 625, F 639-641, so VarylogHetKa at 696.
  EXPECT_EQ(SetPositions(), (std::vector<int>{601, 602, 622, 696}));
  RestoreWhatToFloat();
  EXPECT_EQ(MCDfitS[2], 0);
  EXPECT_TRUE(MCDfitff01);
  EXPECT_FALSE(MCDfitff02);  // its segment is off
}

// Under the fluorescence model the fit flags of the fluorophore set have a block of their own,
// one position per number the set may fit: the flags set are stored at their places in it and
// come back after a round trip, the others are cleared.
TEST_F(FloatStoreTest, FluorophoreFitFlagsHaveTheirBlock) {
  Add(1);
  bFloMultiContiDisc = true;
  pFLUOROPHORES = new CAllFluorophores;  // the program's state owns it
  CAllFluorophores& set = *pFLUOROPHORES;
  set.Allocate(3);
  const float times[] = {0, 100, 200};
  set.SetResetTimes(2, times);
  set.IsActive[1] = set.IsActive[3] = true;
  set.GetNFLOs();
  set.pFLO[3].bSwitching = true;
  RememberWhatToFloat();
  const std::vector<int> without = SetPositions();

  set.pFLO[1].bFitRateConstants = true;       // block position 1
  set.pFLO[3].pbFitRecoveryLevels[2] = true;  // 2 + 2 + 2 = 6
  set.bFitLaserConeDiameter = true;           // 6 + 3 = 9
  RememberWhatToFloat();
  std::vector<int> block;
  for (int p : SetPositions())
    if (!std::binary_search(without.begin(), without.end(), p)) block.push_back(p);
  ASSERT_EQ(block.size(), 3u);
  EXPECT_EQ(block[1] - block[0], 5);
  EXPECT_EQ(block[2] - block[0], 8);

  set.pFLO[1].bFitRateConstants = false;
  set.pFLO[1].bFitSteadyStateLevels = true;
  set.pFLO[3].pbFitRecoveryLevels[2] = false;
  set.bFitLaserConeDiameter = false;
  RestoreWhatToFloat();
  EXPECT_TRUE(set.pFLO[1].bFitRateConstants);
  EXPECT_FALSE(set.pFLO[1].bFitSteadyStateLevels);
  EXPECT_TRUE(set.pFLO[3].pbFitRecoveryLevels[2]);
  EXPECT_TRUE(set.bFitLaserConeDiameter);
}

TEST_F(FloatStoreTest, ALayoutBeyondAThousandPositionsStopsAtTheFirstFlagPastIt) {
  iMaxExp = 60;  // 1200 positions of experiment slots
  Add(10).blocalVaryMeniscus = true;    // position 181
  Add(55).blocalVaryMeniscus = true;    // position 1081
  Add(58).blocalVaryBottom = true;      // position 1142
  VarylogHetKa = 1;
  RememberWhatToFloat();
  EXPECT_EQ(SetPositions(), (std::vector<int>{181}));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error: Running out of floating parameter storage");
  // Restore leaves the flags past the store alone.
  std::fill(FLOATSTORE + 1, FLOATSTORE + 1001, 0);
  RestoreWhatToFloat();
  EXPECT_FALSE(ppAllExperiments[10]->blocalVaryMeniscus);
  EXPECT_TRUE(ppAllExperiments[55]->blocalVaryMeniscus);
  EXPECT_EQ(VarylogHetKa, 1);
}

}  // namespace
