// Experiment groups: forming them by picks, the one-experiment-per-group arrangement, names,
// validity, and the statistics of groups against a table worked by hand.
#include "experiment/experiment_fixture.h"
#include "fit/experiment_groups.h"
#include "fit/state.h"
#include "model/set_fixture.h"

namespace {

using platform::Answer;

// Fixture for forming groups through the main window's commands: it places experiments in slots,
// queues the typed picks and reads the resulting group tables back as plain lists. The tables are
// globals, so Members reports whatever the last command left there.
class GroupsTest : public SetTest {
 protected:
  // Active experiments of a type in slots 2 (velocity), 5 and 9 (equilibrium, titration).
  void ThreeActive() {
    Put(2, SEDVELOCITY);
    Put(5, SEDEQUILIBRIUM);
    Put(9, ITC);
  }
  void Answers(std::initializer_list<const char*> answers) {
    for (const char* a : answers) ui().PushText(a);
  }
  std::vector<std::vector<int>> Members() const {
    std::vector<std::vector<int>> all;
    for (int g = 1; g <= nActiveExptsOrGroups; ++g)
      all.emplace_back(iiExptGroups[g].begin() + 1, iiExptGroups[g].begin() + 1 + iGroupSizes[g]);
    return all;
  }
};

TEST_F(GroupsTest, PicksFormAGroupAndTheRestBecomeSingletons) {
  // 5 and 9 are picked, the first 0 ends group 1 and the second, given before any pick for group
  // 2, ends the grouping. Slot 2 is left over and becomes a group of its own.
  ThreeActive();
  Answers({"5", "9", "0", "0"});
  window->CmGMMMGroupExperiments();
  EXPECT_EQ(Members(), (std::vector<std::vector<int>>{{5, 9}, {2}}));
  EXPECT_EQ(iGroupMaxNbXp, 3);
  // Two names plus the unused element 0.
  ASSERT_EQ(ppGroupNames.size(), 3u);
  EXPECT_EQ(ppGroupNames[1], "g1 - {5|9}");
  EXPECT_EQ(ppGroupNames[2], "xp 2 -SV-AUC");
  EXPECT_EQ(strGroupHeader, "groups:  \ngroup 1: xps 5|9\ngroup 2: xp 2 -SV-AUC\n");
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[0].caption, "pick xps for group 1");
  EXPECT_EQ(prompts[0].text, "0 to end group, or xp# 2 | 5 | 9\n0");
  // A slot that has been picked disappears from the list offered next.
  EXPECT_EQ(prompts[1].text.substr(0, prompts[1].text.find('\n')), "0 to end group, or xp# 2 | 9");
  EXPECT_EQ(prompts[3].caption, "pick xps for group 2");
  EXPECT_TRUE(AllGroupedXpsActive());
}

TEST_F(GroupsTest, FractionsPickTheirSlotAndNumbersOutsideTheSlotsEndAGroup) {
  ThreeActive();
  // 5.7 is cut to slot 5, as rounding would give 6. 31 ends group 1 just as 0 does, and -2 as the
  // first entry of group 2 ends the grouping.
  Answers({"5.7", "31", "-2"});
  window->CmGMMMGroupExperiments();
  EXPECT_EQ(Members(), (std::vector<std::vector<int>>{{5}, {2}, {9}}));
  EXPECT_EQ(ui().LogOf("prompt").size(), 3u);
  EXPECT_EQ(ppGroupNames[1], "xp 5 -SE-AUC");
  // The type label is padded with blanks to the six characters of SV-AUC.
  EXPECT_EQ(ppGroupNames[3], "xp 9 -ITC   ");
}

TEST_F(GroupsTest, PickingEveryExperimentEndsWithoutAFurtherPrompt) {
  ThreeActive();
  // After the third pick no slot is left, so no closing 0 is needed. The members keep the order of
  // picking and are not sorted.
  Answers({"9", "2", "5"});
  window->CmGMMMGroupExperiments();
  EXPECT_EQ(Members(), (std::vector<std::vector<int>>{{9, 2, 5}}));
  EXPECT_EQ(ui().LogOf("prompt").size(), 3u);
  EXPECT_EQ(ppGroupNames[1], "g1 - {9|2|5}");
}

