// Mouse moves over the main window: the hover cursor at the grabbable lines, the pending line's
// column, moves off every plot, a dragged line outside the frame, the right drag's rectangle
// over the distribution plot, and an explorer's trajectory line without experiments.
#include "distribution/mcd_plot.h"
#include "explorer/ept_state.h"
#include "range_fixture.h"

namespace {

class MouseMoveTest : public RangeTest {
 protected:
  void Move(int x, int y) {
    w->EvMouseMove(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), x, y));
  }
};

TEST_F(MouseMoveTest, TheCursorTurnsToTheSizingArrowWithinOnePixelOfALine) {
  Plant(1);  // meniscus 6.0 at column 100, bounds 75/125, limits 150/650, bottom 700, 675/725
  using platform::CursorShape;
  struct Case {
    int x;
    CursorShape cursor;
  };
  const Case cases[] = {{101, CursorShape::SizeWE}, {102, CursorShape::Arrow},
                        {99, CursorShape::SizeWE},  {98, CursorShape::Arrow},
                        {76, CursorShape::SizeWE},  {124, CursorShape::SizeWE},
                        {151, CursorShape::SizeWE}, {649, CursorShape::SizeWE},
                        {701, CursorShape::SizeWE}, {674, CursorShape::SizeWE},
                        {726, CursorShape::SizeWE}, {400, CursorShape::Arrow}};
  for (const Case& c : cases) {
    Move(c.x, 300);
    EXPECT_EQ(ui().Cursor(), c.cursor) << "x " << c.x;
  }
  EXPECT_EQ(MeniscusRefpix, 100);
  EXPECT_EQ(BottomRefpix, 700);
  EXPECT_EQ(MaxBottomRefpix, 725);
}

TEST_F(MouseMoveTest, APendingMovesColumnShowsTheSizingArrow) {
  Plant(1);
  bGrabLineWaitConfirm = true;
  TempLimPixx = 400;
  Move(401, 300);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::SizeWE);
  Move(403, 300);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
}

TEST_F(MouseMoveTest, OffEveryPlotTheReferenceColumnsAndTheCursorStay) {
  Plant(1);
  Move(101, 300);
  ASSERT_EQ(ui().Cursor(), platform::CursorShape::SizeWE);
  Move(1300, 900);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::SizeWE);
  EXPECT_EQ(MeniscusRefpix, 100);
  EXPECT_EQ(FitRightLimRefpix, 650);
}

TEST_F(MouseMoveTest, ADraggedLineFollowsThePointerOutsideTheFrame) {
  Plant(1);
  Press(101, 300);
  ASSERT_TRUE(bGrabLine);
  Move(20, 300);  // left of the frame (canvas 50)
  EXPECT_EQ(TempLimPixx, 20);
  EXPECT_FLOAT_EQ(TempLim, (20.0f + 2900.0f) / 500.0f);  // canvas x = 500 r - 2900
  Move(900, 300);  // right of it
  EXPECT_FLOAT_EQ(TempLim, (900.0f + 2900.0f) / 500.0f);
  // The inverted line sits at the pointer's column only.
  const platform::Rect row{0, 300, 1400, 301};
  const std::vector<platform::Color> px = ui().Pixels(w->Id(), row);
  std::vector<int> dark;
  for (int x = 0; x < 1400; ++x)
    if (px[size_t(x)] != 0xFFFFFF) dark.push_back(x);
  EXPECT_EQ(dark, std::vector<int>{900});
}

TEST_F(MouseMoveTest, TheIntegrationRectangleSpansTheDistributionFrame) {
  Plant(1);
  CWINPlot dist;
  pMCDPlot = &dist;
  bIntegrateDist = true;
  w->EvRButtonDown(platform::MouseMsg(platform::MsgType::RButtonDown, w->Id(), 200, 700));
  EXPECT_EQ(BeginPoint.y, 950);  // CONTINFRAMEBOTTOM on a 1000-pixel client
  for (int y : {650, 820, 990}) {
    Move(300, y);
    EXPECT_EQ(EndPoint.y, 630);  // CONTINFRAMETOP
    EXPECT_EQ(EndPoint.x, 300);
  }
  w->EndRightDrag(false, true);
  pMCDPlot = nullptr;
}

TEST_F(MouseMoveTest, AnExplorerTrajectoryFollowsThePointerWithoutExperiments) {
  CWINPlot map;
  pPPPlot = &map;
  bShowPPPlot = true;
  bPPCursorI = true;
  BeginPoint = PrevEndPoint = {10, 10};
  Move(50, 60);
  EXPECT_EQ(EndPoint.x, 50);
  EXPECT_EQ(PrevEndPoint.y, 60);
  EXPECT_FALSE(TheEPTState().PPReadOutLine.empty());  // the explorer wrote its read-out
  EXPECT_EQ(MeniscusRefpix, 0);  // no hover
  pPPPlot = nullptr;
}

}  // namespace
