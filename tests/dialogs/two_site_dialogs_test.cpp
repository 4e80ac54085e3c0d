// The dialogs of the two-B-site models (BABC triple, non-symmetric BAB) and of the two-site
// ternary models (ABBCC triple, competitive, macroscopic and A-site competition): template
// choice, OK without edits on every template, the flags each model forces off, conversions,
// experiment 1's totals and B/A molar ratio, mass conservation, validation.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "model/parameter_checks.h"
#include "dialogs/state.h"
#include "fit/state.h"
#include "global_dialog_fixture.h"

namespace {

// Tests the dialogs of the models with two B sites by selecting a model and a kind of data,
// running CmFitParams on queued answers and comparing global state, experiment 1 and the UI log.
// The enumerators name the data mixes that SetUpSites turns into experiments, which together with
// the species switch and the edition decide the template. The largest test walks the rows of the
// current model branch: it perturbs the parameters through them, snapshots the global state around
// an OK and rebuilds the state it expects. The other tests type into single fields and check
// conversions, forced flags, totals, notices and refusals.
enum class SiteData { Plain, Velocity, Spectroscopy, Titrations, Mixed, Isotherm };

class TwoSiteTest : public GlobalDialogTest {
 protected:
  // The model with experiment 1 (A 2e-6 M, B 5e-6 M, C 7e-6 M, B/A ratio 1.5) of the data kind,
  // a velocity experiment in slot 2 for mixed data; mass conservation on.
  CExperiment& SetUpSites(bool& model, SiteData data, bool nonParti = false, int edition = 0) {
    Select(model);
    // Mixed data start with a titration like pure titration data; the velocity experiment added
    // next is what makes the two differ.
    const EXPERIMENTTYPE type = data == SiteData::Spectroscopy ? FLUORESCENCEBIND
                                : data == SiteData::Titrations || data == SiteData::Mixed ? ITC
                                : data == SiteData::Velocity ? SEDVELOCITY
                                : data == SiteData::Isotherm ? ISOTHERM
                                                             : SEDEQUILIBRIUM;
    CExperiment& x = Add(1, type);
    if (data == SiteData::Mixed) Add(2, SEDVELOCITY);
    x.pLocalConcentrations[1] = 2e-6f;
    x.pLocalConcentrations[2] = 5e-6f;
    x.pLocalConcentrations[3] = 7e-6f;
    x.ABCMolarRatios = vector(1, 4);
    for (int i = 1; i <= 4; ++i) x.ABCMolarRatios[i] = 0;
    x.ABCMolarRatios[1] = 1.5f;
    // Runs once both slots are filled, so that mixed data are recognised as such.
    CheckXpTypes();
    // Species, edition and mass conservation are set on every call, so a setup does not inherit
    // them from the previous loop pass.
    bWithNonPartiSpec = nonParti;
    rOZUROVIVU = edition;
    bSedEqMassConservation = true;
    return x;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.caption);
    return out;
  }
  // The pointer leads into the live buffer, so its text changes when a later pass refills it. An
  // unknown name fails the test and yields an empty string, which keeps string comparisons on the
  // result defined.
  const char* Text(const char* field) {
    for (const auto& b : GlobalTransferBindings())
      if (std::string(b.name) == field) return b.ref(Buffer()).text;
    ADD_FAILURE() << field;
    return "";
  }
};

// ---- Template choice ----

TEST_F(TwoSiteTest, TemplateFollowsModelSpeciesDataAndEdition) {
  // For the non-symmetric model without the species, edition 0 takes 366 for plain data, but
  // titrations mixed with other data take 364, the template edition 1 gives plain data. Titrations
  // alone give 1047, and spectroscopy gives 375 even in edition 1.
  const TemplateCase cases[] = {
      // BABC triple
      {&bHetABBCTriple, false, false, true, false, 0, 1046},
      {&bHetABBCTriple, false, false, false, false, 0, 945},
      {&bHetABBCTriple, true, false, false, false, 0, 946},
      {&bHetABBCTriple, true, false, true, false, 1, 943},
      {&bHetABBCTriple, false, true, false, false, 1, 1046},
      // non-symmetric two sites
      {&bHetABC2Site_indep, false, false, false, false, 1, 364},
      {&bHetABC2Site_indep, false, false, true, false, 0, 364},
      {&bHetABC2Site_indep, false, false, true, true, 1, 1047},
      {&bHetABC2Site_indep, false, false, false, false, 0, 366},
      {&bHetABC2Site_indep, false, true, true, true, 1, 375},
      {&bHetABC2Site_indep, true, true, false, false, 0, 374},
      {&bHetABC2Site_indep, true, false, false, false, 1, 363},
      {&bHetABC2Site_indep, true, false, true, true, 0, 362},
      // ABBCC triple
      {&bHetABBCCTriple, true, false, false, false, 1, 952},
      {&bHetABBCCTriple, true, false, true, true, 1, 949},
      {&bHetABBCCTriple, false, false, false, false, 0, 951},
      {&bHetABBCCTriple, false, false, true, false, 0, 948},
      {&bHetABBCCTriple, false, false, true, true, 0, 1048},
      {&bHetABBCCTriple, false, true, false, false, 1, 1048},
  };
  ExpectTemplates(cases);
  // The three competition models: one column each.
  const struct {
    bool nonParti, spectroscopy, titrations, allTitrations;
    int edition, comp, macro, asite;
  } columns[] = {
      {true, true, true, true, 1, 376, 556, 394},
      {false, true, true, false, 1, 377, 559, 482},
      {true, false, false, false, 1, 368, 557, 396},
      {true, false, true, false, 0, 367, 558, 397},
      {false, false, false, false, 0, 369, 560, 483},
      {false, false, true, true, 0, 1049, 1050, 1051},
      {false, false, false, false, 2, 1049, 1050, 1051},
      {false, false, true, false, 0, 371, 562, 485},
  };
  // The last three columns hold the expected id per competition model, so one row of conditions is
  // tried on all three models.
  for (const auto& c : columns) {
    const std::pair<bool*, int> models[] = {{&bHetABC2Site_comp, c.comp},
                                            {&bHetABC2Site_compMACRO, c.macro},
                                            {&bHetABC2Site_comp2, c.asite}};
    for (const auto& [model, id] : models)
      ExpectTemplate({model, c.nonParti, c.spectroscopy, c.titrations, c.allTitrations, c.edition,
                      id});
  }
}

