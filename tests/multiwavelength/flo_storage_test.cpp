// Work storage of the fluorescence model: sizes, the block layout, what a sizing call with
// unchanged or changed sizes reallocates, refused allocations and the record's release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/mwl_local.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "flo_sample.h"

namespace {

using flo_test::AddVelocity;
using flo_test::Discrete;
using flo_test::MakeFluorophores;

class FloStorageTest : public eval_test::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    x = AddVelocity(1, 5, 30);
    MakeFluorophores({1, 2});
    flo_test::SelectModel();
    Discrete(1, 3.0f);
    Discrete(2, 7.0f);
    nMCDspecies1 = 50;
    MCDsmin1 = 1;
    MCDsmax1 = 10;
    Size();
  }
  void TearDown() override {
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  // The lists for the current settings, then the experiment sized for them.
  bool Size() {
    FloSetgNMULTIContiMwls(pFLUOROPHORES->GetNFLOs());
    MakeGlobalMCDLists();
    return AllocateLocalFloLammAndNormalEqs(x);
  }
  CExperiment* x = nullptr;
};

// 2 discrete species + 50 points carried by two slots: list 102, short list 52; the rows of the
// per-fluorophore block follow each other (fluorophore, species, scan) in one allocation.
TEST_F(FloStorageTest, SizesAndBlockLayout) {
  EXPECT_EQ(MCDnSimSpecsFlo, 102);
  EXPECT_EQ(nMCDShortList, 52);
  EXPECT_EQ(x->MCDNormalEquationnmws, 102);
  EXPECT_EQ(x->MCDLammFitnmws, 102);
  EXPECT_EQ(x->MCDupdateFloSizeNWLS, 2);
  EXPECT_EQ(x->MCDupdateFloSizeNMWS, 52);
  EXPECT_EQ(x->nMultiWLAlloc, 102);
  EXPECT_EQ(x->nmultiwl, 2);
  EXPECT_EQ(x->allocflo1, 2);
  EXPECT_EQ(x->alloccont1, 50);
  const float* base = x->ppppAMCDLammFitDataFlo[1][1][1];
  const long F = x->NFILES, row = x->nCommonGrid + 1;
  for (int w : {1, 2})
    for (int k : {1, 27, 52})
      for (int f : {1, 3, 5})
        EXPECT_EQ(x->ppppAMCDLammFitDataFlo[w][k][f] - base, ((w - 1) * 52 * F + (k - 1) * F + (f - 1)) * row);
  // Index map: point 7 of the segment is element 2 + 7 in slot 1 and 2 + 50 + 7 in slot 2.
  EXPECT_EQ(x->ppMultiWLLocExtinctionMatFloShortToLongIndices[2 + 7][1], 9);
  EXPECT_EQ(x->ppMultiWLLocExtinctionMatFloShortToLongIndices[2 + 7][2], 59);
  EXPECT_EQ(x->ppMultiWLLocExtinctionMatFloShortToLongIndices[2][2], 2);
}

TEST_F(FloStorageTest, UnchangedSizesReallocateNothing) {
  const void* blocks[] = {x->hMCDArraysFlo, x->hMCDArrays, x->hMCDNormalEquations,
                          x->ppMultiWLLocExtinctionMat, x->FloLocMultiWLCont1Concs};
  MultiWLExtCont1[2][2] = 3;
  x->ppMultiWLLocExtinctionMat[60][2] = -1;
  ASSERT_TRUE(Size());
  const void* again[] = {x->hMCDArraysFlo, x->hMCDArrays, x->hMCDNormalEquations,
                         x->ppMultiWLLocExtinctionMat, x->FloLocMultiWLCont1Concs};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(again[i], blocks[i]) << i;
  // Only the stoichiometries are made again.
  EXPECT_EQ(x->ppMultiWLLocExtinctionMat[60][2], 3.0);
}

// A third fluorophore with one slot per segment keeps the list length but remakes the
// per-fluorophore block and the stoichiometry matrices; a new slot shape with the same list
// length remakes the display arrays.
TEST_F(FloStorageTest, ShapeChangesReallocate) {
  WithCont1Chroms[2] = 0;
  nMCDspecies1 = 100;
  ASSERT_TRUE(Size());
  ASSERT_EQ(MCDnSimSpecsFlo, 102);  // 2 + 1 × 100: the same length, another shape
  EXPECT_EQ(x->allocflo1, 1);
  EXPECT_EQ(x->alloccont1, 100);
  x->FloLocMultiWLCont1Concs[1][100] = 1;  // within the new shape
  EXPECT_EQ(x->MCDupdateFloSizeNMWS, 102);

  MakeFluorophores({1, 2, 3});
  ASSERT_TRUE(Size());
  EXPECT_EQ(MCDnSimSpecsFlo, 102);
  EXPECT_EQ(x->MCDupdateFloSizeNWLS, 3);
  EXPECT_EQ(x->MCDLammNFlo, 3);
  EXPECT_EQ(x->nmultiwl, 3);
  x->ppMultiWLLocExtinctionMat[102][3] = 1;
  x->ppppAMCDLammFitDataFlo[3][102][x->NFILES][x->nCommonGrid] = 1;
}

TEST_F(FloStorageTest, RefusedAllocationStopsWithItsMessage) {
  ui().ClearLog();
  nMCDspecies1 = 20;
  bFloAllocationFails = true;
  EXPECT_FALSE(Size());
  EXPECT_EQ(Messages(), std::vector<std::string>{kFloAllocationRefused});
  // The run stops at the refusal, once.
  InitializeMonoChromFloPlot();
  RunFloMultiContiDisc(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{kFloAllocationRefused});
  bFloAllocationFails = false;
  EXPECT_TRUE(Size());
  EXPECT_EQ(x->MCDLammFitnmws, 2 + 2 * 20);
}

TEST_F(FloStorageTest, ReleaseIsSafeOnAnyRecord) {
  delete new CExperiment();  // never used the model
  x->FreePrimaryLammFitDataFlo();
  EXPECT_EQ(x->hMCDArraysFlo, nullptr);
  EXPECT_EQ(x->MCDupdateFlo, nullptr);
  EXPECT_EQ(x->MCDupdateFloSizeNWLS, 0);
  EXPECT_EQ(x->FloLocMultiWLCont1Concs, nullptr);
  x->FreePrimaryLammFitDataFlo();
  // Sized again after the release; the record's destructor releases the rest.
  EXPECT_TRUE(Size());
  EXPECT_NE(x->hMCDArraysFlo, nullptr);
}

// The multi-wavelength model after the fluorescence model: its square extinction matrix is made
// anew (the fluorescence one has a column per fluorophore only).
TEST_F(FloStorageTest, MultiWavelengthModelAfterwards) {
  ASSERT_EQ(x->nmultiwl, 2);
  AllocateMultiWLLocMatrices(*x, 102, 2, 2, 0, 0);
  EXPECT_EQ(x->ppMultiWLLocExtinctionMatFloShortToLongIndices, nullptr);
  for (int l = 1; l <= 102; ++l) x->ppMultiWLLocExtinctionMat[102][l] = 1;
}

}  // namespace
