// The constraint commands of the main window, driven through the script driver: switching on and
// off (587), the list drawn on the window (588) and the reset (590).
#include <gtest/gtest.h>

#include <algorithm>

#include "fit/constraint_store.h"
#include "fit/state.h"
#include "platform/message_queue.h"
#include "shell/script_driver.h"
#include "shell/shell_fixture.h"

namespace {

// Runs the menu commands for constraints on a started main window and checks the store, the flags,
// the menu state and the drawing they leave behind. Answers to message boxes are queued by the
// script before the command that asks for them. Tests that need constraints fill the store
// directly instead of going through the entry dialogs, and then switch, list or reset it.
class ConstraintCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = &Start();
    // Drops what start-up logged, so that the counts of boxes and dialogs refer to the test's own
    // commands.
    ui().ClearLog();
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*w, script);
    EXPECT_TRUE(r.ok) << r.error;
  }
  static void TwoConstraints() {
    // The mark array counts from 1, hence the extra element. Marks 655 and 700 must agree with the
    // last field of the two entries, which is the absolute position of the parameter.
    int positions[kFloatStoreSize + 1] = {};
    positions[655] = positions[700] = 1;
    ReplaceConstraintStore({{"log10(KAB)", 1, 2, 655}, {"sA", 3.5f, 4, 700}}, positions);
  }
  bool Checked() const { return w->IsMenuItemChecked(587); }
  bool ListEnabled() const { return w->menu.Find(588)->enabled; }

  TXLAWindow* w = nullptr;
};

TEST_F(ConstraintCommandsTest, StartUpLeavesAnEmptyStoreAndAThousandZeros) {
  EXPECT_EQ(iConstrainParams, 0);
  // Starts at element 1 and ends after element kFloatStoreSize; element 0 is not part of the
  // store.
  EXPECT_TRUE(std::all_of(CONSTRAINSTOREABSPOS + 1, CONSTRAINSTOREABSPOS + kFloatStoreSize + 1,
                          [](int p) { return p == 0; }));
  EXPECT_FALSE(bFitWithConstraints);
  EXPECT_FALSE(Checked());
}

TEST_F(ConstraintCommandsTest, SwitchingAStoreOnAndOff) {
  TwoConstraints();
  // Set beforehand so that the answer "no" can be seen to clear it.
  bConstraintsActive = true;
  Run("answer no\ncommand 587\n");
  EXPECT_FALSE(bFitWithConstraints);
  EXPECT_FALSE(Checked());
  // Switching off keeps the stored constraints, so they can still be listed.
  EXPECT_TRUE(ListEnabled());
  EXPECT_FALSE(bConstraintsActive);
  const std::vector<platform::LogEntry> boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "apply constraints?");
  EXPECT_EQ(boxes[0].caption, "CONSTRAINTS");
  // The same command, this time addressed by its menu text instead of its number.
  Run("answer yes\ncommand Constraints On/Off\n");
  EXPECT_TRUE(bFitWithConstraints);
  EXPECT_TRUE(Checked());
  // The command repaints the whole window.
  platform::ThisThreadQueue().ValidateWindow(w->Id());
  ui().PushButton(platform::Answer::Yes);
  w->CmConstraints();
  EXPECT_TRUE(platform::ThisThreadQueue().PaintPending(w->Id()));
}

TEST_F(ConstraintCommandsTest, SwitchingOnWithoutConstraintsGoesToTheEntry) {
  // Nothing floats: the entry returns at once, without a question or a dialog.
  Run("command 587\n");
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(ui().LogOf("dialog").empty());
  EXPECT_TRUE(bFitWithConstraints);  // switched on although nothing was entered
  EXPECT_TRUE(Checked());
  EXPECT_FALSE(ListEnabled());
}

TEST_F(ConstraintCommandsTest, TheListIsDrawnOnTheWindow) {
  // Returns what was drawn since the last call and then clears it, so each check sees the output
  // of one command. The call before the first command discards the drawing of start-up.
  auto texts = [&] {
    std::vector<std::pair<platform::Point, std::string>> out;
    for (const auto& op : ui().DirectDrawing(w->Id()).ops)
      if (const auto* t = std::get_if<platform::op::TextOut>(&op)) out.push_back({t->p, t->text});
    ui().ClearDirectDrawing(w->Id());
    return out;
  };
  texts();
  Run("command 588\n");
  using Line = std::pair<platform::Point, std::string>;
  EXPECT_EQ(texts(), (std::vector<Line>{{{350, 30}, "no constraints entered"}}));
  TwoConstraints();
  Run("command 588\n");
  // Each constraint takes one line, 20 pixels below the previous one.
  EXPECT_EQ(texts(), (std::vector<Line>{{{350, 30}, "log10(KAB) [1.000000 -- 2.000000]"},
                                        {{350, 50}, "sA [3.500000 -- 4.000000]"}}));
}

TEST_F(ConstraintCommandsTest, ResetTwiceLeavesAnEmptyStore) {
  TwoConstraints();
  Run("answer yes\ncommand 587\n");
  ASSERT_TRUE(Checked());
  Run("command 590\n");
  EXPECT_EQ(iConstrainParams, 0);
  EXPECT_TRUE(ConstrainParamsNames.empty() && ConstrainParamsMin.empty() &&
              ConstrainParamsMax.empty() && ConstrainParamsAbsoluteIndex.empty());
  EXPECT_TRUE(std::all_of(CONSTRAINSTOREABSPOS + 1, CONSTRAINSTOREABSPOS + kFloatStoreSize + 1,
                          [](int p) { return p == 0; }));
  EXPECT_FALSE(bFitWithConstraints);
  EXPECT_FALSE(Checked());
  EXPECT_FALSE(ListEnabled());
  // The second reset meets an empty store and must change nothing, so the whole fit state is
  // compared with this copy.
  const FitState before = TheFitState();
  const std::vector<platform::MenuItem> menu = w->menu.bar;
  Run("command Reset All Constraints\n");
  EXPECT_TRUE(TheFitState() == before);
  EXPECT_EQ(w->menu.bar.size(), menu.size());
  EXPECT_FALSE(Checked());
  EXPECT_FALSE(ListEnabled());
}

}  // namespace
