/*
 * Tests menu parsing and editing, the handling of ampersands in menu texts, accelerator lookup and
 * the message loop. An accelerator turns a key message into a command message, and the loop hands
 * such messages to a window's Dispatch. The loop test runs headless on this thread's own queue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

// Indentation gives the nesting, and the tests address items by their position in it.
const char* kMenu = R"(# a small bar
- popup "&Data"
  - 523 "Load Experiment\t^E"
  - separator
  - popup "Model"
    - 717 "save current global parameters in file"
  - 230 "Exit"
- popup "&Options"
  - 131 "Sounds" (checked)
- 592 "&Plot"
- popup "&Help"
  - 999 "About"
)";

TEST(MenuTest, ParsesTheTreeWithSeparatorsPopupsAndChecks) {
  platform::Menu m;
  std::string err;
  ASSERT_TRUE(m.Parse(kMenu, &err)) << err;
  ASSERT_EQ(m.bar.size(), 4u);
  EXPECT_EQ(m.bar[0].text, "&Data");
  ASSERT_EQ(m.bar[0].children.size(), 4u);
  EXPECT_EQ(m.bar[0].children[0].text, "Load Experiment\t^E");
  EXPECT_EQ(m.bar[0].children[1].kind, platform::MenuItem::Separator);
  EXPECT_EQ(m.bar[0].children[2].children[0].id, 717);
  EXPECT_EQ(m.bar[0].children[3].id, 230);  // back at the outer level after the nested pop-up
  EXPECT_TRUE(m.Find(131)->checked);
  EXPECT_EQ(m.bar[2].kind, platform::MenuItem::Command);  // a command in the bar itself
  // Ids come in reading order, going down into each pop-up; pop-ups and separators have none to
  // list.
  EXPECT_EQ((std::vector<int>{523, 717, 230, 131, 592, 999}), m.CommandIds());
  // The label to search for leaves out the mnemonic ampersand and everything from the tab on.
  EXPECT_EQ(m.FindByLabel("Load Experiment")->id, 523);
  EXPECT_EQ(m.FindByLabel("Plot")->id, 592);

  EXPECT_FALSE(m.Parse("- 12 missing quote", &err));
  EXPECT_FALSE(err.empty());
}

// An ampersand directly before a letter marks the mnemonic. One before a space or at the end
// stands for itself: the label keeps it, and MnemonicText doubles it so that it is shown. A pair
// already doubled is left as it is.
TEST(MenuTest, AmpersandsMarkMnemonicsOrStandForThemselves) {
  struct Case {
    const char* text;
    const char* label;      // MenuLabel
    const char* mnemonic;   // MnemonicText
  };
  const Case cases[] = {
      {"Copy &Data Table", "Copy Data Table", "Copy &Data Table"},
      {"NOLBY data, fit & residuals", "NOLBY data, fit & residuals",
       "NOLBY data, fit && residuals"},
      {"F-Statistics (Bates & Watts 1988)", "F-Statistics (Bates & Watts 1988)",
       "F-Statistics (Bates && Watts 1988)"},
      {"Salt && Pepper", "Salt & Pepper", "Salt && Pepper"},
      {"&Global Fit\t^F", "Global Fit", "&Global Fit\t^F"},
      {"Rock &", "Rock &", "Rock &&"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MenuLabel(c.text), c.label) << c.text;
    EXPECT_EQ(platform::MnemonicText(c.text), c.mnemonic) << c.text;
  }
}

TEST(MenuTest, RunTimeChanges) {
  platform::Menu m;
  ASSERT_TRUE(m.Parse(kMenu));
  EXPECT_TRUE(m.Check(523, true));
  EXPECT_TRUE(m.Enable(230, false));
  platform::MenuItem item;
  item.id = 128;
  item.text = "Show Individual Heat Contribution";
  EXPECT_TRUE(m.InsertBefore(230, item));
  // The new item takes index 3, where 230 was, and 230 moves down by one.
  EXPECT_EQ(m.bar[0].children[3].id, 128);
  // The pop-up is found by its label, so "Options" matches "&Options".
  EXPECT_TRUE(m.AppendTo("Options", item));
  EXPECT_TRUE(m.Delete(717));
  EXPECT_EQ(m.Find(717), nullptr);
  EXPECT_FALSE(m.Check(4242, true));  // unknown ids change nothing
}

TEST(MenuTest, AcceleratorsBecomeCommands) {
  platform::AcceleratorTable t;
  std::string err;
  ASSERT_TRUE(t.Parse("Ctrl+E 523\nAlt+G 711\nF1 100\n", &err)) << err;
  EXPECT_EQ(t.Lookup('E', true, false, false), 523);
  // Modifiers must match: E without Ctrl gives 0, the value for no command.
  EXPECT_EQ(t.Lookup('E', false, false, false), 0);
  EXPECT_EQ(t.Lookup('G', false, true, false), 711);
  EXPECT_EQ(t.Lookup(platform::Key::F1, false, false, false), 100);
  EXPECT_FALSE(t.Parse("Ctrl+ 5\n"));

  platform::Window w;
  w.accelerators = t;
  platform::Message m = platform::KeyDownMsg(w.Id(), 'E');
  m.modifiers = platform::Mod::Control;
  // The message is rewritten in place: its type becomes Command and key now holds the command id
  // instead of the key code.
  EXPECT_TRUE(platform::TranslateAccelerator(w, &m));
  EXPECT_EQ(m.type, platform::MsgType::Command);
  EXPECT_EQ(m.key, 523);
}

// Notes the type of each message in order of arrival and does nothing else with it.
class RecordingWindow : public platform::Window {
 public:
  std::vector<platform::MsgType> seen;
  void Dispatch(const platform::Message& m) override { seen.push_back(m.type); }
};

TEST(MessageLoopTest, DispatchesUntilQuitAndPaintsPendingRequests) {
  platform::InstallHeadless();
  // Messages left in this thread's queue would otherwise reach the loop and spoil the expected
  // order.
  platform::ClearThisThreadQueue();
  RecordingWindow w;
  // Requested before the command is posted yet dispatched after it: painting waits until the queue
  // is empty.
  w.Invalidate();
  w.Post(platform::CommandMsg(0, 5));
  EXPECT_EQ(platform::RunMessageLoop(), -1);  // headless: ends when nothing more can arrive
  EXPECT_EQ((std::vector<platform::MsgType>{platform::MsgType::Command, platform::MsgType::Paint}),
            w.seen);
  w.Post(platform::CommandMsg(0, 6));
  // The quit message ends the loop, and its code 3 becomes the return value in place of -1.
  platform::ThisThreadQueue().Post(platform::QuitMsg(3));
  EXPECT_EQ(platform::RunMessageLoop(), 3);
}

}  // namespace
