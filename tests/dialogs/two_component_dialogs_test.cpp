// The two-component dialogs: template choice, OK without edits, experiment 1's concentrations and
// B/A molar ratio, mass conservation and its notices, the conversions of the shared rows.
#include <cmath>

#include "fit/state.h"
#include "global_dialog_fixture.h"

namespace {

// Checks the two-component binding dialogs from template choice to read-back, with the UI scripted
// and the results read from global parameters, experiment 1 and the UI log. The A + B tests start
// from SetUpAB, while the linkage, multi-site and ring tests select their model themselves.
// Answers are queued in the order the run asks for them, the dialog first and then a possible
// question, and CmFitParams uses them. Edit fields are shared between models, so many checks plant
// a value in a parameter the field serves elsewhere and confirm that it stays untouched.
class TwoComponentTest : public GlobalDialogTest {
 protected:
  // A + B with experiment 1 of this type holding A and B (molar) and a B/A ratio.
  CExperiment& SetUpAB(EXPERIMENTTYPE type = SEDEQUILIBRIUM) {
    Select(bHetABC);
    CExperiment& x = Add(1, type);
    x.pLocalConcentrations[1] = 2e-6f;
    x.pLocalConcentrations[2] = 5e-6f;
    // The array is one-based, with valid indices 1 to 4, and is cleared by hand before slot 1
    // receives the B/A ratio.
    x.ABCMolarRatios = vector(1, 4);
    for (int i = 1; i <= 4; ++i) x.ABCMolarRatios[i] = 0;
    x.ABCMolarRatios[1] = 1.5f;
    CheckXpTypes();
    return x;
  }
  // Captions come in the order the boxes appeared, so comparing the list checks both their number
  // and their sequence.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.caption);
    return out;
  }
};

TEST_F(TwoComponentTest, TemplateFollowsSpeciesDataAndEdition) {
  Select(bHetABC);
  // The extra species is decided first (912 with titrations or spectroscopy, otherwise 701), then
  // spectroscopy (332), and after those the edition and the titration data. In edition 0,
  // titrations mixed with other data give 914 and titrations alone 1038; editions 1 and 2 give
  // 1038.
  const struct {
    bool nonParti, spectroscopy, titrations, allTitrations;
    int edition, id;
  } cases[] = {
      {true, false, false, false, 0, 701},  {true, true, true, false, 0, 912},
      {true, false, true, true, 1, 912},    {false, true, false, false, 0, 332},
      {false, true, true, true, 1, 332},    {false, false, false, false, 0, 314},
      {false, false, true, false, 0, 914},  {false, false, true, true, 0, 1038},
      {false, false, false, false, 1, 1038}, {false, false, true, false, 2, 1038},
  };
  for (const auto& c : cases)
    ExpectTemplate({nullptr, c.nonParti, c.spectroscopy, c.titrations, c.allTitrations, c.edition,
                    c.id});
}