TEST_F(GroupsTest, SlotsThatCannotBePickedAreRefusedAndAskedAgain) {
  ThreeActive();
  Put(3, DLS)->bIsActive = false;
  // Slot 4 is empty, 3 is inactive, the first 5 is accepted and the second refused; the two zeros
  // then end the group and the grouping. A refusal does not end the current group, so every
  // message carries the caption of group 1.
  Answers({"4", "3", "5", "5", "0", "0"});
  window->CmGMMMGroupExperiments();
  std::vector<std::string> texts;
  for (const auto& box : ui().LogOf("messagebox")) {
    EXPECT_EQ(box.caption, "pick xps for group 1");
    texts.push_back(box.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"sorry, xp# 4 doesn't exist - pick another",
                                             "sorry, xp# 3 is currently inactive - pick another",
                                             "sorry, xp# 5 is already taken - pick another"}));
  EXPECT_EQ(Members(), (std::vector<std::vector<int>>{{5}, {2}, {9}}));
  // A prompt asked again shows the entry given before.
  const auto prompts = ui().LogOf("prompt");
  ASSERT_GE(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].text.substr(prompts[1].text.find('\n') + 1), "4");
}

TEST_F(GroupsTest, OneExperimentPerGroupIsNoUserGrouping) {
  ThreeActive();
  // An inactive experiment must get no group of its own.
  Put(7, DLS)->bIsActive = false;
  window->CmGMMMUngroupExperiments();
  EXPECT_EQ(Members(), (std::vector<std::vector<int>>{{2}, {5}, {9}}));
  EXPECT_EQ(iGroupMaxNbXp, 0);
  EXPECT_EQ(strGroupHeader, "experiments ungrouped\n");
  EXPECT_EQ(ppGroupNames[2], "xp 5 -SE-AUC");
  // False although all three members are active: an arrangement with iGroupMaxNbXp = 0 does not
  // count as user groups. For the same reason DeleteGroups below leaves it alone.
  EXPECT_FALSE(AllGroupedXpsActive());
  DeleteGroups();
  EXPECT_EQ(nActiveExptsOrGroups, 3);  // stays

  // "Groups" then offers grouping; No leaves the arrangement in place.
  ui().PushButton(Answer::No);
  window->Find(596);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "currently no groups - want to group experiments?");
  EXPECT_EQ(boxes[0].caption, "Experiment Groups");
  EXPECT_EQ(nActiveExptsOrGroups, 3);
}

TEST_F(GroupsTest, GroupsCommandKeepsOrReplacesUserGroups) {
  ThreeActive();
  Answers({"5", "9", "0", "0"});
  window->CmGMMMGroupExperiments();
  const std::vector<std::vector<int>> formed = Members();
  const std::string header = strGroupHeader;

  // Clearing the log keeps the boxes of the forming step out of the count below.
  ui().ClearLog();
  ui().PushButton(Answer::No);
  window->Find(596);
  EXPECT_EQ(Members(), formed);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, header + "\n\n - want to change?");

  // Yes, then No: the groups are abandoned.
  ui().PushButton(Answer::Yes);
  ui().PushButton(Answer::No);
  window->Find(596);
  EXPECT_EQ(nActiveExptsOrGroups, 0);
  EXPECT_EQ(iGroupMaxNbXp, 0);
  EXPECT_TRUE(iiExptGroups.empty());
}

TEST_F(GroupsTest, GroupsWithAMemberGoneOrSwitchedOffAreNotValid) {
  ThreeActive();
  Answers({"5", "9", "0", "0"});
  window->CmGMMMGroupExperiments();
  ASSERT_TRUE(AllGroupedXpsActive());
  ppAllExperiments[9]->bIsActive = false;
  EXPECT_FALSE(AllGroupedXpsActive());
  // Switched on again, so that the next failure comes from the missing experiment alone.
  ppAllExperiments[9]->bIsActive = true;
  RemoveAllData();
  // Slots 2 and 5 are filled again but slot 9, a member of group 1, stays empty.
  Put(2, SEDVELOCITY);
  Put(5, SEDVELOCITY);
  EXPECT_FALSE(AllGroupedXpsActive());
  // With no active experiment forming keeps the tables.
  ppAllExperiments[2]->bIsActive = ppAllExperiments[5]->bIsActive = false;
  window->CmGMMMGroupExperiments();
  EXPECT_EQ(nActiveExptsOrGroups, 2);
}

// ---- Statistics against a table worked by hand ----

