// The display-range and view commands of the main window, driven through the command table as a
// user reaches them: Set Range, Full Range, the frame and check-mark switches, Zoom In 1 Data
// Set, Data Mark Size, the isotherm point exclusion, the time base of velocity scans and the
// notes file.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "experiment/scan_state.h"
#include "model/run_dispatch.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell_fixture.h"
#include "table_experiments.h"

namespace {

using table_test::AddSets;

class DisplayCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = &Start();
    w->LoadEditionMenu(0);  // the main menu, as after a load
    ui().ClearLog();
  }
  // A velocity experiment of two scans over 6.0..7.0 cm with its plots.
  CExperiment* Velocity(int slot) {
    CExperiment* x = AddSets(slot, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.5f, 7.0f}, {6.0f, 6.5f, 7.0f}},
                             {{0.1f, 0.5f, 0.9f}, {0.2f, 0.6f, 1.0f}});
    x->MakePlot();
    return x;
  }
  // An isotherm of points at x = 1, 2, 3, 4 with its plots.
  CExperiment* Isotherm(int slot, const std::vector<float>& values = {0.1f, 0.2f, 0.3f, 0.4f}) {
    CExperiment* x = AddSets(slot, ISOTHERM, SWISOTHERMDATA, {{1, 2, 3, 4}}, {values});
    x->MakePlot();
    return x;
  }
  void Answer(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui().PushText(t);
  }
  // The prompts shown so far: caption, prompt line and the default shown.
  std::vector<std::string> PromptTexts() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("prompt")) out.push_back(e.text);
    return out;
  }
  TXLAWindow* w = nullptr;
};

TEST_F(DisplayCommandsTest, SetRangeStoresSortedRangeAndHoldsTheTenthLevel) {
  CExperiment* x = Velocity(1);
  Answer({"8", "6", "1.2", "0.1"});
  w->Find(207);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);  // one experiment: no "Data Set #"
  const char* lines[] = {"smallest r\n", "highest r\n", "smallest absorbance\n",
                         "highest absorbance\n"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(prompts[i].caption, "SET DISPLAY RANGE");
    EXPECT_EQ(prompts[i].text, lines[i]);  // no default shown
  }
  const CWINPlot& p = *x->pDataPlot;
  EXPECT_FLOAT_EQ(p.GetRMin(), 6);
  EXPECT_FLOAT_EQ(p.GetRMax(), 8);
  EXPECT_FLOAT_EQ(p.GetODMin(), 0.1f);
  EXPECT_FLOAT_EQ(p.GetODMax(), 1.2f);
  EXPECT_EQ(PrevRangeIndex[1], 2);
  EXPECT_FLOAT_EQ(PrevXMin[1][2], 6);
  EXPECT_FLOAT_EQ(PrevYMax[1][2], 1.2f);
  EXPECT_TRUE(MouseDeterminedRanges);

  // Ten more: the level stays at 10, the last range on top.
  for (int i = 1; i <= 10; ++i) {
    Answer({"6.1", "6.9", "0.2", std::to_string(0.3 + 0.01 * i).c_str()});
    w->Find(207);
  }
  EXPECT_EQ(PrevRangeIndex[1], 10);
  EXPECT_NEAR(PrevYMax[1][10], 0.4, 1e-6);

  // Cancel at the third number: nothing changes.
  Answer({"6.3", "6.4"});
  ui().PushCancel();
  w->Find(207);
  EXPECT_EQ(PrevRangeIndex[1], 10);
  EXPECT_FLOAT_EQ(p.GetRMin(), 6.1f);
  EXPECT_NEAR(p.GetODMax(), 0.4, 1e-6);
}

