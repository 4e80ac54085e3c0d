// Experiment parameters of titrations: buffer presets, the first syringe concentration against
// the stored normalisation, correction factors, incompetent fractions, directions and ratios.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "experiment/itc_file.h"
#include "experiment/ragged_arrays.h"
#include "itc/state.h"
#include "numeric/nrutil.h"

namespace {

// Buffer preset fields of the titration templates.
enum : int { kPBS = id::SwIso, kTRIS = id::MwIso, kHEPES = id::PCIso, kOther = id::GilbertPop };

CExperiment* Titration(int s) {
  CExperiment* x = DialogTest::Put(s, ITC, TITRATION);
  x->ITCInicellconc = 20;
  x->ITCsyringconc = 200;
  x->ITCsyingeconcIniRef = 200;
  x->ITCCellConcCorrFactor = x->ITCSyringConcCorrFactor = 1;
  x->ITCcellvolume = 1400;
  x->bITCStoredConcs = true;
  return x;
}

// Injections with volumes (µl) and heats normalised per mole of injectant; the raw heats as a
// file normalised with `reference` µM holds them.
void Injections(CExperiment* x, const std::vector<float>& volumes,
                const std::vector<float>& normalised, float reference) {
  const int n = int(volumes.size());
  x->NFILES = 1;
  x->NDAT = ivector(1, 1);
  x->NDAT[1] = n;
  x->ITCinjvol = vector(1, n);
  x->ppAData = experiment_storage::NewTable<float>(1);
  x->ppADataRef = experiment_storage::NewTable<float>(1);
  x->ppAData[1] = vector(1, n);
  x->ppADataRef[1] = vector(1, n);
  for (int i = 1; i <= n; ++i) {
    x->ITCinjvol[i] = volumes[size_t(i - 1)];
    x->ppAData[1][i] = normalised[size_t(i - 1)];
    x->ppADataRef[1][i] = float(double(normalised[size_t(i - 1)]) * 1e-6 * reference *
                                volumes[size_t(i - 1)]);
  }
}

TEST_F(DialogTest, BufferPresetsMatchAndWin) {
  CExperiment* x = Titration(1);
  XTransferStruct& b = window->XPTransferStruct;
  using X = XTransferStruct;
  struct Shown {
    float enthalpy, heatCapacity;
    CheckState X::*field;
  };
  const Shown shown[] = {{11.3f, -0.0067f, &X::MwIsoCh},
                         {11.3f, -0.007f, &X::GilbertPopCh},
                         {1.2205f, -0.04505f, &X::SwIsoCh},
                         {-0.47f, -0.0186f, &X::corrStretchTICh}};
  for (const Shown& s : shown) {
    x->fBufferIonizationEnthalpy = s.enthalpy;
    x->fBufferIonizationHeatCapacity = s.heatCapacity;
    AnswerCancel();
    window->CmModifyExperiment(1);
    EXPECT_EQ(b.*s.field, 1u) << s.enthalpy << " " << s.heatCapacity;
    int checked = 0;
    for (CheckState X::*f : {&X::SwIsoCh, &X::MwIsoCh, &X::GilbertSwCh, &X::PCIsoCh,
                             &X::corrStretchTICh, &X::GilbertPopCh})
      checked += int(b.*f);
    EXPECT_EQ(checked, 1);
  }
  Edit(1, {{kHEPES, "1"}, {id::men, "7.0"}, {id::redirmenbotEdit, "-9"}});
  EXPECT_EQ(x->fBufferIonizationEnthalpy, 5.02f);
  EXPECT_EQ(x->fBufferIonizationHeatCapacity, 0.0117f);
  Edit(1, {{kOther, "1"}, {id::men, "7.0"}, {id::redirmenbotEdit, "-9"}});
  EXPECT_EQ(x->fBufferIonizationEnthalpy, 7.0f);
  EXPECT_FLOAT_EQ(x->fBufferIonizationHeatCapacity, -0.009f);  // shown in cal/(K mol)
}

TEST_F(DialogTest, FirstSyringeEntryAgainstTheStoredNormalisation) {
  CExperiment* x = Titration(1);
  x->ITCsyringconc = 0;
  x->ITCsyingeconcIniRef = 0;
  // Equal volumes: the normalised/raw ratio is then the same for every injection.
  const std::vector<float> volumes = {10, 10, 10, 10};
  const std::vector<float> normalised = {-12.5f, -10, -6, -1.5f};
  Injections(x, volumes, normalised, 50);  // the file was normalised with 50 µM
  AnswerDialog({{id::redirextBEdit, "100"}});
  AnswerYes();
  AnswerText("50");   // the concentration the file was normalised with
  AnswerText("120");  // the revised syringe concentration
  window->CmModifyExperiment(1);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text,
            "Attention: ratio dh/ndh in .dat file is inconsistent with entered syringe "
            "concentration.\nSyringe concentration used to normalize .dat data was 50.000000 .\n"
            "Correct?");
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].caption, "ENTER TITRATION INFORMATION");
  EXPECT_EQ(prompts[0].text,
            "original syringe concentration used in creating .dat file (micromolar)\n50.000000");
  EXPECT_EQ(prompts[1].text, "revised syringe concentration (micromolar)\n100.000000");
  EXPECT_EQ(x->ITCsyingeconcIniRef, 50.0f);
  EXPECT_EQ(x->ITCsyringconc, 120.0f);
  EXPECT_EQ(x->ITCSyringConcCorrFactor, 1.0f);
  for (int i = 1; i <= 4; ++i)
    EXPECT_FLOAT_EQ(x->ppADataRef[1][i],
                    float(normalised[size_t(i - 1)] * 1e-6 * 50 * volumes[size_t(i - 1)]));
}

