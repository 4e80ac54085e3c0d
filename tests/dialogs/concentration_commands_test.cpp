// The parameter commands beside the global dialog: loading concentrations (515), the meniscus and
// bottom ranges, the non-participating species' concentrations (713), hydrodynamic non-ideality
// in isotherms (551), isotherm concentration corrections (165), and the pre-check of floating
// flags.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "evaluation/meniscus_bottom_ranges.h"
#include "shell/param_dialog_commands.h"
#include "global_dialog_fixture.h"
#include "shell/menus.h"
#include "shell/preferences.h"
#include "shell/state.h"

namespace {

class ConcentrationCommandTest : public GlobalDialogTest {
 protected:
  // The suggestions of the prompts so far (the text after the question), of those that ask
  // question when one is given.
  std::vector<std::string> Suggestions(const std::string& question = "") {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("prompt")) {
      const auto nl = e.text.find('\n');
      if (!question.empty() && e.text.substr(0, nl) != question) continue;
      out.push_back(nl == std::string::npos ? "" : e.text.substr(nl + 1));
    }
    return out;
  }
  // The experiments whose local concentrations were initialised, in order: each initialisation
  // of a self-association model with equilibrium data asks first where its concentrations link.
  std::vector<int> Initialised() {
    std::vector<int> out;
    const std::string link = "concs of exp #";
    for (const auto& e : ui().LogOf("prompt"))
      if (e.text.rfind(link, 0) == 0) out.push_back(std::atoi(e.text.c_str() + link.size()));
    return out;
  }
  static constexpr const char* kAskNumber = "Experiment #";
  int NumberQuestions() {
    const auto p = Prompts();
    return int(std::count(p.begin(), p.end(), std::string(kAskNumber)));
  }
};

TEST_F(ConcentrationCommandTest, InteractionModelSequenceStopsAtAGapOrAnInactiveExperiment) {
  Select(bMonoDimer);
  Add(1, SEDEQUILIBRIUM);
  Add(2, SEDEQUILIBRIUM);
  Add(4, SEDEQUILIBRIUM);
  AnswerText("1");
  AnswerCancel();  // the link of experiment 1
  AnswerText("2");
  AnswerCancel();
  window->CmInitializeParams();  // a third number question would be cancelled
  EXPECT_EQ(Initialised(), (std::vector<int>{1, 2}));
  EXPECT_EQ(NumberQuestions(), 2);
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "Initialize Local Parameters");
  EXPECT_TRUE(bParamsInitialized);

  ui().ClearLog();
  ppAllExperiments[2]->bIsActive = false;
  AnswerText("1");
  AnswerCancel();
  window->CmInitializeParams();
  EXPECT_EQ(Initialised(), std::vector<int>{1});
  EXPECT_EQ(NumberQuestions(), 1);
}

TEST_F(ConcentrationCommandTest, TypedNumbersChooseTheExperimentAndTheNextSuggestion) {
  Select(bMonoDimer);
  for (int s = 1; s <= 5; ++s) Add(s, SEDEQUILIBRIUM);
  // 3 initialises 3 and suggests 4; 7 names no experiment, 45 and -2 no slot: asked again with
  // the same suggestion; 0 is skipped; Cancel ends.
  AnswerText("3");
  AnswerCancel();  // the link of experiment 3
  for (const char* t : {"7", "45", "-2", "0", "2"}) AnswerText(t);
  AnswerCancel();
  AnswerCancel();
  window->CmInitializeParams();
  EXPECT_EQ(Initialised(), (std::vector<int>{3, 2}));
  // Numbers of experiments offered as whole numbers.
  EXPECT_EQ(Suggestions(kAskNumber),
            (std::vector<std::string>{"1", "4", "4", "4", "4", "1", "3"}));
}

