// The effective-particle explorer's clicks and planner: the click report against the quadratic,
// the movie offer, the planned series (the mixing table compared with a golden file whose rows
// were checked by hand), Job series, abandoned and unwritable plans, and the 3-D viewer's
// argument list.
#include <cmath>
#include <filesystem>
#include <string>

#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "shell/state.h"
#include "support/testing.h"
#include "ept_sample_model.h"

namespace {

class EPTClicksTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = temp.path().string() + "/";
    VELCAROPATH = temp.path().string() + "/";
    SetSampleABModel();
    MakePPPlot(nullptr);
  }
  void Answers(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui().PushText(t);
  }
  // A drag from (x0, y0) to (x1, y1) in map coordinates.
  static void Drag(float x0, float y0, float x1, float y1) {
    PPMouseTrajStart(x0, y0, nullptr);
    PPMouseTrajEnd(x1, y1, nullptr);
  }
  std::string Plan() const { return testing_support::ReadFile(TEMPPATH + "ExperimentalPlan.txt"); }
  testing_support::TempDir temp;
};

TEST_F(EPTClicksTest, ClickReportGivesTheSpeciesThenOffersTheMovie) {
  bPPCursorI = true;  // read-out mode
  PPPlotAction(0, 1, nullptr);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  const std::string& report = boxes[0].text;
  EXPECT_EQ(boxes[0].caption, "EFFECTIVE PARTICLE CALCULATOR");
  // a from K·a² + (1 + K(B − A))·a − A = 0 with A 1, B 10, K 1: 0.0990195.
  EXPECT_EQ(report.rfind("ctot(A) = 1.000 uM, ctot(B) = 10.000 uM\n"
                         "equilibrium species distribution:\na(free) = 0.099 uM, \n"
                         "b(free) = 9.099 uM, \nab complex = 0.901 uM\n",
                         0),
            0u)
      << report;
  EXPECT_NE(report.find("molar ratio A/B (small/large) in reaction boundary = "),
            std::string::npos);
  EXPECT_NE(report.find("Mapp of the reaction boundary = "), std::string::npos);
  EXPECT_EQ(boxes[1].text, "show movie of co-sedimentation pattern in reaction boundary?");
  EXPECT_EQ(boxes[1].answer, "no");  // the default
  EXPECT_EQ(PPMovieLastRun().starts, 0);
  EXPECT_TRUE(bShowPPPlot);

  // B slower: the axes exchange, and so do the totals and the ratio line.
  std::swap(SHetA, SHetB);
  MakePPPlot(nullptr);
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  PPPlotAction(0, 1, nullptr);
  const std::string swapped = ui().LogOf("messagebox")[0].text;
  EXPECT_EQ(swapped.rfind("ctot(A) = 10.000 uM, ctot(B) = 1.000 uM\n", 0), 0u);
  EXPECT_NE(swapped.find("molar ratio B/A (small/large) in reaction boundary = "),
            std::string::npos);
  EXPECT_EQ(PPMovieLastRun().starts, 1);  // Yes started the movie
}

TEST_F(EPTClicksTest, SiteModelsShowNothingOutsideReadOutMode) {
  ClearModelFlags();
  bHetABC2Site = true;
  SHetABB = 11;
  MakePPPlot(nullptr);
  ui().ClearLog();
  PPPlotAction(0, 0, nullptr);
  PPPlotActionDBL(0, 0, nullptr);
  EXPECT_TRUE(ui().Log().empty());
  EXPECT_EQ(PPMovieLastRun().starts, 0);
  bPPCursorI = true;
  PPPlotAction(0, 0, nullptr);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);  // the report; no movie question
  EXPECT_NE(boxes[0].text.find("abb complex = "), std::string::npos);
  EXPECT_EQ(boxes[0].text.find("Mapp"), std::string::npos);
}

TEST_F(EPTClicksTest, PlannedSeriesMatchesTheGoldenTable) {
  // 2 samples from A 3 µM to 30 µM at B 1 µM; 440 µl, threshold 1 mg/ml, stocks 10 mg/ml.
  // By hand: 3 µM A is 0.15 mg/ml, 1 µM B 0.1 mg/ml: 6.6 + 4.4 + 429.0 µl of 440; 30 µM A is
  // 1.5 mg/ml, above the threshold: a quarter, 110 µl: 16.5 + 1.1 + 92.4.
  Answers({"2", "440", "1", "10", "10"});
  ui().PushButton(platform::Answer::No);  // not made a titration series
  Drag(std::log10(3.0f), 0, std::log10(30.0f), 0);
  EXPECT_EQ(Plan(),
            testing_support::ReadFile(testing_support::FixturePath("explorer/ept_plan.txt")));
  EXPECT_EQ(ui().LogOf("editor").size(), 1u);
  EXPECT_TRUE(bPPUserMouseTraj);
  EXPECT_EQ(PPStore().pTrajCurve->x.size(), 3u);  // the samples drawn
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  // Once the limits are known (cropping), only three values are asked.
  bPPPCropWasDoneOnce = true;
  ui().ClearLog();
  Answers({"3", "440", "1"});
  ui().PushButton(platform::Answer::No);
  Drag(0, 0, 1, 0);
  EXPECT_EQ(ui().LogOf("prompt").size(), 3u);
}

