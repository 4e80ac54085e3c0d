// Commands that cannot act say why instead of doing nothing: the Effective Particle Explorer under
// a model it does not serve, the 2d isotherms without a two-component model or without data, the
// axes of the 2d distribution plot under another model; and the help address is the README of
// the installation.
#include <filesystem>
#include <string>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "explorer/plane_isotherm.h"
#include "model/state.h"
#include "shell/app_main.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

namespace {

class SilentCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = &Start();
  }
  // The texts of the message boxes that command `line` shows.
  std::vector<std::string> BoxesOf(const std::string& line) {
    ui().ClearLog();
    const ScriptResult r = RunScriptText(*w, line + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }
  TXLAWindow* w = nullptr;
};

TEST_F(SilentCommandsTest, CommandsThatCannotActSayWhy) {
  EXPECT_TRUE(BoxesOf("command 1036").empty());  // the main menu, which has the items
  // Species Analysis: the explorer (334) serves the hetero-associations A + B only.
  EXPECT_EQ(BoxesOf("command 198\ncommand 334"), std::vector<std::string>{kPPNeedsModel});
  EXPECT_FALSE(bShowPPPlot);
  // 2d isotherms: a two-component model, and loaded data.
  EXPECT_EQ(BoxesOf("command 1018"), std::vector<std::string>{kPlanesNeedTwoComponentModel});
  EXPECT_EQ(BoxesOf("command 267\ncommand 1018"),
            std::vector<std::string>{kPlanesNeedExperiments});
  // The plot axes of the 2d distributions under c(s): said, nothing changed.
  const std::vector<std::string> axes = BoxesOf("command 520\ncommand 531");
  ASSERT_EQ(axes.size(), 1u);
  EXPECT_NE(axes[0].find("apply to the two-dimensional distributions"), std::string::npos);
  EXPECT_EQ(DistributionPlotType, S_DISTRIB);
  // Under a 2d model they choose the axes, and its item shows the mark.
  EXPECT_TRUE(BoxesOf("command 527\ncommand 531").empty());
  EXPECT_EQ(DistributionPlotType, M_FF_2dDISTRIBUTION);
  EXPECT_TRUE(w->menu.Find(531) && w->menu.Find(531)->checked);
}

// The help address is a file address of a README.md that exists (the one of the sources this
// program was built from, here), and the help command offers it.
TEST_F(SilentCommandsTest, HelpPointsToTheReadmeOfTheInstallation) {
  const std::string address = HelpAddress();
  ASSERT_EQ(address.rfind("file://", 0), 0u) << address;
  const std::filesystem::path readme = address.substr(7);
  EXPECT_EQ(readme.filename(), "README.md");
  EXPECT_TRUE(std::filesystem::is_regular_file(readme)) << address;
  const std::vector<std::string> boxes = BoxesOf("answer no\ncommand 268");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "On-line help is available at " + address + "\nConnect?");
}

}  // namespace