TEST_F(DialogTest, FirstSyringeEntryMatchingOrVaryingNormalisationIsNotQuestioned) {
  struct Case {
    std::vector<float> normalised;  // per injection
    float fileReference;
  };
  const Case cases[] = {
      {{-10, -8, -5}, 102},  // within 5 %
      {{-10, -8, -5}, 50},   // disagrees, but ...
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    ui().ClearLog();
    CExperiment* x = Titration(1);
    x->ITCsyringconc = x->ITCsyingeconcIniRef = 0;
    Injections(x, {10, 10, 10}, cases[k].normalised, cases[k].fileReference);
    if (k == 1) x->ppADataRef[1][1] *= 1.001f;  // ... the ratio varies between injections
    Edit(1, {{id::redirextBEdit, "100"}});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(x->ITCsyingeconcIniRef, 100.0f);
    EXPECT_FLOAT_EQ(x->ppADataRef[1][3], float(-5 * 1e-6 * 100 * 10));  // rebuilt with 100
    ppAllExperiments[1] = nullptr;
    delete x;
  }
}

// A syringe concentration of 0 or less is asked again until it is above 0; Cancel gives 1.
TEST_F(DialogTest, SyringeConcentrationMustBeAboveZero) {
  CExperiment* x = Titration(1);
  AnswerDialog({{id::redirextBEdit, "0"}});
  AnswerText("0");
  AnswerText("-5");
  AnswerText("80");
  window->CmModifyExperiment(1);
  EXPECT_EQ(ui().LogOf("prompt").size(), 3u);
  EXPECT_EQ(ui().LogOf("prompt")[0].text, "enter syringe concentration > 0 (micromolar)\n1.000000");
  EXPECT_EQ(x->ITCsyringconc, 80.0f);
  EXPECT_TRUE(x->bITCRecalcConcs);  // a changed concentration is recalculated

  ui().ClearLog();
  AnswerDialog({{id::redirextBEdit, "0"}});
  AnswerCancel();
  window->CmModifyExperiment(1);
  EXPECT_EQ(x->ITCsyringconc, 1.0f);
}

