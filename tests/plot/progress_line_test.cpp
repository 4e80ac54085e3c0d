/*
 * Checks a small progress display drawn straight onto a window, either as a bar or as a ring.
 * Setup saves the pixels under the display, Progress and ProgressDC paint the remaining and the
 * done part, and Close puts the saved pixels back. The tests read single pixels, the log of save
 * and restore calls, and the recorded drawing operations. Setup has to come before the first
 * drawing, since Close can only restore what was saved there.
 */
#include "plot/progress_line.h"

#include <gtest/gtest.h>

#include "controls_test_util.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

using controls_test::OpsOf;
using controls_test::Segment;
using controls_test::Segments;

// Colours hold blue in the high byte and red in the low one, so 0x0000FF is red.
constexpr platform::Color kWhite = 0xFFFFFF, kRed = 0x0000FF, kGrey = 0xC8C8C8;

class ProgressLineTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    window.SetClientSize({400, 300});
  }
  platform::Color At(int x, int y) { return ui().Pixel(window.Id(), x, y); }
  // A pattern of distinct colours over the area; answers its pixels.
  std::vector<platform::Color> Paint(const platform::Rect& r) {
    {
      // The inner block releases the drawing context before the pixels are read back. Two pixels
      // could share a colour only if their rows were a multiple of 977 apart, since 977 is prime,
      // so a shifted restore shows up in areas this small.
      auto dc = platform::GetBackend().WindowDC(window);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) dc->SetPixel(x, y, platform::Color(x * 977 + y * 13));
    }
    return ui().Pixels(window.Id(), r);
  }
  platform::Window window;
};

TEST_F(ProgressLineTest, SetupSavesTheBlockAndDrawsNothing) {
  CProgressLine line;
  line.Setup(&window, 10, 10);
  auto saved = ui().LogOf("savebits");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].text, "9 7 112 14");  // 103 x 7 pixels with corner (9, 7)
  EXPECT_TRUE(line.bRestoreBackground);
  // The bar is 100 pixels wide, 10 + 100 = 110. The saved block goes beyond it on every side, so
  // whatever the bar paints can be restored.
  EXPECT_EQ(line.xupper, 110);
  EXPECT_EQ(line.yupper, 13);
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
}

TEST_F(ProgressLineTest, BarGeometryAndColours) {
  CProgressLine line;
  line.Setup(&window, 10, 10);
  // Half of 100 pixels is 50, so red covers x = 10 to 59 and grey covers 60 to 109.
  line.Progress(0.5f, &window);
  for (int y = 9; y <= 12; ++y) {
    EXPECT_EQ(At(10, y), kRed) << y;
    EXPECT_EQ(At(59, y), kRed) << y;
    EXPECT_EQ(At(60, y), kGrey) << y;
    EXPECT_EQ(At(109, y), kGrey) << y;
    EXPECT_EQ(At(110, y), kWhite) << y;  // lines end one pixel before their end point
  }
  EXPECT_EQ(At(50, 8), kWhite);
  EXPECT_EQ(At(50, 13), kWhite);
  // Grey rows y, y + 1, y + 2, y - 1, then the red part on the same rows.
  auto segs = Segments(ui().DirectDrawing(window.Id()));
  // Order matters here: grey is laid over the full width first and red is painted on top, so
  // swapping them would hide the done part.
  std::vector<Segment> expected;
  for (int dy : {0, 1, 2, -1}) expected.push_back({kGrey, {10, 10 + dy}, {110, 10 + dy}});
  for (int dy : {0, 1, 2, -1}) expected.push_back({kRed, {10, 10 + dy}, {60, 10 + dy}});
  EXPECT_EQ(segs, expected);

  // Progress never goes back; placing the line again keeps what was drawn.
  ui().ClearDirectDrawing(window.Id());
  // The 0.5 reached above survives the second Setup, so 0.4 and then 0.45 are both behind it and
  // draw nothing, not even the grey part.
  line.Progress(0.4f, &window);
  line.Setup(&window, 10, 10);
  line.Progress(0.45f, &window);
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());

  CProgressLine blue, purple;
  blue.MakeItBlue();
  purple.MakeItPurple();
  blue.Setup(&window, 10, 100);
  purple.Setup(&window, 10, 200);
  blue.Progress(0.2f, &window);
  purple.Progress(0.2f, &window);
  // At 0.2 the done part covers x = 10 to 29, so x = 15 samples the chosen colour and not the
  // grey.
  EXPECT_EQ(At(15, 100), 0xFF6400u);
  EXPECT_EQ(At(15, 200), 0xB400B4u);
}

TEST_F(ProgressLineTest, CloseRestoresExactlyTheSavedBlock) {
  const platform::Rect area{0, 0, 130, 30};
  const auto before = Paint(area);
  CProgressLine line;
  line.Setup(&window, 10, 10);
  line.Progress(0.5f, &window);
  line.Progress(1.0f, &window);
  // Makes sure the bar really changed the area; otherwise the comparison after Close would pass
  // without proving a restore.
  ASSERT_NE(ui().Pixels(window.Id(), area), before);
  line.Close(&window);
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);
  auto restored = ui().LogOf("restorebits");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].text, "9 7 112 14");
}

