// The run's refusals and messages by scripted cases, and the runs they guard against: zero
// chromophore extinctions, more sets than slots, a set with an empty wavelength slot, an
// interrupt.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "support/scan_experiments.h"

namespace {

using platform::Answer;
using Boxes = std::vector<std::pair<std::string, std::string>>;

class MwlRunMessagesTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    CleanUpMCDPlot();
    BKBINTERRUPT = false;
    EvaluationTest::TearDown();
  }
  // n velocity experiments linked as `sets` sets of `nwl` wavelengths (standard order), one
  // discrete species of 4 S, chromophore 1 at every wavelength, the plot made.
  void Setup(int n, int nwl) {
    for (int s = 1; s <= n; ++s) {
      eval_test::AddScanExperiment(s, eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, 3, 50000, 400, 12),
                                   [](int, int) { return 0.0f; });
      iLINKMWLSET[size_t(s)] = (s - 1) / nwl + 1;
      iLINKMWLWL[size_t(s)] = (s - 1) % nwl + 1;
    }
    bNonInteract = false;
    bMultiWLContiDisc = true;
    gNMULTIWLVEL = nwl;
    gNSETS = n / nwl;
    bNWLLINKSknown = true;
    nMultiWLParametersEntered = nwl;
    MCDSpecExistArray[1] = 1;
    MCDglobS[1] = 4;
    MCDglobM[1] = CalculateS20andff0ToM(4, 1.2f);
    MultiWLExtDisc[1][1] = 1;
    for (int w = 1; w <= nwl; ++w) MultiWLChromoExt[1][w] = 1;
    nMCDspecies1 = 0;
    InitializeMultiWLPlot();
    MakeRealWLExt();
    MakeGlobalMCDLists();
    ui().ClearLog();
  }
};

TEST_F(MwlRunMessagesTest, RefusalsStopBeforeTheSetsAreReplaced) {
  Setup(2, 2);
  RunMultiWLContiDisc(nullptr);
  ASSERT_TRUE(Messages().empty());
  CmwlXSet* before = ComputedMultiWLSet(1);
  ASSERT_NE(before, nullptr);
  struct Case {
    const char* name;
    void (*spoil)();
    void (*mend)();
    Boxes boxes;
  };
  const Case cases[] = {
      {"zero chromophore extinctions",
       [] { MultiWLChromoExt[1][1] = MultiWLChromoExt[1][2] = 0; },
       [] { MultiWLChromoExt[1][1] = MultiWLChromoExt[1][2] = 1; },
       {{"chromophore extinctions are all zero: enter them in the multi-wavelength parameters",
         "ATTENTION"}}},
      {"no distribution plot", [] { CleanUpMCDPlot(); }, [] { InitializeMultiWLPlot(); }, {}},
      {"non-velocity experiment", [] { ExperimentInSlot(2)->ExperimentType = SEDEQUILIBRIUM; },
       [] { ExperimentInSlot(2)->ExperimentType = SEDVELOCITY; },
       {{"multi-wavelength mode implemented only for 1, 2, or 3 velocity experiments", "ATTENTION"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    RunMultiWLContiDisc(nullptr);
    EXPECT_EQ(MessagesWithCaptions(), c.boxes);
    EXPECT_EQ(ComputedMultiWLSet(1), before);
    c.mend();
    bNWLLINKSknown = true;
  }
}

TEST_F(MwlRunMessagesTest, ConstraintNeedsASingleSet) {
  Setup(4, 2);
  bWithMultWLTotalConcReg = true;
  RunMultiWLContiDisc(nullptr);
  EXPECT_EQ(MessagesWithCaptions(),
            (Boxes{{"total concentration constraint only possible for single multi-wavelength data set",
                    "ATTENTION"}}));
  EXPECT_EQ(ComputedMultiWLSet(1), nullptr);
}

TEST_F(MwlRunMessagesTest, ChangedModeIsToldAndTheRunGoesOn) {
  Setup(2, 2);
  nMultiWLParametersEntered = 3;
  RunMultiWLContiDisc(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), (Boxes{{"multi-wavelength mode has changed", "ATTENTION"}}));
  EXPECT_NE(ComputedMultiWLSet(1), nullptr);
}

TEST_F(MwlRunMessagesTest, MoreSetsThanSlotsAreRefused) {
  Setup(21, 1);
  ASSERT_EQ(gNSETS, 21);
  RunMultiWLContiDisc(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), (Boxes{{"too many multi-wavelength sets (at most 20)", "ATTENTION"}}));
  EXPECT_EQ(ComputedMultiWLSet(1), nullptr);
}

// The user's links leave a pair named twice: no sets, and each active experiment cannot be
// assigned (the run stops at the first).
TEST_F(MwlRunMessagesTest, ExperimentWithoutASetStopsTheRun) {
  Setup(2, 2);
  bNWLLINKSknown = false;
  ui().PushButton(Answer::Yes);  // 2 wavelengths
  ui().PushButton(Answer::No);   // not standard
  for (const char* entry : {"1", "1", "1", "1"}) ui().PushText(entry);
  nMultiWLParametersEntered = 1;
  RunMultiWLContiDisc(nullptr);
  const Boxes boxes = MessagesWithCaptions();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes.back(), (std::pair<std::string, std::string>{"cannot assign experiment to CmwlXSet", "ERROR"}));
  EXPECT_EQ(gNSETS, 0);
}

