// The multi-wavelength dialog (templates 786, 787, 788) through the window: the texts it shows,
// the OK check with the controls its template hides, the read-back, and the settings made
// consistent for the number of wavelengths afterwards.
#include <cmath>

#include "dialogs/dialog_fixture.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/multiwl_dialog.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "multiwavelength/state.h"

namespace {

// Control ids.
enum : int {
  kRes1 = 601, kOn1 = 809, kComp11 = 811, kComp12 = 812, kComp13 = 813, kFit1 = 606,
  kReg = 613, kP = 614, kExist1 = 626, kExist2 = 627, kExist3 = 628, kS1 = 636, kS2 = 637,
  kM1 = 616, kM2 = 617, kTolerance = 644, kSmaxTC = 645, kE11 = 740, kE12 = 741, kE21 = 743,
  kE22 = 744, kE32 = 747, kE91 = 764, kCont1E11 = 770, kCont1E33 = 791, kEInMult = 776,
  kDiscMult = 853, kExcept1 = 854, kChromo11 = 777, kChromo12 = 778, kChromo21 = 780,
  kChromo22 = 781, kFitC11 = 820, kFitC12 = 821, kPrior11 = 118, kPrior13 = 120,
};

class MultiWLDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bMultiWLContiDisc = true;
  }
  // n active velocity experiments linked as one set of n wavelengths.
  void Wavelengths(int n) {
    gNMULTIWLVEL = n;
    gNSETS = 1;
    for (int w = 1; w <= n; ++w) {
      delete ppAllExperiments[w];
      Put(w, SEDVELOCITY);
      iLINKMWLSET[w] = 1;
      iLINKMWLWL[w] = w;
    }
    bNWLLINKSknown = true;
  }
  void Ok(const std::vector<std::pair<int, std::string>>& fields) {
    AnswerDialog(fields);
    window->GetMultiWLContiDiscParameters();
  }
  const MultiWLTransferStruct& Shown() const { return window->multiwlTransferStruct; }
};

TEST_F(MultiWLDialogTest, FillsTheFieldsWithTheirFormats) {
  Wavelengths(2);
  nMCDspecies1 = 26;
  dMultiWLTotalConc1 = 5e-6;
  dMultiWLTotalConcTolerance = 0.05;
  MultiWLExtDisc[2][1] = 1.5f;
  MultiWLChromoExt[1][2] = 0.25f;
  MCDglobS[2] = 4.5f;
  fMultiWLTotalConcSMAX = 12;
  bAutoAdjustWLTotalConcTolerance = true;
  AnswerCancel();
  window->GetMultiWLContiDiscParameters();
  const MultiWLTransferStruct& b = Shown();
  EXPECT_STREQ(b.nSpecies1Edit, "26 ");
  EXPECT_STREQ(b.E91, "5.000");
  EXPECT_STREQ(b.S9, "5.0000 ");
  EXPECT_STREQ(b.E21, "1.500");
  EXPECT_STREQ(b.Chromo1WL2, "0.250");
  EXPECT_STREQ(b.S2, "4.500000 ");
  EXPECT_STREQ(b.S10, "12.00 ");
  EXPECT_STREQ(b.M10, "0.10 ");
  EXPECT_STREQ(b.mlinkbase, "1");
  EXPECT_EQ(b.fitS9, 1u);
  EXPECT_EQ(b.EInMultiples, 1u);
  EXPECT_EQ(b.e1inMultiples, 1u);
  EXPECT_EQ(ui().LogOf("dialog").at(0).caption,
            "Parameters for Multi-Wavelength Hybrid Local Continuous/Global Discrete Model");
  EXPECT_EQ(nMultiWLParametersEntered, 0);  // Cancel
}

