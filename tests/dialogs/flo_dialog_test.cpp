// The fluorescence model's dialog (template 1021) through the window: what it shows, the OK
// check, the read-back of fluorophores, reset times and recovery levels, and the repairs of the
// stoichiometries with their messages.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/flo_dialog.h"
#include "shell/state.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "multiwavelength/state.h"

namespace {

// Control ids.
enum : int {
  // Entries reach the dialog by control id alone, so each number has to agree with template 1021;
  // a wrong one would put a test's value into another field.
  kFloRes1 = 601, kFloOn1 = 809, kSig11 = 811, kFloFit1 = 606, kFloReg = 613, kFloExist1 = 626, kFloExist2 = 627,
  // The first digit is the discrete species and the second the fluorophore, so kE12 is read back
  // as MultiWLExtDisc[1][2]. kE91 stands apart: it is the total of fluorophore 1 in uM.
  kE11 = 740, kE12 = 741, kE13 = 742, kE21 = 743, kE22 = 744, kE23 = 745, kE91 = 764,
  kCont2E13 = 794, kTolerance = 644, kDiscMult = 853, kPrior11 = 118,
  kUse1 = 820, kReset1 = 821, kUse2 = 823, kUse3 = 826, kXt2 = 780, kRate2 = 782,
  kResetTime1 = 623, kResetTime2 = 643, kResetTime3 = 761, kResetTime4 = 762,
  kLevel1Fluo1 = 778, kLevel2Fluo1 = 758, kLevel3Fluo1 = 755, kLevel4Fluo1 = 752,
  kAllSame1 = 667, kFrom1 = 669, kTo1 = 670,
};

// Compared whole with the logged box, so even the two spaces between the sentences count.
constexpr const char* kPure =
    "Error: Discrete species limited to pure fluorophores.  Setting other contributions to zero "
    "in discrete species. Please double-check!";

// Each test queues the user's entries, runs the dialog through the window and then reads the
// global settings, the transfer buffer or the log of boxes. The settings outlive an opening, so a
// second opening within a test starts from what the first one stored.
class FloDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bFloMultiContiDisc = true;
  }
  // The dialog's first opening creates the global fluorophore set and nothing in the window call
  // removes it. It is deleted and nulled here so that the next test again begins without one.
  void TearDown() override {
    delete pFLUOROPHORES;
    pFLUOROPHORES = nullptr;
    DialogTest::TearDown();
  }
  // The answer is queued before the call because the call runs the dialog to its end. Fields that
  // are not listed keep what the dialog was filled with.
  void Ok(const std::vector<std::pair<int, std::string>>& fields) {
    AnswerDialog(fields);
    window->GetMonoChromFloMultiContiDiscParameters();
  }
  // Opens and cancels: the buffer then shows the settings.
  const MonoChromFloContiDiscTransferStruct& Reopened() {
    // The result is a reference to the window's own buffer, so a later opening changes what an
    // earlier caller still holds.
    AnswerCancel();
    window->GetMonoChromFloMultiContiDiscParameters();
    return window->mcFloContiDiscTransferStruct;
  }
  // Fluorophores are numbered from 1, as in the messages. The set has to exist, so call this only
  // after an opening.
  CFluorophore& Fluo(int f) { return pFLUOROPHORES->pFLO[size_t(f)]; }
  // Boxes other than the dialog's own messages.
  std::vector<std::string> Attention() {
    // Texts are returned in the order they appeared. The boxes of the OK check carry the caption
    // "Input Error" and are therefore left out.
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox"))
      if (e.caption == "ATTENTION") out.push_back(e.text);
    return out;
  }
};