TEST_F(ConcentrationCommandTest, OneExperimentGoesStraightToItsInitialisation) {
  Select(bHetABC);
  Add(1, SEDVELOCITY);
  window->CmInitializeParams();
  // Only the experiment's own questions, no experiment number.
  const auto prompts = ui().LogOf("prompt");
  ASSERT_FALSE(prompts.empty());
  for (const auto& e : prompts) EXPECT_EQ(e.caption, "INITIALIZE CONCENTRATIONS");
  EXPECT_EQ(NumberQuestions(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConcentrationCommandTest, TheButtonsQuestionAndItsPreference) {
  ASSERT_TRUE(WriteIniParams());
  Select(bMonoDimer);
  Add(1, SEDVELOCITY);
  Add(2, SEDVELOCITY);
  AnswerNo();   // no buttons
  AnswerYes();  // save that
  AnswerCancel();
  window->CmInitializeParams();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"show buttons instead of input dialog sequence?",
                                               "save in preferences?"}));
  EXPECT_FALSE(bAlwaysConcLinkButtonEntry);
  EXPECT_EQ(window->lastIniIndex, 4);
  EXPECT_EQ(window->lastIniValue, 0);
  std::istringstream file(testing_support::ReadFile(INIPARAMSFILE));
  std::string line;
  for (int k = 0; k <= 4; ++k) std::getline(file, line);
  EXPECT_EQ(std::stod(line), 0.0);
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Experiment #"});

  // Buttons chosen, with mass conservation: the buttons replace the prompts.
  ui().ClearLog();
  bSedEqMassConservation = true;
  AnswerYes();
  AnswerNo();
  window->CmInitializeParams();
  EXPECT_TRUE(bAlwaysConcLinkButtonEntry);
  EXPECT_TRUE(bShowConcLinkButtons);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  window->ConcLinkButtonsKill();  // the buttons outlive the window otherwise
}