// Data normalised with a syringe concentration (the integrated-heat table of analysis 3: 100 µM
// read back as 99.99996): the prompt offers that concentration, so that Enter through the
// prompts keeps it, and the normalisation is then not questioned.
TEST_F(DialogTest, SyringePromptOffersTheConcentrationTheDataWereNormalisedWith) {
  CExperiment* x = Titration(1);
  x->ITCsyringconc = x->ITCsyingeconcIniRef = 0;
  Injections(x, {10, 10, 10}, {-8.5108f, -8.5958f, -8.2266f}, 100);
  AnswerDialog({{id::redirextBEdit, "0"}});
  // No answer to the prompt: its default, as Enter gives it.
  window->CmModifyExperiment(1);
  ASSERT_EQ(ui().LogOf("prompt").size(), 1u);
  const std::string prompt = ui().LogOf("prompt")[0].text;
  const std::string head = "enter syringe concentration > 0 (micromolar)\n";
  ASSERT_EQ(prompt.substr(0, head.size()), head) << prompt;
  EXPECT_NEAR(std::atof(prompt.substr(head.size()).c_str()), 100, 1e-3) << prompt;
  EXPECT_NEAR(x->ITCsyringconc, 100, 1e-3);
  EXPECT_TRUE(Boxes().empty());  // consistent with the data: no question
}

TEST_F(DialogTest, CorrectionFactorsLocalAndGlobal) {
  CExperiment* x = Titration(1);
  CExperiment* y = Titration(2);
  y->bFitITCCellConcCorrGlobal = true;
  // Cell factor 0 is refused; the syringe factor fitted globally.
  Edit(1, {{id::Spec3, "0"}, {id::Spec5, "1.1"}, {id::VarySpec2, "1"}, {id::VarySpec6, "1"}});
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "Invalid Cell Concentration Correction Factor -> setting to 1.0"});
  EXPECT_EQ(x->ITCCellConcCorrFactor, 1.0f);
  EXPECT_TRUE(x->bFitITCSyringConcCorrGlobal);
  EXPECT_FLOAT_EQ(GlobalITCSyringConcCorrection, 1.1f);
  EXPECT_EQ(VaryGlobalITCSyringConcCorrection, 1);
  EXPECT_EQ(VaryGlobalITCCellConcCorrection, 1);  // experiment 2 fits it globally
  EXPECT_TRUE(x->bITCRecalcConcs);                // a factor is fitted

  // The global factor is copied at once, and the fields show the fitting switches.
  GlobalITCSyringConcCorrection = 0.9f;
  AnswerCancel();
  window->CmModifyExperiment(1);
  EXPECT_EQ(x->ITCSyringConcCorrFactor, 0.9f);
  const XTransferStruct& b = window->XPTransferStruct;
  EXPECT_EQ(b.VarySpecChange2Ch + b.VarySpecChange6Ch, 2u);  // "corr. factor", "fit global"

  y->bFitITCCellConcCorrGlobal = false;
  Edit(1, {{id::VarySpec2, "0"}});
  EXPECT_FALSE(x->bFitITCSyringConcCorrGlobal);
  EXPECT_EQ(VaryGlobalITCSyringConcCorrection, 0);
  EXPECT_EQ(VaryGlobalITCCellConcCorrection, 0);
}