// ---- OK without edits on every template ----

// Half a unit of the last digit a format shows for v (after the conversion).
double SiteHalfUnit(const char* format, Conversion c, double v) {
  // Micromolar rows show v * 1e6. The unit is worked out on that scale and divided back at the
  // end.
  const double scale = c == Conversion::Micro ? 1e6 : 1;
  const char* dot = std::strchr(format, '.');
  // atoi stops at the conversion letter, so "%.5f" gives 5. Without a dot the count is 6, printf's
  // default precision.
  const int digits = dot ? std::atoi(dot + 1) : 6;
  double unit = 0.5 * std::pow(10.0, -digits);
  // In exponent form the digits count from the leading digit, so the unit grows with the value.
  // For "%.3e" and 0.5 this allows 0.0005 * 0.5 = 0.00025, wider than the true half digit of
  // 0.00005.
  if (format[std::strlen(format) - 1] == 'e') unit *= std::fabs(v * scale);
  // The second term allows for float storage. For 5e-6 shown as micromolar with "%.5f" the
  // tolerance is 5e-12 + 5e-12.
  return unit / scale + 1e-6 * std::fabs(v);
}

// More digits than any field shows; positive where the read-back takes the absolute value.
void SitePerturb(const ParamRow& r) {
  // Rows without a format, rows not used in both directions, and boolean or text values have no
  // rounded number to test.
  if (r.use != RowUse::Both || !r.format || r.value.b || r.value.s) return;
  double v = r.value.Get();
  // Unit values are clamped to 0..1 on read-back, so they get a fixed number inside that range.
  // Others grow by 0.123456789, or by 123.456789 above 1000, where a small step would vanish in
  // rounding: 50000 becomes 50123.456789.
  if (r.conversion == Conversion::Unit)
    v = 0.3123456;
  else
    v = std::fabs(v) + 0.123456789 * (std::fabs(v) > 1000 ? 1000 : 1);
  // The row is const, but Set writes through to the global parameter it refers to.
  r.value.Set(v);
}

// The floating flags each model forces off after OK (as listed for the models).
std::vector<int*> ForcedOffFlags() {
  std::vector<int*> out;
  // The nine extension flags, shared by the competitive and the macroscopic model.
  const std::vector<int*> extension = {&VaryHetBABCCoop,  &VarySHetBABC,  &VaryHetEnthalpyBABC,
                                       &VaryHetCBABCoop,  &VarySHetCBAB,  &VaryHetEnthalpyCBAB,
                                       &VaryHetCBABCCoop, &VarySHetCBABC, &VaryHetEnthalpydCBABC};
  if (bHetABC2Site_indep)
    out = {&VaryCtotHetC,
           &VaryMassC,
           &VarySHetC,
           &VaryIncompetentFractC,
           &VarylogHetKAC,
           &VarySHetAC,
           &VaryHetEnthalpyAC,
           &VarylogHetAB1Ccoop,
           &VarySHetABC,
           &VaryHetEnthalpyddABC,
           &VarylogHetAB2Ccoop,
           &VarySHetAB2Cratio,
           &VaryHetEnthalphyAB2Cratio,
           &VaryHetBABCCoop,
           &VarySHetBABC,
           &VaryHetEnthalpyBABC};
  if (bHetABC2Site_comp || bHetABC2Site_compMACRO) out = extension;
  // The A-site model has boxes of its own for the first six extension flags, so just the last
  // three are forced off.
  if (bHetABC2Site_comp2) out = {&VaryHetCBABCCoop, &VarySHetCBABC, &VaryHetEnthalpydCBABC};
  if (bHetABC2Site_compMACRO) {
    // Has to follow the assignment of the extension list above, which would overwrite anything
    // inserted earlier.
    out.insert(out.end(), {&VarySHetABC, &VaryHetEnthalpyddABC, &VarylogHetKab2Kab, &VarySHetAB2AB,
                           &VaryHetEnthalpyAB2AB, &VarylogHetAB1Ccoop});
    // These two flags are listed for spectroscopy data alone; with other data the macroscopic
    // model is expected to leave them as they were.
    if (bXpContainSpectroscopy) out.insert(out.end(), {&VaryAnisoBAABratio, &VaryAnisoBCCBratio});
  }
  // Empty for the two triple models, which match none of the conditions and so must keep their
  // flags.
  return out;
}

