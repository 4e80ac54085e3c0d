// The model menus: check marks, the items that exist only while the model or the data need them,
// and the display of individual species.
#include <algorithm>

#include "model/set_fixture.h"
#include "shell/menus.h"

namespace {

using platform::Answer;

// Tests give commands to the window by number and then read three things: the order of the menu
// items, their check marks and the global flags that record which run-time items are present.
class ModelMenusTest : public SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    // The edition value and the loaded menu are set as a pair. A test for another edition has to
    // repeat both steps.
    rOZUROVIVU = 0;
    window->LoadEditionMenu(0);
  }
  void Run(int id) { window->Find(id); }
  // Position of a command in the menu order; -1 when absent.
  int At(int id) const {
    // Positions are indexes into the flat list of command ids, so At(a) + 1 == At(b) says that b
    // follows a directly.
    const std::vector<int> ids = window->menu.CommandIds();
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
  }
  bool Checked(int id) const {
    // An absent item counts as unchecked, so a false result alone does not show that the item is
    // in the menu.
    const platform::MenuItem* item = window->menu.Find(id);
    return item && item->checked;
  }
};

TEST_F(ModelMenusTest, FitVbarItemStandsBeforeSetVbarForAHybridModelWithVelocityData) {
  Put(1, SEDVELOCITY);
  CheckXpTypes();
  Run(549);
  ASSERT_TRUE(bFitVBARMenu);
  // An absent 526 would give -1 + 1 = 0, and the next comparison would then pass if 218 stood
  // first in the menu. Presence is therefore asserted first.
  ASSERT_NE(At(526), -1);
  EXPECT_EQ(At(526) + 1, At(218));
  EXPECT_EQ(window->menu.Find(526)->text, "Fit VBAR20, invariant particle model");
  // The velocity data stay loaded, so the item goes because of the change of model alone.
  Run(198);
  EXPECT_FALSE(bFitVBARMenu);
  EXPECT_EQ(At(526), -1);
}

TEST_F(ModelMenusTest, HydrodynamicCorrectionsStandBetweenFitVbarAndSetVbar) {
  Put(1, ISOTHERM, SWISOTHERMDATA);
  CheckXpTypes();
  // Set before the command, so that the missing check mark below shows that the selection itself
  // reset it.
  bNonidealSelfAssoc = true;
  Run(348);
  ASSERT_TRUE(bFitVBARMenu);
  ASSERT_TRUE(bShowHydrodynamicIAIsothermMenu);
  EXPECT_EQ(At(526) + 1, At(551));
  EXPECT_EQ(At(551) + 1, At(218));
  EXPECT_EQ(window->menu.Find(551)->text, "Corrections for Hydrodynamic Interactions");
  EXPECT_FALSE(Checked(551));  // the selection cleared the non-ideality options
  bNonidealHeteroAssoc = true;
  window->UpdateModelDependentMenu();
  EXPECT_TRUE(Checked(551));

  // Without the isotherm the item goes.
  RemoveAllData();
  // Velocity data take the slot of the isotherm. This separates the two items: 526 stays while 551
  // loses its reason to exist.
  Put(1, SEDVELOCITY);
  CheckXpTypes();
  window->UpdateModelDependentMenu();
  EXPECT_FALSE(bShowHydrodynamicIAIsothermMenu);
  EXPECT_EQ(At(551), -1);
  EXPECT_NE(At(526), -1);
}

