// The Lamm equation options dialog (command 711): filling from the settings, what OK writes back
// and the side effects of a change, the save question.
#include <cmath>

#include "dialog_fixture.h"
#include "dialogs/state.h"
#include "experiment/scan_state.h"
#include "fit/state.h"

namespace {

constexpr const char* kSaveQuestion =
    "save new parameters as startup default (overwriting parameters from startup configuration)? "
    "\n(reset to 'factory' defaults by deleting the file 'velcarolammparams.ini' and restarting "
    "VELCARO)";

// Control ids of template 880.
enum : int {
  kTimesFromWWT = 141, kRampOmega = 957, kAutoSimMethod = 142, kFixdt = 873, kClaverie = 143,
  kMovingHat = 144, kDefaultGridsize = 137, kMaxdcc = 872, kCorrectionLevel = 877,
};

TEST_F(DialogTest, LammDialogShowsTheSettings) {
  AnswerCancel();
  window->GetLammEqParameters();
  const LammParamsTransferStruct& b = window->lammparamsTransferStruct;
  EXPECT_STREQ(b.Schangemethod, "5.000000");
  EXPECT_STREQ(b.BackdiffLimit, "1.00e-03");
  EXPECT_STREQ(b.DefaultGridsize, "1000");
  EXPECT_STREQ(b.GridSizePPS, "5.0");
  EXPECT_STREQ(b.GridSizeUpperLim, "2000");
  EXPECT_STREQ(b.GridSizeLowerLim, "75");
  EXPECT_STREQ(b.MHGridSedCoeff, "0.00");
  EXPECT_STREQ(b.GridTol, "1.000");  // percent
  EXPECT_STREQ(b.Maxdcc, "1.00");
  EXPECT_STREQ(b.SchangemethodOpt, "60.00");
  EXPECT_STREQ(b.InactivateGridTol, "-6.00");
  EXPECT_STREQ(b.AbsRadiInt, "0.0080");
  EXPECT_STREQ(b.AbsScanVel, "2.43");
  EXPECT_STREQ(b.Sedperstep, "0.500000");
  EXPECT_STREQ(b.Correctionlevel, "1");
  // Ramped times; automatic algorithm, so neither manual choice is checked.
  EXPECT_EQ(b.TimesFromWWT, 0u);
  EXPECT_EQ(b.Rampomega, 1u);
  EXPECT_EQ(b.AutoSimMethod, 1u);
  EXPECT_EQ(b.FEClaverie, 0u);
  EXPECT_EQ(b.FEMovingHat, 0u);
  EXPECT_EQ(b.NewKinetix, 1u);
}

TEST_F(DialogTest, LammCancelChangesNothingButTheIntensityClearing) {
  bIsIntensityData = true;
  bExperimentalInitial = true;
  SCHANGEMETHOD = 8.0f;
  LammSettingsState expected = TheLammSettingsState();
  expected.bExperimentalInitial = false;
  ui().PushAnswer(A::DialogInput({{870, "3"}, {kDefaultGridsize, "1500"}}, platform::kIdCancel));
  window->GetLammEqParameters();
  EXPECT_TRUE(TheLammSettingsState() == expected);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogTest, LammOkWithoutChangesAsksNothingUnlessIntensityData) {
  AnswerDialog({});
  window->GetLammEqParameters();
  EXPECT_TRUE(Boxes().empty());
  LammSettingsState expected;
  expected.nGridSize = expected.nDefaultGridSize;  // the grid in use follows the default
  EXPECT_TRUE(TheLammSettingsState() == expected);

  bIsIntensityData = true;
  AnswerDialog({});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "LAMM EQUATION PARAMETERS");
}