TEST_F(TwoSiteTest, OkWithoutEditsRoundsEachParameterAndKeepsEveryFlagNotForced) {
  using D = SiteData;
  const struct {
    bool* model;
    D data;
    bool nonParti;
    int edition, id;
  } setups[] = {
      {&bHetABBCCTriple, D::Plain, true, 0, 952},
      {&bHetABBCCTriple, D::Titrations, true, 0, 949},
      {&bHetABBCCTriple, D::Plain, false, 0, 951},
      {&bHetABBCCTriple, D::Mixed, false, 0, 948},
      {&bHetABBCCTriple, D::Titrations, false, 0, 1048},
      {&bHetABC2Site_comp, D::Spectroscopy, true, 0, 376},
      {&bHetABC2Site_comp, D::Plain, true, 0, 368},
      {&bHetABC2Site_comp, D::Titrations, true, 0, 367},
      {&bHetABC2Site_comp, D::Spectroscopy, false, 0, 377},
      {&bHetABC2Site_comp, D::Velocity, false, 0, 369},
      {&bHetABC2Site_comp, D::Mixed, false, 0, 371},
      {&bHetABC2Site_comp, D::Plain, false, 1, 1049},
      {&bHetABC2Site_compMACRO, D::Spectroscopy, true, 0, 556},
      {&bHetABC2Site_compMACRO, D::Plain, true, 0, 557},
      {&bHetABC2Site_compMACRO, D::Titrations, true, 0, 558},
      {&bHetABC2Site_compMACRO, D::Spectroscopy, false, 0, 559},
      {&bHetABC2Site_compMACRO, D::Plain, false, 0, 560},
      {&bHetABC2Site_compMACRO, D::Mixed, false, 0, 562},
      {&bHetABC2Site_compMACRO, D::Titrations, false, 0, 1050},
      {&bHetABC2Site_comp2, D::Spectroscopy, true, 0, 394},
      {&bHetABC2Site_comp2, D::Plain, true, 0, 396},
      {&bHetABC2Site_comp2, D::Titrations, true, 0, 397},
      {&bHetABC2Site_comp2, D::Spectroscopy, false, 0, 482},
      {&bHetABC2Site_comp2, D::Plain, false, 0, 483},
      {&bHetABC2Site_comp2, D::Mixed, false, 0, 485},
      {&bHetABC2Site_comp2, D::Titrations, false, 0, 1051},
      {&bHetABBCTriple, D::Plain, true, 0, 946},
      {&bHetABBCTriple, D::Titrations, true, 0, 943},
      {&bHetABBCTriple, D::Plain, false, 0, 945},
      {&bHetABBCTriple, D::Mixed, false, 0, 1046},
      {&bHetABC2Site_indep, D::Spectroscopy, true, 0, 374},
      {&bHetABC2Site_indep, D::Plain, true, 0, 363},
      {&bHetABC2Site_indep, D::Titrations, true, 0, 362},
      {&bHetABC2Site_indep, D::Spectroscopy, false, 0, 375},
      {&bHetABC2Site_indep, D::Plain, false, 0, 366},
      {&bHetABC2Site_indep, D::Titrations, false, 0, 1047},
      {&bHetABC2Site_indep, D::Plain, false, 1, 364},
  };
  for (const auto& s : setups) {
    SCOPED_TRACE(s.id);
    // The experiments are freed before the reset and allocated again after it, so each setup
    // starts from default parameters and an empty array.
    FreeExperimentArray();
    testing_support::ResetAllState();
    AllocateExperimentArray();
    CExperiment& x = SetUpSites(*s.model, s.data, s.nonParti, s.edition);
    // A marker, compared after the OK to show that no edit of these templates is taken for the
    // grid size.
    nGridSize = 500;
    const ModelBranch* branch = CurrentModelBranch();
    ASSERT_NE(branch, nullptr);
    ASSERT_EQ(branch->templateId(), s.id);
    for (const ParamRow& r : branch->rows()) {
      SitePerturb(r);
      // Flags are raised where the row has a box, so a flag lost in the round trip shows up as a
      // 0.
      if (r.check) r.flag.Set(1);
      if (!r.check && r.value.i && r.use == RowUse::Both) r.value.Set(1);  // a floating box
    }
    // A cancelled pass first lets the run apply what it does even without OK, such as taking
    // totals from experiment 1. The snapshot then differs from the later state by the effects of
    // OK alone.
    AnswerCancel();
    window->CmFitParams();
    const GlobalModelState before = TheGlobalModelState();

    Ok();
    window->CmFitParams();
    ASSERT_EQ(ui().LogOf("dialog").back().answer, "ok");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(nGridSize, 500);
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 2e-6f);
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 5e-6f);

    // Each parameter the template carries: within its shown digits, then set back.
    GlobalModelState after = TheGlobalModelState();
    for (const ParamRow& r : branch->rows()) {
      // Rows whose condition does not hold for this buffer are left out, as are those SitePerturb
      // could not give a number.
      if ((r.when && !r.when(Buffer())) || r.use != RowUse::Both || !r.format || r.value.b)
        continue;
      const double now = r.value.Get();
      // A row reads the live globals, so the old snapshot is swapped in to read the earlier value
      // through the same accessor and the new state is put back straight after.
      TheGlobalModelState() = before;
      const double was = r.value.Get();
      TheGlobalModelState() = after;
      EXPECT_NEAR(now, was, SiteHalfUnit(r.format, r.conversion, was))
          << r.field(Buffer()).text << " " << r.format;
      // Once its rounding has passed, the value is set back to the old one. Otherwise the exact
      // comparison of whole states at the end would fail on that allowed difference.
      r.value.Set(was);
      after = TheGlobalModelState();
    }
    // Every flag as before, except the ones the model forces off.
    TheGlobalModelState() = before;
    // The pointers refer to live globals, so the snapshot has to be in place before the flags are
    // cleared and has to be copied out again afterwards.
    for (int* flag : ForcedOffFlags()) *flag = 0;
    GlobalModelState expected = TheGlobalModelState();
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
      // OK clears the vary flags of the components for these models, so zeros are expected
      // whatever the snapshot held.
      expected.piVaryConc[i] = expected.piVaryDiffCoeff[i] = expected.piVarySed[i] = 0;
      if (bHetABC2Site_indep) {  // the epilogue reads the species block of two components
        expected.pfConcentration[i] = after.pfConcentration[i];
        expected.pfDiffCoeff[i] = after.pfDiffCoeff[i];
        expected.pfSed[i] = after.pfSed[i];
      }
    }
    expected.CtotHetA = after.CtotHetA;  // typed micromolar numbers of the two-site model
    expected.CtotHetB = after.CtotHetB;
    // With the extra species switched off, its fit switches are expected off too, even though the
    // rows may have raised them.
    if (!expected.bWithNonPartiSpec)
      expected.bFitNonPartiMass = expected.bFitNonPartiVbar = expected.bFitNonPartiS =
          expected.bFitNonPartiConc = false;
    // This and the next field are copied from the result, which takes them out of the comparison.
    expected.bConclocal = after.bConclocal;
    expected.InteractingModelMacroscopicSpeciesNumber =
        after.InteractingModelMacroscopicSpeciesNumber;
    // ConstrainParameters works on the live globals, so the expected state is swapped in,
    // constrained and copied out. It thereby meets the same constraints as the real run.
    TheGlobalModelState() = expected;
    ConstrainParameters(nullptr);
    expected = TheGlobalModelState();
    // The run's own state goes back before the comparison, and the checks that follow look at it
    // again.
    TheGlobalModelState() = after;
    EXPECT_TRUE(after == expected);
    EXPECT_EQ(piComponentExist[4], 0);
    ui().ClearLog();
  }
}