TEST_F(ModelMenusTest, RepeatedMenuUpdatesNeitherDuplicateNorLoseItems) {
  Put(1, ISOTHERM, SWISOTHERMDATA);
  CheckXpTypes();
  // 739 comes first so that 549 has a model to replace; the mark of 739 must be gone at the end.
  Run(739);
  Run(549);
  bWithNonPartiSpec = true;
  bVaryVBAR = true;
  window->CheckModelMenu();
  // The whole id list is the reference, so a later update that doubles, drops or moves an item
  // makes the comparison fail.
  const std::vector<int> once = window->menu.CommandIds();
  for (int k = 0; k < 3; ++k) {
    window->CheckModelMenu();
    window->UpdateModelDependentMenu();
    EXPECT_EQ(window->menu.CommandIds(), once);
  }
  // The lists would also agree if an item had been doubled or missing from the start, so the
  // reference itself is counted.
  for (int id : {526, 551, 713}) EXPECT_EQ(std::count(once.begin(), once.end(), id), 1) << id;
  EXPECT_EQ(At(713) + 1, At(515));
  EXPECT_TRUE(Checked(549));
  EXPECT_TRUE(Checked(526));
  EXPECT_FALSE(Checked(739));
}

TEST_F(ModelMenusTest, MultiWavelengthItemIsInsertedOnceAndGoesWithTheModel) {
  Run(739);
  // The second run meets a menu that already holds 806, and the count must still be 1.
  Run(739);
  EXPECT_TRUE(bAssignWLMenu);
  const std::vector<int> ids = window->menu.CommandIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 806), 1);
  EXPECT_EQ(At(806) + 1, At(515));
  EXPECT_EQ(window->menu.Find(806)->text, "&Assign Multi-Wavelength Sets");
  Run(198);
  EXPECT_FALSE(bAssignWLMenu);
  EXPECT_EQ(At(806), -1);
}

TEST_F(ModelMenusTest, SecondEditionHasNoPlaceForTheModelItems) {
  rOZUROVIVU = 1;
  window->LoadEditionMenu(1);
  // SetUp has already loaded edition 0, so the flags are cleared along with the change of menu. A
  // true flag at the end could then only come from the steps that follow.
  ClearRunTimeMenuFlags();
  Put(1, ISOTHERM, SWISOTHERMDATA);
  CheckXpTypes();
  Run(739);
  bWithNonPartiSpec = true;
  window->CheckModelMenu();
  EXPECT_FALSE(bAssignWLMenu);
  EXPECT_FALSE(bNonPartiSpecMenu);
  EXPECT_FALSE(bFitVBARMenu);
  EXPECT_FALSE(bShowHydrodynamicIAIsothermMenu);
  for (int id : {806, 713, 526, 551}) EXPECT_EQ(At(id), -1) << id;
}

TEST_F(ModelMenusTest, OptimiserMarksFollowTheMethod) {
  // With ml set, 818 is expected although annealing is set too. Annealing decides only when ml is
  // clear: 958 with it, 959 without.
  const struct {
    bool ml, annealing;
    int checked;
  } cases[] = {{true, true, 818}, {false, true, 958}, {false, false, 959}};
  for (const auto& c : cases) {
    bMarquardLevenbergMin = c.ml;
    bSimAnnealMin = c.annealing;
    window->CheckModelMenu();
    // All three ids are compared in each case, so a mark left over from the case before fails as
    // well.
    for (int id : {818, 958, 959}) EXPECT_EQ(Checked(id), id == c.checked) << id;
  }
}

// ---- Species display ----

class SpeciesDisplayTest : public ModelMenusTest {
 protected:
  void SetUp() override {
    ModelMenusTest::SetUp();
    // Command 128 does nothing while this flag is false, so the tests of this fixture start with
    // it set.
    bVisualizeFreeComplexMenu = true;
  }
  std::vector<std::string> Questions() {
    std::vector<std::string> q;
    for (const auto& box : ui().LogOf("messagebox"))
      if (box.caption == "Visualize Species") q.push_back(box.text);
    return q;
  }
};