TEST_F(FloDialogTest, TemplateHoldsEveryFieldOfTheTable) {
  platform::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(LoadFloDialogTemplate(kFloTemplateId, &t, &error)) << error;
  EXPECT_EQ(t.title,
            "Parameters for Fluorescence Monochromatic Multi-Component Continuous/Discrete "
            "Distribution Model");
  EXPECT_EQ(t.size.cx, 686);
  EXPECT_EQ(t.size.cy, 399);
  const auto table = FloTransferBindings();
  ASSERT_EQ(table.size(), 184u);
  EXPECT_TRUE(TemplateHoldsTable(t, table, &error)) << error;
  // A set drops duplicates, so a size equal to the table's shows that no control id is bound
  // twice.
  std::set<int> ids;
  for (const auto& b : table) ids.insert(b.id);
  EXPECT_EQ(ids.size(), 184u);
  // The table counts from 0, so index 183 is its last row. Together the two rows pin the order: a
  // field inserted or removed further up would shift them.
  EXPECT_STREQ(table[175].name, "FitFloDrift");
  EXPECT_EQ(table[183].id, 1031);
}

// Even a cancelled opening creates the set of three fluorophores, none of them in use. The
// resolution of 25 is set beforehand to show that Cancel keeps it and that the buffer displays it.
TEST_F(FloDialogTest, CancelAfterTheFirstOpeningLeavesThreeUnusedFluorophores) {
  nMCDspecies1 = 25;
  const auto& b = Reopened();
  ASSERT_NE(pFLUOROPHORES, nullptr);
  EXPECT_EQ(pFLUOROPHORES->nFLO, 3);
  EXPECT_EQ(pFLUOROPHORES->GetNFLOs(), 0);
  EXPECT_EQ(nMCDspecies1, 25);
  EXPECT_FALSE(bPARAMBOXOPEN);
  // The buffer holds text, so the number of decimals is checked too: a coefficient has three,
  // while other fields have four.
  EXPECT_STREQ(b.Chromo1WL1, "1.000");  // signal coefficient
  EXPECT_STREQ(b.Chromo2WL3, "0.000");  // on-rate
  EXPECT_STREQ(b.E83, "1.000");         // steady state of fluorophore 3
  EXPECT_STREQ(b.M8, "0.000");          // no reset time
  EXPECT_STREQ(b.M7, "0.1200");
  EXPECT_STREQ(b.S5, "1.0000");
  EXPECT_STREQ(b.S7, "0.0200");
  EXPECT_STREQ(b.nSpecies1Edit, "25 ");
  EXPECT_EQ(b.FitChromo1WL1, 0u);
  EXPECT_EQ(ui().LogOf("dialog").at(0).caption,
            "Parameters for Fluorescence Monochromatic Multi-Component Continuous/Discrete "
            "Distribution Model");
}

// One row gives the four times as typed, the number of resets expected from them and what
// fluorophore 1 keeps of its recovery levels.
struct ResetCase {
  const char* times[4];
  int resets;
  float level1, level3;      // of fluorophore 1 after OK (level 3 only when in force)
  const char* shownLevel2;   // recovery #2 of fluorophore 1 when the dialog reopens
  const char* shownLevel4;
};

// Counting stops at the first time that is not positive. With 5, 0, 7, 9 only one reset counts
// although 7 and 9 are positive; with 10, 20, 30, 0 three do.
TEST_F(FloDialogTest, LeadingPositiveResetTimesCount) {
  const ResetCase cases[] = {
      {{"5", "0", "7", "9"}, 1, 0.8f, 0, "0.000", "0.000"},
      {{"10", "20", "30", "0"}, 3, 0.8f, 0.6f, "0.700", "0.000"},
      {{"0", "0", "0", "0"}, 0, 0, 0, "0.000", "0.000"},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.resets);
    Ok({{kReset1, "1"}, {kResetTime1, c.times[0]}, {kResetTime2, c.times[1]},
        {kResetTime3, c.times[2]}, {kResetTime4, c.times[3]}, {kLevel1Fluo1, "0.8"},
        {kLevel2Fluo1, "0.7"}, {kLevel3Fluo1, "0.6"}, {kLevel4Fluo1, "0.5"}});
    EXPECT_EQ(pFLUOROPHORES->nresettimes, c.resets);
    if (c.resets > 0) {
      // An assertion rather than an expectation, because the levels read next are indexed by this
      // count.
      ASSERT_EQ(Fluo(1).nResetTimes, c.resets);
      EXPECT_EQ(Fluo(1).ppRecoveryLevels[1][1], c.level1);
      // Level 3 is looked at only when three resets are in force; with fewer the row has no such
      // level to compare.
      if (c.resets >= 3) {
        EXPECT_EQ(Fluo(1).ppRecoveryLevels[1][3], c.level3);
      }
    }
    // Levels beyond the count are not kept: with one reset the 0.7 typed for recovery #2 comes
    // back as 0.000, with three it comes back as 0.700.
    const auto& b = Reopened();
    EXPECT_STREQ(b.E71, c.shownLevel2);
    EXPECT_STREQ(b.E51, c.shownLevel4);
    // The next row has to begin like a first opening. The pointer is nulled as well because
    // TearDown deletes it again.
    delete pFLUOROPHORES;
    pFLUOROPHORES = nullptr;
  }
}

