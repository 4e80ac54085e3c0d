// The multi-wavelength set record: mode and counts, list size and order, completeness, the
// assignment refusals, and allocation / release by the recorded sizes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_set.h"
#include "support/testing.h"

namespace {

class MwlSetRecordTest : public testing_support::VelcaroTest {
 protected:
  void TearDown() override {
    CmwlXSet::NMULTIWLVEL = CmwlXSet::NMWLCONT1 = CmwlXSet::NMWLCONT2 = CmwlXSet::NMWLCONT3 = 0;
    CmwlXSet::nMultiWLlist = 0;
    VelcaroTest::TearDown();
  }
  std::vector<int> Counts() {
    return {CmwlXSet::NMULTIWLVEL, CmwlXSet::NMWLCONT1, CmwlXSet::NMWLCONT2, CmwlXSet::NMWLCONT3};
  }
};

TEST_F(MwlSetRecordTest, ModeCapsComponentsAndRefusesUnsupportedCounts) {
  CmwlXSet set;
  EXPECT_TRUE(set.SetMWLMode(2, 3, 1, 0));
  EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 1, 0}));
  EXPECT_TRUE(Messages().empty());
  for (int nwl : {0, 4}) {
    EXPECT_FALSE(set.SetMWLMode(nwl, 1, 1, 1));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 1, 0}));
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"only dual and triple wavelength analysis implemented",
                                                  "only dual and triple wavelength analysis implemented"}));
  EXPECT_TRUE(set.SetMWLMode(1, 3, 3, 3));
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 1}));
}

// 2 discrete species, 50 points in segment 1 carried by both chromophores: 102 variables;
// grid point 7 of segment 1 for chromophore 2 is variable 59.
TEST_F(MwlSetRecordTest, ListSizeAndGlobalOrder) {
  CmwlXSet set;
  MCDnactivedisc = 2;
  nMCDspecies1 = 50;
  nMCDspecies2 = nMCDspecies3 = 0;
  set.SetMWLMode(2, 2, 0, 0);
  set.SetNSpec();
  EXPECT_EQ(CmwlXSet::nMultiWLlist, 102);
  std::vector<int> species(103);
  MultiWLSpeciesOfList(species.data());
  EXPECT_EQ(species[59], 2 + 7);
  EXPECT_EQ(species[9], 2 + 7);
  // Three segments, segment 2 carried by chromophore 1 only: c1 [s1 s2 s3], c2 [s1 s3].
  nMCDspecies1 = 3;
  nMCDspecies2 = 2;
  nMCDspecies3 = 4;
  set.SetMWLMode(2, 2, 1, 2);
  set.SetNSpec();
  ASSERT_EQ(CmwlXSet::nMultiWLlist, 2 + 3 + 2 + 4 + 3 + 4);
  species.assign(19, 0);
  MultiWLSpeciesOfList(species.data());
  EXPECT_EQ(species, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 4, 5, 8, 9, 10, 11}));
}

TEST_F(MwlSetRecordTest, CompletenessAndAssignment) {
  CExperiment a, b;
  a.bIsActive = true;
  b.bIsActive = false;
  CmwlXSet set;
  set.SetMWLMode(0, 0, 0, 0);  // refused: the counts stay 0
  EXPECT_TRUE(set.IsComplete());
  set.SetMWLMode(2, 2, 0, 0);
  EXPECT_FALSE(set.IsComplete());
  EXPECT_TRUE(set.AssignExperiment(1, &a));
  EXPECT_TRUE(set.AssignExperiment(2, &b));
  EXPECT_FALSE(set.IsComplete());
  b.bIsActive = true;
  EXPECT_TRUE(set.IsComplete());
  ui().ClearLog();
  for (int wl : {0, 3}) EXPECT_FALSE(set.AssignExperiment(wl, &b));
  EXPECT_EQ(set.ppmwlX[1], &a);
  EXPECT_EQ(set.ppmwlX[2], &b);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"cannot assign experiment to CmwlXSet",
                                                  "cannot assign experiment to CmwlXSet"}));
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "ERROR");
}

// A second allocation makes the arrays of the current sizes; release follows the recorded sizes
// (ASan checks both), and a set that never allocated leaves the program-wide weights alone.
TEST_F(MwlSetRecordTest, AllocationFollowsTheCurrentSizesAndReleaseTheRecordedOnes) {
  auto set = std::make_unique<CmwlXSet>();
  EXPECT_EQ(set->MultiWLAdjustToVarianceRatio, 1.0);
  MCDnactivedisc = 2;
  nMCDspecies1 = 5;
  nMCDspecies2 = nMCDspecies3 = 0;
  set->SetMWLMode(2, 2, 0, 0);
  set->SetNSpec();
  set->AllocateMultiWLGlobalData();
  EXPECT_EQ(set->nMultiWLlistalloc, 12);
  EXPECT_EQ(set->MultiWLncont1alloc, 5);
  nMCDspecies1 = 8;
  set->SetNSpec();
  set->AllocateMultiWLGlobalData();
  EXPECT_EQ(set->nMultiWLlistalloc, 18);
  EXPECT_EQ(set->MultiWLncont1alloc, 8);
  set->ppMultiWLGlobMatrix[18][18] = 1;
  set->MultiWLCont1Concs[3][8] = 1;
  ASSERT_NE(pMultiWLTotalConcVecGamma, nullptr);
  EXPECT_EQ(pMultiWLTotalConcVecGamma[3], 1.0);
  nMCDspecies1 = 1;  // sizes changed after allocation: release is unaffected
  {
    CmwlXSet never;
  }
  EXPECT_NE(pMultiWLTotalConcVecGamma, nullptr);
  set->DeallocateMultiWLGlobalData();
  set->DeallocateMultiWLGlobalData();
  EXPECT_EQ(set->ppMultiWLGlobMatrix, nullptr);
  EXPECT_EQ(set->nMultiWLlistalloc, 0);
  EXPECT_EQ(pMultiWLTotalConcVecGamma, nullptr);
  set->AllocateMultiWLGlobalData();
  set.reset();
  EXPECT_EQ(pMultiWLTotalConcVecGamma, nullptr);
}

}  // namespace