TEST_F(DialogTest, TitrationLocalValuesAndLinkage) {
  CExperiment* x = Titration(1);
  Edit(1, {{id::extA, "1.3"},
           {id::extB, "-0.2"},
           {id::VaryextA, "1"},
           {id::RINoise, "1"},
           {id::bot, "0.4"},
           {id::visc, "150"},
           {id::centerpiece, "7.25"},
           {id::vbar, "0.5"},
           {id::baseline, "1"},
           {id::pathlength, "-0.02"},
           {id::redirmenbotCh, "1"},
           {id::bufdens, "-2.5"},
           {id::redirextCCh, "1"}});
  EXPECT_EQ(x->ITCLocalIncompA, 1.0f);
  EXPECT_EQ(x->ITCLocalIncompB, 0.0f);
  EXPECT_TRUE(x->bITCLocalIncompA);
  EXPECT_EQ(x->FitITCLocalIncompA, 1);
  EXPECT_EQ(x->ITCLocalMaxIncomp, 0.4f);
  EXPECT_FLOAT_EQ(x->fCosolventConc, 0.15f);  // shown in mM
  EXPECT_EQ(x->fpH, 7.25f);
  EXPECT_EQ(x->ITCBaseline, 0.5f);
  EXPECT_TRUE(x->VaryITCBaseline);
  EXPECT_FALSE(x->blocalAutoVaryBaseline);
  EXPECT_EQ(x->ITCBaselineSlope, -0.02f);
  EXPECT_EQ(x->FitITCBaselineSlope, 1);
  EXPECT_EQ(x->deltaHapplocal, -2.5f);
  EXPECT_EQ(x->VarydeltaHapplocal, 1);
  EXPECT_FALSE(x->blocalVaryMeniscus || x->blocalVaryBottom);
}

TEST_F(DialogTest, DirectionsClearRatiosThatDoNotApply) {
  CExperiment* x = Titration(1);
  x->bITCTitrateBintoA = true;
  Edit(1, {{id::CintoAB, "1"}, {id::CtoA, "0.5"}, {id::BtoA, "2"}, {id::CtoB, "3"}});
  EXPECT_TRUE(x->bITCTitrateCintoAB);
  EXPECT_FALSE(x->bITCTitrateBintoA);
  EXPECT_EQ(x->ITCTripleIniCtoARatio, 0.0f);
  EXPECT_EQ(x->ITCTripleIniCtoBRatio, 0.0f);
  EXPECT_EQ(x->ITCTripleIniBtoARatio, 2.0f);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"for AB mixture, expect conc. [A] stored in the ITC "
                                              "data file\n[B] in the mixture is specified via "
                                              "initial ratio [B]/[A]"});
  ui().ClearLog();
  Edit(1, {});  // no change of direction: no message
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(x->ITCTripleIniBtoARatio, 2.0f);

  Edit(1, {{162, "1"}, {id::CtoA, "0.5"}, {id::CtoBSyringe, "0.25"}});  // BC into AC
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(x->ITCTripleIniCtoARatio, 0.5f);
  EXPECT_EQ(x->ITCTripleIniCtoBSyringeRatio, 0.25f);
  EXPECT_EQ(x->ITCTripleIniBtoARatio, 0.0f);
}