// ---- Conversions ----

TEST_F(TwoSiteTest, RowsConvertAsShownAndRead) {
  SetUpSites(bHetABBCCTriple, SiteData::Plain, true);
  HetEnthalpyBC = 1.234f;  // "dHBC": two decimals, hidden in 952 (and kept)
  ASSERT_EQ(CurrentModelBranch()->templateId(), 952);
  // Fractions are clamped (1.3 to 1, -0.1 to 0); mass and partial volume lose their sign (-0.73 to
  // 0.73); the s-value and the enthalpy -1.5 keep theirs. The last two boxes float one extension
  // parameter and fix another, although their field names suggest something else.
  Ok({{"s2Edit", "1.3"},
      {"c3Edit", "-0.1"},
      {"XSpecEditM", "-15000"},
      {"XSpecEditS", "-2"},
      {"XSpecEditV", "-0.73"},
      {"boEdit", "0"},  // text here is refused now (RefusalFindingsTest)
      {"toEdit", "2.5"},
      {"sgridEdit", "-1.5"},
      {"HetEnthalpyABCh", "1"},
      {"timederivCh", "0"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(IncompetentFractA, 1);
  EXPECT_FLOAT_EQ(IncompetentFractB, 0);
  EXPECT_EQ(HetEnthalpyBC, 1.234f);
  EXPECT_DOUBLE_EQ(NonPartiMass, 15000);
  EXPECT_DOUBLE_EQ(NonPartiS, -2);
  EXPECT_DOUBLE_EQ(NonPartiVbar, 0.73);
  EXPECT_FLOAT_EQ(HetEnthalpyABB, 0);  // no number in an edit the dialog does not check
  EXPECT_FLOAT_EQ(HetCBABCCoop, 2.5f);
  EXPECT_FLOAT_EQ(HetEnthalpydCBABC, -1.5f);
  EXPECT_EQ(VaryHetBABCCoop, 1);
  EXPECT_EQ(VaryHetEnthalpydCBABC, 0);
  EXPECT_EQ(piComponentExist[4], 0);
  EXPECT_FLOAT_EQ(FITTOL, 0.01f);  // "log(KC[BABC]/K[BAB]C)" is not the tolerance
}

TEST_F(TwoSiteTest, UncheckedEditsReadOnlyPlainDecimalsAndLongValuesKeepTheirMagnitude) {
  SetUpSites(bHetABBCCTriple, SiteData::Titrations);
  // Written out with "%.5f" this takes 21 digits, the dot and five decimals, 27 characters in all.
  HetCBABCCoop = 3e20f;    // "%.5f" would need more than the 19 characters of "toEdit"
  HetEnthalpyBC = -4e25f;  // and of "sHetBBEdit" with "%.2f"
  AnswerCancel();
  window->CmFitParams();
  EXPECT_LE(std::strlen(Buffer().toEdit), 19u);
  // No hexadecimal, no infinity, no number run into other text: each refused, the dialog kept
  // open (then cancelled) and every value as it was.
  const float abb = HetEnthalpyABB, ddabc = HetEnthalpyddABC, dcbabc = HetEnthalpydCBABC,
              ratio = SHetAB2Cratio;
  for (const auto& [field, text] : Entries{{"boEdit", "0x10"}, {"sgridEdit", "inf"},
                                           {"blEdit", "2,5"}}) {
    SCOPED_TRACE(std::string(field) + " " + text);
    ui().ClearLog();
    Ok({{field, text}});
    // A refused OK leaves the dialog open and waiting, so a second answer has to be queued to end
    // it.
    AnswerCancel();
    window->CmFitParams();
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(boxes[0].text.rfind("Invalid Entry: ", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(" must be a number from -3.4e38 to 3.4e38"), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(Dialogs().front().second, "rejected");
    EXPECT_FLOAT_EQ(HetEnthalpyABB, abb);
    EXPECT_FLOAT_EQ(HetEnthalpyddABC, ddabc);
    EXPECT_FLOAT_EQ(HetEnthalpydCBABC, dcbabc);
    EXPECT_FLOAT_EQ(SHetAB2Cratio, ratio);
  }
  // A valid entry elsewhere lets the dialog close with OK, so the two long values are read back
  // and not merely left alone by a Cancel.
  Ok({{"mnEdit", "1e3"}});
  window->CmFitParams();
  EXPECT_NEAR(HetCBABCCoop, 3e20, 3e20 * 1e-6);
  EXPECT_NEAR(HetEnthalpyBC, -4e25, 4e25 * 1e-6);
  EXPECT_FLOAT_EQ(HetEnthalpyddABC, 1000);  // the exponent form is a plain decimal
}

TEST_F(TwoSiteTest, CompetitionModelsShowAnisotropiesOnlyWithSpectroscopyData) {
  for (bool* model : {&bHetABC2Site_comp, &bHetABC2Site_compMACRO, &bHetABC2Site_comp2}) {
    SCOPED_TRACE(model == &bHetABC2Site_comp2);
    SetUpSites(*model, SiteData::Spectroscopy);
    AnisoA = 0.1f;
    AnisoBCB = 0.123456f;
    // "HetEnthalpyABBEdit" belongs to this parameter in the triple model and to "Aniso A" here.
    // The marker 4 would change if the wrong one were written.
    HetBABCCoop = 4;
    // Anisotropies are stored without their sign, so -0.25 becomes 0.25 and -0.8 becomes 0.8.
    Ok({{"HetEnthalpyABBEdit", "-0.25"},
        {"sgridEdit", "0.5"},
        {"mxEdit", "0.7"},
        {"filenameEdit", "-0.8"}});
    window->CmFitParams();
    EXPECT_FLOAT_EQ(AnisoA, 0.25f);
    EXPECT_FLOAT_EQ(AnisoBCB, 0.5f);
    EXPECT_FLOAT_EQ(HetBABCCoop, 4);  // the triple's parameter is not touched by "Aniso A"
    // The last two fields are checked as anisotropies for the A-site model alone.
    if (model == &bHetABC2Site_comp2) {
      EXPECT_FLOAT_EQ(AnisoBAC, 0.7f);
      EXPECT_FLOAT_EQ(AnisoCABBACratio, 0.8f);
    }
    // Without such data the extension fields keep the prologue's "0" and their boxes clear.
    SetUpSites(*model, SiteData::Plain);
    // Raised so that a clear box in the buffer proves the flag was not shown on this template.
    VaryHetCBABCoop = 1;
    AnswerCancel();
    window->CmFitParams();
    EXPECT_STREQ(Text("HetEnthalpyABBEdit"), "0");
    EXPECT_EQ(Buffer().HetEnthalpyAACh, 0u);
  }
}

TEST_F(TwoSiteTest, ForcedFlagsHoldAfterOkAndTheASiteModelKeepsItsOwnBoxes) {
  SetUpSites(bHetABC2Site_compMACRO, SiteData::Spectroscopy);
  // The flags are raised in the globals and four boxes are ticked in the dialog as well, so
  // neither source may survive the forcing.
  VarySHetABC = VaryHetEnthalpyddABC = VarylogHetKab2Kab = VarySHetAB2AB = 1;
  VaryHetEnthalpyAB2AB = VarylogHetAB1Ccoop = VaryAnisoBAABratio = VaryAnisoBCCBratio = 1;
  VaryHetCBABCCoop = 1;
  Ok({{"comp2Ch", "1"}, {"sHetAABCh", "1"}, {"HetEnthalpyAABBCh", "1"}, {"comp3Ch", "1"}});
  window->CmFitParams();
  for (int v :
       {VarySHetABC, VaryHetEnthalpyddABC, VarylogHetKab2Kab, VarySHetAB2AB, VaryHetEnthalpyAB2AB,
        VarylogHetAB1Ccoop, VaryAnisoBAABratio, VaryAnisoBCCBratio, VaryHetCBABCCoop})
    EXPECT_EQ(v, 0);

  SetUpSites(bHetABC2Site_comp2, SiteData::Plain);
  // The first BAC flags start at 0 and are ticked, and the first CAB flag starts at 1 and is
  // cleared, so these changes can come from the boxes alone.
  VaryHetBABCCoop = VarySHetBABC = VaryHetEnthalpyBABC = 0;
  VaryHetCBABCoop = VarySHetCBAB = VaryHetEnthalpyCBAB = 1;
  // These three have no box of their own in the A-site model and must come back as 0.
  VaryHetCBABCCoop = VarySHetCBABC = VaryHetEnthalpydCBABC = 1;
  Ok({{"KBACCh", "1"},
      {"sBACCh", "1"},
      {"dHBACCh", "0"},
      {"KCABCh", "0"},
      {"sCABCh", "1"},
      {"dHCABCh", "1"},
      {"KBACEdit", "1.5"},
      {"dHCABEdit", "0"}});  // text here is refused now (RefusalFindingsTest)
  window->CmFitParams();
  EXPECT_EQ(VaryHetBABCCoop, 1);
  EXPECT_EQ(VarySHetBABC, 1);
  EXPECT_EQ(VaryHetEnthalpyBABC, 0);
  EXPECT_EQ(VaryHetCBABCoop, 0);
  EXPECT_EQ(VarySHetCBAB, 1);
  EXPECT_EQ(VaryHetEnthalpyCBAB, 1);
  EXPECT_FLOAT_EQ(HetBABCCoop, 1.5f);
  EXPECT_FLOAT_EQ(HetEnthalpyCBABratio, 0);
  for (int v : {VaryHetCBABCCoop, VarySHetCBABC, VaryHetEnthalpydCBABC}) EXPECT_EQ(v, 0);
}

// ---- The two-site model: experiment 1's totals ----

TEST_F(TwoSiteTest, TwoSiteTotalsAreExperimentOnesOrTheIsothermFactors) {
  CExperiment& x = SetUpSites(bHetABC2Site_indep, SiteData::Plain);
  // A is made equal to B, so both concentration fields have to show 5.00000.
  x.pLocalConcentrations[1] = 5e-6f;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "5.00000");
  EXPECT_STREQ(Buffer().c2Edit, "5.00000");
  // "grEdit" and "comp4Ch" serve other purposes outside this model. The checks below make sure
  // that neither the grid size nor species 4 picks them up.
  Ok({{"c1Edit", "7"}, {"grEdit", "0.9"}, {"comp4Ch", "1"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 7e-6f);
  EXPECT_FLOAT_EQ(SHetAB2AB, 0.9f);
  EXPECT_EQ(nGridSize, 500);          // "sBA/sAB" is not the grid size
  EXPECT_EQ(piComponentExist[4], 0);  // nor is a box of the C rows species 4

  // Isotherm data: the correction factors only.
  CExperiment& iso = SetUpSites(bHetABC2Site_indep, SiteData::Isotherm);
  CtotHetACorrection = 1;
  CtotHetBCorrection = 1;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "1.000e+00");
  // The factors are stored as typed, 0.9 and 1.2, while the molar concentrations keep their setup
  // values.
  Ok({{"c1Edit", "0.9"}, {"c2Edit", "1.2"}});
  window->CmFitParams();
  EXPECT_DOUBLE_EQ(CtotHetACorrection, 0.9);
  EXPECT_DOUBLE_EQ(CtotHetBCorrection, 1.2);
  EXPECT_FLOAT_EQ(iso.pLocalConcentrations[1], 2e-6f);
  EXPECT_FLOAT_EQ(iso.pLocalConcentrations[2], 5e-6f);

  // No concentrations in experiment 1: the edits keep the prologue's text, the totals take the
  // typed numbers and experiment 1 stays as it was.
  CExperiment& bare = SetUpSites(bHetABC2Site_indep, SiteData::Plain);
  free_vector(bare.pLocalConcentrations, 1, NMAXCOMPONENTS);
  bare.pLocalConcentrations = nullptr;
  // The prologue shows this number unscaled in exponent form, hence 5.000e-01 instead of a
  // micromolar figure.
  pfConcentration[1] = 0.5f;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "5.000e-01");
  Ok({{"c1Edit", "3"}});
  window->CmFitParams();
  // Without stored concentrations no micromolar conversion takes place: the typed 3 becomes the
  // total as it is, not 3e-6.
  EXPECT_FLOAT_EQ(CtotHetA, 3);
}

TEST_F(TwoSiteTest, TwoSiteMolarRatioTransitionsAskOnceAndSetB) {
  // Experiment 1: A 2e-6 M, B 3e-6 M, stored ratio 1.5 (B/A); "btot" typed as 4.
  const struct {
    bool was, now;
    int answer;  // 0 none asked, 1 Yes, 2 No
    float ratio, b;
  } cases[] = {
      {true, true, 0, 4, 8e-6f},
      {false, true, 1, 1.5f, 3e-6f},
      {false, true, 2, 4, 8e-6f},
      // B as typed (micromolar): the ratio follows B/A.
      {true, false, 1, 1.5f, 3e-6f},
      {true, false, 2, 2, 4e-6f},
      {false, false, 0, 2, 4e-6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.was << c.now << c.answer);
    CExperiment& x = SetUpSites(bHetABC2Site_indep, SiteData::Velocity);
    // Matches the stored ratio, 1.5 * 2e-6, so the cases answered with Yes end where they began.
    x.pLocalConcentrations[2] = 3e-6f;
    ui().ClearLog();
    bConcBMolarRatio = c.was;
    // The pair of boxes says which meaning the typed 4 has. As a ratio, B becomes 8e-6; as
    // micromolar, B is 4e-6 and the ratio 2.
    Ok({{"c2Edit", "4"},
        {"locBaselineCh", c.now ? "0" : "1"},
        {"globBaselineCh", c.now ? "1" : "0"}});
    // Queued after the dialog's OK, because the question follows the closed dialog.
    if (c.answer == 1) AnswerYes();
    if (c.answer == 2) AnswerNo();
    window->CmFitParams();
    EXPECT_EQ(bConcBMolarRatio, c.now);
    EXPECT_FLOAT_EQ(x.ABCMolarRatios[1], c.ratio);
    EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], c.b);
    const auto asked = ui().LogOf("messagebox");
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(asked[0].text, "use previous molar ratio for experiment 1?");
      EXPECT_EQ(asked[0].caption, "switch to molar ratio");
    }
  }
  // In molar-ratio mode the field shows the ratio and the total of B follows A.
  SetUpSites(bHetABC2Site_indep, SiteData::Velocity);
  bConcBMolarRatio = true;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c2Edit, "1.50000");
  // 1.5 times A's 2e-6; the stored B of 5e-6 is not used in this mode.
  EXPECT_FLOAT_EQ(CtotHetB, 3e-6f);
}

