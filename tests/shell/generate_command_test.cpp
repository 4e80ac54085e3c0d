// Generate data (214) through the command table: the model question, the questions and prompts
// of each kind of template, what is stored before a Cancel, the kinds without a generator, the
// save dialogs, and velocity scans that load back like measured ones.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "shell/open_file_filters.h"
#include "experiment/xp_fixture.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "shell_fixture.h"
#include "table_experiments.h"

namespace {

using table_test::AddSets;

class GenerateCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = &Start();
    ui().ClearLog();
  }
  CExperiment* Template(int slot, EXPERIMENTTYPE kind) {
    CExperiment* x = AddSets(slot, kind, ABSORBANCE, {{6.0f, 6.5f, 7.0f}}, {{0.1f, 0.5f, 0.9f}});
    x->Meniscus = 5.9f;
    x->Bottom = 7.3f;
    return x;
  }
  void Yes() { ui().PushButton(platform::Answer::Yes); }
  void No() { ui().PushButton(platform::Answer::No); }
  void Texts(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui().PushText(t);
  }
  std::vector<std::pair<std::string, std::string>> Boxes() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : ui().LogOf("messagebox")) out.emplace_back(e.text, e.caption);
    return out;
  }
  TXLAWindow* w = nullptr;
};

TEST_F(GenerateCommandTest, NoToEverythingChangesOnlyModelAndFlags) {
  CExperiment* x = Template(1, SEDVELOCITY);
  Template(2, SEDEQUILIBRIUM);
  bDiscreteDistribution = false;
  bSimulationOutput = false;
  Yes();  // switch the model
  No();
  No();
  w->Find(214);
  const auto boxes = Boxes();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], std::make_pair(std::string("implemented only for discrete distribution - "
                                                 "switch model?"),
                                     std::string("GENERATE DATA")));
  EXPECT_EQ(boxes[boxes.size() - 2].first, "generate AUC velocity data (set #1)");
  EXPECT_EQ(boxes.back().first, "generate AUC equilibrium data (set #2)");
  EXPECT_TRUE(bDiscreteDistribution);
  EXPECT_TRUE(bSimulationOutput);
  EXPECT_FALSE(bSimulateSeparateExperiments);
  EXPECT_FLOAT_EQ(x->Meniscus, 5.9f);
  EXPECT_FLOAT_EQ(x->xConcentrationFactor, 1);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
}

TEST_F(GenerateCommandTest, NoToTheModelSwitchEndsAtOnce) {
  Template(1, SEDVELOCITY);
  bDiscreteDistribution = false;
  No();
  w->Find(214);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(bDiscreteDistribution);
  EXPECT_TRUE(ui().LogOf("dialog").empty());
}

// The velocity prompts in order with their defaults; the buffer is stored after the temperature,
// the cell only after the noise, so a Cancel at the noise keeps the first and not the second.
TEST_F(GenerateCommandTest, VelocityPromptsAndWhatACancelKeeps) {
  CExperiment* x = Template(1, SEDVELOCITY);
  bDiscreteDistribution = true;
  Yes();
  Texts({"2", "0.02", "1.01", "25", "40000", "6.1", "7.1"});
  ui().PushCancel();
  w->Find(214);
  const std::vector<std::pair<const char*, float>> expected = {
      {"total concentration", 1},
      {"buffer viscosity (cP)", 10 * STANDARDVISCOSITY},
      {"buffer density (g/ml)", STANDARDDENSITY},
      {"temperature (C)", 20},
      {"rotor speed (rpm)", 50000},
      {"meniscus (cm)", 6.2f},
      {"bottom (cm)", 7.2f},
      {"std of noise (OD)", 0.01f}};
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(prompts[i].caption, "GENERATE DATA");
    EXPECT_EQ(prompts[i].text,
              std::string(expected[i].first) + "\n" + PromptDefaultText(expected[i].second));
  }
  EXPECT_FLOAT_EQ(x->xConcentrationFactor, 2);
  EXPECT_FLOAT_EQ(pfConcentration[1], 1);
  EXPECT_FLOAT_EQ(x->fBufferViscosity, 0.002f);
  EXPECT_FLOAT_EQ(x->fBufferRelativeViscosity, 0.002f / STANDARDVISCOSITY);
  EXPECT_FLOAT_EQ(x->fBufferDensity, 1.01f);
  EXPECT_FLOAT_EQ(x->fAverageTemperature, 25);
  EXPECT_FLOAT_EQ(x->fRT, (25 + 273.15f) * 8.314472e7f);
  EXPECT_FLOAT_EQ(x->Meniscus, 5.9f);
  EXPECT_FLOAT_EQ(x->Bottom, 7.3f);
  EXPECT_TRUE(ui().LogOf("savefile").empty());
  EXPECT_FALSE(bSimulateSeparateExperiments);
}

