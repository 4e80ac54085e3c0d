// The A + B + C dialogs (triple complex and competitive binding): template choice, OK without
// edits, conversions, the competitive model's forced settings, experiment 1's totals, mass
// conservation.
#include "global_dialog_fixture.h"

namespace {

// Runs the parameter dialog of the two A + B + C models through a scripted UI and compares the
// global parameters, the transfer buffer and the UI log with what was typed. A test loads
// experiment 1 through SetUpABC, sets its globals and queues its answers, then calls CmFitParams,
// which uses them up, so the answers have to be queued first. Parameters, switches and log are
// global and outlive a pass; loops therefore set them up again and clear the log where they count
// its entries.
class ThreeComponentTest : public GlobalDialogTest {
 protected:
  // Mass conservation is on when this returns, so a test that needs it off has to clear it
  // afterwards. CheckXpTypes comes after Add so that it sees the new experiment.
  CExperiment& SetUpABC(bool& model, EXPERIMENTTYPE type = SEDEQUILIBRIUM) {
    Select(model);
    CExperiment& x = Add(1, type);
    x.pLocalConcentrations[1] = 2e-6f;
    x.pLocalConcentrations[2] = 5e-6f;
    x.pLocalConcentrations[3] = 7e-6f;
    x.ABCMolarRatios = vector(1, 4);
    for (int i = 1; i <= 4; ++i) x.ABCMolarRatios[i] = 0;
    // Slot 1 is the B/A ratio: 1.5 * 2e-6 gives B = 3e-6, unlike the stored 5e-6, so a test can
    // tell which of the two a total came from.
    x.ABCMolarRatios[1] = 1.5f;
    CheckXpTypes();
    bSedEqMassConservation = true;
    return x;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.caption);
    return out;
  }
};

TEST_F(ThreeComponentTest, TemplateFollowsModelSpeciesDataAndEdition) {
  // Columns: model, extra species, spectroscopy, titrations, titrations alone, edition, template
  // id. The species outranks the edition: the triple model in edition 1 takes 1044 without it and
  // 930 with it. Mixed titration data stay on the ordinary template (929, 356), while titrations
  // alone move to 1044 or 1045.
  const TemplateCase cases[] = {
      {&bHetABCTriple, false, false, true, false, 0, 929},
      {&bHetABCTriple, false, false, true, true, 0, 1044},
      {&bHetABCTriple, false, false, false, false, 1, 1044},
      {&bHetABCTriple, true, false, true, true, 0, 930},
      {&bHetABCTriple, true, true, false, false, 1, 930},
      {&bHetABC_comp, true, true, false, false, 0, 372},
      {&bHetABC_comp, true, false, true, true, 0, 355},
      {&bHetABC_comp, false, true, true, true, 1, 373},
      {&bHetABC_comp, false, false, false, false, 0, 356},
      {&bHetABC_comp, false, false, true, false, 0, 356},
      {&bHetABC_comp, false, false, true, true, 0, 1045},
      {&bHetABC_comp, false, false, false, false, 2, 1045},
  };
  ExpectTemplates(cases);
}