// A value above fMax must not draw the done part past the saved area and leave it there.
TEST_F(ProgressLineTest, ValuesAboveTheMaximumAreClampedAndLeaveNoResidue) {
  const platform::Rect area{0, 0, 400, 30};
  const auto before = Paint(area);
  CProgressLine line;
  line.Setup(&window, 10, 10);
  line.Progress(2.5f, &window);
  EXPECT_EQ(line.fCurrent, 1.0f);
  EXPECT_EQ(At(109, 10), kRed);
  // Pixels come row by row, so the pixel at (110, 10) in an area 400 wide has index 10 * 400 +
  // 110. It is the first one right of the bar and must keep its pattern.
  EXPECT_EQ(At(110, 10), before[10 * 400 + 110]);
  ui().ClearDirectDrawing(window.Id());
  line.Progress(3.0f, &window);  // already complete
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
  line.Close(&window);
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);
}

TEST_F(ProgressLineTest, ProgressOnTheCallersContext) {
  CProgressLine line;
  line.Setup(&window, 10, 50);
  platform::RecordingDC dc;
  // An unusual pen, so that one left behind by the bar could not be mistaken for the caller's.
  const platform::Pen previous{platform::PenStyle::Dash, 2, 0x123456};
  dc.SelectPen(previous);
  line.ProgressDC(0.25f, &dc);
  auto segs = Segments(dc.Recorded());
  ASSERT_EQ(segs.size(), 8u);
  // Four grey lines come before four red ones, which makes index 7 the red line on row y - 1 = 49.
  // It ends at 10 + 25 = 35.
  EXPECT_EQ(segs[7], (Segment{kRed, {10, 49}, {35, 49}}));
  EXPECT_EQ(dc.CurrentPen(), previous);
  // A smaller value and a null context are both ignored. The second must not store 0.9 either, or
  // later progress would be skipped although nothing was drawn.
  line.ProgressDC(0.1f, &dc);
  line.ProgressDC(0.9f, nullptr);
  EXPECT_EQ(Segments(dc.Recorded()).size(), 8u);
  EXPECT_EQ(line.fCurrent, 0.25f);

  CProgressLine broken;
  // A maximum of zero allows no fraction to be formed, so nothing may be drawn.
  broken.fMax = 0.0f;
  broken.Setup(&window, 10, 80);
  broken.ProgressDC(0.5f, &dc);
  EXPECT_EQ(Segments(dc.Recorded()).size(), 8u);
}

TEST_F(ProgressLineTest, RingFormFillsClockwiseAndIsRestored) {
  const platform::Rect area{0, 0, 200, 100};
  const auto before = Paint(area);
  CProgressLine ring;
  // Chosen before Setup, which works out the ring's box and starting point. The box spans 50 to 68
  // and 41 to 59, so its centre is (59, 50) and the arc starts at the top, (59, 41).
  ring.bDrawArc = true;
  ring.Setup(&window, 50, 50);
  EXPECT_EQ(ring.nLeftRect, 50);
  EXPECT_EQ(ring.nTopRect, 59);
  EXPECT_EQ(ring.nRightRect, 68);
  EXPECT_EQ(ring.nBottomRect, 41);
  EXPECT_EQ(ring.nXStartArc, 59);
  EXPECT_EQ(ring.nYStartArc, 41);
  ring.Progress(0.25f, &window);
  auto arcs = OpsOf<platform::op::Arc>(ui().DirectDrawing(window.Id()));
  ASSERT_EQ(arcs.size(), 6u);
  EXPECT_EQ(arcs[2].r, (platform::Rect{48, 57, 70, 43}));
  // An arc that ends at its starting point is a full turn. For arcs[3] the angle is just past a
  // quarter turn, so 100 cos a is about -0.42, which floors to -1 and gives y = 50 + 1 = 51.
  EXPECT_EQ(arcs[0].end, (platform::Point{59, 41}));  // done: full rings
  // a = 1.575: end point (59 + floor(100 sin a), 41 + 9 - floor(100 cos a)).
  EXPECT_EQ(arcs[3].end, (platform::Point{158, 51}));
  ring.Close(&window);
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);
}

TEST_F(ProgressLineTest, DestructorReleasesTheSavedPixels) {
  {
    CProgressLine line;
    line.Setup(&window, 10, 10);
    // A second Setup must release the first block before keeping the new one, so the count stays
    // at one; the end of the scope then brings it to zero.
    line.Setup(&window, 20, 20);
    EXPECT_EQ(ui().SavedBitsCount(), 1u);
  }
  EXPECT_EQ(ui().SavedBitsCount(), 0u);
  CProgressLine never;
  never.Close(&window);  // nothing saved: nothing restored
  EXPECT_TRUE(ui().LogOf("restorebits").empty());
}

}  // namespace