TEST_F(FloDialogTest, FieldsReadBackInTheUnitsOfTheSettings) {
  Ok({{kResetTime1, "10"}, {kResetTime2, "20"}, {kResetTime3, "30"}, {kResetTime4, "40"},
      {kAllSame1, "1"}, {kFrom1, "2.9"}, {kTo1, "3.9"}, {kTolerance, "5"}, {kE91, "1.5"}});
  // Bounds are cut to whole numbers, not rounded: 2.9 gives 2 and 3.9 gives 3.
  EXPECT_EQ(Fluo(1).AllSameFrom, 2);
  EXPECT_EQ(Fluo(1).AllSameTo, 3);
  // The tolerance is typed in percent, 5 becoming 0.05, and the total in uM, 1.5 becoming 1.5e-6.
  EXPECT_DOUBLE_EQ(dMultiWLTotalConcTolerance, 0.05);
  EXPECT_DOUBLE_EQ(dMultiWLTotalConc1, 1.5e-6);
  EXPECT_TRUE(bExtInChromophoreMultiples);
}

TEST_F(FloDialogTest, DiscreteSpeciesKeepTheirLowestFluorophore) {
  // Species 1 is typed as 1, 2, 0 and keeps fluorophore 1; species 2 as 0, 2, 3 and keeps
  // fluorophore 2. Two species are repaired with a single message. Only fluorophore 2 gets a rate
  // of its own, so 1 and 3 keep equal time courses and the extinction warning follows.
  Ok({{kUse1, "1"}, {kUse2, "1"}, {kUse3, "1"}, {kRate2, "2"}, {kFloExist1, "1"}, {kFloExist2, "1"},
      {kE11, "1"}, {kE12, "2"}, {kE13, "0"}, {kE21, "0"}, {kE22, "2"}, {kE23, "3"}});
  EXPECT_EQ(MultiWLExtDisc[1][1], 1);
  EXPECT_EQ(MultiWLExtDisc[1][2], 0);
  EXPECT_EQ(MultiWLExtDisc[2][2], 2);
  EXPECT_EQ(MultiWLExtDisc[2][3], 0);
  EXPECT_EQ(Attention(), (std::vector<std::string>{kPure, "invalid extinction data (0 or linearly dependent)"}));
}

TEST_F(FloDialogTest, FluorophoreOutOfUseLeavesTheSegmentsOnly) {
  // Fluorophore 3 is not in use but has a stoichiometry in both places: it is zeroed in segment 2
  // and kept in discrete species 1. The rate for fluorophore 2 keeps the two time courses apart,
  // so no second box appears.
  Ok({{kUse1, "1"}, {kUse2, "1"}, {kRate2, "2"}, {kFloExist1, "1"}, {kE13, "1"},
      {kCont2E13, "1"}});
  EXPECT_EQ(MultiWLExtCont2[1][3], 0);
  EXPECT_EQ(MultiWLExtDisc[1][3], 1);
  EXPECT_EQ(Attention(), (std::vector<std::string>{
                             "Stoichiometry of non-existent chromophore #3 must be zero.  Setting "
                             "this to zero in segment 2. Please double-check!"}));
  EXPECT_EQ(pFLUOROPHORES->nActive, 2);
  EXPECT_EQ(gNMULTIWLVEL, 2);
}

