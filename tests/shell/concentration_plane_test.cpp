// The concentration planes tried by script as a new user would: two isotherms and a titration
// loaded under A + B <-> AB, command 1018, a click read-out, a right drag that plans a series,
// the trajectory and reference buttons, the painted picture and Escape.
#include <cmath>
#include <regex>

#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/model_catalogue.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

namespace {

class ConcentrationPlaneScriptTest : public testing_support::ScriptWindowTest {
 protected:
  // Canvas point of data (x, y) on a plane's map, and the centre of one of its buttons.
  static std::string At(const CXConcPlaneIsotherm& p, float x, float y) {
    return std::to_string(p.pISOPPlot->RToX(x)) + " " + std::to_string(p.pISOPPlot->ODToY(y));
  }
  static std::string AtButton(const CXConcPlaneIsotherm& p, int i) {
    const CScreenButton& b = *p.ppISOPButtons[i];
    return std::to_string((b.xlower + b.xupper) / 2) + " " + std::to_string((b.yupper + b.ylower) / 2);
  }
  std::vector<std::string> TextsDrawn() {
    std::vector<std::string> out;
    for (const auto& op : ui().DirectDrawing(w->Id()).ops)
      if (const auto* t = std::get_if<platform::op::TextOut>(&op)) out.push_back(t->text);
    ui().ClearDirectDrawing(w->Id());
    return out;
  }
};

TEST_F(ConcentrationPlaneScriptTest, PlanesOfLoadedExperimentsByScript) {
  const std::string titration = testing_support::AnalysisPath("3-titration/titration.DAT");
  const std::string isotherm = testing_support::AnalysisPath("4-isotherm/sw.isotherm");
  Run("command 267\n"
      "answer files " + titration + "\n"
      "answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
      "command 905\n"
      "answer files " + isotherm + "\n"
      "answer dialog 471=0.03 737=1 ok\n"
      "command 735\n"
      "answer files " + isotherm + "\n"
      "answer dialog 471=0.03 737=1 ok\n"
      "command 735\n");
  ASSERT_EQ(GetNExpAllocated(), 3);
  Run("command 1018\n");
  ASSERT_EQ(NumberCXConcPlanesShown(), 3);
  int isothermSlot = 0, titrationSlot = 0;
  for (int s = 1; s <= 3; ++s) {
    CXConcPlaneIsotherm* p = ppAllConcPlanes[s];
    ASSERT_TRUE(p && p->bShowISOPPlot && p->pISOPPlot);
    EXPECT_EQ(p->npptheoIso, 100 * 100);
    EXPECT_TRUE(ppAllExperiments[s]->pDataPlot->ppButtons[5]->bonstate);  // button "s"
    (p->IsTitrationTemplate() ? titrationSlot : isothermSlot) = s;
  }
  ASSERT_TRUE(isothermSlot && titrationSlot);
  CXConcPlaneIsotherm& plane = *ppAllConcPlanes[isothermSlot];
  EXPECT_GT(plane.ntrIsoPointsXP, 0);  // the isotherm's own data trajectory

  // The read-out of a click, exactly at the point and through the window's routing (which
  // resolves a thousandth of the window: a few canvas units of the map).
  TextsDrawn();
  plane.ISOPPlotAction(-5, -5.30103f, w);
  EXPECT_EQ(TextsDrawn(), std::vector<std::string>{
                              "ctot(A) = 10.000 uM, ctot(B) = 5.000 uM                     "});
  const double perUnit = 4.0 / (plane.pISOPPlot->XRMax - plane.pISOPPlot->XRMin);
  const double tolerance = std::pow(10.0, 3 * perUnit) - 1;
  Run("click " + At(plane, -5, -5.30103f) + "\n");
  const std::vector<std::string> texts = TextsDrawn();
  ASSERT_FALSE(texts.empty());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(texts.back(), m, std::regex("ctot\\(A\\) = ([0-9.]+) uM, ctot\\(B\\) = ([0-9.]+) uM")));
  EXPECT_NEAR(std::stod(m[1]), 10.0, 10 * tolerance);
  EXPECT_NEAR(std::stod(m[2]), 5.0, 5 * tolerance);
  // The read-out stays in the picture until overwritten: a repaint shows the last one only.
  Run("paint " + Home("readout.svg") + "\n");
  const std::string readout = testing_support::ReadFile(Home("readout.svg"));
  EXPECT_NE(readout.find(m[0].str()), std::string::npos);
  const size_t first = readout.find("ctot(A) = ");
  EXPECT_EQ(readout.find("ctot(A) = ", first + 1), std::string::npos);