TEST_F(DisplayCommandsTest, SetRangeAsksForTheDataSetWhenSeveralAreLoaded) {
  CExperiment* one = Velocity(1);
  CExperiment* two = Velocity(2);
  const float oneMax = one->pDataPlot->GetRMax();
  Answer({"2.9", "6.2", "6.8", "0.3", "0.7"});
  w->Find(207);
  EXPECT_EQ(PromptTexts().front(), "Data Set #\n" + CountDefaultText(1));
  EXPECT_FLOAT_EQ(two->pDataPlot->GetRMax(), 6.8f);
  EXPECT_FLOAT_EQ(one->pDataPlot->GetRMax(), oneMax);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  // An empty slot: no range changes, no message.
  Answer({"7", "6.4", "6.6", "0.3", "0.7"});
  w->Find(207);
  EXPECT_FLOAT_EQ(two->pDataPlot->GetRMax(), 6.8f);
  EXPECT_EQ(PrevRangeIndex[7], 1);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(DisplayCommandsTest, FullRangeResetsShownExperimentsOnly) {
  CExperiment* shown = Velocity(1);
  CExperiment* hidden = Velocity(2);
  for (int s : {1, 2}) {
    ExperimentInSlot(s)->pDataPlot->SetRange(6.2f, 6.4f, 0.3f, 0.4f);
    PrevRangeIndex[s] = 3;
    SelectRange[s] = true;
  }
  hidden->bShowExperiment = false;
  Answer({"0"});
  w->Find(208);
  EXPECT_EQ(PromptTexts().front(), "Data Set # (enter 0 for all)\n" + CountDefaultText(1));
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_FALSE(SelectRange[1]);
  EXPECT_LE(shown->pDataPlot->GetRMin(), 6.0f);  // the data's whole extent again
  EXPECT_GE(shown->pDataPlot->GetRMax(), 7.0f);
  EXPECT_GE(shown->pDataPlot->GetODMax(), 1.0f);
  EXPECT_EQ(PrevRangeIndex[2], 3);
  EXPECT_TRUE(SelectRange[2]);
  EXPECT_FLOAT_EQ(hidden->pDataPlot->GetRMax(), 6.4f);
}

// Isotherms: x from the concentration bounds, y from data (and the smooth fit) with 10 % margins
// on a linear axis, 0.9/1.1 on a logarithmic one; an empty span falls back to the automatic range.
TEST_F(DisplayCommandsTest, FullRangeOfIsothermsFromDataAndFit) {
  struct Case {
    const char* name;
    bool logX, logY, fit;
    std::vector<float> data;
    float xmin, xmax, ymin, ymax;
    bool automatic;
  };
  const Case cases[] = {
      {"linear", false, false, false, {0.2f, 0.4f, 0.6f, 0.3f}, 1, 4, 0.16f, 0.64f, false},
      {"log x", true, false, false, {0.2f, 0.4f, 0.6f, 0.3f}, -0.5f, 0.7f, 0.16f, 0.64f, false},
      {"log y", false, true, false, {0.2f, 0.4f, 0.6f, 0.3f}, 1, 4, 0.18f, 0.66f, false},
      {"with fit", false, false, true, {0.2f, 0.4f, 0.6f, 0.3f}, 1, 4, 0.04f, 0.76f, false},
      {"flat", false, false, false, {0.5f, 0.5f, 0.5f, 0.5f}, 1, 4, 0.5f, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExperiment* x = Isotherm(1, c.data);
    x->bPlotIsothermInLogUnits = c.logX;
    x->IsothermCMin = 1;
    x->IsothermCMax = 4;
    x->IsothermLogCMin = -0.5f;
    x->IsothermLogCMax = 0.7f;
    if (c.fit) {
      x->bPaintFit = true;
      x->ppPrettyFit = table_test::Table({{0.1f, 0.7f}});
      x->PrettyNDAT = table_test::IVec({2});
    }
    if (c.logY) x->pDataPlot->SwitchPlotYlindataaslogON();
    x->pDataPlot->SetRange(1.5f, 2.5f, 0.3f, 0.35f);
    PrevRangeIndex[1] = 5;
    w->Find(208);  // one experiment: no question
    EXPECT_EQ(PrevRangeIndex[1], 2);
    EXPECT_FLOAT_EQ(PrevXMin[1][2], c.xmin);
    EXPECT_FLOAT_EQ(PrevXMax[1][2], c.xmax);
    EXPECT_NEAR(PrevYMin[1][2], c.ymin, 1e-6);
    EXPECT_NEAR(PrevYMax[1][2], c.ymax, 1e-6);
    const CWINPlot& p = *x->pDataPlot;
    if (c.automatic) {
      EXPECT_EQ(p.ExternYRange, 0);
      EXPECT_LT(p.GetODMin(), p.GetODMax());
    } else if (!c.logY) {
      EXPECT_FLOAT_EQ(p.GetRMin(), c.xmin);
      EXPECT_NEAR(p.GetODMax(), c.ymax, 1e-6);
    }
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

// The frames follow the two flags; both off leaves the frames as they were.
TEST_F(DisplayCommandsTest, FrameTogglesSetTheFramesOfTheFlags) {
  struct Case {
    int command;
    bool dataBefore, residualsBefore;
    bool dataAfter, residualsAfter;
    void (CExperiment::*expectedFrames)();  // null: unchanged
  };
  const Case cases[] = {
      {209, true, true, true, false, &CExperiment::SetDataFrameOnly},
      {209, true, false, true, true, &CExperiment::SetBothFrames},
      {209, false, false, false, true, &CExperiment::SetResFrameOnly},
      {209, false, true, false, false, nullptr},
      {232, true, true, false, true, &CExperiment::SetResFrameOnly},
      {232, false, true, true, true, &CExperiment::SetBothFrames},
      {232, false, false, true, false, &CExperiment::SetDataFrameOnly},
      {232, true, false, false, false, nullptr},
  };
  CExperiment* x = Velocity(1);
  CExperiment* twin = Velocity(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command * 100 + c.dataBefore * 10 + c.residualsBefore);
    bPaintData = c.dataBefore;
    bPaintResiduals = c.residualsBefore;
    x->SetBothFrames();
    twin->SetBothFrames();
    x->XDataFrameTop = 123;  // marks frames left alone
    twin->XDataFrameTop = 123;
    w->Find(c.command);
    EXPECT_EQ(bPaintData, c.dataAfter);
    EXPECT_EQ(bPaintResiduals, c.residualsAfter);
    const bool on = c.command == 209 ? c.residualsAfter : c.dataAfter;
    EXPECT_EQ(w->IsMenuItemChecked(c.command), on);
    if (c.expectedFrames) (twin->*c.expectedFrames)();
    EXPECT_EQ(x->XDataFrameTop, twin->XDataFrameTop);
    EXPECT_EQ(x->XDataFrameBottom, twin->XDataFrameBottom);
    EXPECT_EQ(x->XResFrameTop, twin->XResFrameTop);
    EXPECT_EQ(x->XResFrameBottom, twin->XResFrameBottom);
  }
}

TEST_F(DisplayCommandsTest, FrameTogglesDoNothingWithoutExperiments) {
  w->Find(209);
  w->Find(232);
  EXPECT_TRUE(bPaintData);
  EXPECT_TRUE(bPaintResiduals);
  EXPECT_TRUE(w->IsMenuItemChecked(209));
}

TEST_F(DisplayCommandsTest, CheckMarkSwitchesToggleTheirFlag) {
  struct Case {
    int command;
    bool* flag;
  };
  const Case cases[] = {
      {969, &bNoScreenRedraw}, {971, &bScaleColorTime}, {247, &bDontLoadSpikes}};
  Velocity(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const bool before = *c.flag;
    w->Find(c.command);
    EXPECT_EQ(*c.flag, !before);
    EXPECT_EQ(w->IsMenuItemChecked(c.command), !before);
    w->Find(c.command);
    EXPECT_EQ(*c.flag, before);
    EXPECT_EQ(w->IsMenuItemChecked(c.command), before);
  }
  EXPECT_NE(ExperimentInSlot(1)->pDataPlot, nullptr);  // rebuilt by 971
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(DisplayCommandsTest, ZoomInStepsThroughTheExperimentsAndEndsWithAll) {
  for (int s = 1; s <= 3; ++s) Velocity(s);
  Answer({"2"});
  ui().PushCancel();
  w->Find(519);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(ExperimentInSlot(s)->bShowExperiment, s == 2) << s;

  ui().ClearLog();
  Answer({"1", "2", "3", "0"});
  w->Find(519);
  const std::vector<std::string> expected = {
      "zoom in # (0 for all)\n" + CountDefaultText(1),
      "zoom in # (0 for all)\n" + CountDefaultText(2),
      "zoom in # (0 for all)\n" + CountDefaultText(3),
      "zoom in # (0 for all)\n" + CountDefaultText(0)};
  EXPECT_EQ(PromptTexts(), expected);
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "ZOOM IN EXPERIMENT");
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(ExperimentInSlot(s)->bShowExperiment) << s;
}

TEST_F(DisplayCommandsTest, ZoomInKeepsTheZoomLevelOfTheExperiment) {
  CExperiment* x = Velocity(1);
  Velocity(2);
  // A keyboard zoom: the stored range comes back whole.
  Answer({"1", "6.2", "6.6", "0.2", "0.8"});
  w->Find(207);
  Answer({"1"});
  ui().PushCancel();
  w->Find(519);
  EXPECT_FLOAT_EQ(x->pDataPlot->GetRMin(), 6.2f);
  EXPECT_FLOAT_EQ(x->pDataPlot->GetODMax(), 0.8f);
  EXPECT_FALSE(ExperimentInSlot(2)->bShowExperiment);
}

TEST_F(DisplayCommandsTest, ZoomInWithOneExperimentDoesNothing) {
  Velocity(1);
  w->Find(519);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

TEST_F(DisplayCommandsTest, DataMarkSizeSetsMarksErrorBarsOrLines) {
  struct Case {
    const char* answer;  // null: Cancel
    int markSize, errorBar;
    SYMBOL symbol;
  };
  const Case cases[] = {
      {"2.7", 2, 3, FULLCIRCLE},
      {"-1", 5, 7, LINE},
      {"-2", 5, 7, FULLCIRCLE},
      {nullptr, 5, 7, FULLCIRCLE},
      {"1e30", 1000, 1500, FULLCIRCLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "cancel");
    CExperiment* x = Velocity(1);
    x->pDataPlot->SetSymbolSize(5);
    if (c.answer)
      Answer({c.answer});
    else
      ui().PushCancel();
    ui().ClearLog();
    w->Find(211);
    ASSERT_EQ(ui().LogOf("prompt").size(), 1u);
    EXPECT_EQ(ui().LogOf("prompt")[0].caption, "enter float");
    EXPECT_EQ(ui().LogOf("prompt")[0].text,
              "enter data mark size (-1 for lines):\n" + PromptDefaultText(5));
    EXPECT_EQ(x->pDataPlot->GetSymbolSize(), c.markSize);
    EXPECT_EQ(CWINPlot::ErrorBarCaption, c.errorBar);
    for (int k = 0; k < x->NFILES; ++k) EXPECT_EQ(x->pDataPlot->GetCurveSymbol(k), c.symbol);
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

TEST_F(DisplayCommandsTest, DataMarkSizeOfTheDistributionPlotAndAnEmptySlot) {
  Velocity(1);
  Velocity(2);
  bDistributionPlotArraysAllocated = true;
  Answer({"4.6", "5"});
  w->Find(211);
  EXPECT_EQ(SymbolSize2d, 4);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].caption, "SET SIZE");
  EXPECT_EQ(prompts[0].text, "2d area color mark\n" + PromptDefaultText(10));
  EXPECT_EQ(prompts[1].caption, "SET DISPLAY RANGE");
  EXPECT_EQ(Messages(), std::vector<std::string>{"invalid data set #"});
}

TEST_F(DisplayCommandsTest, ExclusionOverARangeIncludesBothEnds) {
  struct Case {
    float xmin, xmax;
    std::vector<int> mask;  // of points 1..4; empty: nothing excluded
  };
  const Case cases[] = {
      {2.0f, 3.0f, {1, 0, 0, 1}},
      {0.5f, 1.0f, {0, 1, 1, 1}},
      {3.0f, 2.0f, {}},
      {5.0f, 6.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xmin);
    CExperiment* x = Isotherm(1);
    ExcludeIsothermDataPointsInXP = 1;
    bWithSSROutput = false;
    w->FinishExcludeIsothermDataPoints(c.xmin, c.xmax);
    EXPECT_EQ(ExcludeIsothermDataPointsInXP, 0);
    EXPECT_TRUE(bWithSSROutput);
    EXPECT_EQ(x->bSomeIsothermDataPointsExcluded, !c.mask.empty());
    if (!c.mask.empty()) {
      ASSERT_NE(x->piMaskExcludedIsothermDataPoints, nullptr);
      for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(x->piMaskExcludedIsothermDataPoints[i], c.mask[size_t(i - 1)]) << i;
    }
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

TEST_F(DisplayCommandsTest, ExclusionModeStaysWhenTheArmedExperimentCannotExclude) {
  Velocity(1);
  for (int armed : {1, 2, 0, -3}) {
    ExcludeIsothermDataPointsInXP = armed;
    w->FinishExcludeIsothermDataPoints(6.0f, 6.5f);
    EXPECT_EQ(ExcludeIsothermDataPointsInXP, armed);
  }
}

TEST_F(DisplayCommandsTest, ExcludeCommandArmsTheModeOrResets) {
  CExperiment* iso = Isotherm(1);
  w->Find(566);
  EXPECT_EQ(ExcludeIsothermDataPointsInXP, 1);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Cross);
  w->FinishExcludeIsothermDataPoints(2.0f, 3.0f);
  ASSERT_TRUE(iso->bSomeIsothermDataPointsExcluded);

  // Some excluded: Yes to the reset includes every point at once.
  ui().PushButton(platform::Answer::Yes);
  w->Find(566);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "reset to include all data points?");
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "EXCLUDE DATA POINTS");
  EXPECT_FALSE(iso->bSomeIsothermDataPointsExcluded);
  EXPECT_EQ(ExcludeIsothermDataPointsInXP, 0);

  // A velocity experiment, an empty slot.
  Velocity(2);
  ui().ClearLog();
  Answer({"2"});
  w->Find(566);
  Answer({"9"});
  w->Find(566);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "excluding individual data points not implemented for this data type",
                            "invalid data set #"}));
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "EXCLUDE DATA POINTS");
  EXPECT_EQ(ExcludeIsothermDataPointsInXP, 0);
}