TEST_F(MultiWLDialogTest, OkReadsBackWithTheUnitsOfTheFields) {
  Wavelengths(2);
  MCDglobM[9] = MCDglobM[10] = 7;
  MCDSpecExistArray[9] = MCDSpecExistArray[10] = 1;
  MultiWLExtDisc[9][1] = MultiWLExtDisc[10][2] = 3;
  MCDfitS[10] = 1;
  Ok({{kRes1, "12.7"}, {kOn1, "1"}, {kComp11, "1"}, {kE91, "5"}, {kTolerance, "5"},
      {kSmaxTC, "20"}, {kChromo11, "1"}, {kChromo22, "1"}});
  EXPECT_EQ(nMultiWLParametersEntered, 2);
  EXPECT_EQ(nMCDspecies1, 12);
  EXPECT_DOUBLE_EQ(dMultiWLTotalConc1, 5e-6);
  EXPECT_DOUBLE_EQ(dMultiWLTotalConcTolerance, 0.05);
  EXPECT_EQ(fMultiWLTotalConcSMAX, 20.0f);
  for (int i : {9, 10}) {
    EXPECT_EQ(MCDglobM[i], 0.0f);
    EXPECT_EQ(MCDSpecExistArray[i], 0);
    EXPECT_EQ(MCDfitS[i], 0);
    EXPECT_EQ(MultiWLExtDisc[i][1], 0.0f);
    EXPECT_EQ(MultiWLExtDisc[i][2], 0.0f);
  }
  // Shown again as entered.
  AnswerCancel();
  window->GetMultiWLContiDiscParameters();
  EXPECT_STREQ(Shown().E91, "5.000");
  EXPECT_STREQ(Shown().S9, "5.0000 ");
  EXPECT_STREQ(Shown().nSpecies1Edit, "12 ");
}

TEST_F(MultiWLDialogTest, RefusedEntriesKeepTheDialogOpen) {
  struct Case {
    std::vector<std::pair<int, std::string>> fields;
    const char* message;  // nullptr: accepted
  };
  const char* invalid = "Invalid Entry";
  const char* segment = "ERROR: uncheck segment 1 or enter resolution > 0";
  const Case cases[] = {
      {{{kChromo11, "0"}}, nullptr},
      {{{kChromo11, "0.0"}}, nullptr},
      {{{kChromo11, "0.000"}}, nullptr},
      {{{kChromo11, "-0.0"}}, invalid},
      {{{kChromo11, " 0"}}, invalid},
      {{{kChromo11, "-1"}}, invalid},
      {{{kM1, "-5"}}, nullptr},  // a molar mass need only be a number
      {{{kM1, "5x"}}, invalid},
      {{{kRes1, "0.5"}, {kOn1, "1"}}, segment},
      {{{kRes1, "0"}, {kOn1, "0"}}, nullptr},
      // The resolutions come first, whether or not the segment is on.
      {{{kRes1, ""}, {kOn1, "0"}, {kM1, "x"}}, invalid},
      {{{kRes1, "-2"}, {kOn1, "1"}}, invalid},
      {{{kE91, "-3"}}, invalid},
      {{{kP, "-0.7"}}, invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields[0].first) + " '" + c.fields[0].second + "'");
    ResetMultiWavelengthState();
    Wavelengths(2);
    nMultiWLParametersEntered = 0;
    ui().ClearLog();
    Ok(c.fields);  // a refusal leaves the answer queue empty: the dialog ends as Cancel
    if (!c.message) {
      EXPECT_EQ(nMultiWLParametersEntered, 2);
      continue;
    }
    ASSERT_FALSE(Boxes().empty());
    // A refused number names its field: "Invalid Entry: <label> must be ...".
    if (std::string(c.message) == invalid)
      EXPECT_EQ(Boxes()[0].rfind(std::string(invalid) + ": ", 0), 0u) << Boxes()[0];
    else
      EXPECT_EQ(Boxes()[0], c.message);
    EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");
    EXPECT_EQ(nMultiWLParametersEntered, 0);
  }
}

TEST_F(MultiWLDialogTest, HiddenControlsAreCarriedThroughUnchecked) {
  // A negative extinction of component 3 at wavelength 3, stored earlier: the two-wavelength
  // template hides it, so OK is accepted and the value kept; the three-wavelength one shows it.
  MultiWLExtCont1[3][3] = -1;
  MultiWLChromoExt[3][3] = 0.125f;
  Wavelengths(2);
  Ok({{kCont1E11, "2"}, {kEInMult, "0"}});
  EXPECT_EQ(nMultiWLParametersEntered, 2);
  EXPECT_EQ(MultiWLExtCont1[3][3], -1.0f);
  EXPECT_EQ(MultiWLChromoExt[3][3], 0.125f);
  EXPECT_EQ(MultiWLExtCont1[1][1], 2.0f);

  ResetMultiWavelengthState();
  FreeExperimentArray();
  AllocateExperimentArray();
  MultiWLExtCont1[3][3] = -1;
  Wavelengths(3);
  ui().ClearLog();
  Ok({});
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0],
            "Invalid Entry: xt3/chr3 (spectrum 3) (segment 1) must be a number not below 0");
  EXPECT_EQ(nMultiWLParametersEntered, 0);
  // Corrected in the dialog, it passes.
  Ok({{kCont1E33, "1"}, {kEInMult, "0"}});
  EXPECT_EQ(nMultiWLParametersEntered, 3);
  EXPECT_EQ(MultiWLExtCont1[3][3], 1.0f);
}