// A heat table entered through the dialog (syringe and cell concentrations, concentrations
// recalculated from the volumes), its fitting window moved to leave out the first and the last
// injection, saved and read back: the reload has the heats, the molar ratios and the fitted
// points the entry had. The table's own ratio column was made with other concentrations (twice
// the entered ratios), and its heats carry more digits than a float product keeps.
TEST_F(DialogTest, EnteredTitrationComesBackFromItsExperimentFile) {
  home.Write("run.dat", std::string(kItcTableHeader) +
                            "\n-8.510800\t10.00\t0.000000\t0.010000\t0.141904\t-8510.799716"
                            "\n-8.595837\t10.00\t0.000705\t0.009930\t0.284820\t-8595.836815"
                            "\n-8.226621\t10.00\t0.001404\t0.009860\t0.428756\t-8226.620504"
                            "\n-7.838696\t10.00\t0.002099\t0.009790\t0.573724\t-7838.695560"
                            "\n-7.743393\t10.00\t0.002789\t0.009721\t0.719736\t-7743.393053"
                            "\n-7.338433\t10.00\t0.003474\t0.009653\t0.866802\t-7338.433011"
                            "\n-\t-\t0.004154\t0.009585\t-\t-");
  CExperiment* x = Put(1, ITC, TITRATION);
  ASSERT_TRUE(x->LoadData(nullptr, home.path().string().c_str(), "run.dat", ITC));
  const int n = x->NDAT[1];
  ASSERT_EQ(n, 6);
  Edit(1, {{id::redirextAEdit, "10"}, {id::redirextBEdit, "100"}});
  ASSERT_EQ(x->ITCsyringconc, 100.0f);
  ASSERT_TRUE(x->bITCRecalcConcs);
  // Recalculated: about half the table's ratios.
  ASSERT_LT(x->ppRData[1][1], 0.08f);
  x->FitLeftLim = 0.5f * (x->ppRData[1][1] + x->ppRData[1][2]);
  x->FitRightLim = 0.5f * (x->ppRData[1][n - 1] + x->ppRData[1][n]);
  x->SetFitLeftLimIndices();
  x->SetFitRightLimIndices();
  ASSERT_EQ(x->pFitLeftLimInd[1], 2);
  ASSERT_EQ(x->pFitRightLimInd[1], n - 1);
  const std::string path = home.File("run.xp");
  ASSERT_TRUE(x->SaveExperiment(nullptr, path.c_str()));

  auto y = std::make_unique<CExperiment>();
  ASSERT_TRUE(y->ReloadExperiment(nullptr, path.c_str()));
  ASSERT_EQ(y->NDAT[1], n);
  auto row = [n](float* const* table) {
    return std::vector<float>(table[1] + 1, table[1] + 1 + n);
  };
  EXPECT_EQ(row(y->ppADataRef), row(x->ppADataRef));
  EXPECT_EQ(row(y->ppAData), row(x->ppAData));
  EXPECT_EQ(row(y->ppRData), row(x->ppRData));
  EXPECT_EQ(y->pFitLeftLimInd[1], 2);
  EXPECT_EQ(y->pFitRightLimInd[1], n - 1);
}

// Refusals of the titration experiment dialog: every field it shows, given text that is no number
// and a value outside what it takes, is refused with a message that names the field and the
// values it takes; the experiment keeps what it held.
struct Refusal {
  int id;
  const char* outOfRange;  // "" where the field takes every number
  const char* message;     // after "Invalid Entry: "
  const char* nonNumber = nullptr;  // the message for text that is no number, where it differs
};

