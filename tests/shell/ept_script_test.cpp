// The effective-particle explorer tried by script as a new user would: A + B <-> AB, command
// 334, a typed trajectory, the seven quantity buttons, cropping, a right drag with the planner's
// answers, the painted picture and Escape.
#include <regex>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

namespace {

class EPTScriptTest : public testing_support::ScriptWindowTest {
 protected:
  static std::string At(float x, float y) {
    return std::to_string(pPPPlot->RToX(x)) + " " + std::to_string(pPPPlot->ODToY(y));
  }
  static std::string AtButton(int i) {
    const CScreenButton& b = **PPButtonSlot(i);
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  static int QuantityButtonsOn() {
    int on = 0;
    for (int i = 1; i <= 7; ++i) on += (*PPButtonSlot(i))->bonstate ? 1 : 0;
    return on;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string Paint(const std::string& name) {
    Run("paint " + Home(name) + "\n");
    return testing_support::ReadFile(Home(name));
  }
  std::vector<std::string> TextsDrawn() {
    std::vector<std::string> out;
    for (const auto& op : ui().DirectDrawing(w->Id()).ops)
      if (const auto* t = std::get_if<platform::op::TextOut>(&op)) out.push_back(t->text);
    ui().ClearDirectDrawing(w->Id());
    return out;
  }
};

TEST_F(EPTScriptTest, ExplorerByScript) {
  Run("command 267\ncommand 334\n");
  ASSERT_TRUE(bShowPPPlot && pPPPlot);
  EXPECT_EQ(PPType, 1);
  EXPECT_EQ(npptheo, 100 * 100);

  // A typed trajectory: A 0.1 .. 10 µM at B 1 µM.
  Run("answer text 0.1\nanswer text 10\nanswer text 1\nanswer text 1\nclick " + AtButton(8) +
      "\n");
  EXPECT_TRUE(bPPShowTrajectory);
  EXPECT_EQ(PPBmin, -1);
  EXPECT_EQ(PPBmax, 1);

  // The seven quantity buttons, each drawn with its caption; 4 and 5 ask the coefficients.
  const int types[] = {1, 6, 2, 7, 3, 4, 5};
  for (int i = 1; i <= 7; ++i) {
    const std::string answers = i >= 6 ? "answer text 50000\nanswer text 100000\n" : "";
    Run(answers + "click " + AtButton(i) + "\n");
    EXPECT_EQ(PPType, types[i - 1]) << i;
    EXPECT_EQ(QuantityButtonsOn(), 1) << i;
    const std::string svg = Paint("q" + std::to_string(i) + ".svg");
    const std::string caption = PPQuantityOf(types[i - 1]).caption;
    EXPECT_NE(svg.find(">" + std::regex_replace(caption, std::regex("&"), "&amp;") + "<"),
              std::string::npos)
        << caption;
  }

  // Cropping: nine limits.
  Run("answer text 0.01\nanswer text 100\nanswer text 50000\nanswer text 0.01\n"
      "answer text 100\nanswer text 100000\nanswer text 0.01\nanswer text 2\nanswer text 1.2\n"
      "click " + AtButton(9) + "\n");
  EXPECT_TRUE(bPPCropConc);

  // A right drag with the planner's answers: the read-out while moving, the plan, one editor.
  TextsDrawn();
  Run("down R " + At(-1.5f, -0.5f) + "\nmove " + At(-0.5f, 0) + "\n");
  bool readOut = false;
  for (const std::string& t : TextsDrawn()) readOut = readOut || t.rfind("ctot(A) = ", 0) == 0;
  EXPECT_TRUE(readOut);
  EXPECT_NE(Paint("drag.svg").find("ctot(A) = "), std::string::npos);  // painted with the map
  Run("answer text 4\nanswer text 440\nanswer text 1\nup R " + At(0.5f, 0.8f) + "\n");
  EXPECT_EQ(PPUserMouseNSamples, 4);
  EXPECT_EQ(ui().LogOf("editor").size(), 1u);
  const std::string plan = testing_support::ReadFile(TEMPPATH + "ExperimentalPlan.txt");
  EXPECT_EQ(plan.rfind("proposed 4 samples along trajectory:", 0), 0u);
  EXPECT_FALSE(bPPCursorI);

  // A drag released off the map ends its read-out.
  Run("down R " + At(0, 0) + "\nup R 10 990\n");
  EXPECT_FALSE(bPPCursorI);

  // The picture: every map point, the fifteen labels.
  const std::string svg = Paint("ept.svg");
  EXPECT_GE(Count(svg, "<polygon "), 100u * 100);
  for (int i = 1; i <= 15; ++i) {
    const CScreenButton& b = **PPButtonSlot(i);
    const std::string label = b.bonstate ? b.ButtonOnText : b.ButtonText;
    EXPECT_NE(svg.find(std::regex_replace(label, std::regex("&"), "&amp;")), std::string::npos)
        << label;
  }
  EXPECT_EQ(QuantityButtonsOn(), 0);  // cropping shows the quantities off

  Run("key Escape\n");
  EXPECT_FALSE(bShowPPPlot);
  EXPECT_EQ(pPPPlot, nullptr);
  EXPECT_EQ(pPPSvalueButton, nullptr);
}

}  // namespace