// Switching off gives the time of constant speed with the recorded omega-square-t: 50000 rpm and
// 2.74156e10 rad²/s give 1000.00117 s (omega and omega² rounded to single precision; the exact
// quotient is 1000.00118). A scan at rotor speed 0 keeps its time.
TEST_F(DisplayCommandsTest, TimeBaseSwitchesBetweenRecordedAndEquivalentTimes) {
  CExperiment* x = Velocity(1);
  CExperiment* eq = AddSets(2, SEDEQUILIBRIUM, ABSORBANCE, {{6.8f, 7.0f}}, {{0.1f, 0.2f}});
  ASSERT_NE(x->pAllParams, nullptr);
  x->pAllParams[1].Omega = 50000;
  x->pAllParams[1].OmegaSquareT = 2.74156e10;
  x->pAllParams[1].RealTime = 1010;
  x->pAllParams[2].Omega = 0;
  x->pAllParams[2].OmegaSquareT = 5e9;
  x->pAllParams[2].ElapsedSeconds = 777;
  x->pAllParams[2].RealTime = 780;
  eq->pAllParams[1].Omega = 10000;
  eq->pAllParams[1].OmegaSquareT = 1e9;
  eq->pAllParams[1].ElapsedSeconds = 5;
  ASSERT_TRUE(bRampOmega);
  w->Find(248);
  EXPECT_FALSE(bRampOmega);
  EXPECT_TRUE(bTimesFromWWT);
  EXPECT_NEAR(x->pAllParams[1].ElapsedSeconds, 1000.0011672200262, 1e-9);
  EXPECT_NEAR(x->pAllParams[1].ElapsedSeconds, 1000, 1e-5 * 1000);
  EXPECT_EQ(x->pAllParams[2].ElapsedSeconds, 777);
  EXPECT_EQ(eq->pAllParams[1].ElapsedSeconds, 5);
  w->Find(248);
  EXPECT_TRUE(bRampOmega);
  EXPECT_FALSE(bTimesFromWWT);
  EXPECT_EQ(x->pAllParams[1].ElapsedSeconds, 1010);
  EXPECT_EQ(x->pAllParams[2].ElapsedSeconds, 780);
  EXPECT_EQ(eq->pAllParams[1].ElapsedSeconds, 5);
}