// The constraint needs chromophore multiples somewhere; with Tikhonov on and the tolerance search
// off the order of the two adjustments is told. The solve goes on.
TEST_F(MwlRunMessagesTest, ConstraintMessagesOfTheSetSolve) {
  Setup(2, 2);
  bWithMultWLTotalConcReg = true;
  bExtInChromophoreMultiples = false;
  bExtInChromMultiplesDisc[1] = 0;
  MCDWithTikhReg = true;
  bAutoAdjustWLTotalConcTolerance = false;
  MakeRealWLExt();
  MakeGlobalMCDLists();
  RunMultiWLContiDisc(nullptr);
  EXPECT_EQ(MessagesWithCaptions(),
            (Boxes{{"switching Total Conc constraints off (needs species chromophores in multiples of ext coeffs)", "ERROR"},
                   {"chisquare adjustment of both Tikhonov and MC regularization problematic, using MC then Tikh", "ERROR"}}));
  EXPECT_FALSE(bWithMultWLTotalConcReg);
  EXPECT_TRUE(ExperimentInSlot(1)->bPaintFit);
}

// A key pressed during the set's preparation: "user interrupt" after the first solve, the fits
// and displayed concentrations stay as they were.
TEST_F(MwlRunMessagesTest, KeyIsAUserInterrupt) {
  Setup(2, 2);
  static platform::Window win;
  win.Post(platform::KeyDownMsg(0, 'A'));
  ExperimentInSlot(2)->ppAFit[2][5] = 0.25f;
  RunMultiWLContiDisc(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), (Boxes{{"user interrupt", "ERROR"}}));
  EXPECT_EQ(ExperimentInSlot(2)->ppAFit[2][5], 0.25f);
  platform::ClearThisThreadQueue();
}

// A set with an empty wavelength slot is not solved and reads nothing from the empty slot.
TEST_F(MwlRunMessagesTest, IncompleteSetIsNotSolved) {
  Setup(2, 2);
  CmwlXSet set;
  set.ExtScale = 1;
  set.SetMWLMode(2, 0, 0, 0);
  set.SetNSpec();
  set.AssignExperiment(1, ExperimentInSlot(1));
  ASSERT_FALSE(set.IsComplete());
  set.RunMultiWLXSet(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(set.MultiWLDiscConcs[1], 0.0f);
}

}  // namespace