TEST_F(EPTClicksTest, SamplesRunFromThePressPoint) {
  PPUserMouseNSamples = 3;
  bPPUserMouseTraj = true;
  bPPUserMouseXStart = 1;
  bPPUserMouseYStart = 0;
  bPPUserMouseXEnd = -1;
  bPPUserMouseYEnd = 1;
  float a = 0, b = 0;
  ASSERT_TRUE(GetPPSampleTrajConc(1, false, &a, &b));
  EXPECT_FLOAT_EQ(a, 10);
  EXPECT_FLOAT_EQ(b, 1);
  ASSERT_TRUE(GetPPSampleTrajConc(3, true, &a, &b));
  EXPECT_FLOAT_EQ(a, -1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FALSE(GetPPSampleTrajConc(4, true, &a, &b));
  bSwitchAB = true;  // B on the horizontal axis
  ASSERT_TRUE(GetPPSampleTrajConc(1, false, &a, &b));
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 10);
}

TEST_F(EPTClicksTest, JobSeriesKeepsItsTotal) {
  Answers({"5", "440", "1", "100", "100"});
  ui().PushButton(platform::Answer::Yes);  // Job series
  Drag(0, std::log10(9.0f), std::log10(9.0f), 0);
  ASSERT_TRUE(bPPWantJob);
  EXPECT_FLOAT_EQ(PPJobConc, 10);
  for (int i = 1; i <= 5; ++i) {
    float a = 0, b = 0;
    ASSERT_TRUE(GetPPSampleTrajConc(i, false, &a, &b));
    EXPECT_NEAR(a + b, 10, 1e-4) << i;
  }
  float a = 0, b = 0;
  GetPPSampleTrajConc(1, false, &a, &b);
  EXPECT_NEAR(a, 1, 1e-5);
  EXPECT_NEAR(b, 9, 1e-4);
}

TEST_F(EPTClicksTest, AbandonedAndUnwritablePlans) {
  // 1.9 samples: abandoned, nothing written; 2.9 gives 2.
  Answers({"1.9"});
  Drag(0, 0, 1, 0.5f);
  EXPECT_FALSE(bPPUserMouseTraj);
  EXPECT_FALSE(std::filesystem::exists(TEMPPATH + "ExperimentalPlan.txt"));
  Answers({"2.9", "440", "1", "10", "10"});
  Drag(0, 0, 1, 0.5f);
  EXPECT_EQ(PPUserMouseNSamples, 2);
  EXPECT_NE(Plan().find("proposed 2 samples"), std::string::npos);

  // A press released on itself does nothing.
  ui().ClearLog();
  Drag(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(bPPUserMouseTraj);
  EXPECT_TRUE(ui().Log().empty());

  // The temp folder gone: the message, no editor; the trajectory stays.
  TEMPPATH = temp.path().string() + "/missing/";
  Answers({"2", "440", "1"});
  bPPPCropWasDoneOnce = true;
  Drag(0, 0, 1, 0.5f);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not open file " + TEMPPATH + "ExperimentalPlan.txt for writing");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_TRUE(ui().LogOf("editor").empty());
  EXPECT_TRUE(bPPUserMouseTraj);

  // No editor: a message says so.
  TEMPPATH = temp.path().string() + "/";
  ui().SetEditorMissing(true);
  ui().ClearLog();
  Answers({"2", "440", "1"});
  Drag(0, 0, 1, 0.5f);
  EXPECT_EQ(ui().LogOf("editor").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
}

TEST_F(EPTClicksTest, ViewerGetsTheMapAsAnArgumentList) {
  ui().ClearLog();
  PPExport3dButtonAction(nullptr);
  const auto runs = ui().LogOf("process");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].caption, VELCAROPATH + "bin/ppplot3d.exe");
  const std::vector<std::string> expected = {
      kPPViewerKey,    "1",           "-2.000000e+00", "2.000000e+00",
      "-2.000000e+00", "2.000000e+00", "1.000000e+00", "4.000000e+00",
      "6.000000e+00",  "9.000000e+00", "5.000000e+04", "1.000000e+05"};
  EXPECT_EQ(runs[0].args, expected);
  EXPECT_EQ(std::string(kPPViewerKey).size(), 8u);

  // A typed trajectory changes the ranges handed over.
  bPPShowTrajectory = true;
  MakePPPlot(nullptr);
  EXPECT_EQ(PPViewerArguments()[3], "2.000000e+00");
  EXPECT_EQ(PPViewerArguments()[4], "-1.000000e+00");

  // The viewer missing: a message names it, and the explorer goes on.
  ui().SetProgramStartFails(true);
  ui().ClearLog();
  PPExport3dButtonAction(nullptr);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(VELCAROPATH + "bin/ppplot3d.exe"), std::string::npos);
  EXPECT_TRUE(bShowPPPlot);

  // B slower than A, and the site models: refused.
  ui().ClearLog();
  std::swap(SHetA, SHetB);
  MakePPPlot(nullptr);
  PPExport3dButtonAction(nullptr);
  ClearModelFlags();
  bHetABC2Site = true;
  PPExport3dButtonAction(nullptr);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "EPT plots only implemented for sA < sB (not sB < sA)");
  EXPECT_EQ(boxes[1].text, "3d plots only implemented for A + B <--> AB model");
  EXPECT_TRUE(ui().LogOf("process").empty());
}

}  // namespace
