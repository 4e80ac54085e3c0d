// The frame of the global parameter command: what the prologue and the fill change, what Cancel
// keeps, the common fields read back after OK, the epilogue's steps.
#include <algorithm>
#include <cstring>

#include "dialogs/lamm_settings.h"
#include "shell/param_dialog_commands.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "global_dialog_fixture.h"

namespace {

class FitParamsTest : public GlobalDialogTest {
 protected:
  void SetUp() override {
    GlobalDialogTest::SetUp();
    rOZUROVIVU = 0;
    window->LoadEditionMenu(0);
    for (int i = 1; i <= 4; ++i) {
      piComponentExist[i] = i <= 2;
      pfConcentration[i] = 0.1f * i;
      pfSed[i] = 2.0f * i;
      pfDiffCoeff[i] = 1000.0f * i;
    }
  }
  int MenuCount(int id) {
    auto ids = window->menu.CommandIds();
    return int(std::count(ids.begin(), ids.end(), id));
  }
};

TEST_F(FitParamsTest, CancelKeepsTheStateButWhatThePrologueChanged) {
  Select(bSpeciesAnalysis);
  bAutoVaryConc = true;
  piVaryConc[1] = piVaryConc[2] = 0;
  bFitMandS = false;
  // The prologue: present species float at once, and the flags no loaded data determine clear.
  const GlobalModelState before = TheGlobalModelState();
  piVaryConc[1] = piVaryConc[2] = 1;
  PreCheckFloatingParamsForXps();
  const GlobalModelState expected = TheGlobalModelState();
  ASSERT_FALSE(expected == before);
  TheGlobalModelState() = before;
  const FitState fit = TheFitState();
  const LammSettingsState lamm = TheLammSettingsState();
  Cancel({{"s1Edit", "7"}, {"comp3Ch", "1"}, {"d2Ch", "1"}});
  window->CmFitParams();
  EXPECT_TRUE(TheGlobalModelState() == expected);
  EXPECT_TRUE(TheLammSettingsState() == lamm);
  EXPECT_EQ(TheFitState().FITTOL, fit.FITTOL);
  EXPECT_FALSE(bDontRefreshScreen);
  EXPECT_TRUE(bConstraintInfoReleased);
  EXPECT_EQ(Dialogs(), (decltype(Dialogs()){{"Species Analysis", "cancel"}}));
  // The fill stays in the buffer.
  EXPECT_STREQ(Buffer().s2Edit, "4.00000");
  EXPECT_STREQ(Buffer().c1Edit, "1.000e-01");
}

TEST_F(FitParamsTest, CommonFieldsComeBackWithTheirConversions) {
  Select(bNonIdealSedimentation);  // template 315 shows tolerance, grid and max dc/c
  nGridSize = 500;
  ASSERT_TRUE(InitializeIterationVectors());
  MaxRelativeIncrease = 0.1;
  MinRelativeIncrease = DesiredRelativeIncrease = 7;
  bAutoVaryConc = true;  // the parameter constraints clear it for this model
  Ok({{"toEdit", "1"}, {"grEdit", "1000.7"}, {"mxEdit", "0.2"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(FITTOL, 0.01f);
  EXPECT_EQ(nGridSize, 1000);
  EXPECT_EQ(oldgridsize, 1000);  // the work storage was rebuilt for the new grid
  EXPECT_DOUBLE_EQ(MaxRelativeIncrease, 0.2);
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 0.01);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 0.04);
  EXPECT_FALSE(bAutoVaryConc);
  EXPECT_FALSE(bDontRefreshScreen);

  // Unchanged grid and max dc/c: no reallocation (a storage of another size stays as it is),
  // the step controls stay.
  RemoveIterationVectors();
  nGridSize = 800;
  ASSERT_TRUE(InitializeIterationVectors());
  nGridSize = 1000;
  MinRelativeIncrease = DesiredRelativeIncrease = 7;
  Ok({{"grEdit", "1000"}});
  window->CmFitParams();
  EXPECT_EQ(oldgridsize, 800);
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 7);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 7);
}

TEST_F(FitParamsTest, UnusableValuesAreRefusedAndThePreviousOnesKept) {
  const struct {
    bool* model;
    const char* field;
    const char* text;
  } cases[] = {
      {&bNonIdealSedimentation, "grEdit", "1"},
      {&bNonIdealSedimentation, "grEdit", "99999999999"},
      {&bContinuousSDistribution, "c1Edit", "0.5"},   // resolution below 1
      {&bContinuousSDistribution, "d1Edit", "20"},    // s min above s max
      {&b2dDistSFFAnalysis, "c1Edit", "0"},           // increment 0
      {&b2dDistMFFAnalysis, "s3Edit", "0.5"},         // ff0 max below ff0 min
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    Select(*c.model);
    nGridSize = 500;
    const GlobalModelState model = TheGlobalModelState();
    const DistributionState dist = TheDistributionState();
    ui().ClearLog();
    Ok({{c.field, c.text}});
    AnswerCancel();
    window->CmFitParams();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Invalid Entry: ", 0), 0u) << Boxes()[0];
    EXPECT_EQ(nGridSize, 500);
    EXPECT_TRUE(TheDistributionState() == dist);
    EXPECT_EQ(TheGlobalModelState().piComponentExist[1], model.piComponentExist[1]);
  }
  // The unused coarse grid is not examined.
  Select(b2dDistSFFAnalysis);
  ui().ClearLog();
  Ok({{"meniscusCh", "0"}, {"mnEdit", "-1"}});
  window->CmFitParams();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(bUse2grids2d);
}

