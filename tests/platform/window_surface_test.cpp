// The headless window surface, saved pixel blocks and clipped text.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/headless.h"
#include "platform/services.h"
#include "platform/svg.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

// Gives each test a fresh window with a 200 by 100 client area and reads single pixels back
// through the headless backend. Tests draw through the DCs of the backend and compare the colours
// found afterwards; undrawn pixels read as white.
class WindowSurfaceTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    window.SetClientSize({200, 100});
  }
  platform::Color At(int x, int y) { return ui().Pixel(window.Id(), x, y); }
  platform::Window window;
};

// The line from x = 10 to 20 covers pixels 10 to 19, and the rectangle 30, 10, 40, 20 covers 30 to
// 39 by 10 to 19, its outline lying inside those bounds. The probes sit on the last pixel covered
// and the first one left out.
TEST_F(WindowSurfaceTest, LinesLeaveOutTheirEndAndRectanglesTheirRightAndLowerEdge) {
  {
    auto dc = platform::GetBackend().WindowDC(window);
    dc->SelectPen({platform::PenStyle::Solid, 0, 0x0000FF});
    dc->MoveTo(10, 5);
    dc->LineTo(20, 5);
    dc->SelectBrush(platform::SolidBrush(0x00FF00));
    dc->Rectangle(30, 10, 40, 20);
  }
  EXPECT_EQ(At(10, 5), 0x0000FFu);
  EXPECT_EQ(At(19, 5), 0x0000FFu);
  EXPECT_EQ(At(20, 5), 0xFFFFFFu);
  EXPECT_EQ(At(30, 10), 0x0000FFu);  // outline
  EXPECT_EQ(At(39, 19), 0x0000FFu);
  EXPECT_EQ(At(35, 15), 0x00FF00u);  // fill
  EXPECT_EQ(At(40, 15), 0xFFFFFFu);
  EXPECT_EQ(At(35, 20), 0xFFFFFFu);
  // Valid x runs from 0 to 199, so -1 and 200 are the nearest columns outside; they give kNoPixel,
  // which keeps them apart from a white background.
  EXPECT_EQ(At(-1, 0), platform::HeadlessBackend::kNoPixel);
  EXPECT_EQ(At(200, 0), platform::HeadlessBackend::kNoPixel);
}

TEST_F(WindowSurfaceTest, InvertingLinesUndoThemselves) {
  for (int pass = 0; pass < 2; ++pass) {
    auto dc = platform::GetBackend().WindowDC(window);
    // The raster operation is set again on each pass because each pass draws through a new DC.
    dc->SetROP2(platform::Rop2::Not);
    dc->Polyline({{5, 5}, {50, 40}, {5, 40}, {5, 5}});
    if (pass == 0) {
      // (5, 20) lies on the closing side of the triangle; one inversion takes it from white to
      // black, and the second pass takes it back.
      EXPECT_EQ(At(5, 20), 0x000000u);
    }
  }
  // The block of 60 by 50 pixels encloses the whole triangle, so corners shared by two sides are
  // checked too.
  EXPECT_EQ(ui().Pixels(window.Id(), {0, 0, 60, 50}),
            std::vector<platform::Color>(60 * 50, 0xFFFFFF));
}

TEST_F(WindowSurfaceTest, SavedBitsComeBackWhereAskedAndStayUntilFreed) {
  {
    auto dc = platform::GetBackend().WindowDC(window);
    dc->SetPixel(10, 10, 0x123456);
    dc->SetPixel(11, 10, 0x654321);
  }
  auto& backend = platform::GetBackend();
  // Right and lower edges are exclusive, so this block is 2 pixels wide and 1 high: just the two
  // pixels set above.
  int token = backend.SaveBits(window, {10, 10, 12, 11});
  ASSERT_NE(token, 0);
  {
    auto dc = platform::GetBackend().WindowDC(window);
    // Blacking out the area first means the saved colours can only reappear through a restore.
    dc->FillRect({0, 0, 50, 50}, platform::SolidBrush(0));
  }
  backend.RestoreBitsAt(window, token, {10, 10});
  EXPECT_EQ(At(10, 10), 0x123456u);
  EXPECT_EQ(At(11, 10), 0x654321u);
  // The second restore from the same token shows that RestoreBitsAt does not use up the block;
  // FreeBits is what drops it.
  backend.RestoreBitsAt(window, token, {20, 30});
  EXPECT_EQ(At(20, 30), 0x123456u);
  EXPECT_EQ(At(21, 30), 0x654321u);
  EXPECT_EQ(ui().SavedBitsCount(), 1u);
  backend.FreeBits(token);
  EXPECT_EQ(ui().SavedBitsCount(), 0u);
  backend.RestoreBitsAt(window, token, {40, 40});  // unknown: nothing
  // (40, 40) lies in the blacked-out area, so 0 shows that the freed token painted nothing there.
  EXPECT_EQ(At(40, 40), 0u);
}