TEST_F(TwoComponentTest, OkWithoutEditsKeepsParametersAsTheyWereOnEveryTemplate) {
  const struct {
    EXPERIMENTTYPE type;
    bool nonParti;
    int edition, id;
  } cases[] = {{SEDEQUILIBRIUM, true, 0, 701}, {ITC, true, 0, 912},
               {FLUORESCENCEBIND, false, 0, 332}, {SEDEQUILIBRIUM, false, 0, 314},
               {SEDEQUILIBRIUM, false, 1, 1038}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CExperiment& x = SetUpAB(c.type);
    // The second experiment turns the 912 case into mixed data. SetUpAB has already classified the
    // experiments by then, hence the second CheckXpTypes.
    if (c.id == 912) Add(2, SEDEQUILIBRIUM);
    CheckXpTypes();
    bWithNonPartiSpec = c.nonParti;
    rOZUROVIVU = c.edition;
    bSedEqMassConservation = true;
    logHetKa = 6.1234567f;
    HetEnthalpyAB = 1.234567f;
    SHetAB = 6.54321f;
    AssocMassA = 50123.456789f;
    IncompetentFractB = 0.3123456f;
    AnisoAB = 0.2345678f;
    NonPartiMass = 15000.1234;
    VarylogHetKa = 1;
    VarySHetAB = 0;
    VaryHetEnthalpyAB = 1;
    // A value unlike a round default, so an anisotropy field written into the fit tolerance by
    // mistake would show.
    FITTOL = 0.0123456f;
    // Template choice depends on the data kinds, the species switch and the edition, so this is
    // checked once all three are set.
    ASSERT_EQ(CurrentModelBranch()->templateId(), c.id);
    Ok();
    window->CmFitParams();
    // Shown rounded (1.23457, 6.543, 0.31235, ...), read back as they were.
    EXPECT_EQ(logHetKa, 6.1234567f);
    EXPECT_EQ(HetEnthalpyAB, 1.234567f);  // also where "dHAB" is hidden
    EXPECT_EQ(SHetAB, 6.54321f);
    EXPECT_EQ(AssocMassA, 50123.456789f);
    EXPECT_EQ(IncompetentFractB, 0.3123456f);
    EXPECT_EQ(AnisoAB, 0.2345678f);
    EXPECT_EQ(NonPartiMass, 15000.1234);
    EXPECT_EQ(VarylogHetKa, 1);
    EXPECT_EQ(VarySHetAB, 0);
    // Checked for titration data alone; for the other data kinds the test makes no statement about
    // this flag.
    if (c.type == ITC) { EXPECT_EQ(VaryHetEnthalpyAB, 1); }
    EXPECT_FLOAT_EQ(FITTOL, 0.0123456f);  // "Aniso A" is not the tolerance
    // Concentrations pass through the dialog in micromolar, 2e-6 shown as 2.00000, and have to
    // come back as the same molar value.
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 2e-6f);
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 5e-6f);
    EXPECT_FALSE(bConcBMolarRatio);
    EXPECT_EQ(bWithNonPartiSpec, c.nonParti);
  }
}

TEST_F(TwoComponentTest, SharedRowsConvertAsShownAndRead) {
  CExperiment& x = SetUpAB(FLUORESCENCEBIND);
  bSedEqMassConservation = true;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "2.00000");
  EXPECT_STREQ(Buffer().c2Edit, "5.00000");
  // These two boxes mirror bConcBMolarRatio: the first is ticked for an absolute B concentration,
  // the second for a molar ratio.
  EXPECT_EQ(Buffer().locBaselineCh, 1u);
  EXPECT_EQ(Buffer().globBaselineCh, 0u);
  // Fractions are clamped (1.7 to 1, -0.2 to 0), anisotropies lose their sign (-0.25 to 0.25, -0.5
  // to 0.5), and the concentration 7 is stored as 7e-6. A mass of 0 is accepted as typed.
  Ok({{"s2Edit", "1.7"}, {"c3Edit", "-0.2"}, {"toEdit", "-0.25"}, {"XSpecEditM", "-0.5"},
      {"c1Edit", "7"}, {"d2Edit", "0"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(IncompetentFractA, 1);
  EXPECT_FLOAT_EQ(IncompetentFractB, 0);
  EXPECT_FLOAT_EQ(AnisoA, 0.25f);
  EXPECT_FLOAT_EQ(AnisoAB, 0.5f);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 7e-6f);
  EXPECT_FLOAT_EQ(AssocMassB, 0);
  // Without concentrations in experiment 1 both show "1"; isotherm data show the factors.
  free_vector(x.pLocalConcentrations, 1, NMAXCOMPONENTS);
  // Set to null after the free, so that the next pass finds no concentrations instead of a
  // dangling pointer.
  x.pLocalConcentrations = nullptr;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "1");
  EXPECT_STREQ(Buffer().c2Edit, "1");
}

TEST_F(TwoComponentTest, IsothermDataShowAndTakeOnlyTheCorrectionFactors) {
  CExperiment& x = SetUpAB(ISOTHERM);
  bSedEqMassConservation = true;
  CtotHetACorrection = 1;
  CtotHetBCorrection = 2;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "1.000e+00");
  EXPECT_STREQ(Buffer().c2Edit, "2.000e+00");
  // Correction factors are plain multipliers without the micromolar scaling: 0.9 is stored as 0.9,
  // and the molar concentrations of experiment 1 stay as they were.
  Ok({{"c1Edit", "0.9"}, {"c2Edit", "1.1"}});
  window->CmFitParams();
  EXPECT_DOUBLE_EQ(CtotHetACorrection, 0.9);
  EXPECT_DOUBLE_EQ(CtotHetBCorrection, 1.1);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 2e-6f);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 5e-6f);
}