TEST_F(ConcentrationCommandTest, LoadingConcentrationsOfTheNonIdealModels) {
  Select(bNonIdealSedimentation);
  Add(1, SEDVELOCITY).pLocalConcentrations[1] = 0.5f;
  Add(2, SEDVELOCITY).pLocalConcentrations[1] = 0.7f;
  Add(3, SEDVELOCITY);
  AnswerText("1.5");
  AnswerCancel();
  window->CmInitializeParams();
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Loading Concentration", "Loading Concentration"}));
  EXPECT_EQ(ui().LogOf("prompt")[1].caption, "Experiment #2");
  EXPECT_FLOAT_EQ(ppAllExperiments[1]->pLocalConcentrations[1], 1.5f);
  EXPECT_FLOAT_EQ(ppAllExperiments[2]->pLocalConcentrations[1], 0.7f);
  EXPECT_TRUE(bParamsInitialized);
  // Other non-interacting models ask nothing.
  Select(bSpeciesAnalysis);
  ui().ClearLog();
  window->CmInitializeParams();
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

TEST_F(ConcentrationCommandTest, MeniscusAndBottomRangesReachAtLeastTheMargin) {
  CExperiment& x = Add(1, SEDVELOCITY);
  x.Meniscus = 5.9f;
  x.Bottom = 7.2f;
  x.blocalVaryMeniscus = x.blocalVaryBottom = true;
  x.MAXBOTTOM = 7.22f;  // inside the margin: the suggestion is widened
  x.MINBOTTOM = 7.0f;   // outside: kept
  for (int k = 0; k < 4; ++k) AnswerCancel();  // Cancel stores the suggestion
  CmGetMinMaxMenBot(1);
  EXPECT_NEAR(x.MAXMENISCUS, 5.93, 1e-6);
  EXPECT_NEAR(x.MINMENISCUS, 5.87, 1e-6);
  EXPECT_NEAR(x.MAXBOTTOM, 7.23, 1e-6);
  EXPECT_NEAR(x.MINBOTTOM, 7.0, 1e-6);
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "DATA #1: set range for meniscus variation");
  EXPECT_EQ(ui().LogOf("prompt")[2].caption, "DATA #1: set range for bottom variation");
  // A stored upper limit of 5.92 is suggested as 5.93; what is typed is stored as typed.
  x.MAXMENISCUS = 5.92f;
  x.blocalVaryBottom = false;
  AnswerText("6.5");
  AnswerText("6.4");
  ui().ClearLog();
  CmGetMinMaxMenBot(1);
  EXPECT_EQ(Suggestions()[0], "5.930000");
  EXPECT_FLOAT_EQ(x.MAXMENISCUS, 6.5f);
  EXPECT_FLOAT_EQ(x.MINMENISCUS, 6.4f);
  // Nothing for the kinds without a meniscus.
  Add(2, ITC).blocalVaryMeniscus = true;
  ui().ClearLog();
  CmGetMinMaxMenBot(2);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

TEST_F(ConcentrationCommandTest, NonParticipatingConcentrationsPerExperimentOrPerFile) {
  Select(bMonoDimer);
  bWithNonPartiSpec = true;
  Add(1, SEDVELOCITY);
  CExperiment& eq = Add(2, SEDEQUILIBRIUM, 2);
  const std::string longName(300, 'n');
  std::snprintf(eq.ppDataFileNames[2], experiment_storage::kFileNameChars, "%s", longName.c_str());
  Add(3, ITC);
  AnswerText("0.1");
  AnswerCancel();  // skips only this value
  AnswerText("0.3");
  window->CmLocalConcNonParti();
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"exp #1", "exp #2, scan 00001.RA1",
                                                 "exp #2, scan " + std::string(eq.ppDataFileNames[2])}));
  EXPECT_FLOAT_EQ(ppAllExperiments[1]->ppMultiLocalExtraConcs[1][1], 0.1f);
  EXPECT_FLOAT_EQ(eq.ppMultiLocalExtraConcs[1][1], 0);
  EXPECT_FLOAT_EQ(eq.ppMultiLocalExtraConcs[2][1], 0.3f);

  // The single species and the conformational change take none.
  Select(bConfChangeKin);
  ui().ClearLog();
  window->CmLocalConcNonParti();
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_EQ(ppAllExperiments[1]->ppMultiLocalExtraConcs[1][1], 0);
  EXPECT_EQ(eq.ppMultiLocalExtraConcs[2][1], 0);
}

TEST_F(ConcentrationCommandTest, HydrodynamicNonIdealityInIsotherms) {
  window->LoadEditionMenu(0);
  bShowHydrodynamicIAIsothermMenu = bXpContainSwIsotherm = true;
  platform::MenuItem item;
  item.id = 551;
  item.text = "Corrections for Hydrodynamic Interactions";
  ASSERT_TRUE(window->menu.InsertBefore(218, item));
  // A two-component model sets its own flag only; the self-association one left set still asks.
  Select(bHetABC);
  bNonidealSelfAssoc = true;
  AnswerNo();
  AnswerText("-1.25");
  AnswerYes();
  window->CmNonidealSedCoeffInIsotherm();
  EXPECT_FALSE(bNonidealHeteroAssoc);
  EXPECT_TRUE(bNonidealSelfAssoc);
  EXPECT_FLOAT_EQ(logkcdepsmgml, -1.25f);
  EXPECT_TRUE(bFitkcdepsSelfAssoc);
  EXPECT_TRUE(window->IsMenuItemChecked(551));

  Select(bMonoDimer);
  AnswerNo();
  window->CmNonidealSedCoeffInIsotherm();
  EXPECT_FALSE(bNonidealSelfAssoc);
  EXPECT_FALSE(window->IsMenuItemChecked(551));

  Select(bSpeciesAnalysis);
  ui().ClearLog();
  window->CmNonidealSedCoeffInIsotherm();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"currently not implemented"});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ERROR");
}