// Without records (the program's headless run) the drawing is done and dropped: no pixels, no
// direct drawing, no log; saved blocks keep their tokens, and each dialog is still echoed.
TEST_F(WindowSurfaceTest, WithoutRecordsNothingDrawnOrAnsweredIsKept) {
  ui().KeepRecords(false);
  std::FILE* echo = std::tmpfile();
  ASSERT_NE(echo, nullptr);
  ui().SetEcho(echo);
  auto& backend = platform::GetBackend();
  {
    auto dc = backend.WindowDC(window);
    dc->SelectBrush(platform::SolidBrush(0x00FF00));
    dc->Rectangle(30, 10, 40, 20);
    dc->TextOut(5, 5, "chi2");
  }
  const int token = backend.SaveBits(window, {10, 10, 12, 11});
  ASSERT_NE(token, 0);
  backend.RestoreBitsAt(window, token, {20, 30});
  backend.RestoreBits(window, token);
  EXPECT_EQ(ui().SavedBitsCount(), 0u);
  EXPECT_EQ(platform::MessageBox("done", "FIT", platform::Buttons::Ok), platform::Answer::Ok);
  // The echo is detached before the stream is closed below, so the backend is not left with a
  // closed file.
  ui().SetEcho(nullptr);

  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
  // This point is inside the rectangle just drawn, where kept records would give the fill colour.
  EXPECT_EQ(At(35, 15), platform::HeadlessBackend::kNoPixel);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // The stream was just written, and C requires a repositioning call before it may be read.
  std::rewind(echo);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, echo), nullptr);
  EXPECT_STREQ(line, "velcaro: message box [FIT] done -> ok\n");
  std::fclose(echo);
}

// The surface draws when its pixels are read: what two DCs drew in turn, each with its own
// state, and a block saved between two drawings, come out as drawn at once.
TEST_F(WindowSurfaceTest, PixelsReadLateAreThoseOfTheDrawingInItsOrder) {
  auto& backend = platform::GetBackend();
  int token = 0;
  {
    auto a = backend.WindowDC(window);
    auto b = backend.WindowDC(window);
    a->SelectPen({platform::PenStyle::Solid, 0, 0x0000FF});
    b->SelectPen({platform::PenStyle::Solid, 0, 0xFF0000});
    // The calls alternate on purpose. With a shared current position, the first line would start
    // at (0, 30) instead of (0, 20) and miss the pixel checked at (3, 20); with a shared pen, both
    // lines would have one colour.
    a->MoveTo(0, 20);
    b->MoveTo(0, 30);
    a->LineTo(10, 20);
    b->LineTo(10, 30);
    a->SetPixel(5, 5, 0x123456);
    // The save falls between two writes to the same pixel, so the block must hold 0x123456 and not
    // the later black, even though no pixel has been read yet.
    token = backend.SaveBits(window, {5, 5, 6, 6});
    b->SetPixel(5, 5, 0x000000);
    b->SetROP2(platform::Rop2::Not);
    b->Polyline({{40, 40}, {60, 40}});
    // The same inverted line drawn twice cancels out, which is why (50, 40) is white at the end.
    b->Polyline({{40, 40}, {60, 40}});
  }
  EXPECT_EQ(At(5, 5), 0x000000u);
  backend.RestoreBits(window, token);
  EXPECT_EQ(At(5, 5), 0x123456u);
  EXPECT_EQ(At(3, 20), 0x0000FFu);
  EXPECT_EQ(At(3, 30), 0xFF0000u);
  EXPECT_EQ(At(50, 40), 0xFFFFFFu);
}

TEST_F(WindowSurfaceTest, ClippedTextIsRecordedAndClippedInSvg) {
  platform::RecordingDC rec;
  rec.SetWindowExt({200, 100});
  rec.TextOutClipped(50, 40, {20, 10, 80, 40}, "caption");
  platform::MetafileHandle mf = rec.Close();
  std::string svg = platform::RenderMetafileToSvg(*mf, {400, 200});
  platform::DeleteMetafile(mf);
  // The client is twice the window extent, so the clip rectangle 20, 10, 80, 40 starts at (40, 20)
  // and measures (80 - 20) * 2 = 120 by (40 - 10) * 2 = 60.
  EXPECT_NE(svg.find("<clipPath id=\"clip1\"><rect x=\"40\" y=\"20\" width=\"120\" height=\"60\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("clip-path=\"url(#clip1)\">caption</text>"), std::string::npos);
}

}  // namespace