// "c2Edit" has two meanings. Read as a ratio, 4 gives B = 4 * 2e-6 = 8e-6; read as micromolar, it
// gives B = 4e-6 and the ratio becomes 4e-6 / 2e-6 = 2. Answering Yes to the question drops the
// typed number and keeps 1.5 and 3e-6.
TEST_F(TwoComponentTest, MolarRatioTransitionsAskOnceAndSetB) {
  // Experiment 1: A 2e-6 M, B 3e-6 M, stored ratio 1.5; "btot" typed as 4.
  const struct {
    bool was, now;
    int answer;  // 0 none asked, 1 Yes, 2 No
    float ratio, b;
  } cases[] = {
      {true, true, 0, 4, 8e-6f},       // the typed number is the ratio
      {false, true, 1, 1.5f, 3e-6f},   // keep the stored ratio
      {false, true, 2, 4, 8e-6f},      // take the typed one
      {true, false, 1, 1.5f, 3e-6f},   // B from the stored ratio
      {true, false, 2, 2, 4e-6f},      // B as typed (micromolar); the ratio follows B/A
      {false, false, 0, 2, 4e-6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.was << c.now << c.answer);
    CExperiment& x = SetUpAB(SEDVELOCITY);
    // B is brought in line with the stored ratio, 1.5 * 2e-6, so the Yes cases have one consistent
    // pair to keep.
    x.pLocalConcentrations[2] = 3e-6f;
    ui().ClearLog();
    bConcBMolarRatio = c.was;
    Ok({{"c2Edit", "4"}, {"locBaselineCh", c.now ? "0" : "1"}, {"globBaselineCh", c.now ? "1" : "0"}});
    // The question comes up once the dialog has closed with OK, so its answer is queued behind the
    // dialog's.
    if (c.answer == 1) AnswerYes();
    if (c.answer == 2) AnswerNo();
    window->CmFitParams();
    EXPECT_EQ(bConcBMolarRatio, c.now);
    EXPECT_FLOAT_EQ(x.ABCMolarRatios[1], c.ratio);
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], c.b);
    const auto asked = ui().LogOf("messagebox");
    // A change of mode asks exactly once, and staying in the same mode asks nothing.
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(asked[0].text, "use previous molar ratio for experiment 1?");
      EXPECT_EQ(asked[0].caption, "switch to molar ratio");
    }
  }
}

TEST_F(TwoComponentTest, MassConservationIsSwitchedOnWithItsNotices) {
  const struct {
    EXPERIMENTTYPE type;
    bool was, ratio;
    const char* box;
    std::vector<std::string> captions;
    bool after;
  } cases[] = {
      {SEDVELOCITY, false, false, "0", {}, true},     // velocity: silently
      {SEDVELOCITY, true, false, "0", {}, true},      // also when unticked
      {SEDEQUILIBRIUM, false, true, "0", {"PROBLEM", "ATTENTION"}, true},
      {DLS, false, true, "0", {}, true},              // no equilibrium data: silently
      {SEDEQUILIBRIUM, false, false, "0", {}, false},
      {SEDEQUILIBRIUM, false, false, "1", {"ATTENTION"}, true},
      {SEDEQUILIBRIUM, true, true, "1", {}, true},    // on before: no notice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.was << c.ratio << c.box);
    SetUpAB(c.type);
    ui().ClearLog();
    // SetUpAB leaves this switch alone, so the case has to set it or it would inherit the result
    // of the case before.
    bSedEqMassConservation = c.was;
    bConcBMolarRatio = c.ratio;
    // The baseline boxes are not typed, so they keep what the fill gave them from bConcBMolarRatio
    // and the mode stays as set.
    Ok({{"s2Ch", c.box}});
    window->CmFitParams();
    EXPECT_EQ(bSedEqMassConservation, c.after);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_FALSE(bWithEqNonIdeality);
  }
}