TEST_F(SpeciesDisplayTest, MonomerDimerShowsTheOligomerAfterNoYes) {
  Put(1, SEDEQUILIBRIUM);
  Put(2, SEDEQUILIBRIUM);
  Run(197);
  ui().ClearLog();
  // Answers are queued before the command and used in the order of the questions: No goes to the
  // monomer, Yes to the oligomer.
  ui().PushButton(Answer::No);
  ui().PushButton(Answer::Yes);
  Run(128);
  EXPECT_TRUE(bVisualizeFreeComplex);
  EXPECT_EQ(Questions(), (std::vector<std::string>{"show free (active) monomer?", "show oligomer?"}));
  // One round of questions sets the choice for both experiments.
  for (int s : {1, 2}) {
    EXPECT_TRUE(ppAllExperiments[s]->VisualizeAA);
    EXPECT_FALSE(ppAllExperiments[s]->VisualizeA);
  }
  // Off, and on again: the display starts with no species chosen.
  Run(128);
  EXPECT_FALSE(bVisualizeFreeComplex);
  EXPECT_FALSE(ppAllExperiments[1]->VisualizationDataAllocated);
  ui().ClearLog();
  // No answers are queued this time. Both questions appear and count as declined, yet the display
  // itself is on.
  Run(128);
  EXPECT_TRUE(bVisualizeFreeComplex);
  EXPECT_FALSE(ppAllExperiments[1]->VisualizeAA);
  EXPECT_EQ(Questions().size(), 2u);  // both declined
}

TEST_F(SpeciesDisplayTest, QuestionsOfEachGroup) {
  // The data matter as much as the model: 267 gives one statement with titrations but three
  // questions with velocity data.
  const struct {
    int model;
    std::vector<EXPERIMENTTYPE> data;
    std::vector<std::string> questions;
  } cases[] = {
      // One complex makes the whole heat of a titration: said instead of asked.
      {267,
       {ITC, ITC},
       {"A + B <-> AB forms one complex: the heat of each injection is the heat of forming AB, "
        "which the fitted curve shows (with the offset)"}},
      {481, {ITC, ITC}, {"show AB complex?", "show ABB complex?"}},
      {267, {SEDVELOCITY}, {"show free (active) A?", "show free (active) B?", "show AB complex?"}},
      {684,
       {SEDEQUILIBRIUM},
       {"show free (active) A?", "show free (active) B?", "show AB complex?", "show A dimer?",
        "show AAB complex?", "show AABB complex?", "show B dimer?", "show BBA complex?"}},
      {395,
       {ITC, SEDVELOCITY},
       {"show heat from reaction in syringe?", "show free (active) A?", "show free (active) B?",
        "show free (active) C?", "show AB complex?", "show BA complex?", "show BAB complex?",
        "show AC complex?", "show CA complex?", "show CAC complex?", "show BAC complex?",
        "show CAB complex?"}},
      {888, {ITC}, {"show heat from reaction in syringe?", "show ABC complex?"}},
      {228, {SEDEQUILIBRIUM}, {"show free (active) monomer?", "show dimer?", "show tetramer?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    RemoveAllData();
    int s = 0;
    for (EXPERIMENTTYPE t : c.data) Put(++s, t);
    CheckXpTypes();
    bAllXpITC_TemperatureVariation = bAllXpITC_saltVariation = false;
    Run(c.model);
    // Command 128 is a toggle. If the display were still on from the previous case, the command
    // would switch it off and ask nothing.
    bVisualizeFreeComplex = false;
    ui().ClearLog();
    Run(128);
    EXPECT_EQ(Questions(), c.questions);
  }
}

TEST_F(SpeciesDisplayTest, ModelsWithoutSpeciesDoNothing) {
  Put(1, SEDEQUILIBRIUM);
  for (int model : {906, 198, 553}) {
    SCOPED_TRACE(model);
    Run(model);
    ui().ClearLog();
    Run(128);
    EXPECT_FALSE(bVisualizeFreeComplex);
    EXPECT_TRUE(Questions().empty());
  }
  // Nor does the command while its item is not in the menu.
  Run(197);
  // Model 197 does have species to show, so here the flag alone stops the command.
  bVisualizeFreeComplexMenu = false;
  Run(128);
  EXPECT_FALSE(bVisualizeFreeComplex);
}

}  // namespace
