// Checks after a new set of global parameters: the species' floating flags, the files of a
// two-dimensional analysis, the correction warning with its menu mark; the start-up presets.
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "model/parameter_checks.h"
#include "distribution/state.h"

namespace {

// The vectors count from 0 and the globals from 1, so species 1 reads exist[0]; each vector needs
// at least NMAXCOMPONENTS entries. The sedimentation and diffusion flags start at 1 even for
// absent species, which lets a test see them being cleared.
void Species(std::vector<int> exist, std::vector<int> varyConc) {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    piComponentExist[i] = exist[size_t(i - 1)];
    piVaryConc[i] = varyConc[size_t(i - 1)];
    piVarySed[i] = piVaryDiffCoeff[i] = 1;
  }
}

TEST_F(DialogTest, SpeciesFlagsAndAutomaticConcentrations) {
  struct Case {
    const char* what;
    bool local, massBalance, interacting;
    std::vector<int> exist, varyConc;
    bool autoBefore;
    bool autoAfter;
    std::vector<int> varyConcAfter;
  };
  // The second row turns automatic on: species 1 and 2 are present and both float, so their own
  // flags drop to 0 and bAutoVaryConc takes over. The third row feeds that result back in; with no
  // flag left at 1, automatic goes off again.
  const Case cases[] = {
      {"absent species 4 floats nothing", false, false, false, {1, 1, 1, 0}, {0, 1, 0, 1}, true,
       false, {0, 1, 0, 0}},
      {"every present species floats: automatic", true, false, false, {1, 1, 0, 0},
       {1, 1, 0, 0}, false, true, {0, 0, 0, 0}},
      {"the same again: nothing floats any more", true, false, false, {1, 1, 0, 0},
       {0, 0, 0, 0}, true, false, {0, 0, 0, 0}},
      {"one present species fixed", true, false, false, {1, 1, 0, 0}, {1, 0, 0, 0}, false, false,
       {1, 0, 0, 0}},
      {"mass balance", true, true, false, {1, 0, 0, 0}, {1, 0, 0, 0}, true, false, {1, 0, 0, 0}},
      {"an interacting model", true, false, true, {1, 0, 0, 0}, {1, 0, 0, 0}, true, false,
       {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row sets all the model flags, so nothing carries over from the row before.
    bNonInteract = !c.interacting;
    bHetABC = c.interacting;
    bConclocal = c.local;
    bSpeciesMassBalance = c.massBalance;
    bAutoVaryConc = c.autoBefore;
    Species(c.exist, c.varyConc);
    ConstrainParameters(window.get());
    EXPECT_EQ(bAutoVaryConc, c.autoAfter);
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
      EXPECT_EQ(piVaryConc[i], c.varyConcAfter[size_t(i - 1)]) << i;
      // Absent species lose the flag in the non-interacting rows only. In the interacting row
      // species 2 to 4 are absent and still keep their 1.
      EXPECT_EQ(piVarySed[i], !c.interacting && !c.exist[size_t(i - 1)] ? 0 : 1) << i;
    }
  }
}

TEST_F(DialogTest, CorrectionWarningByComponentsAndItsMenuMark) {
  Put(1, ISOTHERM, SWISOTHERMDATA);
  window->UpdateXPDependentMenu();  // the main menu with the correction command
  ASSERT_NE(window->menu.Find(165), nullptr);
  bXpContainIsotherm = true;
  bIsoConcCorrectionUsed = true;
  struct Case {
    // Points at the global model flag itself, so the loop can raise it before the call and lower
    // it afterwards.
    bool* model;  // null: no interacting model
    bool a, b, c;
    bool asked;
  };
  // Floating B asks under bHetABC but not without a model, floating C asks under bHetABC_comp but
  // not under bHetABC, and floating A asks even with no model.
  const Case cases[] = {
      {nullptr, false, true, false, false}, {&bHetABC, false, true, false, true},
      {&bHetABC, false, false, true, false}, {&bHetABC_comp, false, false, true, true},
      {nullptr, true, false, false, true},
  };
  for (const Case& c : cases) {
    ui().ClearLog();
    if (c.model) *c.model = true;
    bIsoConcCorrectionFitA = c.a;
    bIsoConcCorrectionFitB = c.b;
    bIsoConcCorrectionFitC = c.c;
    // The second answer declines the silencing; a Yes there would keep the later rows from asking.
    if (c.asked) {
      AnswerYes();  // proceed, without silencing
      AnswerNo();
    }
    ConstrainParameters(window.get());
    EXPECT_EQ(Boxes().size(), c.asked ? 2u : 0u);
    // Both queued answers must have been used up, or a leftover one would answer a question in the
    // next row.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    if (c.model) *c.model = false;
  }
  EXPECT_FALSE(bIsothermCorrectionWarned);

  // No: nothing floats any more; the menu item is checked while a factor is not 1.
  ui().ClearLog();
  // No model flag is set here, so A is what raises the question, yet the No clears B and C as
  // well.
  bIsoConcCorrectionFitB = bIsoConcCorrectionFitC = true;
  bIsoConcCorrectionFitA = true;
  AnswerNo();
  ConstrainParameters(window.get());
  EXPECT_FALSE(bIsoConcCorrectionFitA || bIsoConcCorrectionFitB || bIsoConcCorrectionFitC);
  EXPECT_FALSE(window->IsMenuItemChecked(165));
  // All three fit flags are off by now, so the mark follows the factor's value and not the
  // floating.
  CtotHetBCorrection = 1.2;
  ConstrainParameters(window.get());
  EXPECT_TRUE(window->IsMenuItemChecked(165));

  // Yes twice silences the warning until the warnings are reset.
  ui().ClearLog();
  bIsoConcCorrectionFitA = true;
  AnswerYes();
  AnswerYes();
  ConstrainParameters(window.get());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Floating concentration correction factors will change nominal isotherm "
                         "concentrations --> proceed?",
                         "suppress this warning in the rest of this VELCARO session?"}));
  EXPECT_TRUE(bIsoConcCorrectionFitA);
  ui().ClearLog();
  ConstrainParameters(window.get());
  EXPECT_TRUE(Boxes().empty());
  ResetWarningMessages();
  // No answer is queued. A single box means the unanswered question did not count as Yes, which
  // would have brought up the silencing question too.
  ConstrainParameters(window.get());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DialogTest, TwoDimensionalAnalysisFiles) {
  b2dDistSFFAnalysis = true;
  ConstrainParameters(window.get());  // no result file yet, no grid from a file: no question
  EXPECT_TRUE(Boxes().empty());

  std::ofstream(RESULTSFILE2D) << "old result\n";
  const std::string chosen = home.File("elsewhere.2ddat");
  // Answers are used in the order queued: No to overwriting, the new result name, Yes to selecting
  // another grid, then the grid file.
  AnswerNo();
  AnswerText(chosen);
  bUseGridFromFile = true;
  const std::string grid = home.Write("grid_b.2ddat", "grid\n");
  AnswerYes();
  ui().PushAnswer(A::WithFiles({grid}));
  // Saved before the call, which replaces GRIDFILE2D, because the expected message quotes the old
  // name.
  const std::string missing = GRIDFILE2D;
  ConstrainParameters(window.get());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "file " + home.File("results.2ddat") + " already exists - overwrite?",
                         "file " + missing + " does not exist - want to select another one?"}));
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "2d analysis");
  EXPECT_EQ(ui().LogOf("savefile")[0].caption, "save 2d distribution as");
  EXPECT_EQ(ui().LogOf("openfiles")[0].caption, "load 2d grid");
  EXPECT_EQ(RESULTSFILE2D, chosen);
  EXPECT_EQ(GRIDFILE2D, grid);
  // Choosing another name must leave the old result's contents untouched.
  EXPECT_EQ(testing_support::ReadFile(home.File("results.2ddat")), "old result\n");
  EXPECT_EQ(window->OpenFileName.spec.title, "select files");  // the data files' settings

  // Yes keeps an existing result's name; No keeps a missing grid's.
  ui().ClearLog();
  // RESULTSFILE2D now holds the chosen name; the file has to exist for the overwrite question to
  // come up.
  std::ofstream(RESULTSFILE2D) << "x\n";
  GRIDFILE2D = missing;
  AnswerYes();
  AnswerNo();
  ConstrainParameters(window.get());
  EXPECT_EQ(RESULTSFILE2D, chosen);
  EXPECT_EQ(GRIDFILE2D, missing);
  EXPECT_TRUE(ui().LogOf("savefile").empty() && ui().LogOf("openfiles").empty());
}