// The temperature is written into the generated files: one outside what a file's reader takes
// back (above 200 C, or kept as absolute zero) is refused with its range and asked again.
TEST_F(GenerateCommandTest, TemperatureOutsideWhatAFileTakesIsAskedAgain) {
  CExperiment* x = Template(1, SEDVELOCITY);
  bDiscreteDistribution = true;
  Yes();
  Texts({"1", "0.01", "1", "1e30", "250", "25"});
  ui().PushCancel();  // at the rotor speed
  w->Find(214);
  std::vector<std::string> refusals;
  for (const auto& [text, caption] : Boxes())
    if (caption == "Input Error") refusals.push_back(text);
  ASSERT_EQ(refusals.size(), 2u);
  for (const std::string& text : refusals) {
    EXPECT_EQ(text.rfind("Invalid Entry: the temperature of ", 0), 0u) << text;
    EXPECT_NE(text.find("above -273.15 C (absolute zero) and at most 200 C"), std::string::npos)
        << text;
  }
  std::vector<std::string> temperaturePrompts;
  for (const auto& e : ui().LogOf("prompt"))
    if (e.text.rfind("temperature (C)", 0) == 0) temperaturePrompts.push_back(e.text);
  ASSERT_EQ(temperaturePrompts.size(), 3u);
  // Asked again with the refused entry as it was typed.
  EXPECT_EQ(temperaturePrompts[2], "temperature (C)\n250");
  EXPECT_FLOAT_EQ(x->fAverageTemperature, 25);
  EXPECT_TRUE(ui().LogOf("savefile").empty());
}

TEST_F(GenerateCommandTest, KindsWithoutGeneratorAreToldAndTheLoopGoesOn) {
  Template(1, ITC);
  Template(2, SPRSOLCOMP);
  Template(3, ISOTHERM);
  Template(4, ELECTROPHORESIS);
  Template(5, FLUORESCENCEBIND);
  bDiscreteDistribution = true;
  Yes();       // solution competition
  Yes();       // isotherm
  Texts({"3"});  // its concentration, not stored
  No();        // spectroscopy
  w->Find(214);
  using Box = std::pair<std::string, std::string>;
  const std::vector<Box> expected = {
      {"sorry, this function is not implemented yet", "ERROR"},
      {"generate solution competition data (using xp #2 as template)", "GENERATE DATA"},
      {"sorry, this function is not implemented yet", "ERROR"},
      {"generate ISOTHERM data (set #3)", "GENERATE DATA"},
      {"simulate for ISOTHERM not implemented yet", "ERROR"},
      {"sorry, this function is not implemented yet", "ERROR"},
      {"generate spectroscopy data (using xp #5 as template)", "GENERATE DATA"},
  };
  EXPECT_EQ(Boxes(), expected);
  EXPECT_FLOAT_EQ(ExperimentInSlot(3)->xConcentrationFactor, 1);
}