TEST_F(ConcentrationCommandTest, IsothermConcentrationCorrections) {
  window->LoadEditionMenu(0);
  platform::MenuItem item;
  item.id = 165;
  item.text = "Concentration Correction Factors";
  ASSERT_TRUE(window->menu.InsertBefore(515, item));
  bVisualizeConcCorrectionMenu = true;
  Select(bHetABC);
  Add(1, ISOTHERM);
  // No experiment allows a correction: all cleared, no question.
  bIsoConcCorrectionUsed = bIsoConcCorrectionFitA = bIsoConcCorrectionFitB = true;
  window->CmIsoConcCorrection();
  EXPECT_FALSE(bIsoConcCorrectionUsed || bIsoConcCorrectionFitA || bIsoConcCorrectionFitB);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_FALSE(window->IsMenuItemChecked(165));

  // All isotherms: Yes also floats the loading concentration; B for a two-component model.
  ppAllExperiments[1]->bConcCorrectionLocalAllowed = true;
  ASSERT_TRUE(bAllXpIsotherm);
  AnswerText("1.1");
  AnswerYes();
  AnswerCancel();  // B keeps its factor
  AnswerNo();
  VaryCtotHetB = 1;
  window->CmIsoConcCorrection();
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"correction factor for conc A",
                                                 "correction factor for conc B"}));
  EXPECT_NEAR(CtotHetACorrection, 1.1, 1e-6);
  EXPECT_TRUE(bIsoConcCorrectionFitA);
  EXPECT_EQ(VaryCtotHetA, 1);
  EXPECT_FALSE(bIsoConcCorrectionFitB);
  EXPECT_EQ(VaryCtotHetB, 0);
  EXPECT_TRUE(window->IsMenuItemChecked(165));

  // Mixed data leave the loading concentrations' flags alone.
  Add(2, SEDVELOCITY);
  ASSERT_FALSE(bAllXpIsotherm);
  VaryCtotHetA = 0;
  AnswerText("1");
  AnswerYes();
  AnswerText("1");
  AnswerNo();
  window->CmIsoConcCorrection();
  EXPECT_EQ(VaryCtotHetA, 0);
}

TEST_F(ConcentrationCommandTest, PreCheckClearsWhatTheLoadedDataCannotDetermine) {
  // Census of the loaded experiments -> the flags cleared.
  const struct {
    EXPERIMENTTYPE type;
    std::vector<int*> cleared;
    std::vector<int*> kept;
  } cases[] = {
      {SEDEQUILIBRIUM,
       {&VarylogHetkoff, &VarylogHetkoff2, &VarylogHetkoffAC, &VarySedMo, &piVarySed[2],
        &VarySHetABC, &VaryHetEnthalpyAB},
       {&VaryMassA}},
      {ITC,
       {&VaryMassA, &VaryMassC, &VarylogHetkoffABCdissoBcoop, &VarySHetCBABC},
       {&VaryHetEnthalpyAB, &VaryHetEnthalpydCBABC}},
      {DLS, {&VarylogHetkoff, &VarylogHetkoffABCdissoCcoop, &VaryHetEnthalpyBC},
       {&VaryMassB}},
      {ISOTHERM, {&VarylogHetkoff, &VarylogHetkoff2}, {&VarylogHetkoffAC, &VaryMassA}},
      {SEDVELOCITY, {&VaryHetEnthalpyAABB}, {&VarySedMo, &VarylogHetkoff, &piVarySed[1]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    Add(1, c.type);
    for (int* f : c.cleared) *f = 1;
    for (int* f : c.kept) *f = 1;
    bFitNonPartiS = bFitNonPartiVbar = true;
    PreCheckFloatingParamsForXps();
    for (int* f : c.cleared) EXPECT_EQ(*f, 0);
    for (int* f : c.kept) EXPECT_EQ(*f, 1);
    // Only velocity signals (velocity data, isotherms of weight-average s) determine them.
    EXPECT_EQ(bFitNonPartiS, bXpContainSVEL);
    EXPECT_EQ(bFitNonPartiVbar, bXpContainSVEL);
  }
}

}  // namespace
