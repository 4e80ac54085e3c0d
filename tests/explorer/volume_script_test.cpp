// The concentration volume tried by script as a new user would: the competition model, the
// titration generator (command 579) with its save path and "high resolution?" answered no, the
// slider dragged, the bank of injection types opened by button 2 and type 9 picked, a right drag
// on a slice with its report and preview, a click beside the bank, and Escape.
#include <cmath>
#include <string>

#include "explorer/generate.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "plot/button_bank.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "shell/script_driver.h"
#include "slider_script.h"
#include "shell/state.h"
#include "volume_fixture.h"

namespace {

class VolumeScriptTest : public VolumeWindowTest {
 protected:
  static std::string TrackAt(float f) { return slider_script::TrackAt(*pMainConcVolumeIsotherm->pSlider, f); }
  static size_t Count(const std::string& text, const std::string& what) {
    return slider_script::Count(text, what);
  }
};

const char* const kBankLabels[13] = {"A into B",  "B into A",   "C into A",  "A into C",  "B into C",
                                     "C into B",  "B into AC",  "AC into B", "BC into AC", "BC into A",
                                     "A into BC", "C into AB",  "AB into C"};

TEST_F(VolumeScriptTest, TitrationPlanOnTheVolumeByScript) {
  Run("command 358\n");  // B and C compete for A
  const std::string xp = TEMPPATH + "simconfig1.velcaro/SimITC_1.xp";
  Run("answer text " + xp + "\nanswer dialog 471=0 ok\nanswer no\ncommand 579\n");
  ASSERT_TRUE(GenerationPending());
  CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm;
  ASSERT_TRUE(v && v->bShowISOPPlot && v->pISOPPlot3d && v->pSlider);
  EXPECT_TRUE(v->IsTitrationTemplate());
  EXPECT_EQ(v->npp1dIso, 55);
  EXPECT_EQ(v->npptheoIso3d, 55L * 55 * 31);
  EXPECT_EQ(SimITCtype, 1);
  EXPECT_EQ(v->currentHMetaFilenumber, 1);  // type 1 at constant [C]: the slice without C first

  std::string svg = Paint("volume.svg");
  for (const char* text : {">switch to constant [C]/[A] ratio<", ">showing slices at constant [C]<",
                           ">switch to constant [C]/[B] ratio<", ">switch to constant [B]/[A] ratio<",
                           ">exit and simulate<"})
    EXPECT_EQ(Count(svg, text), 1u) << text;
  EXPECT_GE(Count(svg, "[C] = "), 1u);  // the slider's value box
  const size_t marks = Count(svg, "<polygon");  // solid squares
  EXPECT_GE(marks, 55u * 55u);
  EXPECT_LT(marks, 2u * 55u * 55u);  // one colour map

  // The slider dragged to 30 %: slice 10.
  Run("down L " + TrackAt(0.3f) + "\nmove " + TrackAt(0.3f) + "\nup L " + TrackAt(0.3f) + "\n");
  EXPECT_EQ(v->currentHMetaFilenumber, 10);
  EXPECT_FALSE(v->bSliderClicked);

  // Button 2 opens the bank; type 9 asks for the constant C/A ratio and warns about the syringe.
  Run("click " + Mid(*v->ppISOPButtons[2]) + "\n");
  ASSERT_NE(v->pITCSelectionButtons, nullptr);
  svg = Paint("bank.svg");
  for (const char* label : kBankLabels) EXPECT_GE(Count(svg, ">" + std::string(label) + "<"), 1u) << label;
  EXPECT_EQ(Count(svg, ">BC into AC<"), 1u);
  ui().ClearLog();
  Run("answer yes\nanswer ok\nclick " + Mid(*v->pITCSelectionButtons->ppButtons[9]) + "\n");
  EXPECT_EQ(SimITCtype, 9);
  EXPECT_EQ(v->pITCSelectionButtons, nullptr);
  EXPECT_TRUE(v->bCRatioAisConstant);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "switch to constant C/A ratio?");
  EXPECT_EQ(boxes[0].caption, "generate ITC data");
  EXPECT_EQ(boxes[1].text.rfind("Attention - this isotherm plot does not yet account", 0), 0u);
  svg = Paint("chosen.svg");
  EXPECT_EQ(Count(svg, ">AC into B<"), 0u);
  EXPECT_EQ(Count(svg, ">BC into AC<"), 1u);  // button 2 carries the type chosen

  // A right drag on the slice: the plan of type 9 and its report.
  ui().ClearLog();
  Run("answer ok\ndown R " + At(-6.5f, -6.5f) + "\nmove " + At(-6, -6) + "\nup R " +
      At(-5.5f, -5.5f) + "\n");
  ASSERT_TRUE(v->bISOPUserMouseTraj);
  const auto report = ui().LogOf("messagebox");
  ASSERT_GE(report.size(), 1u);
  EXPECT_EQ(report[0].caption, "simulate ITC");
  EXPECT_EQ(report[0].text.rfind("cell concentration A = ", 0), 0u) << report[0].text;
  EXPECT_NE(report[0].text.find("[using default parameters"), std::string::npos);
  EXPECT_GT(SimITCmixsyringeratio, 0.0f);
  EXPECT_GT(SimITCmixcellratio, 0.0f);
  EXPECT_NEAR(std::log10(SimITCcellconc), -5.5, 0.02);
  EXPECT_EQ(v->PlayMouseTrajMetafile, 10);

  // The bank again, closed by a click beside it.
  Run("click " + Mid(*v->ppISOPButtons[2]) + "\n");
  ASSERT_NE(v->pITCSelectionButtons, nullptr);
  Run("click 700 950\n");
  EXPECT_EQ(v->pITCSelectionButtons, nullptr);
  EXPECT_EQ(SimITCtype, 9);

  // Escape closes the map and abandons the generation.
  Run("key Escape\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_FALSE(v->bShowISOPPlot);
  EXPECT_EQ(v->pSlider, nullptr);
  svg = Paint("closed.svg");
  for (const char* label : kBankLabels) EXPECT_EQ(Count(svg, ">" + std::string(label) + "<"), 0u);
  EXPECT_EQ(Count(svg, "switch to constant [C]"), 0u);
}

}  // namespace