TEST_F(FitParamsTest, SpeciesFlagsAndGridMethodsOnlyForModelsWithoutInteractions) {
  Select(bSpeciesMassBalance);
  ASSERT_TRUE(InitializeIterationVectors());
  bMovingGrid = true;
  bClaverieCN = false;
  Ok({{"c2Ch", "0"}, {"d1Ch", "1"}, {"s2Ch", "0"}, {"claverieCh", "1"}, {"locConcCh", "1"}});
  window->CmFitParams();
  EXPECT_EQ(piVaryConc[2], 0);
  EXPECT_EQ(piVaryDiffCoeff[1], 1);
  EXPECT_EQ(piVarySed[2], 0);
  EXPECT_TRUE(bClaverieCN);
  EXPECT_FALSE(bMovingGrid);
  EXPECT_TRUE(bConclocal);
  EXPECT_EQ(itervecalloc, 0);  // the grid method changed: the work storage goes

  // A continuous distribution holds data: the moving hat, whatever the boxes say.
  bContinuous = true;
  Ok({{"claverieCh", "1"}});
  window->CmFitParams();
  EXPECT_TRUE(bMovingGrid);
  EXPECT_FALSE(bClaverieCN);

  // An interacting model takes no species flags and clears them.
  Select(bMonoDimer);
  bSedEqMassConservation = true;
  piVarySed[1] = piVaryConc[1] = 1;
  const bool moving = bMovingGrid;
  Ok({{"s2Ch", "1"}, {"d2Ch", "1"}, {"claverieCh", "1"}});
  window->CmFitParams();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(piVaryConc[i], 0);
    EXPECT_EQ(piVaryDiffCoeff[i], 0);
    EXPECT_EQ(piVarySed[i], 0);
  }
  EXPECT_EQ(bMovingGrid, moving);
}

TEST_F(FitParamsTest, ModelsWithDialogsOfTheirOwnJoinTheEpilogueLate) {
  bXpContainSwIsotherm = true;  // the model menu then holds command 551
  for (bool* model : {&bMixContiDisc, &bGlobMixContiDisc, &bMultiWLContiDisc,
                      &bFloMultiContiDisc}) {
    Select(*model);
    bWithNonPartiSpec = false;
    bFitNonPartiMass = bFitNonPartiS = true;
    bNonidealSelfAssoc = true;
    bContinuous = bAutoVaryConc = true;  // the parameter constraints would clear it
    ui().ClearLog();
    window->CmFitParams();
    // The hybrid, multi-wavelength and fluorescence models open their own dialog (Cancel here).
    EXPECT_EQ(ui().LogOf("dialog").size(), 1u);
    EXPECT_TRUE(bAutoVaryConc);
    EXPECT_FALSE(bFitNonPartiMass || bFitNonPartiS);
    EXPECT_TRUE(window->IsMenuItemChecked(551));
  }
  // The mark follows the non-ideality options.
  bNonidealSelfAssoc = false;
  window->CmFitParams();
  EXPECT_FALSE(window->IsMenuItemChecked(551));
}

TEST_F(FitParamsTest, SwitchingTheNonParticipatingSpeciesOnAsksTwiceThenForItsConcentrations) {
  Select(bMonoDimer);
  bSedEqMassConservation = true;
  Add(1, SEDVELOCITY);
  Add(2, SEDVELOCITY);
  ASSERT_EQ(MenuCount(713), 0);
  Ok({{"XSpecWithCh", "1"}});
  Ok({{"XSpecEditM", "-2500"}, {"XSpecMCh", "1"}});
  AnswerText("0.3");
  AnswerText("0.4");
  window->CmFitParams();
  EXPECT_EQ(Dialogs(), (decltype(Dialogs()){{"A + A <--> [A2]", "ok"}, {"A + A <--> [A2]", "ok"}}));
  // The first dialog was the short template, the second the full one.
  const auto dialogs = ui().LogOf("dialog");
  EXPECT_NE(dialogs[1].text.find(std::to_string(Id("XSpecEditM"))), std::string::npos);
  EXPECT_TRUE(bWithNonPartiSpec);
  EXPECT_DOUBLE_EQ(NonPartiMass, 2500);
  EXPECT_TRUE(bFitNonPartiMass);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"exp #1", "exp #2"}));
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "c in signal units");
  EXPECT_FLOAT_EQ(ppAllExperiments[1]->ppMultiLocalExtraConcs[1][1], 0.3f);
  EXPECT_FLOAT_EQ(ppAllExperiments[2]->ppMultiLocalExtraConcs[1][1], 0.4f);
  EXPECT_EQ(MenuCount(713), 1);

  // Off and on again in the same run: the item is not added a second time.
  Ok({{"XSpecWithCh", "0"}});
  window->CmFitParams();
  EXPECT_FALSE(bWithNonPartiSpec);
  EXPECT_FALSE(bFitNonPartiMass);
  Ok({{"XSpecWithCh", "1"}});
  Ok();
  window->CmFitParams();
  EXPECT_EQ(MenuCount(713), 1);
}

