// The links of experiments to sets and wavelengths, by scripted answers: proposals, the number
// question and its refusals, the standard and the asked configuration, an incomplete assignment;
// and the components GetNWLs derives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"
#include "support/scan_experiments.h"

namespace {

using platform::Answer;

// Scripts the user's answers to the link dialogs, then checks the resulting links, counts and
// dialog texts. Answers are queued before the call under test, because the dialogs consume them
// while it runs; a test must therefore push them in the order the questions appear.
class MwlRunLinksTest : public eval_test::EvaluationTest {
 protected:
  // Fills slots 1 to n with experiments whose scans are all zero, since these tests use only the
  // number, kind and activity of the experiments. Load(0) adds nothing and leaves earlier slots as
  // they are.
  void Load(int n, EXPERIMENTTYPE kind = SEDVELOCITY) {
    for (int s = 1; s <= n; ++s)
      eval_test::AddScanExperiment(s, eval_test::CellLayout(kind, 6.0f, 7.2f, 2, 50000, 400, 8),
                                   [](int, int) { return 0.0f; });
  }
  // Pairs of (set, wavelength) for slots 1 to n; the link arrays are indexed from 1, the returned
  // vector from 0.
  std::vector<std::pair<int, int>> Links(int n) {
    std::vector<std::pair<int, int>> out;
    for (int s = 1; s <= n; ++s) out.emplace_back(iLINKMWLSET[size_t(s)], iLINKMWLWL[size_t(s)]);
    return out;
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("prompt")) out.push_back(e.text);
    return out;
  }
};

TEST_F(MwlRunLinksTest, FourExperimentsTakeTheProposalAndTheStandardConfiguration) {
  Load(4);
  ui().PushButton(Answer::Yes);
  ui().PushButton(Answer::Yes);
  bUserSetNWLLinks();
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "2 wavelengths correct?");
  EXPECT_EQ(boxes[0].caption, "INITIALIZE MULTI-WL SVEL");
  EXPECT_EQ(boxes[1].text,
            "2 sets of 2 wavelength each in standard configuration?\n(i.e. experiments in order of "
            "set1/wl1 - set1/wl2 - ... - set2/wl1 - set2/wl2 - ...)");
  // Wavelength runs fastest: with 2 per set, experiment 3 gets set (3 − 1) / 2 + 1 = 2 and
  // wavelength (3 − 1) % 2 + 1 = 1.
  EXPECT_EQ(Links(4), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(gNMULTIWLVEL, 2);
  EXPECT_EQ(gNSETS, 2);
  EXPECT_TRUE(bNWLLINKSknown);
}

TEST_F(MwlRunLinksTest, SixExperimentsGetNoProposalAndTheDefaultTwo) {
  Load(6);
  ui().PushCancel();            // the number question: its default
  ui().PushButton(Answer::Yes);  // standard configuration
  bUserSetNWLLinks();
  ASSERT_EQ(Prompts().size(), 1u);
  EXPECT_EQ(Prompts()[0].rfind("# of wavelengths\n2", 0), 0u) << Prompts()[0];
  // The one box is the configuration question, so no count was proposed beforehand.
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(gNMULTIWLVEL, 2);
  EXPECT_EQ(gNSETS, 3);
}