// ---- Totals, mass conservation and Cancel of the three-component models ----

TEST_F(TwoSiteTest, TotalsComeFromExperimentOneAlsoOnCancel) {
  for (bool* model : {&bHetABBCTriple, &bHetABBCCTriple, &bHetABC2Site_comp2}) {
    for (bool ratio : {false, true}) {
      SetUpSites(*model, SiteData::Plain);
      bConcBMolarRatio = ratio;
      logHetKBC = 3.123456f;
      VarylogHetKBC = 1;
      // The typed 9 and the cleared box must be dropped with the Cancel, while the totals are
      // still taken from experiment 1.
      Cancel({{"s4Edit", "9"}, {"s4Ch", "0"}});
      window->CmFitParams();
      EXPECT_FLOAT_EQ(CtotHetA, 2e-6f);
      EXPECT_FLOAT_EQ(CtotHetB, ratio ? 3e-6f : 5e-6f);
      EXPECT_FLOAT_EQ(CtotHetC, 7e-6f);
      EXPECT_FLOAT_EQ(logHetKBC, 3.123456f);
      EXPECT_EQ(VarylogHetKBC, 1);
    }
  }
}

TEST_F(TwoSiteTest, MassConservationIsSwitchedOnWithItsNotices) {
  // Velocity and spectroscopy data switch mass conservation on without a notice. Plain data are
  // equilibrium data: there molar ratio mode brings two notices, the tick alone brings one, and
  // with neither the switch stays off.
  const struct {
    bool* model;
    SiteData data;
    bool was, ratio;
    const char* box;
    std::vector<std::string> captions;
    bool after;
  } cases[] = {
      {&bHetABBCCTriple, SiteData::Velocity, false, false, "0", {}, true},
      {&bHetABC2Site_indep, SiteData::Velocity, true, false, "0", {}, true},
      {&bHetABC2Site_comp, SiteData::Plain, false, true, "0", {"PROBLEM", "ATTENTION"}, true},
      {&bHetABBCTriple, SiteData::Spectroscopy, false, true, "0", {}, true},
      {&bHetABC2Site_compMACRO, SiteData::Plain, false, false, "0", {}, false},
      {&bHetABC2Site_comp2, SiteData::Plain, false, false, "1", {"ATTENTION"}, true},
      {&bHetABBCCTriple, SiteData::Plain, true, true, "1", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.data) << c.was << c.ratio << c.box);
    SetUpSites(*c.model, c.data);
    ui().ClearLog();
    bSedEqMassConservation = c.was;
    bConcBMolarRatio = c.ratio;
    // Switched on, with a nonzero coefficient next, so that the cleared values after OK are known
    // to come from these models, which reset the non-ideality settings.
    bWithEqNonIdeality = bWithHydrodynamicsdepkd = true;
    EqSecondVirialB = 3;
    // The baseline boxes repeat the current ratio mode, so no change of mode mixes its question
    // into the captions.
    Ok({{"s2Ch", c.box},
        {"locBaselineCh", c.ratio ? "0" : "1"},
        {"globBaselineCh", c.ratio ? "1" : "0"}});
    window->CmFitParams();
    EXPECT_EQ(bSedEqMassConservation, c.after);
    EXPECT_EQ(bConcBMolarRatio, c.ratio);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_FALSE(bWithEqNonIdeality);
    EXPECT_FALSE(bWithHydrodynamicsdepkd);
    EXPECT_FLOAT_EQ(EqSecondVirialB, 0);
  }
}

