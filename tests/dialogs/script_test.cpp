// The global parameter command driven end to end by a script, as a user would: the model from
// the menu, the dialog answered by control ids.
#include "global_dialog_fixture.h"
#include "shell/script_driver.h"

namespace {

class GlobalScriptTest : public GlobalDialogTest {};

TEST_F(GlobalScriptTest, SpeciesAnalysisSetFromAScript) {
  rOZUROVIVU = 0;
  window->LoadEditionMenu(0);
  // Set before the command runs because it selects the template with masses: the numbers typed
  // into 406 and 413 then land in pfDiffCoeff as 70000 and 150000.
  bFitMandS = true;
  // The control ids of one species lie 7 apart from the next: 401, 408, 415 and 422 are the
  // presence boxes of species 1 to 4, and 406 and 413 the masses of species 1 and 2. Species 3 and
  // 4 are unchecked explicitly because they might be present beforehand.
  const std::string answer =
      "401=1 408=1 415=0 422=0 406=70000 407=4.5 410=1 413=150000 414=7.25";
  const ScriptResult r = RunScriptText(*window, "command 198\n"  // Species Analysis
                                                "answer dialog " + answer + " ok\n"
                                                "command &Global Parameters\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(bSpeciesAnalysis);
  const auto dialogs = ui().LogOf("dialog");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Species Analysis");
  EXPECT_EQ(dialogs[0].answer, "ok");
  EXPECT_EQ(dialogs[0].text, answer);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ((std::vector<int>{piComponentExist[1], piComponentExist[2], piComponentExist[3],
                              piComponentExist[4]}),
            (std::vector<int>{1, 1, 0, 0}));
  EXPECT_FLOAT_EQ(pfDiffCoeff[1], 70000);
  EXPECT_FLOAT_EQ(pfSed[1], 4.5f);
  EXPECT_FLOAT_EQ(pfDiffCoeff[2], 150000);
  EXPECT_FLOAT_EQ(pfSed[2], 7.25f);
  EXPECT_EQ(piVaryDiffCoeff[2], 1);
  // Present species float their concentrations.
  EXPECT_EQ(piVaryConc[1], 1);
  EXPECT_EQ(piVaryConc[2], 1);
  EXPECT_TRUE(bAutoVaryConc);
  EXPECT_FALSE(bDontRefreshScreen);
}

TEST_F(GlobalScriptTest, ABModelAndExperimentOneSetFromAScript) {
  rOZUROVIVU = 0;
  window->LoadEditionMenu(0);
  CExperiment& x = Add(1, SEDVELOCITY);
  x.pLocalConcentrations[1] = 1e-6f;
  x.pLocalConcentrations[2] = 2e-6f;
  // Off at the start and unchecked again by 411=0 in the answer, so finding it on afterwards shows
  // that the command itself forced it.
  bSedEqMassConservation = false;
  // The concentrations are typed in micromolar and stored in molar units: 405=3.5 becomes 3.5e-6
  // in entry 1 of experiment 1, and 412=4.25 becomes 4.25e-6 in entry 2. The logarithmic constant
  // in 428 and the fraction in 414 are stored as typed.
  const std::string answer = "405=3.5 412=4.25 428=7.5 414=0.1 411=0";
  const ScriptResult r = RunScriptText(*window, "command 267\n"  // A + B <-> AB
                                                "answer dialog " + answer + " ok\n"
                                                "command &Global Parameters\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(bHetABC);
  const auto dialogs = ui().LogOf("dialog");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "A + B <--> AB");
  EXPECT_EQ(dialogs[0].answer, "ok");
  EXPECT_EQ(dialogs[0].text, answer);
  EXPECT_TRUE(Boxes().empty());  // velocity data switch mass conservation on silently
  EXPECT_TRUE(bSedEqMassConservation);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 3.5e-6f);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 4.25e-6f);
  EXPECT_FLOAT_EQ(logHetKa, 7.5f);
  EXPECT_FLOAT_EQ(IncompetentFractA, 0.1f);
  EXPECT_FALSE(bDontRefreshScreen);
}

}  // namespace