// DLS: its proposal and filters in the save dialog; Cancel there ends the loop, and the shared
// block is given back its open-dialog settings.
TEST_F(GenerateCommandTest, DlsSaveDialogAndTheBlockRestored) {
  Template(1, DLS);
  Template(2, SEDVELOCITY);
  bDiscreteDistribution = true;
  Yes();
  Texts({"1", "0.01", "1", "20", "0.001"});
  ui().PushCancel();
  w->Find(214);
  const auto saves = ui().LogOf("savefile");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].caption, "save generated DLS data as");
  EXPECT_EQ(saves[0].text, "0000x.dlsdat");
  EXPECT_EQ(OutputFileName, "0000x.dlsdat");
  // The velocity template was not asked: the loop ended.
  for (const auto& b : Boxes()) EXPECT_NE(b.first, "generate AUC velocity data (set #2)");
  EXPECT_EQ(w->OpenFileName.flags, kOfnOpenMulti);
  EXPECT_TRUE(w->OpenFileName.spec.multiSelect);
  EXPECT_EQ(w->OpenFileName.spec.defaultExt, "*");
  std::vector<platform::FileFilter> dls;
  ASSERT_TRUE(LoadFilters(DLS, &dls));
  EXPECT_EQ(w->OpenFileName.spec.filters.size(), dls.size());
}

// A velocity template answered through: scan files written under the chosen name's folder that
// load back with the same grid and values.
TEST_F(GenerateCommandTest, VelocityTemplateWritesScansThatLoad) {
  CExperiment* x = Template(1, SEDVELOCITY);
  // The model: one non-interacting species of 2 S and 2e-8 cm²/s at loading concentration 1.
  bDiscreteDistribution = true;
  bNonInteract = bSpeciesAnalysis = true;
  bFitMandS = false;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  piComponentExist[1] = 1;
  pfSed[1] = 2;
  pfDiffCoeff[1] = 0.2f;
  const std::filesystem::path folder = home.path() / "gen";
  std::filesystem::create_directories(folder);
  Yes();
  Texts({"1", "0.01002", "0.99823", "20", "50000", "6.2", "7.2", "0", "0.01", "300", "3"});
  No();  // no acceleration phase
  Texts({(folder / "run").string().c_str()});
  w->Find(214);
  ASSERT_EQ(x->NFILES, 3);
  EXPECT_GT(x->ppAData[3][x->NDAT[3] / 2], 0.5f);  // the plateau, noise 0
  EXPECT_FLOAT_EQ(x->Meniscus, 6.2f);
  std::string names;
  for (int i = 1; i <= 3; ++i) names += std::string(i > 1 ? " " : "") + x->ppDataFileNames[i];
  CExperiment back;
  ASSERT_TRUE(back.LoadData(nullptr, folder.string().c_str(), names.c_str(), SEDVELOCITY));
  ASSERT_EQ(back.NFILES, 3);
  for (int f = 1; f <= 3; ++f) {
    ASSERT_EQ(back.NDAT[f], x->NDAT[f]);
    EXPECT_EQ(back.pAllParams[f].Omega, 50000);
    // The reader takes the time from the stored omega-square-t (five significant digits).
    EXPECT_NEAR(back.pAllParams[f].ElapsedSeconds, 300.0 * f, 1e-4 * 300 * f);
    for (int j = 1; j <= back.NDAT[f]; ++j) {
      EXPECT_NEAR(back.ppRData[f][j], x->ppRData[f][j], 1e-4);
      EXPECT_NEAR(back.ppAData[f][j], x->ppAData[f][j], 1e-4);
    }
  }
}

