// The self-association dialogs: the shared monomer, incompetent-fraction and non-ideality blocks,
// each model's rows, and the checks after OK.
#include "global_dialog_fixture.h"
#include "shell/state.h"

namespace {

// In these tests Ok and AnswerCancel prepare the answer and CmFitParams then runs the dialog, so
// the answer has to come first. Fields not named in Ok keep what the dialog filled in, and model
// state carries over from one run to the next within a test, which makes the order of the steps
// matter.
class SelfAssociationTest : public GlobalDialogTest {};

TEST_F(SelfAssociationTest, MonomerBlockShowsExperimentOne) {
  Select(bMonoDimer);
  CExperiment& x = Add(1, SEDEQUILIBRIUM);
  x.pLocalConcentrations[1] = 2.5e-6f;
  x.xExtinctionCoeffA = 41234.56f;
  AssocMassA = 50123.45f;
  AnswerCancel();
  window->CmFitParams();
  // Copied from experiment 1 while the dialog is being prepared, so it holds even though the
  // dialog is cancelled.
  EXPECT_FLOAT_EQ(CtotHetA, 2.5e-6f);
  EXPECT_STREQ(Buffer().c1Edit, "2.500e+00");  // micromolar
  EXPECT_STREQ(Buffer().s1Edit, "41234.6");
  // The float nearest to 50123.45 is about 50123.449, so one decimal gives .4 and not .5.
  EXPECT_STREQ(Buffer().d1Edit, "50123.4");
  // With isotherm data the edit holds the correction factor, and OK reads it.
  Add(1, ISOTHERM);
  CtotHetACorrection = 1.25;
  bAllXpIsotherm = true;
  bIsoConcCorrectionFitA = true;
  // The two flags are set to opposite values so that the checked box below can only reflect
  // bIsoConcCorrectionFitA.
  VaryCtotHetA = 0;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "1.250e+00");
  EXPECT_EQ(Buffer().c1Ch, 1u);
  bSedEqMassConservation = true;
  Ok({{"c1Edit", "0.8"}});
  window->CmFitParams();
  // The factor is stored as typed, without the micromolar scaling that concentrations get, and in
  // double precision.
  EXPECT_DOUBLE_EQ(CtotHetACorrection, 0.8);
}

TEST_F(SelfAssociationTest, VelocityDataForceMassConservation) {
  for (bool* model : {&bHomoNAssoc, &bMonoDimer, &bMonoMmerNmer, &b2StepIsodesmic, &bIASingleSpec}) {
    Select(*model);
    // The velocity experiment sits in slot 2 behind an equilibrium one: a single velocity data set
    // anywhere in the mix is enough to override the unchecked box.
    Add(2, SEDVELOCITY);
    Add(1, SEDEQUILIBRIUM);
    bSedEqMassConservation = true;
    Ok({{"s2Ch", "0"}});
    window->CmFitParams();
    EXPECT_TRUE(bSedEqMassConservation);
  }
}

TEST_F(SelfAssociationTest, MonomerNmerWithoutEquilibriumDataConservesMass) {
  Select(bHomoNAssoc);
  Add(1, DLS);
  Ok({{"s2Ch", "0"}});
  window->CmFitParams();
  EXPECT_TRUE(bSedEqMassConservation);
  // With equilibrium data it may stay off, and the link buttons go.
  Add(1, SEDEQUILIBRIUM);
  bShowConcLinkButtons = true;
  Ok({{"s2Ch", "0"}});
  window->CmFitParams();
  EXPECT_FALSE(bSedEqMassConservation);
  EXPECT_FALSE(bShowConcLinkButtons);
  // Other models keep it off without a word.
  Select(bMonoDimer);
  // Switched back on because the previous run cleared it; staying on now shows that hiding the
  // buttons belongs to the monomer-nmer model.
  bShowConcLinkButtons = true;
  Ok({{"s2Ch", "0"}});
  window->CmFitParams();
  EXPECT_FALSE(bSedEqMassConservation);
  EXPECT_TRUE(bShowConcLinkButtons);
}