TEST_F(MultiWLDialogTest, NoVelocityExperimentsNoDialog) {
  Put(1, SEDEQUILIBRIUM);
  const MultiWavelengthState before = TheMultiWavelengthState();
  window->GetMultiWLContiDiscParameters();
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "multi-wavelength mode implemented only for 1, 2, or 3 velocity experiments"});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ATTENTION");
  EXPECT_TRUE(ui().LogOf("dialog").empty());
  EXPECT_TRUE(TheMultiWavelengthState() == before);
}

TEST_F(MultiWLDialogTest, SegmentRulesAndPriorDialogs) {
  Wavelengths(2);
  // Regularisation on, "PP" of component 1 (box on) and of component 2 (box off): only the first
  // opens its prior dialog; the second is stored cleared.
  AnswerDialog({{kRes1, "10"}, {kOn1, "1"}, {kComp11, "1"}, {kComp12, "0"}, {kPrior11, "1"},
                {kPrior11 + 1, "1"}, {kReg, "1"}});
  AnswerCancel();  // the prior dialog of segment 1, component 1
  window->GetMultiWLContiDiscParameters();
  EXPECT_EQ(ui().LogOf("dialog").size(), 2u);
  EXPECT_TRUE(bWithPriorProbMWLSeg11);
  EXPECT_FALSE(bWithPriorProbMWLSeg12);
  EXPECT_EQ(gNMULTIWLCONT1, 1);
  // Regularisation off: no prior dialog, the switch still stored.
  ui().ClearLog();
  Ok({{kRes1, "10"}, {kOn1, "1"}, {kComp11, "1"}, {kPrior11, "1"}, {kReg, "0"}});
  EXPECT_EQ(ui().LogOf("dialog").size(), 1u);
  EXPECT_TRUE(bWithPriorProbMWLSeg11);
  // Segment off: fit flag, components and priors cleared.
  Ok({{kRes1, "0"}, {kOn1, "0"}, {kFit1, "1"}, {kComp11, "1"}, {kPrior11, "1"}});
  EXPECT_EQ(nMCDspecies1, 0);
  EXPECT_FALSE(MCDfitff01);
  EXPECT_EQ(WithCont1Chroms[1], 0);
  EXPECT_FALSE(bWithPriorProbMWLSeg11);
  // Only component 3 on with two wavelengths: no components left, the segment is off.
  Ok({{kRes1, "10"}, {kOn1, "1"}, {kComp11, "0"}, {kComp12, "0"}, {kComp13, "1"}});
  EXPECT_EQ(WithCont1Chroms[3], 0);
  EXPECT_EQ(gNMULTIWLCONT1, 0);
  EXPECT_EQ(nMCDspecies1, 0);
}

TEST_F(MultiWLDialogTest, ComponentOrderWithThreeWavelengths) {
  Wavelengths(3);
  Ok({{kRes1, "10"}, {kOn1, "1"}, {kComp11, "1"}, {kComp12, "0"}, {kComp13, "1"},
      {kCont1E11, "1"}, {kCont1E33, "1"}});
  EXPECT_EQ(gNMULTIWLCONT1, 2);
  EXPECT_EQ(Cont1Indx[1], 1);
  EXPECT_EQ(Cont1Indx[2], 3);
  EXPECT_EQ(Cont1Indx[3], 2);
}

TEST_F(MultiWLDialogTest, StoichiometryOfAbsentChromophores) {
  Wavelengths(2);
  // Chromophore 2 has no extinction; species 1 and 3 are on and name it.
  Ok({{kChromo11, "1"}, {kChromo12, "0.5"}, {kDiscMult, "1"}, {kExist1, "1"}, {kE12, "2"},
      {kExist3, "1"}, {kE32, "1"}, {kS1, "3"}, {kM1, "1"}});
  const std::string text =
      "Stoichiometry of non-existent chromophore #2 must be zero.  Setting this to zero in discrete "
      "species #";
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], text + "1. Please double-check!");
  EXPECT_EQ(Boxes()[1], text + "3. Please double-check!");
  EXPECT_EQ(MultiWLExtDisc[3][2], 0.0f);
  EXPECT_EQ(MultiWLExtDisc[1][2], 0.0f);
  // With "(except #1)" species 1 keeps its entry.
  ui().ClearLog();
  Ok({{kChromo11, "1"}, {kDiscMult, "1"}, {kExcept1, "1"}, {kExist1, "1"}, {kE11, "1"},
      {kE12, "2"}, {kExist3, "1"}, {kE32, "1"}});
  EXPECT_EQ(MultiWLExtDisc[1][2], 2.0f);
  EXPECT_EQ(MultiWLExtDisc[3][2], 0.0f);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0], text + "3. Please double-check!");
}

