// The hybrid model dialog (templates 666 and 349) through the window: the texts it shows, the
// OK check and its messages, what OK reads back with its warnings, Cancel, the negative-signal
// mark, the rebuilt lists and storage.
#include "dialog_fixture.h"
#include "dialogs/mcd_dialog.h"
#include "distribution/mcd_lists.h"
#include "shell/state.h"
#include "distribution/state.h"

namespace {

// Control ids: segment 1 resolution, s min, s max, linear, log, f/f0, fit f/f0, segment, PP;
// regularisation, P; species 1 M, on, s; the negative-signal switch.
enum : int {
  kRes1 = 601, kSmin1 = 602, kSmax1 = 603, kLin1 = 604, kLog1 = 807, kFf01 = 605, kFit1 = 606,
  kOn1 = 809, kPP1 = 973, kRes2 = 607, kOn2 = 810, kReg = 613, kP = 614, kM1 = 616,
  kExist1 = 626, kS1 = 636, kExist2 = 627, kS2 = 637, kNeg = 887,
};

class MCDDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bGlobMixContiDisc = true;
  }
  void Ok(const std::vector<std::pair<int, std::string>>& fields) {
    AnswerDialog(fields);
    window->GetMixContiDiscParameters();
  }
};

TEST_F(MCDDialogTest, FillsTheFieldsWithTheirFormats) {
  nMCDspecies1 = 26;
  MCDglobS[2] = 4.5f;
  MCDglobM[2] = 81000;
  MCDSpecExistArray[2] = 1;
  AnswerCancel();
  window->GetMixContiDiscParameters();
  const MCDTransferStruct& b = window->mcdTransferStruct;
  EXPECT_STREQ(b.nSpecies1Edit, "26 ");
  EXPECT_STREQ(b.smin1Edit, "0.200 ");
  EXPECT_STREQ(b.smax2Edit, "60.000 ");
  EXPECT_STREQ(b.PvalEdit, "0.700 ");
  EXPECT_STREQ(b.S2, "4.500000 ");
  EXPECT_STREQ(b.M2, "81000.0000 ");
  EXPECT_STREQ(b.mlinkbase, "1");
  EXPECT_EQ(b.withcont1, 1u);
  EXPECT_EQ(b.withcont2, 0u);
  EXPECT_EQ(b.linlog1, 1u);
  EXPECT_EQ(b.linlog1b, 0u);
  EXPECT_EQ(b.exist2, 1u);
  EXPECT_EQ(ui().LogOf("dialog").at(0).caption,
            "Parameters for Hybrid Continuous Discrete Global Model");
}

TEST_F(MCDDialogTest, OkReadsBackAndRebuildsListsAndStorage) {
  CExperiment* x = Put(1, SEDVELOCITY);
  Ok({{kRes1, "12.7"}, {kOn1, "1"}, {kSmin1, "2"}, {kSmax1, "8"}, {kFit1, "1"}, {kExist1, "1"},
      {kS1, "1.5"}, {kM1, "50000"}});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(nMCDspecies1, 12);
  EXPECT_TRUE(MCDfitff01);
  EXPECT_EQ(nMCDlist, 13);
  EXPECT_EQ(MCDSlist[2], 2.0);
  EXPECT_EQ(x->MCDLammFitnmws, 13);
  EXPECT_EQ(x->MCDNormalEquationnmws, 13);
  // Resolution 0 with the segment off: accepted, off, its prior and fit flags cleared.
  bWithPriorProb1 = true;
  Ok({{kRes1, "0"}, {kOn1, "0"}, {kFit1, "1"}, {kPP1, "1"}, {kReg, "1"}});
  EXPECT_EQ(nMCDspecies1, 0);
  EXPECT_FALSE(bWithPriorProb1);
  EXPECT_FALSE(MCDfitff01);
}

TEST_F(MCDDialogTest, RefusedEntriesKeepTheDialogOpen) {
  struct Case {
    std::vector<std::pair<int, std::string>> fields;
    std::string message;
  };
  const std::string invalid = "Invalid Entry: resolution (segment 1) must be a number not below 0";
  const Case cases[] = {
      {{{kRes1, "0.5"}, {kOn1, "1"}}, "ERROR: uncheck segment 1 or enter resolution > 0"},
      {{{kRes1, "0"}, {kOn1, "1"}}, "ERROR: uncheck segment 1 or enter resolution > 0"},
      {{{kRes1, "-1"}}, invalid},
      {{{kRes1, "abc"}}, invalid},
      // A blank around the number is accepted (the filled texts end with one).
      {{{kRes1, " 0"}, {kOn1, "1"}}, "ERROR: uncheck segment 1 or enter resolution > 0"},
      {{{kRes1, ""}}, invalid},
      {{{kS2, "x"}}, "Invalid Entry: s (species 2) must be a number from -3.4e38 to 3.4e38"},
      {{{kP, "-0.7"}}, "Invalid Entry: with Tikhonov Regularization P must be a number not below 0"},
      // A logarithmic segment needs positive limits.
      {{{kRes2, "5"}, {kOn2, "1"}, {kRes1, "5"}, {kOn1, "1"}, {kLin1, "0"}, {kLog1, "1"},
        {kSmin1, "0"}},
       "Invalid Entry: s min (segment 1) must be a number above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0].second + " " + c.message);
    ui().ClearLog();
    nMCDspecies1 = 3;
    Ok(c.fields);  // refused; the queue is then empty and the dialog ends as Cancel
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], c.message);
    EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");
    EXPECT_EQ(nMCDspecies1, 3);  // nothing changed
  }
}

TEST_F(MCDDialogTest, WarningsDoNotBlock) {
  // Prior without regularisation: the warning, then the dialog closes with the flag stored.
  Ok({{kRes1, "4"}, {kOn1, "1"}, {kPP1, "1"}, {kReg, "0"}});
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "Regularization Needs to be Switched on for Prior Probabilities to Take "
                         "Effect"});
  EXPECT_TRUE(bWithPriorProb1);
  EXPECT_EQ(nMCDspecies1, 4);
  // A discrete species at exactly s min of an active segment; one inside an inactive one does
  // not count.
  ui().ClearLog();
  Ok({{kRes1, "4"}, {kOn1, "1"}, {kPP1, "0"}, {kSmin1, "2"}, {kSmax1, "6"}, {kExist1, "1"}, {kS1, "2"},
      {kExist2, "1"}, {kS2, "30"}});
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"possible error: discrete species 1 is inside continuous segment"});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ATTENTION");
}

TEST_F(MCDDialogTest, CancelChangesNothingAndKeepsTheNegativeSignalMark) {
  Ok({{kNeg, "1"}, {kExist1, "1"}});
  EXPECT_TRUE(bMCDfloatSpec1);
  EXPECT_TRUE(bMCDfloatSpecChanged);
  const DistributionState before = TheDistributionState();
  ui().PushAnswer(A::DialogInput({{kRes1, "9"}, {kOn1, "1"}, {kNeg, "0"}}, platform::kIdCancel));
  window->GetMixContiDiscParameters();
  EXPECT_TRUE(TheDistributionState() == before);
  EXPECT_TRUE(bMCDfloatSpecChanged);  // the next run still recomputes species 1
  // OK without a change clears the mark.
  Ok({});
  EXPECT_FALSE(bMCDfloatSpecChanged);
  EXPECT_FALSE(bPARAMBOXOPEN);
}

}  // namespace