TEST_F(SelfAssociationTest, IncompetentFractionIsClampedAndNeedsMassConservation) {
  Select(bMonoDimer);
  Add(1, SEDEQUILIBRIUM);
  const char* problem1 = "setting incompetent fraction to zero, this requires mass balance constraint";
  const char* problem2 =
      "setting incompetent fraction to zero, this is not implemented with non-ideality, yet";
  // Columns are the typed fraction, the mass conservation box, the virial box, the stored fraction
  // and the expected message. Out-of-range input is clamped silently, 1.7 to 1 and -0.2 to 0,
  // while a valid 0.25 is reset to 0 with a message when another option rules it out.
  const struct {
    const char* text;
    bool conserve;
    bool virial;
    float stored;
    const char* message;
  } cases[] = {
      {"1.7", true, false, 1, nullptr},      {"-0.2", true, false, 0, nullptr},
      {"0.25", true, false, 0.25f, nullptr}, {"0.25", false, false, 0, problem1},
      {"0.25", true, true, 0, problem2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui().ClearLog();
    // The flag is set here and its box is checked below, so a zero afterwards comes from the rule
    // that rejects the fraction. Clamping alone leaves it set, even when the fraction becomes 0.
    VaryIncompetentFractA = 1;
    Ok({{"s2Edit", c.text}, {"s3Ch", "1"}, {"s2Ch", c.conserve ? "1" : "0"},
        {"eqWithVirialBCh", c.virial ? "1" : "0"}});
    window->CmFitParams();
    EXPECT_FLOAT_EQ(IncompetentFractA, c.stored);
    if (c.message) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
      EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "PROBLEM");
      EXPECT_EQ(VaryIncompetentFractA, 0);
    } else {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(VaryIncompetentFractA, 1);
    }
  }
}

TEST_F(SelfAssociationTest, NonIdealityOptions) {
  Select(bHomoNAssoc);
  Add(1, SEDEQUILIBRIUM);
  bSedEqMassConservation = true;
  // Both flags start on, so that finding them off after OK proves they were cleared.
  bFitkcdepsSelfAssoc = true;
  bNonidealHeteroAssoc = true;
  // Unchecking non-ideal sedimentation clears its fit flag too, whatever the small box says;
  // "with hydrodyn kd" stays off without non-ideal sedimentation.
  Ok({{"meniscusCh", "0"}, {"bottomCh", "1"}, {"eqWithVirialBCh", "1"},
      {"eqVirialBEdit", "12.5"}, {"eqFloatVirialBCh", "1"}, {"eqWithHydrodynkdCh", "1"}});
  window->CmFitParams();
  EXPECT_FALSE(bNonidealSelfAssoc);
  EXPECT_FALSE(bFitkcdepsSelfAssoc);
  EXPECT_FALSE(bNonidealHeteroAssoc);
  EXPECT_TRUE(bWithEqNonIdeality);
  EXPECT_FLOAT_EQ(EqSecondVirialB, 12.5f);
  EXPECT_EQ(VaryEqSecondVirialB, 1);
  EXPECT_FALSE(bWithHydrodynamicsdepkd);

  Ok({{"meniscusCh", "1"}, {"mnEdit", "-1.5"}, {"eqWithVirialBCh", "1"},
      {"eqWithHydrodynkdCh", "1"}});
  window->CmFitParams();
  EXPECT_TRUE(bNonidealSelfAssoc);
  EXPECT_FLOAT_EQ(logkcdepsmgml, -1.5f);
  EXPECT_TRUE(bWithHydrodynamicsdepkd);

  // The virial option off clears its flags; the monomer-dimer branch leaves the hetero option.
  Select(bMonoDimer);
  bNonidealHeteroAssoc = true;
  // The virial fit flag and the hydrodynamic option are still on from the runs above and are not
  // mentioned in this answer, so their going off is the effect of the two unchecked boxes.
  Ok({{"meniscusCh", "0"}, {"eqWithVirialBCh", "0"}});
  window->CmFitParams();
  EXPECT_FALSE(bWithEqNonIdeality);
  EXPECT_EQ(VaryEqSecondVirialB, 0);
  EXPECT_FALSE(bWithHydrodynamicsdepkd);
  EXPECT_TRUE(bNonidealHeteroAssoc);

  // The free/complex display goes off with the virial option.
  bVisualizeFreeComplexMenu = bVisualizeFreeComplex = true;
  // Drops message boxes from the earlier runs, since the check below expects exactly one.
  ui().ClearLog();
  Ok({{"eqWithVirialBCh", "1"}});
  window->CmFitParams();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"switching display of free/complex off"});
  EXPECT_FALSE(bVisualizeFreeComplex);
}