class GroupStatisticsTest : public GroupsTest {
 protected:
  // An active experiment in slot s with n fitted points, of which k have the residual 0.25
  // (the sum of squares k/16, exact in binary) and the others 0.
  CExperiment& WithResiduals(int s, int n, int k, double noise) {
    CExperiment* x = Put(s, SEDVELOCITY);
    experiment_test::FillScans(*x, 1, n, 6.0f, 0.001f, [](int, int) { return 1.0f; });
    // A residual of 0.25 contributes 1/16, so k = 8 gives a sum of squares of exactly 0.5 and k =
    // 32 gives 2.0.
    for (int j = 1; j <= n; ++j) x->ppAFit[1][j] = j <= k ? 1.25f : 1.0f;
    // The fit range covers all n points; tests narrow it afterwards to exclude a member.
    x->pFitLeftLimInd[1] = 1;
    x->pFitRightLimInd[1] = n;
    x->bIsActive = true;
    x->ExperimentalNoise = noise;
    x->WeightExperiment = 0;
    return *x;
  }
  // Group 1 = {1, 2}, group 2 = {1}, group 3 = {2}, group 4 = {3}.
  void Groups() {
    iGroupMaxNbXp = 4;
    nActiveExptsOrGroups = 4;
    // Element 0 is unused at both levels. The groups overlap on purpose: groups 2 and 3 together
    // hold the members of group 1, which lets the two statistics functions be compared.
    iiExptGroups = {{}, {0, 1, 2}, {0, 1}, {0, 2}, {0, 3}};
    iGroupSizes = {0, 2, 1, 1, 1};
  }
};

// A: locssr 0.5 over 100 points, noise 0.1 (weight 100); B: locssr 2.0 over 50 points, no noise
// (weight 1). Sum 52 over 150 points: 0.346667. A's weight factor 10: 100 (10/100 + 1) = 110,
// sum 57: 0.38. B counting 1/0.5 of its points: 2.0 / 0.5 = 4 over 100, sum 54 over 200: 0.27.
// rms deviation sqrt(2.5 / 150) = 0.129099.
TEST_F(GroupStatisticsTest, ReducedChiSquareAndRmsDeviationOfTheHandTable) {
  CExperiment& a = WithResiduals(1, 100, 8, 0.1);
  CExperiment& b = WithResiduals(2, 50, 32, 0);
  Groups();
  int n = -1;
  EXPECT_NEAR(LocalGroupReducedChiSquare(1, &n), 52.0 / 150.0, 1e-9);
  EXPECT_EQ(n, 150);
  EXPECT_DOUBLE_EQ(a.locssr, 0.5);
  EXPECT_DOUBLE_EQ(b.locssr, 2.0);
  EXPECT_NEAR(LocalGroupAvgRSMD(1), 0.129099, 1e-6);

  a.WeightExperiment = 10;
  EXPECT_NEAR(LocalGroupReducedChiSquare(1, nullptr), 0.38, 1e-9);
  // The factor is set back so that the next check changes only the point count of b.
  a.WeightExperiment = 0;

  b.bMultiplyWeightSqrtNxN1 = true;
  b.flocextraweightfact = 0.5;
  EXPECT_NEAR(LocalGroupReducedChiSquare(1, &n), 0.27, 1e-9);
  EXPECT_EQ(n, 200);

  // Groups 2 and 3 listed together are group 1.
  const int listed[] = {0, 2, 3};
  n = -1;
  EXPECT_NEAR(LocalGroupsReducedChiSquare(listed, 2, &n), 0.27, 1e-9);
  EXPECT_EQ(n, 200);
}

TEST_F(GroupStatisticsTest, MembersWithoutFittedPointsAddNothing) {
  WithResiduals(1, 100, 8, 0.1);
  WithResiduals(2, 50, 32, 0);
  CExperiment& empty = WithResiduals(3, 10, 0, 0);
  // A right limit below the left limit of 1 leaves the range empty although the scan holds ten
  // points.
  empty.pFitRightLimInd[1] = 0;  // no fit range
  empty.WeightExperiment = 10;
  Groups();
  // The empty member stands in the middle, so a sum that stopped there would lose experiment 2.
  iiExptGroups[1] = {0, 1, 3, 2};
  iGroupSizes[1] = 3;
  int n = -1;
  EXPECT_NEAR(LocalGroupReducedChiSquare(1, &n), 52.0 / 150.0, 1e-9);
  EXPECT_EQ(n, 150);
  empty.bMultiplyWeightSqrtNxN1 = true;
  // With a factor of 0 the point scaling 1/0 would spoil the sum if it were applied to a member
  // without points.
  empty.flocextraweightfact = 0;
  EXPECT_NEAR(LocalGroupReducedChiSquare(1, nullptr), 52.0 / 150.0, 1e-9);

  n = -1;
  // A group without any fitted point gives 0, not a division by zero, and leaves the caller's n
  // untouched at -1.
  EXPECT_EQ(LocalGroupReducedChiSquare(4, &n), 0.0);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(LocalGroupAvgRSMD(4), 0.0);
  EXPECT_EQ(LocalGroupReducedChiSquare(7, &n), 0.0);  // no such group
}

}  // namespace