TEST_F(FloDialogTest, FluorophoreWithoutSignalInADiscreteSpecies) {
  for (const char* multiples : {"1", "0"}) {
    SCOPED_TRACE(multiples);
    // Attention reads the whole log, so without clearing it the second pass would still count the
    // box of the first.
    ui().ClearLog();
    // Fluorophore 2 is in use but has a signal coefficient of 0. With multiples on, its
    // stoichiometry of 2 is zeroed with a message; with multiples off it stays 2 and no box
    // appears. The 2 is typed again in each pass because the first one zeroes it.
    Ok({{kUse1, "1"}, {kUse2, "1"}, {kRate2, "2"}, {kXt2, "0"}, {kFloExist1, "1"}, {kE11, "0"},
        {kE12, "2"}, {kDiscMult, multiples}});
    const bool repaired = multiples[0] == '1';
    EXPECT_EQ(MultiWLExtDisc[1][2], repaired ? 0 : 2);
    EXPECT_EQ(Attention().size(), repaired ? 1u : 0u);
    if (repaired) {
      EXPECT_EQ(Attention()[0],
                "Stoichiometry of non-existent chromophore #2 must be zero.  Setting this to zero "
                "in discrete species #1. Please double-check!");
    }
  }
}

TEST_F(FloDialogTest, EqualTimeCoursesAreWarnedAfterTheSettingsAreStored) {
  // Both fluorophores keep the same default course, which makes their signals linearly dependent.
  // The second one being active afterwards shows that the warning does not undo the entries.
  Ok({{kUse1, "1"}, {kUse2, "1"}, {kReset1, "0"}});
  EXPECT_EQ(Attention(), (std::vector<std::string>{"invalid extinction data (0 or linearly dependent)"}));
  EXPECT_TRUE(pFLUOROPHORES->IsActive[2]);
}

TEST_F(FloDialogTest, NoDiscreteSpeciesEndsTheSimulationMode) {
  bMonoChromSimulationMode = true;
  // The first run shows that OK alone leaves the mode on; only the second, which unchecks the
  // species, ends it.
  Ok({{kFloExist1, "1"}});
  EXPECT_TRUE(bMonoChromSimulationMode);
  Ok({{kFloExist1, "0"}});
  EXPECT_FALSE(bMonoChromSimulationMode);
}

TEST_F(FloDialogTest, PriorButtonsAndSegmentSwitches) {
  Put(1, SEDVELOCITY);
  Put(2, SEDEQUILIBRIUM);
  // Regularisation off: the prior flag is kept, no prior dialog opens.
  Ok({{kFloRes1, "10"}, {kFloOn1, "1"}, {kSig11, "1"}, {kPrior11, "1"}, {kFloReg, "0"}, {kFloFit1, "1"}});
  EXPECT_TRUE(bWithPriorProbMWLSeg11);
  EXPECT_TRUE(MCDfitff01);
  EXPECT_EQ(ui().LogOf("dialog").size(), 1u);
  EXPECT_EQ(gNSETS, 1);
  // Regularisation on: the prior dialog of segment 1, signal 1 follows.
  AnswerDialog({{kFloReg, "1"}});
  AnswerCancel();
  window->GetMonoChromFloMultiContiDiscParameters();
  // The log was not cleared, so this is the one dialog of the first run plus the two of this run.
  EXPECT_EQ(ui().LogOf("dialog").size(), 3u);
  // The segment switched off: no resolution, no fit of ff0, no prior.
  Ok({{kFloOn1, "0"}, {kFloFit1, "1"}, {kPrior11, "1"}});
  EXPECT_EQ(nMCDspecies1, 0);
  EXPECT_FALSE(MCDfitff01);
  EXPECT_FALSE(bWithPriorProbMWLSeg11);
}

struct CheckCase {
  const char* name;
  int id;
  const char* text;
  const char* message;  // null: accepted
};