TEST_F(DisplayCommandsTest, NotesOpenInTheEditorWithThePathAsOneArgument) {
  NotesFileName = home.File("run 5; rm -rf x/notes");
  w->Find(216);
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, NotesFileName);
  EXPECT_TRUE(ui().LogOf("process").empty());
}

TEST_F(DisplayCommandsTest, UpdateAndLastFitInfoShowNoBox) {
  Velocity(1)->bPaintFit = true;  // a calculated fit
  w->Find(257);
  w->Find(543);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

// An active experiment without a calculated fit (loaded, or read with a configuration, and not
// run) would enter the chi-square with a fit of zeros: the model is run first, once, with the
// global run's evaluation, and then shown. A run stopped by a key (or one that leaves no finite
// chi-square) shows nothing but the reason; with every fit calculated nothing is run.
TEST_F(DisplayCommandsTest, LastFitInfoRunsTheModelWhileAnExperimentHasNoCalculatedFit) {
  static int runs;
  static bool stopByKey;
  struct OwnEntriesBack {
    ~OwnEntriesBack() { ResetRunFitEntries(); }
  } back;
  RunFitEntries& e = TheRunFitEntries();
  e.canRunThreadedKinetics = [] { return false; };
  e.evaluateActive = [](platform::AppWindow*, bool stopAtInterrupt) {
    EXPECT_TRUE(stopAtInterrupt);  // the global run's evaluation
    ++runs;
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ExperimentInSlot(s); x && x->bIsActive) x->bPaintFit = true;
    if (stopByKey) BKBINTERRUPT = true;
  };
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped by a key" : "run");
    RemoveAllData();
    ui().ClearLog();
    runs = 0;
    stopByKey = stop;
    Velocity(1)->bPaintFit = true;
    Velocity(2);
    w->Find(543);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(BKBINTERRUPT);
    const auto boxes = ui().LogOf("messagebox");
    const auto told = ui().LogOf("shown text");
    if (stop) {
      EXPECT_TRUE(told.empty());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Show Last Fit Info Again");
      EXPECT_NE(boxes[0].text.find("no fit to show"), std::string::npos) << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty());
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].text.find("glob red chisq"), std::string::npos) << told[0].text;
      // Calculated now: shown again without a run.
      w->Find(543);
      EXPECT_EQ(runs, 1);
    }
  }
}