TEST_F(DialogTest, StartUpSpeciesAndNoVariations) {
  // The reverse of the presets: species 1 absent, the others present, everything floating.
  Species({0, 1, 1, 1}, {1, 1, 1, 1});
  bFitMandS = true;
  InitializeParameter();
  EXPECT_EQ(piComponentExist[1], 1);
  EXPECT_EQ(pfConcentration[1], 0.5f);
  EXPECT_EQ(pfSed[1], 4.0f);
  EXPECT_EQ(pfDiffCoeff[1], 50000.0f);
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    EXPECT_EQ(piVaryConc[i] + piVarySed[i] + piVaryDiffCoeff[i], 0) << i;
    if (i > 1) {
      EXPECT_EQ(piComponentExist[i], 0) << i;
    }
  }
  Species({0, 1, 1, 1}, {1, 1, 1, 1});
  // With this flag set, InitializeParameter leaves the species as they are, so species 2 stays
  // present and floating.
  bStartupParametersRead = true;
  InitializeParameter();
  EXPECT_EQ(piComponentExist[2], 1);
  EXPECT_EQ(piVaryConc[2], 1);

  VaryCtotHetA = 1;  // another model's flag stays
  // Clears the species flags even though bStartupParametersRead is still set.
  NoVariations();
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    EXPECT_EQ(piVaryConc[i] + piVarySed[i] + piVaryDiffCoeff[i], 0) << i;
  EXPECT_EQ(VaryCtotHetA, 1);
}

}  // namespace