// ---- Validation ----

TEST_F(TwoSiteTest, NegativeRatiosAndAnisotropiesAreRefused) {
  // Zero is the lowest value accepted. "filenameEdit" is tested just where it holds an anisotropy,
  // in the A-site model with spectroscopy data, so "abc" passes there with plain data and in the
  // competitive model.
  const struct {
    bool* model;
    SiteData data;
    const char* field;
    const char* text;
    bool refused;
  } cases[] = {
      {&bHetABC2Site_indep, SiteData::Plain, "grEdit", "-0.5", true},
      {&bHetABC2Site_indep, SiteData::Plain, "grEdit", "0", false},
      {&bHetABBCCTriple, SiteData::Plain, "grEdit", "-1", true},
      {&bHetABC2Site_comp2, SiteData::Spectroscopy, "mxEdit", "-0.2", true},
      {&bHetABC2Site_comp2, SiteData::Spectroscopy, "mxEdit", "0", false},
      {&bHetABC2Site_comp2, SiteData::Spectroscopy, "filenameEdit", "abc", true},
      {&bHetABC2Site_comp2, SiteData::Plain, "filenameEdit", "abc", false},
      {&bHetABC2Site_comp, SiteData::Spectroscopy, "filenameEdit", "abc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    SetUpSites(*c.model, c.data);
    // Known starting values, so the refused cases can show that nothing was written.
    SHetAB2AB = 0.5f;
    AnisoBAC = 0.3f;
    ui().ClearLog();
    Ok({{c.field, c.text}});
    // The refused dialog stays open and needs this second answer; an accepted one closes with the
    // OK.
    if (c.refused) AnswerCancel();
    window->CmFitParams();
    if (c.refused) {
      // Named by the field's label in the template ("sBA/sAB", "Aniso BAC", ...).
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].rfind("Invalid Entry: ", 0), 0u) << Boxes()[0];
      // The message has to use the label the user sees, so the internal field name must not occur
      // in it.
      EXPECT_EQ(Boxes()[0].find(c.field), std::string::npos) << Boxes()[0];
      EXPECT_FLOAT_EQ(SHetAB2AB, 0.5f);
      EXPECT_FLOAT_EQ(AnisoBAC, 0.3f);
    } else {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(ui().LogOf("dialog").back().answer, "ok");
    }
  }
}

}  // namespace