// The discrete model chosen by its command (513), two species in components 1 and 4: the
// generated scans hold both species (their plateaus dilute radially as c exp(-2 s w2t), s at the
// buffer of the template), and a Global Run of the same model on them takes the loading
// concentrations back.
TEST_F(GenerateCommandTest, DiscreteModelGeneratesItsSpeciesAndRunsBackToThem) {
  CExperiment* x = Template(1, SEDVELOCITY);
  w->Find(513);
  ASSERT_TRUE(bDiscreteDistribution);
  bFitMandS = false;
  const struct {
    int c;
    float s, d, conc;
  } species[] = {{1, 2, 0.4f, 0.3f}, {4, 6, 0.6f, 0.7f}};
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  for (const auto& k : species) {
    piComponentExist[k.c] = 1;
    pfSed[k.c] = k.s;
    pfDiffCoeff[k.c] = k.d;
    pfConcentration[k.c] = k.conc;
  }
  const std::filesystem::path folder = home.path() / "gen";
  std::filesystem::create_directories(folder);
  Yes();  // generate for experiment 1
  // Water at 20 C: s as entered. Noise 0, every 0.005 cm, 3 scans 600 s apart.
  Texts({"1", "0.01002", "0.99823", "20", "50000", "6.2", "7.2", "0", "0.005", "600", "3"});
  No();  // no acceleration phase
  Texts({(folder / "disc").string().c_str()});
  w->Find(214);
  ASSERT_EQ(x->NFILES, 3);
  // 6.9 cm: beyond both boundaries, far from the bottom.
  const int j = 1 + static_cast<int>(std::lround((6.9 - 6.2) / 0.005));
  ASSERT_NEAR(x->ppRData[1][j], 6.9, 1e-4);
  for (int f = 1; f <= 3; ++f) {
    const double w2t = x->pAllParams[f].OmegaSquareT;
    double plateau = 0;
    for (const auto& k : species) plateau += k.conc * std::exp(-2 * k.s * 1e-13 * w2t);
    EXPECT_NEAR(x->ppAData[f][j], plateau, 2e-4 * plateau) << "scan " << f;
  }

  // The Global Run of the discrete model on the generated scans.
  for (const auto& k : species) pfConcentration[k.c] = 0.5f;
  x->bIsActive = true;
  w->Find(213);  // Global Run
  for (const auto& k : species) EXPECT_NEAR(pfConcentration[k.c], k.conc, 2e-3) << k.c;
  EXPECT_NEAR(x->xConcentrationFactor, 1, 2e-3);
}

// Multi-speed templates ask no noise: the one entered last in the run, 0.01 before any. The
// noise shows as the spread of the residuals (fit = model, data = fit + noise).
TEST_F(GenerateCommandTest, MultiSpeedTemplateUsesTheLastNoiseEntered) {
  struct Case {
    const char* name;
    bool withEquilibriumFirst;
    double noise;
  };
  const Case cases[] = {{"none entered", false, 0.01}, {"after 0.003", true, 0.003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixed noise realisation.
    gausdevGenerator = Ranlim32(20261215u);
    gausdevSeeded = true;
    gausdevPending = false;
    const std::string sub = c.withEquilibriumFirst ? "b" : "a";
    const std::string data = home.File("data" + sub);
    std::filesystem::create_directories(data);
    {
      std::FILE* f = std::fopen((data + "/m00001.RA1").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(xp_test::ScanText(1, 200, 6.8, 100000).c_str(), f);
      std::fclose(f);
    }
    int slot = 1;
    if (c.withEquilibriumFirst) {
      Template(slot++, SEDEQUILIBRIUM);
      Yes();
      Texts({"1", "1", "20", "10000", "6.8", "7.2", "0.003", "0.01"});
      Texts({home.File("eq" + sub).c_str()});
    }
    AllocateExperimentArray();
    auto* m = new CExperiment();
    ASSERT_TRUE(m->LoadData(nullptr, data.c_str(), "m00001.RA1", MULTISEDEQ));
    m->iExperimentNumber = slot;
    m->bIsActive = true;
    ppAllExperiments[slot] = m;
    bDiscreteDistribution = true;
    Yes();
    Texts({"1", "1", "20"});
    const std::string out = home.File("multi" + sub);
    std::filesystem::create_directories(out);
    Texts({(out + "/0000x.R01").c_str()});
    w->Find(214);
    ASSERT_GE(m->NFILES, 1);
    ASSERT_NE(m->ppAFit, nullptr);
    double sum = 0, sum2 = 0;
    const int n = m->NDAT[1];
    for (int j = 1; j <= n; ++j) {
      const double d = double(m->ppAData[1][j]) - m->ppAFit[1][j];
      sum += d;
      sum2 += d * d;
    }
    const double sd = std::sqrt((sum2 - sum * sum / n) / (n - 1));
    EXPECT_NEAR(sd, c.noise, 0.2 * c.noise);
    for (int s = 1; s <= slot; ++s) {
      delete ppAllExperiments[s];
      ppAllExperiments[s] = nullptr;
    }
  }
}

}  // namespace