TEST_F(MultiWLDialogTest, ChromophoreFitFlagsPerWavelengthCount) {
  Wavelengths(2);
  Ok({{kChromo11, "1"}, {kChromo22, "1"}, {kFitC11, "1"}, {kFitC12, "1"}});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"cannot fit all extinction parameters of chromophore 1"});
  EXPECT_FALSE(bFitChromo1WL1);
  EXPECT_TRUE(bFitChromo1WL2);
  // One wavelength: every flag cleared without a message.
  ResetMultiWavelengthState();
  FreeExperimentArray();
  AllocateExperimentArray();
  Wavelengths(1);
  ui().ClearLog();
  Ok({{kChromo11, "1"}, {kFitC11, "1"}, {kFitC12, "1"}});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(bFitChromo1WL1);
  EXPECT_FALSE(bFitChromo1WL2);
}

TEST_F(MultiWLDialogTest, ExtinctionCheck) {
  const std::string message = "invalid extinction data (0 or linearly dependent)";
  struct Case {
    std::vector<std::pair<int, std::string>> fields;
    bool warned;
  };
  // Direct extinctions, two species with equal M and s.
  const std::vector<std::pair<int, std::string>> common = {
      {kDiscMult, "0"}, {kEInMult, "0"}, {kExist1, "1"}, {kExist2, "1"}, {kS1, "3"},
      {kM1, "1000"}, {kM2, "1000"}, {kE11, "1"}, {kE12, "2"}, {kE21, "2"}};
  const Case cases[] = {
      {{{kS2, "3"}, {kE22, "4"}}, true},   // (1, 2) and (2, 4): dependent
      {{{kS2, "5"}, {kE22, "4"}}, false},  // different s
      {{{kS2, "3"}, {kE22, "5"}}, false},  // independent
      {{{kS2, "5"}, {kE21, "0"}}, true},   // species 2 zero at both wavelengths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[1].second);
    ResetMultiWavelengthState();
    FreeExperimentArray();
    AllocateExperimentArray();
    Wavelengths(2);
    ui().ClearLog();
    std::vector<std::pair<int, std::string>> f = common;
    f.insert(f.end(), c.fields.begin(), c.fields.end());
    Ok(f);
    EXPECT_EQ(Boxes(), c.warned ? std::vector<std::string>{message} : std::vector<std::string>{});
  }
  // The species lists and the experiments' storage are rebuilt before the warning; the entries
  // stay as entered (the settings before were not sound either: see below).
  EXPECT_EQ(nMCDlist, 2);
  EXPECT_EQ(ppAllExperiments[1]->MCDNormalEquationnmws, 2);
  EXPECT_EQ(ppAllExperiments[2]->MCDLammFitnmws, 2);
  EXPECT_EQ(MultiWLExtDisc[2][1], 0.0f);
}

// Segment components in chromophore multiples: independent numbers of chromophores still cannot
// separate chromophores whose spectra are proportional over the wavelengths in use. A dialog
// that turns sound extinctions into such (or zero) ones is refused after the warning and leaves
// the settings as they were.
TEST_F(MultiWLDialogTest, ProportionalChromophoreSpectraOfComponents) {
  const std::string message = "invalid extinction data (0 or linearly dependent)";
  struct Case {
    int n;
    std::vector<std::string> chromophore2;  // wavelengths 1..3; chromophore 1 is (4, 1.5, 6)
    bool warned;
  };
  const Case cases[] = {
      {3, {"2", "0.75", "3"}, true},   // half of chromophore 1
      {3, {"2", "5", "3"}, false},
      {3, {"2", "0.75", "3.5"}, false},  // apart at wavelength 3 only
      {2, {"2", "0.75", "9"}, true},   // wavelength 3 unused
      {2, {"0", "0", "0"}, true},      // absent: component 2 becomes 0 (the counts' check)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chromophore2[1] + " " + c.chromophore2[2] + " n " + std::to_string(c.n));
    ResetMultiWavelengthState();
    FreeExperimentArray();
    AllocateExperimentArray();
    Wavelengths(c.n);
    ui().ClearLog();
    const std::vector<std::pair<int, std::string>> set = {
        {kRes1, "10"}, {kOn1, "1"},     {kComp11, "1"},   {kComp12, "1"}, {kComp13, "0"},
        {kEInMult, "1"}, {kCont1E11, "1"}, {771, "0"},    {772, "0"},     {773, "0"},
        {774, "1"},    {775, "0"},     {kChromo11, "4"}, {kChromo12, "1.5"}, {779, "6"},
        {kChromo21, "1"}, {kChromo22, "2"}, {782, "0.5"}};
    Ok(set);
    ASSERT_TRUE(Boxes().empty());
    ui().ClearLog();
    Ok({{kRes1, "20"},
        {kChromo21, c.chromophore2[0]},
        {kChromo22, c.chromophore2[1]},
        {782, c.chromophore2[2]}});
    std::vector<std::string> warnings;
    for (const std::string& b : Boxes())
      if (b == message) warnings.push_back(b);
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
    EXPECT_EQ(nMCDspecies1, c.warned ? 10 : 20);
    EXPECT_EQ(nMCDlist, nMCDspecies1);
    EXPECT_EQ(MultiWLChromoExt[2][2], c.warned ? 2.0f : std::stof(c.chromophore2[1]));
    EXPECT_EQ(ppAllExperiments[1]->MCDNormalEquationnmws, nMCDspecies1);
  }
}

