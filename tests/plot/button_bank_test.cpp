/*
 * Checks a column of screen buttons: how a bank divides its frame, answers clicks, refuses bad
 * indices, records itself into metafiles and gives the window its background back. Buttons are
 * numbered from 1, and SetFrames has to build them first; its arguments run count, top, left,
 * bottom, right. Recordings are read back through Boxes and OpsOf, while the background test
 * compares pixels of the window.
 */
#include "plot/button_bank.h"

#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "platform/window.h"
#include "plot/controls_state.h"
#include "plot/state.h"
#include "support/testing.h"

namespace {

using controls_test::Boxes;
using controls_test::OpsOf;

class ButtonBankTest : public testing_support::VelcaroTest {
 protected:
  // The client area has the same numbers that the background test gives WindXExt and WindYExt, so
  // bank units and window pixels coincide there.
  void SetUp() override {
    VelcaroTest::SetUp();
    window.SetClientSize({1399, 1000});
  }
  platform::Window window;
};

// The step is height over count, (310 - 50) / 13 = 20, and each button reaches one unit past the
// top of the next.
TEST_F(ButtonBankTest, SetFramesStacksButtonsFromTheTopWithOneUnitOverlap) {
  CScreenButtonBank bank;
  bank.SetFrames(13, 50, 225, 310, 290);
  ASSERT_EQ(bank.nbuttons, 13);
  EXPECT_EQ(bank.yupper, 50);
  EXPECT_EQ(bank.ylower, 310);
  for (int i = 1; i <= 13; ++i) {
    const CScreenButton& b = *bank.ppButtons[i];
    EXPECT_EQ(b.yupper, 50 + 20 * (i - 1)) << i;  // 50, 70, ..., 290
    EXPECT_EQ(b.ylower, 71 + 20 * (i - 1)) << i;  // 71, 91, ..., 311
    EXPECT_EQ(b.xlower, 225);
    EXPECT_EQ(b.xupper, 290);
    EXPECT_FALSE(b.bonstate);
  }
  // A height that n does not divide: the step rounds away from zero (-100/3 -> -34), so the
  // last button ends below the bank.
  bank.SetFrames(3, 0, 0, 100, 10);
  ASSERT_EQ(bank.nbuttons, 3);
  // Two steps of 34 put the top at 68; 68 + 34 + 1 = 103 is the bottom.
  EXPECT_EQ(bank.ppButtons[3]->yupper, 68);
  EXPECT_EQ(bank.ppButtons[3]->ylower, 103);
  // n below 1 is refused and keeps the buttons.
  bank.SetFrames(0, 0, 0, 100, 10);
  EXPECT_EQ(bank.nbuttons, 3);
}

TEST_F(ButtonBankTest, CheckClickActionReportsTheFirstButtonHit) {
  CScreenButtonBank bank;
  bank.SetFrames(13, 50, 225, 310, 290);
  int which = -5;
  // x = 180 gives X = 252; y = 70 lies in the overlap of buttons 1 (50-71) and 2 (70-91).
  EXPECT_TRUE(bank.CheckClickAction(180, 70, &which));
  // Both buttons contain y = 70; the lower number wins.
  EXPECT_EQ(which, 1);
  EXPECT_TRUE(bank.Getbonstate(1));  // toggle buttons flip on a hit
  EXPECT_TRUE(bank.CheckClickAction(180, 300, &which));
  EXPECT_EQ(which, 13);
  // 320 lies below the last button's bottom, 311. A miss in a bank that has buttons writes 0.
  EXPECT_FALSE(bank.CheckClickAction(180, 320, &which));
  EXPECT_EQ(which, 0);
  // The output pointer may be null; the result still tells of the hit.
  EXPECT_TRUE(bank.CheckClickAction(180, 100, nullptr));
  bank.SetHideParam(1, true);
  EXPECT_TRUE(bank.GetHideParam(1));
  // A hidden button takes no clicks, so the same spot now falls to button 2.
  EXPECT_TRUE(bank.CheckClickAction(180, 70, &which));
  EXPECT_EQ(which, 2);

  // A bank without buttons leaves the output alone, unlike the miss above that set it to 0.
  CScreenButtonBank empty;
  which = 77;
  EXPECT_FALSE(empty.CheckClickAction(180, 70, &which));
  EXPECT_EQ(which, 77);
  // After DeleteButtons the count stays but the bank behaves as empty.
  bank.DeleteButtons();
  EXPECT_EQ(bank.nbuttons, 13);
  EXPECT_FALSE(bank.CheckClickAction(180, 70, &which));
  EXPECT_EQ(which, 77);
  EXPECT_FALSE(bank.DrawScreenButtonMetaFileAll());
  EXPECT_FALSE(bank.DrawAllScreenButtonMetaFiles());
}

TEST_F(ButtonBankTest, IndicesOutsideTheBankAreIgnored) {
  CScreenButtonBank bank;
  bank.SetFrames(2, 0, 0, 40, 100);
  // The valid range is 1 to 2, so these are the values just outside it and a negative one. Setters
  // do nothing and getters answer false or null.
  for (int i : {-1, 0, 3}) {
    bank.SetButtonText(i, "x", 1, "y", 1);
    bank.SetHideParam(i, true);
    bank.ToggleState(i);
    bank.MakeTextBold(i);
    EXPECT_FALSE(bank.GetHideParam(i));
    EXPECT_FALSE(bank.Getbonstate(i));
    EXPECT_EQ(bank.GetHMetaFile(i), nullptr);
  }
  // The neighbours keep their default text and stay visible, so no bad index was clamped onto a
  // real button.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_STREQ(bank.ppButtons[i]->ButtonText, "ScreenButton");
    EXPECT_FALSE(bank.ppButtons[i]->bHide);
  }
  bank.ToggleState(2);
  EXPECT_TRUE(bank.Getbonstate(2));
  EXPECT_NE(bank.GetHMetaFile(2), nullptr);
}