TEST_F(TwoComponentTest, LinkageRowsConvertAndReadBack) {
  // One field's round trip: the text typed, the parameter it must reach, the number stored there
  // and the text shown when the dialog is filled again.
  struct Entry {
    const char* field;
    const char* typed;
    float* value;
    float stored;
    const char* shown;
  };
  // Heat capacities are typed a thousand times larger than they are stored: -350 becomes -0.35 and
  // is shown as -350.00, and 25.5 becomes 0.0255. The other entries are stored unscaled.
  // "HetkoffEdit" appears for three models and reaches a different parameter in each.
  const struct {
    bool* model;
    std::vector<Entry> entries;
  } cases[] = {
      {&bHetABCGlobalITCTemp,
       {{"HetkoffEdit", "-350", &HeatCapacity25, -0.35f, "-350.00"},
        {"s4Edit", "7.25", &logKa25, 7.25f, "7.25000"}}},
      {&bHetABCGlobalITCBuffer, {{"HetkoffEdit", "1.5", &pKafree, 1.5f, "1.50"}}},
      {&bHetABCGlobalITCSalt,
       {{"HetkoffEdit", "150.5", &ReferenceSaltConc, 150.5f, "150.50"},
        {"HetEnthalpyABEdit", "2", &nlinkedion, 2, "2.000"}}},
      {&bHetABCGlobalITCTempPHBuffer,
       {{"sHetAAEdit", "25.5", &deltaCpprotonationfree, 0.0255f, "25.5000"},
        {"HetEnthalpyABBEdit", "-12", &deltadeltaCpprotonationcomplex_free, -0.012f, "-12.0000"},
        {"sHetBBEdit", "6.5", &pKafree, 6.5f, "6.5000"}}},
  };
  for (const auto& c : cases) {
    Select(*c.model);
    Add(1, ITC);
    bSedEqMassConservation = true;
    logHetkoff = -2.5f;
    VarylogHetkoff = 0;
    Entries typed;
    for (const Entry& e : c.entries) typed.push_back({e.field, e.typed});
    // Ticking the rate constant's box makes the check sharp: if the box still belonged to log(k-),
    // VarylogHetkoff would turn 1.
    typed.push_back({"HetkoffCh", "1"});
    Ok(typed);
    window->CmFitParams();
    // The fields of the rate constant hold the model's own parameter: log(k-) and its flag stay.
    EXPECT_EQ(logHetkoff, -2.5f);
    EXPECT_EQ(VarylogHetkoff, 0);
    // A second, cancelled pass refills the buffer from the stored values, so the shown text is
    // tested apart from what was typed.
    AnswerCancel();
    window->CmFitParams();
    for (const Entry& e : c.entries) {
      SCOPED_TRACE(e.field);
      EXPECT_NEAR(*e.value, e.stored, 1e-6);
      // Fields are found by name among the bindings. An unknown name leaves this null, and the
      // assertion then stops the test before the string comparison.
      const char* text = nullptr;
      for (const auto& b : GlobalTransferBindings())
        if (std::string(b.name) == e.field) text = b.ref(Buffer()).text;
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, e.shown);
    }
  }
  // Four models with two passes each; the log is not cleared inside the loop.
  EXPECT_EQ(ui().LogOf("dialog").size(), 8u);
}

TEST_F(TwoComponentTest, LinkageModelsNeedOnlyTitrationsAndSkipTheDialogWithTheSpecies) {
  Select(bHetABCGlobalITCTemp);
  Add(1, ITC);
  Add(2, SEDVELOCITY);
  logKa25 = 5.123456f;
  VarylogKa25 = 1;
  bSedEqMassConservation = false;
  // With a velocity experiment beside the titration, the run ends without a dialog and leaves even
  // mass conservation off. No answer is queued, since none is asked for.
  window->CmFitParams();
  EXPECT_TRUE(ui().LogOf("dialog").empty());
  EXPECT_FLOAT_EQ(logKa25, 5.123456f);
  EXPECT_EQ(VarylogKa25, 1);
  EXPECT_FALSE(bSedEqMassConservation);
  // The species on: no dialog, the filled buffer comes back as it was filled.
  bWithNonPartiSpec = true;
  NonPartiMass = 15000.1234;
  // This pass skips the dialog as well but still carries out the steps that follow it, as the
  // switch to mass conservation shows.
  window->CmFitParams();
  EXPECT_TRUE(ui().LogOf("dialog").empty());
  EXPECT_EQ(logKa25, 5.123456f);
  EXPECT_EQ(NonPartiMass, 15000.1234);
  EXPECT_TRUE(bSedEqMassConservation);  // a velocity experiment is loaded
}