TEST_F(MultiWLDialogTest, ChromophoreDiscrimination) {
  struct Case {
    int n;
    float e[3][3];
    double dnorm;
  };
  const Case cases[] = {
      {2, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0},
      {3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0},
      {3, {{2, 0, 0}, {0, 0.5, 0}, {0, 0, 7}}, 1.0},
      {2, {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, 1 / std::sqrt(2.0)},
      {2, {{1, 2, 0}, {2, 4, 0}, {0, 0, 0}}, 0.0},
      {3, {{1, 2, 3}, {2, 4, 6}, {0, 1, 0}}, 0.0},
      {2, {{1.0, 0.3, 0}, {0.2, 0.8, 0}, {0, 0, 0}}, 0.859536},
      {1, {{3, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dnorm);
    ResetMultiWavelengthState();
    FreeExperimentArray();
    AllocateExperimentArray();
    Wavelengths(c.n);
    std::vector<std::pair<int, std::string>> f;
    for (int k = 0; k < 3; ++k)
      for (int w = 0; w < 3; ++w) f.push_back({kChromo11 + 3 * k + w, std::to_string(c.e[k][w])});
    Ok(f);
    EXPECT_TRUE(bChromophoresUsed);
    EXPECT_NEAR(dMultiWLDNorm, c.dnorm, 5e-6);
  }
  // No multiples mode: not used, 0 whatever the matrix.
  Ok({{kDiscMult, "0"}, {kEInMult, "0"}, {kChromo11, "1"}});
  EXPECT_FALSE(bChromophoresUsed);
  EXPECT_EQ(dMultiWLDNorm, 0.0);
}

TEST(MultiWLTemplates, HideWhatTheirWavelengthsDoNotUse) {
  const auto table = MultiWLTransferBindings();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(LoadMultiWLDialogTemplate(MultiWLTemplateId(n), &t, &error)) << error;
    ASSERT_TRUE(TemplateHoldsTable(t, table, &error)) << error;
    EXPECT_EQ(t.title, "Parameters for Multi-Wavelength Hybrid Local Continuous/Global Discrete Model");
    for (std::size_t row = 0; row < table.size(); ++row) {
      const platform::DialogControl* c = t.Find(table[row].id);
      EXPECT_EQ(c->hidden, MultiWLShownFrom(int(row)) > n) << table[row].name;
      EXPECT_EQ(c->disabled, c->hidden) << table[row].name;
    }
  }
  // The captions that differ.
  struct Caption {
    int templateId, id;
    const char* text;
  };
  const Caption captions[] = {
      {786, 634, "with total concentration prior knowledge"},
      {787, 634, "with total concentration prior knowledge"},
      {786, 613, "with Tikhonov Regularization"},
      {787, 613, "with Tikhonov regularization "},
      {788, 613, "with Tikhonov Regularization P="},
      {787, 776, "contin. spectra in multiples of chromophore xt"},
      {788, 853, "discrete species spectra in multiples of chromophore xt"},
  };
  for (const Caption& c : captions) {
    platform::DialogTemplate t;
    ASSERT_TRUE(LoadMultiWLDialogTemplate(c.templateId, &t, nullptr));
    EXPECT_EQ(t.Find(c.id)->text, c.text);
  }
  EXPECT_EQ(MultiWLTemplateId(4), 0);
}

}  // namespace