TEST_F(FitParamsTest, SpeciesAnalysisFloatsPresentConcentrationsAndBoundaryClearsThem) {
  Select(bSpeciesAnalysis);
  bAutoVaryConc = false;
  Ok({{"comp3Ch", "1"}, {"comp2Ch", "0"}});
  window->CmFitParams();
  EXPECT_EQ((std::vector<int>{piComponentExist[1], piComponentExist[2], piComponentExist[3],
                              piComponentExist[4]}),
            (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(piVaryConc[1], 1);
  EXPECT_EQ(piVaryConc[3], 1);
  EXPECT_TRUE(bAutoVaryConc);

  Select(bVelBoundSlope);
  for (int i = 1; i <= 4; ++i) piVaryConc[i] = 1;
  Ok({{"c1Ch", "1"}, {"s2Edit", "0.66"}});
  window->CmFitParams();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(piVaryConc[i], 0);
  EXPECT_NEAR(VelBoundFraction, 0.66, 1e-12);
}

TEST_F(FitParamsTest, ReadBackTakesOnlyPlainDecimalNumbers) {
  Select(bNonIdealSedimentation);
  // The tolerance is not checked by the dialog; "nan" is no number there. A checked field
  // refuses "0x10" (Invalid Entry) instead of storing its leading 0.
  const float sed3 = pfSed[3];
  Ok({{"s3Edit", "0x10"}});
  window->CmFitParams();
  EXPECT_EQ(pfSed[3], sed3);
  Ok({{"toEdit", "nan"}});
  window->CmFitParams();
  EXPECT_EQ(FITTOL, 0.0f);
  // Nor is a number beyond what a 32-bit parameter holds.
  FITTOL = 0.01f;
  Ok({{"toEdit", "inf"}, {"blEdit", "1e400"}});
  window->CmFitParams();
  EXPECT_EQ(FITTOL, 0.0f);
  FITTOL = 0.01f;
  Ok({{"toEdit", "1e300"}});
  window->CmFitParams();
  EXPECT_EQ(FITTOL, 0.0f);
}

TEST_F(FitParamsTest, LongValuesAreShownInAnExponentFormThatFits) {
  Select(bSpeciesAnalysis);
  bFitMandS = true;
  pfDiffCoeff[1] = 3e25f;
  pfSed[2] = -1.5e30f;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_LE(std::strlen(Buffer().d1Edit), 19u);
  EXPECT_NEAR(FieldNumber(Buffer().d1Edit) / 3e25, 1.0, 1e-6);
  EXPECT_LE(std::strlen(Buffer().s2Edit), 19u);
  EXPECT_NEAR(FieldNumber(Buffer().s2Edit) / -1.5e30, 1.0, 1e-6);
}

}  // namespace

namespace {

// For a three-component model with isotherm data the epilogue asks for the floating correction
// factors after the dialog.
TEST_F(FitParamsTest, ThreeComponentIsothermCorrectionsAfterTheDialog) {
  Select(bHetABC_comp);
  Add(1, ISOTHERM);
  ASSERT_TRUE(bAllXpIsotherm);
  bIsoConcCorrectionUsed = true;
  VaryCtotHetA = 0;
  VaryCtotHetB = VaryCtotHetC = 1;
  CtotHetBCorrection = 1.5;
  Ok();
  AnswerText("0.9");
  AnswerCancel();
  window->CmFitParams();
  EXPECT_EQ(ui().LogOf("dialog").size(), 1u);
  EXPECT_FALSE(bIsoConcCorrectionFitA);
  EXPECT_TRUE(bIsoConcCorrectionFitB && bIsoConcCorrectionFitC);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Concentration Correction: ",
                                                 "Concentration Correction: "}));
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "component B:");
  EXPECT_EQ(ui().LogOf("prompt")[1].caption, "component C:");
  EXPECT_NEAR(CtotHetBCorrection, 0.9, 1e-6);
  EXPECT_DOUBLE_EQ(CtotHetCCorrection, 1);
}

}  // namespace