// Without a screen, "Show Last Fit Info Again" tells its table (the parameter texts, global
// block first) and the next picture painted shows every line of it.
TEST_F(DisplayCommandsTest, LastFitInfoIsToldAndPaintedWithoutAScreen) {
  Velocity(1)->bPaintFit = true;  // calculated fits
  Velocity(2)->bPaintFit = true;
  w->Find(543);
  const auto told = ui().LogOf("shown text");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Show Last Fit Info Again");
  EXPECT_EQ(told[0].text.rfind("sim #", 0), 0u) << told[0].text;
  EXPECT_NE(told[0].text.find("glob red chisq"), std::string::npos) << told[0].text;
  const std::string svg = w->PaintToSvg();
  std::stringstream lines(told[0].text);
  int shown = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.find_first_of("<>&\"'") != std::string::npos) continue;
    ++shown;
    EXPECT_NE(svg.find(">" + line + "</text>"), std::string::npos) << line;
  }
  EXPECT_GT(shown, 4);
}

}  // namespace

namespace {

// Subtracting moves the fitted scan offset of every experiment out of the raw data into the
// subtracted store; restoring gives it back, so data + subtracted noise stays as loaded.
TEST_F(DisplayCommandsTest, SystematicNoiseLeavesAndReturnsToTheRawData) {
  CExperiment* x = Velocity(1);
  ASSERT_TRUE(x->MakeCommonData());
  ASSERT_NE(x->pCommonRIBaseline, nullptr);
  ASSERT_NE(x->pCumCommonRIBaseline, nullptr);
  x->blocalFitRINoise = true;
  x->pCommonRIBaseline[1] = 0.05f;
  w->Find(518);
  EXPECT_NEAR(x->ppAData[1][2], 0.45f, 1e-6);
  EXPECT_NEAR(x->ppAData[2][2], 0.6f, 1e-6);
  EXPECT_NEAR(x->pCumCommonRIBaseline[1], 0.05f, 1e-7);
  EXPECT_EQ(x->pCommonRIBaseline[1], 0);
  w->Find(960);
  EXPECT_NEAR(x->ppAData[1][2], 0.5f, 1e-6);
  EXPECT_EQ(x->pCumCommonRIBaseline[1], 0);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

}  // namespace