  // A right drag: 4 samples of 440 ul, threshold 1 mg/ml, stocks of 10 mg/ml.
  Run("down R " + At(plane, -7, -6.5f) + "\n"
      "move " + At(plane, -6.2f, -5.9f) + "\n"
      "answer text 4\nanswer text 440\nanswer text 1\nanswer text 10\nanswer text 10\n"
      "up R " + At(plane, -5.5f, -5.4f) + "\n");
  EXPECT_TRUE(plane.bISOPUserMouseTraj);
  EXPECT_EQ(plane.ISOPUserMouseNSamples, 4);
  EXPECT_EQ(ui().LogOf("editor").size(), 1u);
  const std::string plan = testing_support::ReadFile(TEMPPATH + "ExperimentalPlan.txt");
  EXPECT_EQ(plan.rfind("proposed 4 samples along trajectory:", 0), 0u);
  EXPECT_EQ(plan.back(), ' ');
  EXPECT_TRUE(plane.ppISOPButtons[5]->bonstate);

  // The picture: the map's marks, the colour-bar caption, ten labels, the trajectory.
  Run("paint " + Home("planes.svg") + "\n");
  const std::string svg = testing_support::ReadFile(Home("planes.svg"));
  for (const char* label : {"showing signal", "switch to species fraction",
                            "change plotted range", "crop to limits",
                            "showing trajectory (switch off)", "new parameters",
                            "export plot data to file", "simulate", "reference", "difference"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  size_t marks = 0;
  for (size_t at = svg.find("<polygon "); at != std::string::npos;
       at = svg.find("<polygon ", at + 1))
    ++marks;
  EXPECT_GE(marks, 3u * 100 * 100);  // every grid point of the three maps
  EXPECT_NE(svg.find(">sw<"), std::string::npos);
  EXPECT_NE(svg.find("total reaction heat (AB)"), std::string::npos);

  // Button 5 twice: off, then "show previous?" yes; button 10 without a reference; Escape.
  Run("click " + AtButton(plane, 5) + "\n");
  EXPECT_FALSE(plane.bISOPUserMouseTraj);
  Run("answer yes\nclick " + AtButton(plane, 5) + "\n");
  EXPECT_TRUE(plane.bISOPUserMouseTraj);
  Run("answer ok\nclick " + AtButton(plane, 10) + "\n");
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "reference not set");
  Run("key Escape\n");
  EXPECT_EQ(NumberCXConcPlanesShown(), 0);
  for (int s = 1; s <= 3; ++s) EXPECT_FALSE(ppAllExperiments[s]->pDataPlot->ppButtons[5]->bonstate);
}

TEST_F(ConcentrationPlaneScriptTest, RemovingAnExperimentTakesOnlyItsPlane) {
  const std::string isotherm = testing_support::AnalysisPath("4-isotherm/sw.isotherm");
  std::string load;
  for (int k = 0; k < 3; ++k)
    load += "answer files " + isotherm + "\nanswer dialog 471=0.03 737=1 ok\ncommand 735\n";
  Run("command 267\n" + load + "command 1018\n");
  ASSERT_EQ(NumberCXConcPlanesShown(), 3);
  CXConcPlaneIsotherm* third = ppAllConcPlanes[3];
  RemoveExperiment(w, 2);
  EXPECT_EQ(GetNExpAllocated(), 2);
  EXPECT_EQ(NumberCXConcPlanesShown(), 2);
  EXPECT_EQ(ppAllConcPlanes[2], third);  // moved with its experiment
  EXPECT_EQ(third->AssociatedXPNumber, 2);
  EXPECT_EQ(ppAllConcPlanes[3], nullptr);
  Run("paint " + Home("after.svg") + "\n");  // painting reaches only live experiments

  // The button "s" closes one plane; the last one closed lets 1018 open them all again.
  ExperimentButtonAction(w, 1, 5);
  ExperimentButtonAction(w, 2, 5);
  EXPECT_EQ(NumberCXConcPlanesShown(), 0);
  Run("command 1018\n");
  EXPECT_EQ(NumberCXConcPlanesShown(), 2);
  Run("command 1018\n");
  EXPECT_EQ(NumberCXConcPlanesShown(), 0);

  // A one-component model: the command opens nothing and says why.
  ClearModelFlags();
  bMonoDimer = true;
  ui().ClearLog();
  Run("command 1018\n");
  EXPECT_EQ(NumberCXConcPlanesShown(), 0);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, kPlanesNeedTwoComponentModel);
  ExperimentButtonAction(w, 1, 5);
  EXPECT_EQ(NumberCXConcPlanesShown(), 0);
}

}  // namespace