TEST_F(ButtonBankTest, CombinedRecordingHoldsEveryShownButtonInOrder) {
  CScreenButtonBank bank;
  bank.SetFrames(4, 100, 800, 180, 1000);
  bank.SetColors(0x9696FA, 0x969696);
  // Button 3 is switched on so that both colours and both texts appear in one recording: the first
  // argument of SetColors fills a button that is on, the second one that is off.
  bank.ToggleState(3);
  bank.SetHideParam(2, true);
  bank.SetButtonText(1, "first", 5, "first on", 8);
  ASSERT_TRUE(bank.DrawScreenButtonMetaFileAll());
  const platform::Metafile& mf = *bank.GetHMetaFileAll();
  EXPECT_EQ(OpsOf<platform::op::SetWindowExt>(mf).size(), 1u);
  auto boxes = Boxes(mf);
  ASSERT_EQ(boxes.size(), 3u);  // button 2 is hidden
  // The corners are recorded lower edge first, so the rectangle's bottom holds the button's upper
  // edge: 100 for button 1, 100 + 2 x 20 = 140 for button 3.
  EXPECT_EQ(boxes[0].r.bottom, 100);  // button 1: corners (xl + 1, yl + 1), (xu, yu)
  EXPECT_EQ(boxes[0].brush.color, 0x969696u);
  EXPECT_EQ(boxes[1].r.bottom, 140);  // button 3
  EXPECT_EQ(boxes[1].brush.color, 0x9696FAu);
  auto texts = OpsOf<platform::op::TextOut>(mf);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "first");
  EXPECT_EQ(texts[1].text, "ON STATE");

  // Re-recording replaces the combined metafile.
  ASSERT_TRUE(bank.DrawScreenButtonMetaFileAll());
  EXPECT_TRUE(bank.OwnMetaFile);
  EXPECT_TRUE(bank.DrawAllScreenButtonMetaFiles());
  EXPECT_EQ(bank.GetHMetaFile(2), nullptr);  // hidden buttons keep their (empty) recording
  EXPECT_NE(bank.GetHMetaFile(4), nullptr);
}

TEST_F(ButtonBankTest, RestoreAllBackgroundRemovesTheBankFromTheWindow) {
  WindXExt = 1399;
  WindYExt = 1000;
  const platform::Rect area{790, 90, 1010, 190};
  {
    auto dc = platform::GetBackend().WindowDC(window);
    // Gives each pixel of the area its own colour, so a restore that is shifted or incomplete
    // shows up in the comparison.
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) dc->SetPixel(x, y, platform::Color(x ^ (y << 9)));
  }
  const auto before = ui().Pixels(window.Id(), area);
  CScreenButtonBank bank;
  bank.SetFrames(4, 100, 800, 180, 1000);
  // The capture has to come before the buttons are played, or it would hold the buttons
  // themselves.
  bank.CaptureAllBackground(&window);
  ASSERT_TRUE(bank.DrawAllScreenButtonMetaFiles());
  bank.PlayButtons(&window);
  // Without this check the final comparison would also pass if nothing had been drawn.
  ASSERT_NE(ui().Pixels(window.Id(), area), before);
  bank.RestoreAllBackground(&window);
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);
}

}  // namespace