TEST_F(ThreeComponentTest, OkWithoutEditsKeepsParametersAsTheyWere) {
  const struct {
    bool* model;
    EXPERIMENTTYPE type;
    bool nonParti;
    int edition, id;
  } cases[] = {{&bHetABCTriple, SEDEQUILIBRIUM, true, 0, 930},
               {&bHetABCTriple, SEDEQUILIBRIUM, false, 0, 929},
               {&bHetABCTriple, SEDEQUILIBRIUM, false, 1, 1044},
               {&bHetABC_comp, FLUORESCENCEBIND, true, 0, 372},
               {&bHetABC_comp, SEDEQUILIBRIUM, false, 0, 356},
               {&bHetABC_comp, SEDEQUILIBRIUM, false, 1, 1045}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetUpABC(*c.model, c.type);
    bWithNonPartiSpec = c.nonParti;
    rOZUROVIVU = c.edition;
    // These values carry more digits than the fields show, so the exact comparisons below would
    // fail if the rounded text were parsed back.
    logHetKAC = 5.1234567f;
    HetEnthalpyAC = -3.456789f;
    SHetC = 2.345678f;
    AssocMassC = 30123.456f;
    IncompetentFractC = 0.1234567f;
    logHetkoffABCdissoBcoop = 1.234f;  // hidden in 1044, and kept there too
    VarylogHetKAC = 1;
    VarySHetC = 0;
    VaryIncompetentFractC = 1;
    VaryMassC = 1;
    AnisoAC = 0.2345678f;
    NonPartiMass = 15000.1234;
    // Asserted before the run, so a case cannot pass on a template other than the one it names.
    ASSERT_EQ(CurrentModelBranch()->templateId(), c.id);
    Ok();
    window->CmFitParams();
    ASSERT_EQ(ui().LogOf("dialog").size(), 1u);
    EXPECT_EQ(ui().LogOf("dialog")[0].caption, c.model == &bHetABCTriple
                                                  ? "A+B+C <-> AB+C <-> AC+B <-> ABC"
                                                  : "competitive A+B+C <-> AB+C <-> AC+B");
    // Shown rounded (5.12346, -3.46, 2.3457, 30123.5, 0.12346), read back as they were.
    EXPECT_EQ(logHetKAC, 5.1234567f);
    EXPECT_EQ(HetEnthalpyAC, -3.456789f);
    EXPECT_EQ(SHetC, 2.345678f);
    EXPECT_EQ(AssocMassC, 30123.456f);
    EXPECT_EQ(IncompetentFractC, 0.1234567f);
    EXPECT_EQ(VarylogHetKAC, 1);
    EXPECT_EQ(VarySHetC, 0);
    EXPECT_EQ(VaryIncompetentFractC, 1);
    EXPECT_EQ(VaryMassC, 1);  // greyed, but read back
    if (c.model == &bHetABCTriple) EXPECT_EQ(logHetkoffABCdissoBcoop, 1.234f);
    else EXPECT_EQ(logHetkoffABCdissoBcoop, 0);
    EXPECT_EQ(AnisoAC, 0.2345678f);
    EXPECT_EQ(NonPartiMass, 15000.1234);
    EXPECT_EQ(bWithNonPartiSpec, c.nonParti);
    // The log has to be empty for the next case, which expects exactly one dialog in it.
    ui().ClearLog();
  }
}