// The rows record field by field whether a negative number is accepted, and neighbours differ:
// steady states 1 and 2 may be negative, 3 may not. A new field needs its own row rather than a
// guess from its group.
TEST_F(FloDialogTest, OkCheckTakesEachFieldsSign) {
  const CheckCase cases[] = {
      {"steady state 1 negative", 621, "-0.5", nullptr},
      {"steady state 2 negative", 641, "-0.5", nullptr},
      {"steady state 3 negative", 763, "-0.5",
       "Invalid Entry: steady state [fract} (fluorophore #3) must be a number not below 0"},
      {"reset time 1 negative", kResetTime1, "-1", nullptr},
      {"reset time 2 negative", kResetTime2, "-1", nullptr},
      {"reset time 3 negative", kResetTime3, "-1",
       "Invalid Entry: recovery #3 [fract] (reset times [sec]) must be a number not below 0"},
      {"reset time 4 negative", kResetTime4, "-1",
       "Invalid Entry: recovery #4 [fract] (reset times [sec]) must be a number not below 0"},
      {"molar mass negative", 616, "-5", nullptr},
      {"laser drift negative", 620, "-1", nullptr},
      {"radial gradient negative", 640, "-1", nullptr},
      {"cone diameter negative", 622, "-0.1", "Invalid Entry: cone diameter [cm] must be a number not below 0"},
      {"convolution radius negative", 642, "-0.1",
       "Invalid Entry: convolution radius [cm] must be a number not below 0"},
      {"signal coefficient negative", 777, "-1",
       "Invalid Entry: xt [count/nM] (fluorophore #1) must be a number not below 0"},
      {"total negative", kE91, "-1", "Invalid Entry: total fluorophore #1 [uM] must be a number not below 0"},
      {"stoichiometry negative", kE11, "-1", "Invalid Entry: fluo#1 (species 1) must be a number not below 0"},
      {"bound negative", kFrom1, "-3", nullptr},
      {"text not a number", 614, "abc",
       "Invalid Entry: with Tikhonov Regularization P must be a number not below 0"},
      {"resolution 12.7", kFloRes1, "12.7", nullptr},
      {"resolution 0.5 with the segment on", kFloRes1, "0.5",
       "ERROR: uncheck segment 1 or enter resolution > 0"},
      {"empty resolution", kFloRes1, "", "Invalid Entry: resolution (segment 1) must be a number not below 0"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui().ClearLog();
    // The case's entry comes last so that it overrides the 10 when the case is about the
    // resolution itself. There 12.7 passes, while 0.5 counts as no resolution and meets the
    // segment rule.
    AnswerDialog({{kFloRes1, "10"}, {kFloOn1, "1"}, {c.id, c.text}});
    window->GetMonoChromFloMultiContiDiscParameters();
    const auto boxes = ui().LogOf("messagebox");
    const auto beeps = ui().LogOf("beep");
    if (!c.message) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Input Error");
    // The beep goes with the number messages only, recognised by their first words; the segment
    // rule, which starts with "ERROR", shows its box silently.
    EXPECT_EQ(beeps.size(), std::string(c.message).rfind("Invalid Entry", 0) == 0 ? 1u : 0u);
  }
}

// An invalid resolution is refused before a switched-on segment without one.
TEST_F(FloDialogTest, ResolutionCheckComesBeforeTheSegmentRule) {
  // The check runs on a filled buffer without the window. Segment 2 breaks the segment rule and
  // segment 3 has a negative resolution; the later segment is reported first, and alone, because
  // all resolutions are checked before any switch.
  MonoChromFloContiDiscTransferStruct b;
  FillFloBuffer(b);
  std::strcpy(b.nSpecies2Edit, "0");
  b.withcont2 = 1;
  std::strcpy(b.nSpecies3Edit, "-1");
  std::vector<MultiWLDialogMessage> messages;
  EXPECT_FALSE(CheckFloBuffer(b, &messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Invalid Entry: resolution (segment 3) must be a number not below 0");
  std::strcpy(b.nSpecies3Edit, "0");
  // Emptied so that the first entry read below belongs to the second call.
  messages.clear();
  EXPECT_FALSE(CheckFloBuffer(b, &messages));
  EXPECT_EQ(messages.at(0).text, "ERROR: uncheck segment 2 or enter resolution > 0");
}

}  // namespace