TEST_F(SelfAssociationTest, OligomerRowsOfEachModel) {
  Add(1, SEDVELOCITY);
  Select(bHomoNAssoc);
  // The boxes do not always sit beside their value: here c2Ch floats the oligomer's s, which is
  // typed in d3Edit, while c2Edit holds the oligomer size.
  Ok({{"c2Edit", "6"}, {"s4Edit", "12.5"}, {"d3Edit", "9.75"}, {"c2Ch", "1"}, {"s3Edit", "3.25"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(ihomoassocn, 6);
  EXPECT_FLOAT_EQ(HomoAssocKa, 12.5f);
  EXPECT_FLOAT_EQ(SedCoeffDi, 9.75f);
  EXPECT_EQ(VarySedDi, 1);
  EXPECT_FLOAT_EQ(SedCoeffMo, 3.25f);

  // 1-m-n: n below m swaps them, equal ones make n = m + 1; the species-4 box is s(n)'s flag.
  Select(bMonoMmerNmer);
  // Starts as present so that the zero below is meaningful: this template uses the species 4 box
  // for a fit flag, and checking it must not leave species 4 present.
  piComponentExist[4] = 1;
  const struct {
    const char *m, *n;
    float sm, sn;
  } mn[] = {{"6", "4", 4, 6}, {"3", "3", 3, 4}, {"2", "5", 2, 5}};
  for (const auto& c : mn) {
    Ok({{"d2Edit", c.m}, {"c4Edit", c.n}, {"comp4Ch", "1"}, {"boEdit", "11"}});
    window->CmFitParams();
    EXPECT_FLOAT_EQ(MoMNassocM, c.sm);
    EXPECT_FLOAT_EQ(MoMNassocN, c.sn);
  }
  EXPECT_EQ(VarySedOct148, 1);
  EXPECT_FLOAT_EQ(SedCoeffOct148, 11);
  EXPECT_EQ(piComponentExist[4], 0);

  // Isodesmic: counts with their lower bounds.
  Select(b2StepIsodesmic);
  // Typed n and m, then the stored counts. Fractions are cut off, 3.8 to 3, and then n is held at
  // 2 or more and m at 1 or more, so -4 and -1 become 2 and 1.
  const struct {
    const char *n, *m;
    int sn, sm;
  } iso[] = {{"1", "0", 2, 1}, {"3.8", "3.8", 3, 3}, {"-4", "-1", 2, 1}};
  for (const auto& c : iso) {
    Ok({{"d2Edit", c.n}, {"c4Edit", c.m}});
    window->CmFitParams();
    EXPECT_EQ(IsodeFirstStepN, c.sn);
    EXPECT_EQ(IsodeAddN, c.sm);
  }
  AnswerCancel();
  window->CmFitParams();
  // The last run typed -4, so the dialog now shows the bounded count that was stored, not the text
  // that was entered.
  EXPECT_STREQ(Buffer().d2Edit, "2");
}

TEST_F(SelfAssociationTest, SingleSpeciesSwitchesTheFamilyFeaturesOff) {
  Select(bIASingleSpec);
  Add(1, SEDEQUILIBRIUM);
  bSedEqMassConservation = true;
  // Everything the single species has to switch off is first given a non-neutral value, so each
  // check after OK sees a real change.
  bWithNonPartiSpec = bNonidealSelfAssoc = bWithEqNonIdeality = bWithHydrodynamicsdepkd = true;
  IncompetentFractA = 0.4f;
  logKaMoDi = 6;
  ihomoassocincompn = 3;
  VarylogKaMoDi = VarySedDi = VarylogHetkoff = VaryEqSecondVirialB = 1;
  Ok({{"XSpecWithCh", "1"}, {"d1Edit", "65000"}});
  window->CmFitParams();
  EXPECT_FALSE(bWithNonPartiSpec || bNonidealSelfAssoc || bNonidealHeteroAssoc ||
               bFitkcdepsSelfAssoc || bWithEqNonIdeality || bWithHydrodynamicsdepkd);
  EXPECT_EQ(IncompetentFractA, 0);
  EXPECT_EQ(logKaMoDi, 0);
  // This size goes back to 1, not to 0 like the constants and flags around it.
  EXPECT_EQ(ihomoassocincompn, 1);
  EXPECT_EQ(VarylogKaMoDi + VarySedDi + VarylogHetkoff + VaryEqSecondVirialB, 0);
  EXPECT_FLOAT_EQ(AssocMassA, 65000);
  EXPECT_EQ(Dialogs().size(), 1u);  // its switch of the non-participating species is not read
}

}  // namespace
