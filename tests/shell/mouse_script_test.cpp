// The script driver's mouse lines: buttons pressed, held through moves and released, with
// modifiers; and a line move driven by a script from press to confirmation.
#include <vector>

#include "mouse_fixture.h"
#include "shell/script_driver.h"

namespace {

// The main window keeping the mouse messages that reach it.
class RecordingMainWindow : public TXLAWindow {
 public:
  // In order of arrival, each a copy taken before the window acts on the message.
  std::vector<platform::Message> mouse;
  void Dispatch(const platform::Message& m) override {
    // The test is a range over the message types, both ends included; paint, key and other
    // messages pass by unrecorded.
    if (m.type >= platform::kFirstMouseMsg && m.type <= platform::kLastMouseMsg) mouse.push_back(m);
    // The base handler still runs, so a script has its real effect on the window while it is being
    // recorded.
    TXLAWindow::Dispatch(m);
  }
};

class MouseScriptTest : public MouseTest {
 protected:
  // The base set-up has already made and sized a plain window. The move assignment destroys that
  // one, so the size has to be set again on its replacement.
  void SetUp() override {
    MouseTest::SetUp();
    auto r = std::make_unique<RecordingMainWindow>();
    // Taken before the move, which leaves r empty. The window stays owned by w, so this pointer is
    // good only until TearDown resets w.
    recorder = r.get();
    w = std::move(r);
    Resize(1400, 1000);  // canvas units are pixels
  }
  RecordingMainWindow* recorder = nullptr;
};

TEST_F(MouseScriptTest, ButtonsAreHeldFromDownToUpAndMovesCarryThem) {
  using platform::MsgType;
  namespace Mod = platform::Mod;
  // Eleven lines give fifteen messages: seven single ones, and two for each of the four clicks. A
  // double click sends the double-click message and an up, with no plain down before it; a click
  // that names no button uses the left one.
  const ScriptResult r = RunScriptText(*w,
                                       "down L 20 30\n"
                                       "move 25 30\n"
                                       "down R 25 30\n"
                                       "move 26 31\n"
                                       "up L 26 31\n"
                                       "up R 26 31\n"
                                       "move 27 31\n"
                                       "click Ctrl+L 40 50\n"
                                       "dblclick R 40 50\n"
                                       "dblclick Shift+Alt+L 41 50\n"
                                       "click 42 50\n");
  ASSERT_TRUE(r.ok) << r.error;
  struct Expected {
    MsgType type;
    int x, y;
    unsigned mods;
  };
  // A down message counts its own button among the modifiers, an up message no longer does: with
  // both held, "up L" carries RButton alone.
  const Expected expected[] = {
      {MsgType::LButtonDown, 20, 30, Mod::LButton},
      {MsgType::MouseMove, 25, 30, Mod::LButton},
      {MsgType::RButtonDown, 25, 30, Mod::LButton | Mod::RButton},
      {MsgType::MouseMove, 26, 31, Mod::LButton | Mod::RButton},
      {MsgType::LButtonUp, 26, 31, Mod::RButton},
      {MsgType::RButtonUp, 26, 31, 0},
      {MsgType::MouseMove, 27, 31, 0},
      {MsgType::LButtonDown, 40, 50, Mod::LButton | Mod::Control},
      {MsgType::LButtonUp, 40, 50, Mod::Control},
      {MsgType::RButtonDblClk, 40, 50, Mod::RButton},
      {MsgType::RButtonUp, 40, 50, 0},
      {MsgType::LButtonDblClk, 41, 50, Mod::LButton | Mod::Shift | Mod::Alt},
      {MsgType::LButtonUp, 41, 50, Mod::Shift | Mod::Alt},
      {MsgType::LButtonDown, 42, 50, Mod::LButton},
      {MsgType::LButtonUp, 42, 50, 0},
  };
  // Fatal on a mismatch, because the loop below indexes the record by the expected count.
  ASSERT_EQ(recorder->mouse.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorder->mouse[i].type, expected[i].type);
    EXPECT_EQ(recorder->mouse[i].x, expected[i].x);
    EXPECT_EQ(recorder->mouse[i].y, expected[i].y);
    EXPECT_EQ(recorder->mouse[i].modifiers, expected[i].mods);
  }
  // In turn: no button, an unknown button, a missing y, no y again, an unknown modifier, a number
  // too many, x beyond the 1400-pixel client, and a negative x.
  for (const char* bad : {"down 5 5", "down X 5 5", "up L 5", "move 5", "click Meta+L 5 5",
                          "dblclick L 5 5 5", "down L 1401 5", "move -1 5"}) {
    const ScriptResult b = RunScriptText(*w, bad);
    EXPECT_FALSE(b.ok) << bad;
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(b.error.rfind("line 1: ", 0), 0u) << bad;
  }
}

TEST_F(MouseScriptTest, AScriptMovesTheMeniscusAndConfirmsIt) {
  CExperiment& x = Plant(1);  // meniscus at column 100
  const ScriptResult r = RunScriptText(*w,
                                       "down L 101 300\n"
                                       "move 110 300\n"
                                       "move 121 300\n"
                                       "up L 121 300\n"
                                       "click 140 290\n"   // the confirm button (122..173 x 281..299)
                                       "click 5 5\n");     // the second question: no
  ASSERT_TRUE(r.ok) << r.error;
  // 3021 / 500 = 6.042 cm: the line takes the pointer's release column, without the one pixel by
  // which the press missed it.
  EXPECT_FLOAT_EQ(x.Meniscus, (121.0f + 2900) / 500);
  // Answering no to the second question leaves the meniscus bound where it was planted.
  EXPECT_FLOAT_EQ(x.MINMENISCUS, 5.95f);
  EXPECT_FALSE(bGrabLineWaitConfirm);
  EXPECT_EQ(GrabbedLine(), -1);
}

}  // namespace