// Five: proposal 1 (declined); 2 is incompatible, 0 and 4 out of range, then 1 with the default.
TEST_F(MwlRunLinksTest, FiveExperimentsRefuseIncompatibleAndOutOfRangeCounts) {
  Load(5);
  ui().PushButton(Answer::No);
  for (const char* entry : {"2", "0", "4.5", "1"}) ui().PushText(entry);
  ui().PushButton(Answer::Yes);
  bUserSetNWLLinks();
  std::vector<std::string> boxes;
  for (const auto& e : ui().LogOf("messagebox")) boxes.push_back(e.text);
  // The proposal, three refusals and the configuration question; each refusal brings the number
  // question back, hence four prompts.
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0], "1 wavelengths correct?");
  EXPECT_EQ(boxes[1], "2 wavelength incompatible with 5 experiments");
  EXPECT_EQ(boxes[2], "# of wavelengths must be between 1 and 3");
  EXPECT_EQ(boxes[3], "# of wavelengths must be between 1 and 3");
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[0].rfind("# of wavelengths\n1", 0), 0u);
  // The default is still 1 after the refused 2, so a rejected entry does not become the next
  // default.
  EXPECT_EQ(prompts[1].rfind("# of wavelengths\n1", 0), 0u);
  EXPECT_EQ(gNMULTIWLVEL, 1);
  EXPECT_EQ(gNSETS, 5);
  EXPECT_EQ(Links(5), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

// Asked per experiment with running defaults; a pair named twice leaves 1 wavelength, 0 sets and
// the links unconfirmed.
TEST_F(MwlRunLinksTest, AskedLinksAndAnIncompleteAssignment) {
  Load(4);
  ui().PushButton(Answer::Yes);  // 2 wavelengths
  ui().PushButton(Answer::No);   // not standard
  // Set and wavelength alternate for experiments 1 to 4; an empty entry cancels the question,
  // which keeps its default.
  for (const char* entry : {"2", "2", "", "", "1", "1", "", ""}) {
    if (*entry)
      ui().PushText(entry);
    else
      ui().PushCancel();
  }
  bUserSetNWLLinks();
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 8u);
  EXPECT_EQ(prompts[0].rfind("Experiment 1: Set#\n1", 0), 0u);
  // After (2, 2) the wavelength wraps to 1 and the set moves on to 3, although only two sets fit
  // four experiments.
  EXPECT_EQ(prompts[2].rfind("Experiment 2: Set#\n3", 0), 0u) << prompts[2];
  EXPECT_EQ(prompts[3].rfind("Experiment 2: WL#\n1", 0), 0u) << prompts[3];
  // Experiment 4's defaults continue from experiment 2's (3, 1) to (3, 2); the (1, 1) typed for
  // experiment 3 does not reset them.
  EXPECT_EQ(Links(4), (std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {1, 1}, {3, 2}}));
  // Set 2 has no wavelength 1, set 3 is beyond the two sets: incomplete.
  EXPECT_EQ(gNMULTIWLVEL, 1);
  EXPECT_EQ(gNSETS, 0);
  EXPECT_FALSE(bNWLLINKSknown);
}

TEST_F(MwlRunLinksTest, ComponentsFollowTheSwitchesAndTheWavelengthCount) {
  Load(3);
  gNMULTIWLVEL = 3;
  gNSETS = 1;
  for (int s = 1; s <= 3; ++s) {
    iLINKMWLSET[size_t(s)] = 1;
    iLINKMWLWL[size_t(s)] = s;
  }
  // With the links marked as known, GetNWLs takes them as set here and asks nothing.
  bNWLLINKSknown = true;
  WithCont1Chroms[2] = 0;
  EXPECT_EQ(GetNWLs(), 3);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_EQ(gNMULTIWLCONT1, 2);
  // Active components come first, 1 and 3, and the switched-off 2 follows; the first
  // gNMULTIWLCONT1 entries are thus the ones in use.
  EXPECT_EQ(std::vector<int>(Cont1Indx + 1, Cont1Indx + 4), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(gNMULTIWLCONT2, 3);
  EXPECT_TRUE(bMultiWL_3 && !bMultiWL_2 && !bMultiWL_1);
  // Two wavelengths switch component 3 off everywhere.
  iLINKMWLSET[3] = iLINKMWLWL[3] = 0;
  // Slot 3 must drop out, so that the two remaining active experiments fill one set of two
  // wavelengths.
  ExperimentInSlot(3)->bIsActive = false;
  gNMULTIWLVEL = 2;
  // Component 2 is back on, so the count of 2 below comes from components 1 and 2, no longer from
  // 1 and 3.
  WithCont1Chroms[2] = 1;
  EXPECT_EQ(GetNWLs(), 2);
  EXPECT_EQ(WithCont1Chroms[3] + WithCont2Chroms[3] + WithCont3Chroms[3], 0);
  EXPECT_EQ(gNMULTIWLCONT1, 2);
  EXPECT_TRUE(bMultiWL_2 && !bMultiWL_3);
  // A non-velocity experiment: -1.
  Load(0);
  // Slots 1 and 2 still hold linked velocity experiments; the equilibrium one in slot 4 alone
  // brings the −1 and also clears the known links.
  eval_test::AddScanExperiment(4, eval_test::CellLayout(SEDEQUILIBRIUM, 6.0f, 7.2f, 2, 50000, 400, 8),
                               [](int, int) { return 0.0f; });
  EXPECT_EQ(GetNWLs(), -1);
  EXPECT_FALSE(bNWLLINKSknown);
}

}  // namespace