TEST_F(TwoComponentTest, SitesAndSelfAssociationTemplates) {
  // Same columns as the other template tables. For the trimer, the extra species wins over edition
  // 1 and gives 171, while titrations mixed with other data give 174 and titrations alone 1040.
  const TemplateCase cases[] = {
      {&bHetABC2Site, false, true, false, false, 0, 331},
      {&bHetABC2Site, false, false, true, false, 0, 915},
      {&bHetABC2Site, false, false, false, false, 0, 480},
      {&bHetABC2Site, false, false, true, true, 0, 1039},
      {&bHetABC2Site, true, true, true, false, 0, 913},
      {&bHetABTrimer, false, false, true, true, 0, 1040},
      {&bHetABTrimer, false, false, true, false, 0, 174},
      {&bHetABTrimer, true, false, false, false, 1, 171},
      {&bHetAABC2Site, false, false, true, true, 0, 926},
      {&bHetAABC2Site, false, false, false, false, 1, 1041},
      {&bHetAABBCC2Site, false, false, false, false, 0, 686},
      {&bHetAABBCC2Site, true, false, true, true, 1, 704},
      {&bHetAABBCCHomoHetero, false, false, true, false, 0, 339},
      {&bHetAABBCCHomoHetero, false, true, true, true, 2, 1043},
  };
  ExpectTemplates(cases);
}

TEST_F(TwoComponentTest, RingModelDerivesItsRatioAndKeepsSpeciesFourAbsent) {
  for (bool* model : {&bHetAABBCC2Site, &bHetAABC2Site}) {
    Select(*model);
    Add(1, SEDEQUILIBRIUM);
    bSedEqMassConservation = true;
    piComponentExist[4] = 0;
    // A marker value: the ring model has to replace it with the derived 2, and the other model has
    // to leave it at 7 although 9 is typed into "sgridEdit".
    logKb2b1ratio = 7;
    Ok({{"d4Edit", "3"}, {"s3Edit", "1"}, {"boEdit", "2"}, {"blEdit", "0.5"}, {"mnEdit", "0"},
        {"sgridEdit", "9"}, {"comp4Ch", "1"}});
    window->CmFitParams();
    EXPECT_EQ(VarylogHetKaA2, 1);
    EXPECT_EQ(piComponentExist[4], 0);
    EXPECT_FLOAT_EQ(logHetKaAMoDi, 3);
    EXPECT_FLOAT_EQ(logHetKaA2, 1);
    // The ring model derives it (2*1 + 0 + 3 - 2*0.5 - 2), whatever the greyed field showed.
    EXPECT_FLOAT_EQ(logKb2b1ratio, model == &bHetAABBCC2Site ? 2 : 7);
  }
}

TEST_F(TwoComponentTest, SecondSitesGoToTheModelsOwnParameters) {
  Select(bHetABTrimer);
  Add(1, SEDEQUILIBRIUM);
  bSedEqMassConservation = true;
  // The trimer has its own ratio parameter behind "mnEdit". This marker shows that the ABB model's
  // ratio, which uses the same field further down, is not written.
  logKa2Ka1ratio = 0.25f;
  Ok({{"mnEdit", "-0.5"}, {"Hetkoff2Edit", "1.5"}, {"sHetAABEdit", "-1"}, {"sHetAAEdit", "9.5"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(logKa2Ka1ratiotrimer, -0.5f);
  EXPECT_FLOAT_EQ(logHetkoff2trimer, 1.5f);
  EXPECT_FLOAT_EQ(logKa3Ka1ratio, -1);
  EXPECT_FLOAT_EQ(SHetABBB, 9.5f);
  EXPECT_FLOAT_EQ(logKa2Ka1ratio, 0.25f);
  // ABB with spectroscopy data: four anisotropies, the tolerance kept.
  Select(bHetABC2Site);
  Add(1, FLUORESCENCEBIND);
  FITTOL = 0.0123456f;
  // "XSpecEditS" holds an anisotropy on this template, so the sign is dropped and -0.3 is stored
  // as 0.3.
  Ok({{"XSpecEditS", "-0.3"}, {"mnEdit", "0.75"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(AnisoABB, 0.3f);
  EXPECT_FLOAT_EQ(logKa2Ka1ratio, 0.75f);
  EXPECT_FLOAT_EQ(FITTOL, 0.0123456f);
}

}  // namespace