TEST_F(DialogTest, LammAlgorithmChoices) {
  // The automatic choice: Claverie off, moving hat on.
  bAutoSimMethod = false;
  bClaverieCN = true;
  bMovingGrid = false;
  AnswerDialog({{kAutoSimMethod, "1"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_TRUE(bAutoSimMethod);
  EXPECT_FALSE(bClaverieCN);
  EXPECT_TRUE(bMovingGrid);

  // Moving hat with a fixed time step, then Claverie: the step is switched off with a notice,
  // and the dialog opens again with the new settings.
  ui().ClearLog();
  bAutoSimMethod = false;
  bFixedDt = true;
  AnswerDialog({{kClaverie, "1"}});
  ui().PushAnswer(A::Button(A::Ok));  // the notice
  AnswerDialog({});                   // the reopened dialog
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_TRUE(bClaverieCN);
  EXPECT_FALSE(bMovingGrid);
  EXPECT_FALSE(bFixedDt);
  EXPECT_EQ(window->lammparamsTransferStruct.Fixdt, 0u);  // as the second opening showed it
  EXPECT_EQ(ui().LogOf("dialog").size(), 2u);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "switching off fixed dt - confirm");
  EXPECT_EQ(boxes[0].caption, "Data Analysis");
  EXPECT_EQ(boxes[1].text, kSaveQuestion);
}

TEST_F(DialogTest, LammStepControlsFollowOnlyAChangedMaximum) {
  MaxRelativeIncrease = 0.7;
  MinRelativeIncrease = 0.33;
  DesiredRelativeIncrease = 0.44;
  AnswerDialog({});
  window->GetLammEqParameters();
  EXPECT_EQ(MaxRelativeIncrease, 0.7);
  EXPECT_EQ(MinRelativeIncrease, 0.33);
  EXPECT_EQ(DesiredRelativeIncrease, 0.44);

  AnswerDialog({{kMaxdcc, "0.2"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_DOUBLE_EQ(UserRelativeIncrease, 0.2);
  EXPECT_DOUBLE_EQ(MaxRelativeIncrease, 0.2);
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 0.01);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 0.04);
}

TEST_F(DialogTest, LammEntriesTakeTheirUnits) {
  FITTOL = 0.0123456f;
  AnswerDialog({{kDefaultGridsize, "1500.9"}, {kCorrectionLevel, "2.7"}, {152, "-4"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_EQ(FITTOL, 0.0123456f);  // the hidden percent field (three decimals) is left as it was
  EXPECT_EQ(nDefaultGridSize, 1500);
  EXPECT_EQ(nGridSize, 1500);
  EXPECT_EQ(SRCORRLEVEL, 2);
  EXPECT_NEAR(RELCUTOFFLIM, 1e-4, 1e-16);
  EXPECT_FALSE(bExperimentalInitial);
}

// The change snapshot compares every setting in its place: two booleans changed at once are a
// change too.
TEST_F(DialogTest, LammSwappedSwitchesAreAChange) {
  bTimesFromWWT = true;
  bRampOmega = false;
  bAutoSimMethod = false;
  bClaverieCN = true;
  bMovingGrid = false;
  AnswerDialog({{kRampOmega, "1"}, {kAutoSimMethod, "1"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_FALSE(bTimesFromWWT);
  EXPECT_TRUE(bAutoSimMethod);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaveQuestion});
}

TEST_F(DialogTest, LammSaveAnswerWritesThePreferenceFile) {
  AnswerDialog({{870, "6.5"}});
  AnswerYes();
  window->GetLammEqParameters();
  EXPECT_EQ(SCHANGEMETHOD, 6.5f);
  const std::string text = testing_support::ReadFile(INILAMMPREFSFILE);
  EXPECT_EQ(text.substr(0, 9), "6.500000\n");
}

// Every OK recomputes the scan times of velocity experiments from the chosen source.
TEST_F(DialogTest, LammScanTimesFromTheChosenSource) {
  auto* x = new CExperiment();
  x->ExperimentType = SEDVELOCITY;
  x->NFILES = 2;
  x->pAllParams = new XLAPARAMETER[3];
  x->pAllParams[1].Omega = 50000.0f;
  x->pAllParams[1].OmegaSquareT = 2.7415568e10;  // (50000 rpm in rad/s)^2 x 1000 s
  x->pAllParams[1].RealTime = 990.0;
  x->pAllParams[2].Omega = 0.0f;  // a scan at rest keeps its time
  x->pAllParams[2].OmegaSquareT = 5.0e9;
  x->pAllParams[2].ElapsedSeconds = 123.0;
  x->pAllParams[2].RealTime = 130.0;
  ppAllExperiments[1] = x;
  bXpContainSVEL = true;

  AnswerDialog({{kTimesFromWWT, "1"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_TRUE(bTimesFromWWT);
  EXPECT_FALSE(bRampOmega);
  EXPECT_NEAR(x->pAllParams[1].ElapsedSeconds, 1000.0, 1e-3);
  EXPECT_EQ(x->pAllParams[2].ElapsedSeconds, 123.0);

  AnswerDialog({{kRampOmega, "1"}});
  AnswerNo();
  window->GetLammEqParameters();
  EXPECT_TRUE(bRampOmega);
  EXPECT_EQ(x->pAllParams[1].ElapsedSeconds, 990.0);
  EXPECT_EQ(x->pAllParams[2].ElapsedSeconds, 130.0);
}

}  // namespace