TEST_F(DialogTest, TitrationDialogNamesTheFieldAndItsRange) {
  const Refusal rows[] = {
      {id::noise, "-1", "noise must be a number not below 0"},
      {id::MCnoise, "-0.5", "noise for Monte-Carlo must be a number not below 0"},
      {id::temperature, "-273.15",
       "the temperature of -273.15 C is outside its range: above -273.15 C (absolute zero) and "
       "at most 200 C",
       "temperature [C] must be a number above -273.15 and not above 200"},
      {id::temperature, "1e30",
       "the temperature of 1e+30 C is outside its range: above -273.15 C (absolute zero) and at "
       "most 200 C",
       "temperature [C] must be a number above -273.15 and not above 200"},
      {id::centerpiece, "-1", "pH must be a number not below 0"},
      {id::vbar, "", "baseline must be a number from -3.4e38 to 3.4e38"},
      {id::pathlength, "", "slope must be a number from -3.4e38 to 3.4e38"},
      {id::redirextAEdit, "-1", "cell conc [uM] must be a number not below 0"},
      {id::redirextBEdit, "-5", "syringe conc [uM] must be a number not below 0"},
      {id::volume, "0", "cell volume [ul] must be a number above 0"},
      {id::Spec3, "", "cell conc. correction factor must be a number from -3.4e38 to 3.4e38"},
      {id::Spec5, "", "syringe conc. correction factor must be a number from -3.4e38 to 3.4e38"},
      {id::extA, "1e39", "local incompetent A must be a number from -3.4e38 to 3.4e38"},
      {id::extB, "", "local incompetent B must be a number from -3.4e38 to 3.4e38"},
      {id::extC, "", "local incompetent C must be a number from -3.4e38 to 3.4e38"},
      {id::bot, "", "max incompetent fraction must be a number from -3.4e38 to 3.4e38"},
      {id::men, "", "buffer ionization enthalpy [kcal/mol] must be a number from -3.4e38 to 3.4e38"},
      {id::redirmenbotEdit, "",
       "buffer ionization heat capacity [cal/(K*mol)] must be a number from -3.4e38 to 3.4e38"},
      {id::visc, "-1", "linked salt [mM] must be a number not below 0"},
      {id::CtoA, "-1", "molar ratio C/A must be a number not below 0"},
      {id::CtoB, "-1", "molar ratio C/B must be a number not below 0"},
      {id::BtoA, "-1", "molar ratio B/A must be a number not below 0"},
      {id::CtoBSyringe, "", "syringe molar ratio C/B must be a number from -3.4e38 to 3.4e38"},
  };
  CExperiment* x = Titration(1);
  x->fAverageTemperature = 25;
  x->fpH = 7;
  for (const Refusal& row : rows) {
    for (const std::string& value : {std::string("abc"), std::string(row.outOfRange)}) {
      if (value.empty()) continue;
      ui().ClearLog();
      const float syringe = x->ITCsyringconc, temperature = x->fAverageTemperature;
      AnswerDialog({{row.id, value}});  // refused; the dialog then ends with Cancel
      window->CmModifyExperiment(1);
      const std::vector<std::string> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u) << row.id << "=" << value;
      const char* expected = value == "abc" && row.nonNumber ? row.nonNumber : row.message;
      EXPECT_EQ(boxes[0], std::string("Invalid Entry: ") + expected) << row.id << "=" << value;
      EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");
      EXPECT_EQ(x->ITCsyringconc, syringe);
      EXPECT_EQ(x->fAverageTemperature, temperature);
    }
  }
  // A value inside every range is taken.
  ui().ClearLog();
  Edit(1, {{id::temperature, "37"}, {id::centerpiece, "14"}, {id::volume, "200"},
           {id::extA, "1.5"}});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(x->fAverageTemperature, 37.0f);
  EXPECT_EQ(x->ITCcellvolume, 200.0f);
  EXPECT_EQ(x->ITCLocalIncompA, 1.0f);  // a fraction above 1 is taken as 1
}

// Other experiment templates name a refused field by the text beside its edit.
TEST_F(DialogTest, SedimentationDialogNamesTheFieldBesideTheEdit) {
  DialogTest::Put(1, SEDVELOCITY);
  AnswerDialog({{id::noise, "abc"}});
  window->CmModifyExperiment(1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Invalid Entry: noise must be a number not below 0");
}

// Cancel before any syringe concentration was entered (the dialog the loader opens): the
// titration keeps the values read, its syringe concentration the one its heats were normalised
// with; where the data carry none it stays unset (a run then refuses it).
TEST_F(DialogTest, CancelKeepsTheSyringeConcentrationTheDataWereNormalisedWith) {
  CExperiment* x = Titration(1);
  x->ITCsyringconc = x->ITCsyingeconcIniRef = 0;
  Injections(x, {10, 10, 10}, {-8.5108f, -8.5958f, -8.2266f}, 100);
  AnswerCancel();
  window->CmModifyExperiment(1);
  EXPECT_NEAR(x->ITCsyringconc, 100, 1e-3);
  EXPECT_NEAR(x->ITCsyingeconcIniRef, 100, 1e-3);
  EXPECT_TRUE(ui().LogOf("prompt").empty());

  CExperiment* bare = Titration(2);
  bare->ITCsyringconc = bare->ITCsyingeconcIniRef = 0;
  AnswerCancel();
  window->CmModifyExperiment(2);
  EXPECT_EQ(bare->ITCsyringconc, 0.0f);
}

}  // namespace
