// The left double click on a data plot: the key state chooses meniscus-or-bottom or fit limit,
// isotherm-like plots mark nothing, a second marker replaces the first, a pending move follows
// the double click, a drag ignores it, and the value is written at the top left.
#include "range_fixture.h"

namespace {

class DoubleClickTest : public RangeTest {
 protected:
  void DoubleClick(int x, int y, unsigned keys) {
    w->EvLButtonDblClk(
        platform::MouseMsg(platform::MsgType::LButtonDblClk, w->Id(), x, y, keys));
  }
  // Columns of row y (client pixels) that are not white.
  std::vector<int> DarkColumns(int y) {
    const std::vector<platform::Color> px = ui().Pixels(w->Id(), {0, y, 1400, y + 1});
    std::vector<int> dark;
    for (int x = 0; x < 1400; ++x)
      if (px[size_t(x)] != 0xFFFFFF && px[size_t(x)] != platform::HeadlessBackend::kNoPixel)
        dark.push_back(x);
    return dark;
  }
};

TEST_F(DoubleClickTest, TheKeyStateChoosesWhatTheMarkedValueIsFor) {
  Plant(1);
  namespace Mod = platform::Mod;
  struct Case {
    unsigned keys;
    bool meniscus;
  };
  const Case cases[] = {{Mod::LButton | Mod::Control, true},
                        {Mod::LButton | Mod::Control | Mod::Shift, false},  // 13
                        {Mod::LButton, false}};
  for (const Case& c : cases) {
    DoubleClick(300, 300, c.keys);
    EXPECT_EQ(bSetMeniscus, c.meniscus) << c.keys;
    EXPECT_EQ(bSetFitLeftLim, !c.meniscus) << c.keys;
    EXPECT_TRUE(bSelectLim[1]);
    EXPECT_FLOAT_EQ(TempLim, (300.0f + 2900.0f) / 500.0f);
  }
}

TEST_F(DoubleClickTest, IsothermLikePlotsMarkNothingAndClearEverySlot) {
  for (EXPERIMENTTYPE t : {ISOTHERM, SURFBIND, SPRSOLCOMP, FLUORESCENCEBIND, ANISOTROPY}) {
    Plant(1).ExperimentType = t;
    bSelectLim[1] = bSelectLim[7] = true;
    TempLim = 6.2f;
    DoubleClick(300, 300, platform::Mod::LButton | platform::Mod::Control);
    EXPECT_FALSE(bSelectLim[1]) << t;
    EXPECT_FALSE(bSelectLim[7]) << t;
    EXPECT_EQ(TempLim, 6.2f) << t;
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

TEST_F(DoubleClickTest, TwoMarkingDoubleClicksLeaveOneLineAtTheSecondColumn) {
  Plant(1);
  // The marker sits at the pixel of the value at the double-clicked column (within a pixel).
  DoubleClick(300, 300, platform::Mod::LButton);
  std::vector<int> dark = DarkColumns(200);
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_NEAR(dark[0], 300, 1);
  DoubleClick(420, 300, platform::Mod::LButton);
  dark = DarkColumns(200);
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_NEAR(dark[0], 420, 1);
}

TEST_F(DoubleClickTest, APendingMoveFollowsTheDoubleClickAndConfirmApplies) {
  CExperiment& x = Plant(1);
  Press(101, 300);
  Release(101, 300);  // the meniscus move waits for confirmation
  ASSERT_TRUE(bGrabLineWaitConfirm);
  DoubleClick(120, 300, platform::Mod::LButton);
  EXPECT_EQ(TempLimPixx, 120);
  EXPECT_FALSE(bSelectLim[2]);
  w->GrabLineConfirmBoxAction(true);
  EXPECT_FLOAT_EQ(x.Meniscus, (120.0f + 2900.0f) / 500.0f);
}

TEST_F(DoubleClickTest, DuringADragNothingChanges) {
  Plant(1);
  Press(101, 300);
  ASSERT_TRUE(bGrabLine);
  const float before = TempLim;
  DoubleClick(400, 300, platform::Mod::LButton | platform::Mod::Control);
  EXPECT_TRUE(bGrabLine);
  EXPECT_EQ(TempLim, before);
  EXPECT_FALSE(bSetMeniscus);
}

TEST_F(DoubleClickTest, TheValueIsWrittenAtTheTopLeft) {
  Plant(1);
  ui().ClearDirectDrawing(w->Id());
  DoubleClick(300, 300, platform::Mod::LButton);
  EXPECT_EQ(xmousepostext, "6.4000    ");
  bool found = false;
  for (const platform::MetaOp& op : ui().DirectDrawing(w->Id()).ops)
    if (const auto* t = std::get_if<platform::op::TextOut>(&op))
      found = found || (t->p.x == 10 && t->p.y == 50 && t->text == "6.4000    ");
  EXPECT_TRUE(found);
  // Outside every plot nothing is marked, and the old value is written again.
  DoubleClick(1300, 950, platform::Mod::LButton);
  EXPECT_FALSE(bSelectLim[1]);
  EXPECT_EQ(xmousepostext, "6.4000    ");
}

}  // namespace