TEST_F(ThreeComponentTest, RowsConvertAsShownAndRead) {
  SetUpABC(bHetABCTriple);
  bWithNonPartiSpec = true;
  // Fractions are clamped to 0..1 (1.3 and 2 become 1, -0.1 becomes 0). The mass loses its sign,
  // -15000 becoming 15000, while the s-value keeps it and stays -2.
  Ok({{"s2Edit", "1.3"}, {"c3Edit", "-0.1"}, {"c2Edit", "2"}, {"XSpecEditM", "-15000"},
      {"XSpecEditS", "-2"}, {"mnEdit", "0"}, {"d4Edit", "6.5"}, {"sHetBBEdit", "-4"},
      {"comp4Ch", "1"}, {"s3Edit", "0.75"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(IncompetentFractA, 1);
  EXPECT_FLOAT_EQ(IncompetentFractB, 0);
  EXPECT_FLOAT_EQ(IncompetentFractC, 1);
  EXPECT_DOUBLE_EQ(NonPartiMass, 15000);
  EXPECT_DOUBLE_EQ(NonPartiS, -2);
  // Text in an edit a row reads back is refused now (RefusalFindingsTest): 0 typed instead.
  EXPECT_FLOAT_EQ(HetEnthalpyddABC, 0);
  EXPECT_FLOAT_EQ(logHetKa, 6.5f);
  EXPECT_FLOAT_EQ(HetEnthalpyAC, -4);
  EXPECT_FLOAT_EQ(logHetABCcoop, 0.75f);
  EXPECT_EQ(VarylogHetABCcoop, 1);
  // The species boxes float parameters here: no species 4 appears.
  EXPECT_EQ(piComponentExist[4], 0);
}

TEST_F(ThreeComponentTest, CompetitiveModelForcesTheTernaryParametersAndTakesAnisotropies) {
  SetUpABC(bHetABC_comp, FLUORESCENCEBIND);
  // Nonzero values and raised flags, so that the zeros found after OK must come from the model
  // forcing them.
  logHetABCcoop = 2;
  SHetABC = 9;
  HetEnthalpyddABC = 3;
  logHetkoffABCdissoCcoop = logHetkoffABCdissoBcoop = 1;
  VarylogHetABCcoop = VarySHetABC = VaryHetEnthalpyddABC = 1;
  VarylogHetkoffABCdissoCcoop = VarylogHetkoffABCdissoBcoop = 1;
  // A cancelled pass fills the buffer without reading it back, which lets the test look at the
  // shown text before it types anything.
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().s3Edit, "0.3000");  // "Aniso A", not the cooperativity
  Ok({{"s3Edit", "-0.25"}, {"blEdit", "0.6"}, {"sHetAABCh", "1"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(AnisoA, 0.25f);
  EXPECT_FLOAT_EQ(AnisoAC, 0.6f);
  EXPECT_EQ(VaryAnisoB, 1);
  for (float v : {logHetABCcoop, SHetABC, HetEnthalpyddABC, logHetkoffABCdissoCcoop,
                  logHetkoffABCdissoBcoop})
    EXPECT_EQ(v, 0);
  for (int v : {VarylogHetABCcoop, VarySHetABC, VaryHetEnthalpyddABC,
                VarylogHetkoffABCdissoCcoop, VarylogHetkoffABCdissoBcoop})
    EXPECT_EQ(v, 0);
  // Without spectroscopy data the five fields show zeros.
  SetUpABC(bHetABC_comp);
  // Set again because the OK above forced it to 0; the forcing belongs to OK, so this value has to
  // survive the Cancel.
  logHetABCcoop = 2;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().s3Edit, "0.00000");
  EXPECT_STREQ(Buffer().mnEdit, "0.00");
  EXPECT_FLOAT_EQ(logHetABCcoop, 2);  // Cancel changes nothing
}

TEST_F(ThreeComponentTest, TotalsComeFromExperimentOneAlsoOnCancel) {
  for (bool ratio : {false, true}) {
    SetUpABC(bHetABCTriple);
    // With the ratio on, B's total is 1.5 * 2e-6 = 3e-6; with it off, B is the stored 5e-6.
    bConcBMolarRatio = ratio;
    AnswerCancel();
    window->CmFitParams();
    EXPECT_FLOAT_EQ(CtotHetA, 2e-6f);
    EXPECT_FLOAT_EQ(CtotHetB, ratio ? 3e-6f : 5e-6f);
    EXPECT_FLOAT_EQ(CtotHetC, 7e-6f);
  }
}

TEST_F(ThreeComponentTest, MassConservationIsSwitchedOnWithItsNotices) {
  // The box column is the text for "s2Ch", the mass conservation tick. On equilibrium data, molar
  // ratio mode switches it on with two notices, a tick alone gives one, and a setting that was
  // already on gives none. Without either, it stays off.
  const struct {
    EXPERIMENTTYPE type;
    bool was, ratio;
    const char* box;
    std::vector<std::string> captions;
    bool after;
  } cases[] = {
      {SEDVELOCITY, false, false, "0", {}, true},
      {DLS, false, true, "0", {}, true},
      {SEDEQUILIBRIUM, false, true, "0", {"PROBLEM", "ATTENTION"}, true},
      {SEDEQUILIBRIUM, false, false, "1", {"ATTENTION"}, true},
      {SEDEQUILIBRIUM, true, false, "1", {}, true},
      {SEDEQUILIBRIUM, false, false, "0", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.was << c.ratio << c.box);
    SetUpABC(bHetABCTriple, c.type);
    ui().ClearLog();
    bSedEqMassConservation = c.was;
    bConcBMolarRatio = c.ratio;
    bWithEqNonIdeality = true;
    // The two baseline boxes act as a pair for absolute B or molar ratio. They are set to agree
    // with bConcBMolarRatio, so the pass does not also change the mode.
    Ok({{"s2Ch", c.box},
        {"locBaselineCh", c.ratio ? "0" : "1"},
        {"globBaselineCh", c.ratio ? "1" : "0"}});
    window->CmFitParams();
    EXPECT_EQ(bSedEqMassConservation, c.after);
    EXPECT_EQ(bConcBMolarRatio, c.ratio);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_FALSE(bWithEqNonIdeality);
  }
}

}  // namespace
