/*
 * Drives a canvas button through framing, clicking, recording and painting, and compares the
 * outcome with hand-worked coordinates and colours. SetFrame fixes the edges,
 * DrawScreenButtonMetaFile turns the button's state into a recording, and PlayButton puts that
 * recording on the window, so a test that paints calls them in this order. Recordings are read
 * back through Boxes, Segments and OpsOf, while pixels and logged calls come from ui(). The tests
 * of background saving also set WindXExt and WindYExt, from which the button scales the saved
 * rectangle.
 */
#include "plot/screen_button.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "controls_test_util.h"
#include "platform/window.h"
#include "plot/controls_state.h"
#include "plot/state.h"
#include "support/testing.h"

namespace {

using controls_test::Boxes;
using controls_test::OpsOf;
using controls_test::Segment;
using controls_test::Segments;
using platform::op::TextOut;

class ScreenButtonTest : public testing_support::VelcaroTest {
 protected:
  // A client area of 1399 x 1000 pixels maps the canvas one to one.
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base class's part has to be called by
    // hand.
    VelcaroTest::SetUp();
    window.SetClientSize({1399, 1000});
  }
  platform::Window window;
};

TEST_F(ScreenButtonTest, ConstructionDefaults) {
  CScreenButton b;
  EXPECT_EQ(b.nstates, 2);
  EXPECT_FALSE(b.bonstate);
  EXPECT_STREQ(b.ButtonText, "ScreenButton");
  EXPECT_STREQ(b.ButtonOnText, "ON STATE");
  EXPECT_EQ(b.ButtonTextLen, 1000);
  EXPECT_EQ(b.ButtonBackgroundColor, 0xC8C8C8u);
  EXPECT_EQ(b.ButtonBackgroundColorON, 0xE6E6E6u);
  EXPECT_EQ(b.ButtonTextColor, platform::Rgb(0, 0, 150));
  EXPECT_EQ(b.GetHMetaFile(), nullptr);
}

// Frame (top 100, left 700, bottom 120, right 840); clicks on the 1000-unit scale.
TEST_F(ScreenButtonTest, HitTestTable) {
  // The x of a click is stretched by a ratio just under 1.4 and then compared with the left and
  // right edges, whereas y is compared as it stands. So 550 becomes 770 and hits, while 500 falls
  // a hair short of 700 and misses.
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {550, 110, true},   // X = 770
      {601, 110, false},  // X = 841.4, right of 840
      {500, 110, false},  // X just below 700: the float ratio lies below 1.4
      {501, 110, true},   // X = 701.4
      {550, 100, true},   // on the upper edge
      {550, 120, true},   // on the lower edge
      {550, 99, false},
      {550, 121, false},
  };
  CScreenButton b;
  b.nstates = 1;
  b.SetFrame(100, 700, 120, 840);
  for (const Case& c : cases) EXPECT_EQ(b.CheckClickAction(c.x, c.y), c.hit) << c.x << "," << c.y;

  // Edges in the other order hit the same; equal edges never.
  CScreenButton r;
  r.nstates = 1;
  r.SetFrame(120, 840, 100, 700);
  EXPECT_TRUE(r.CheckClickAction(550, 110));
  CScreenButton flat;
  flat.nstates = 1;
  flat.SetFrame(100, 700, 120, 700);
  EXPECT_FALSE(flat.CheckClickAction(500, 110));
  EXPECT_FALSE(flat.CheckClickAction(501, 110));
}

TEST_F(ScreenButtonTest, ToggleButtonFlipsAndRerecordsPushButtonDoesNot) {
  CScreenButton toggle;
  toggle.SetFrame(100, 700, 120, 840);
  // The click alone makes the recording; DrawScreenButtonMetaFile is not called here. The
  // recording must follow the flip of bonstate, or it would show the OFF fill and caption.
  ASSERT_TRUE(toggle.CheckClickAction(550, 110));
  EXPECT_TRUE(toggle.bonstate);
  ASSERT_NE(toggle.GetHMetaFile(), nullptr);
  auto boxes = Boxes(*toggle.GetHMetaFile());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].brush.color, 0xE6E6E6u);
  auto texts = OpsOf<TextOut>(*toggle.GetHMetaFile());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ON STATE");

  CScreenButton push;
  push.nstates = 1;
  push.SetFrame(100, 700, 120, 840);
  EXPECT_TRUE(push.CheckClickAction(550, 110));
  EXPECT_FALSE(push.bonstate);
  EXPECT_EQ(push.GetHMetaFile(), nullptr);
}

TEST_F(ScreenButtonTest, SetFrameFloorsAndSetButtonTextCaps) {
  CScreenButton b;
  // Rounding goes downward, not toward zero: -0.5 becomes -1, where a plain cast to int would give
  // 0.
  b.SetFrame(10.7f, -0.5f, 30.2f, 99.99f);
  EXPECT_EQ(b.yupper, 10);
  EXPECT_EQ(b.xlower, -1);
  EXPECT_EQ(b.ylower, 30);
  EXPECT_EQ(b.xupper, 99);

  std::string longText(1200, 'a');
  b.SetButtonText(longText.c_str(), 1200, "on", 2);
  EXPECT_EQ(std::strlen(b.ButtonText), 999u);
  EXPECT_STREQ(b.ButtonOnText, "on");
  // len counts the characters taken; a length past the text's end takes the whole text.
  b.SetButtonText("abcdef", 3, "xyz", 50);
  EXPECT_STREQ(b.ButtonText, "abc");
  EXPECT_STREQ(b.ButtonOnText, "xyz");
  b.SetButtonText(nullptr, 4, "new", 3);
  EXPECT_STREQ(b.ButtonText, "abc");
  EXPECT_STREQ(b.ButtonOnText, "new");
}

// The recording of a bevelled button: window extent, fill, bevel, caption.
TEST_F(ScreenButtonTest, RecordingOfBevelledButton) {
  CScreenButton b;
  b.SetFrame(10, 20, 40, 100);  // xl 20, xu 100, yu 10, yl 40
  ASSERT_TRUE(b.DrawScreenButtonMetaFile());
  const platform::Metafile& mf = *b.GetHMetaFile();
  auto ext = OpsOf<platform::op::SetWindowExt>(mf);
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].ext, (platform::Size{1399, 1000}));
  // The extent has to come first, since it sets the scale for the coordinates recorded after it.
  ASSERT_TRUE(std::holds_alternative<platform::op::SetWindowExt>(mf.ops.front()));

  auto boxes = Boxes(mf);
  ASSERT_EQ(boxes.size(), 1u);
  // The fill is recorded as xl + 1, yl + 1, xu, yu, so the left edge 20 and the lower edge 40
  // become 21 and 41, and the rectangle's top is larger than its bottom. Code that reads it must
  // not expect ordered sides.
  EXPECT_EQ(boxes[0].r, (platform::Rect{21, 41, 100, 10}));
  EXPECT_EQ(boxes[0].brush, platform::SolidBrush(0xC8C8C8));
  EXPECT_EQ(boxes[0].pen.style, platform::PenStyle::Null);

  // Each channel is 220, 100 or 150 against 200 in the fill. Bright lines follow the right and
  // upper edges, dark ones the lower and left, with a second dark pair one unit further in.
  const platform::Color bright = 0xDCDCDC, dark = 0x646464, dark2 = 0x969696;
  std::vector<Segment> expected{
      {bright, {100, 10}, {100, 40}}, {bright, {100, 10}, {20, 10}},
      {dark, {20, 40}, {100, 40}},    {dark, {20, 40}, {20, 10}},
      {dark2, {21, 39}, {99, 39}},    {dark2, {21, 39}, {21, 11}},
  };
  EXPECT_EQ(Segments(mf), expected);

  auto texts = OpsOf<TextOut>(mf);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ScreenButton");
  EXPECT_EQ(texts[0].p, (platform::Point{60, 39}));
  EXPECT_TRUE(texts[0].text.clipped());
  EXPECT_EQ(texts[0].text.clip(), (platform::Rect{20, 10, 100, 40}));
  auto align = OpsOf<platform::op::SetTextAlign>(mf);
  ASSERT_EQ(align.size(), 1u);
  EXPECT_EQ(align[0].align, platform::TextAlign::Center | platform::TextAlign::Bottom);
  auto fonts = OpsOf<platform::op::SelectFont>(mf);
  ASSERT_GE(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].font->height, 16);
  EXPECT_EQ(fonts[0].font->weight, 400);
  EXPECT_EQ(fonts[0].font->pitchAndFamily, 0x20);
  EXPECT_EQ(OpsOf<platform::op::SetTextColor>(mf)[0].color, platform::Rgb(0, 0, 150));
}

// Both setters switch the caption to baseline alignment and differ in height: yl - 1 = 39 for
// SetTextLow and yl - 3 = 37 for SetTextLowModerate. The odd width of 81 shows that the centre is
// cut to a whole unit.
TEST_F(ScreenButtonTest, TextPlacementBoldAndTextBox) {
  struct Case {
    void (CScreenButton::*setter)();
    int y;
    unsigned vertical;
  } cases[] = {
      {&CScreenButton::SetTextLow, 39, platform::TextAlign::Baseline},
      {&CScreenButton::SetTextLowModerate, 37, platform::TextAlign::Baseline},
  };
  for (const Case& c : cases) {
    CScreenButton b;
    b.SetFrame(10, 20, 40, 101);
    (b.*c.setter)();
    b.MakeTextBold();
    ASSERT_TRUE(b.DrawScreenButtonMetaFile());
    auto texts = OpsOf<TextOut>(*b.GetHMetaFile());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].p, (platform::Point{60, c.y}));  // trunc(20 + 40.5)
    EXPECT_EQ(OpsOf<platform::op::SetTextAlign>(*b.GetHMetaFile())[0].align,
              platform::TextAlign::Center | c.vertical);
    EXPECT_EQ(OpsOf<platform::op::SelectFont>(*b.GetHMetaFile())[0].font->weight, 900);
  }

  CScreenButton box;
  box.SimplyTextBoxStyle = true;
  box.bonstate = true;
  box.SetFrame(10, 20, 40, 100);
  ASSERT_TRUE(box.DrawScreenButtonMetaFile());
  const platform::Metafile& mf = *box.GetHMetaFile();
  EXPECT_EQ(Boxes(mf)[0].brush, platform::WhiteBrush());  // white also when ON
  EXPECT_TRUE(Segments(mf).empty());
  auto outlines = OpsOf<platform::op::Polyline>(mf);
  ASSERT_EQ(outlines.size(), 2u);
  // Each outline is closed by repeating its first point. The first follows the frame; the second
  // is one unit narrower at both sides but one unit taller above and below.
  EXPECT_EQ(outlines[0].pts, (std::vector<platform::Point>{
                                 {100, 10}, {100, 40}, {20, 40}, {20, 10}, {100, 10}}));
  EXPECT_EQ(outlines[1].pts, (std::vector<platform::Point>{
                                 {99, 9}, {99, 41}, {21, 41}, {21, 9}, {99, 9}}));
}

// For a hidden button the drawing calls answer true, which means that nothing failed, not that
// something was drawn.
TEST_F(ScreenButtonTest, HiddenButtonIsNotRecordedPlayedOrHit) {
  CScreenButton b;
  b.SetFrame(100, 700, 120, 840);
  ASSERT_TRUE(b.DrawScreenButtonMetaFile());
  platform::MetafileHandle before = b.GetHMetaFile();
  b.bHide = true;
  EXPECT_TRUE(b.DrawScreenButtonMetaFile());
  EXPECT_EQ(b.GetHMetaFile(), before);
  platform::RecordingDC rec;
  EXPECT_TRUE(b.AddScreenButtonToMetaFileDC(rec));
  EXPECT_TRUE(rec.Recorded().ops.empty());
  b.PlayButton(&window);
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
  EXPECT_FALSE(b.CheckClickAction(550, 110));
  EXPECT_FALSE(b.bonstate);
}

TEST_F(ScreenButtonTest, PlayButtonPaintsTheWindow) {
  CScreenButton b;
  b.SetFrame(100, 700, 120, 840);
  ASSERT_TRUE(b.DrawScreenButtonMetaFile());
  b.PlayButton(&window);
  EXPECT_EQ(ui().Pixel(window.Id(), 770, 110), 0xC8C8C8u);  // fill
  EXPECT_EQ(ui().Pixel(window.Id(), 840, 110), 0xDCDCDCu);  // right edge, light
  EXPECT_EQ(ui().Pixel(window.Id(), 700, 110), 0x646464u);  // left edge, dark
  EXPECT_EQ(ui().Pixel(window.Id(), 770, 130), 0xFFFFFFu);  // below: untouched
  // Half the client size: the picture follows the window.
  window.SetClientSize({700, 500});
  // bonstate is a plain field, so setting it records nothing; the new fill needs a fresh recording
  // before it is played. The probe (385, 55) is (770, 110) halved.
  b.bonstate = true;
  ASSERT_TRUE(b.DrawScreenButtonMetaFile());
  b.PlayButton(&window);
  EXPECT_EQ(ui().Pixel(window.Id(), 385, 55), 0xE6E6E6u);
}

// Paints a pattern of distinct colours over a rectangle of the window.
void PaintPattern(platform::Window& w, const platform::Rect& r) {
  // Right and lower bounds are exclusive. The colour changes by 7 per column and 131 per row, so
  // pixels put back one row or column off would be noticed.
  auto dc = platform::GetBackend().WindowDC(w);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) dc->SetPixel(x, y, platform::Color(x * 7 + y * 131));
}

// Saved area: 2 pixels beyond left, right and lower edge, 1 above the upper edge, scaled by
// WindXExt / 1399.99998 and WindYExt / 1000.
TEST_F(ScreenButtonTest, CapturedRectangleFollowsTheStoredClientSize) {
  // The margins are pixels added after scaling. For 700 x 500 the frame edges become 350, 50, 420
  // and 60; then 350 - 2 = 348, 50 - 1 = 49, 420 + 2 + 1 = 423 and 60 + 2 + 1 = 63, as the right
  // and lower bounds lie one past the last saved pixel.
  struct Case {
    float w, h;
    const char* rect;
  } cases[] = {
      {1400, 1000, "698 99 843 123"},
      {700, 500, "348 49 423 63"},
  };
  for (const Case& c : cases) {
    // The scale comes from these stored values; the window itself stays at 1399 x 1000 throughout.
    WindXExt = c.w;
    WindYExt = c.h;
    ui().ClearLog();
    CScreenButton b;
    b.SetFrame(100, 700, 120, 840);
    EXPECT_TRUE(b.CaptureBackground(&window));
    auto saved = ui().LogOf("savebits");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text, c.rect);
  }
}

// After a resize the rectangle follows the new size; the bitmap keeps its own.
TEST_F(ScreenButtonTest, RestoreAfterResizeUsesTheNewClientSize) {
  WindXExt = 1400;
  WindYExt = 1000;
  CScreenButton b;
  b.SetFrame(100, 700, 120, 840);
  b.CaptureBackground(&window);
  WindXExt = 700;
  WindYExt = 500;
  // The corner is computed anew at this call, while width and height are those of the saved
  // bitmap: 348 + 145 = 493 and 49 + 24 = 73.
  b.RestoreBackground(&window);
  auto restored = ui().LogOf("restorebits");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].text, "348 49 493 73");  // corner (348, 49), 145 x 24 pixels
}

TEST_F(ScreenButtonTest, DirectTextTakesTheFrameAsPixels) {
  CScreenButton b;
  b.SetFrame(10, 20, 40, 100);
  b.TextOutA(&window);
  b.WhiteTextOut(&window);
  const platform::Metafile mf = ui().DirectDrawing(window.Id());
  auto texts = OpsOf<TextOut>(mf);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].p, (platform::Point{60, 39}));
  EXPECT_EQ(texts[0].text.clip(), (platform::Rect{20, 10, 100, 40}));
  auto colours = OpsOf<platform::op::SetTextColor>(mf);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].color, platform::Rgb(0, 0, 150));
  EXPECT_EQ(colours[1].color, 0xFFFFFFu);
  EXPECT_TRUE(OpsOf<platform::op::SetWindowExt>(mf).empty());  // no canvas mapping
}

TEST_F(ScreenButtonTest, RestoreBackgroundPutsBackThePixelsUnderTheButton) {
  // With this stored width the right edge 840 scales to about 839.4, and the 2-pixel margin still
  // covers the column painted at 840.
  WindXExt = 1399;
  WindYExt = 1000;
  const platform::Rect area{680, 90, 860, 130};
  PaintPattern(window, area);
  const auto before = ui().Pixels(window.Id(), area);

  CScreenButton b;
  b.SetFrame(100, 700, 120, 840);
  ASSERT_TRUE(b.DrawScreenButtonMetaFile());
  // The capture has to come before the button is painted, or the saved pixels would hold the
  // button itself.
  EXPECT_TRUE(b.CaptureBackground(&window));
  EXPECT_TRUE(b.bRestoreBackground);
  b.PlayButton(&window);
  // Proves that the button did change the area; without this the comparison after the restore
  // could pass with nothing painted.
  ASSERT_NE(ui().Pixels(window.Id(), area), before);
  EXPECT_TRUE(b.RestoreBackground(&window));
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);

  // The saved pixels stay with the button: a second showing is removed as well.
  b.PlayButton(&window);
  EXPECT_TRUE(b.RestoreBackground(&window));
  EXPECT_EQ(ui().Pixels(window.Id(), area), before);
  EXPECT_EQ(ui().SavedBitsCount(), 1u);
}

TEST_F(ScreenButtonTest, RestoreWithoutCaptureChangesNothingAndDestructorFreesBitmap) {
  CScreenButton fresh;
  fresh.SetFrame(100, 700, 120, 840);
  EXPECT_TRUE(fresh.RestoreBackground(&window));
  EXPECT_TRUE(ui().LogOf("restorebits").empty());
  {
    CScreenButton b;
    b.SetFrame(100, 700, 120, 840);
    b.CaptureBackground(&window);
    b.CaptureBackground(&window);  // the earlier bitmap is released
    EXPECT_EQ(ui().SavedBitsCount(), 1u);
  }
  EXPECT_EQ(ui().SavedBitsCount(), 0u);
}

TEST_F(ScreenButtonTest, HighlightRingIsDrawnAndErasedByRestore) {
  CScreenButton b;
  b.SetFrame(100, 700, 120, 840);
  // Centre (300, 400) and radius 6 are pixels, so the ring's leftmost pixel is 300 - 6 = 294. The
  // third ellipse spans 296 to 304, a radius of 4.
  b.HighlightAssociatedPoint(&window, 300, 400, 6, 0x0000FF, 0x00FF00);
  EXPECT_EQ(b.iDiaHighlightPix, 6);
  EXPECT_EQ(ui().Pixel(window.Id(), 294, 400), 0x0000FFu);  // on the outer ring
  auto rings = OpsOf<platform::op::Ellipse>(ui().DirectDrawing(window.Id()));
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[2].r, (platform::Rect{296, 396, 304, 404}));

  b.RestoreBackground(&window);  // erases the ring: white, then the point as a small dot
  EXPECT_EQ(b.iDiaHighlightPix, 0);
  EXPECT_EQ(ui().Pixel(window.Id(), 294, 400), 0xFFFFFFu);
  EXPECT_EQ(ui().Pixel(window.Id(), 300, 400), 0x00FF00u);

  // A radius below 1 shows nothing.
  ui().ClearDirectDrawing(window.Id());
  b.HighlightAssociatedPoint(&window, 300, 400, 0, 0x0000FF, 0x00FF00);
  EXPECT_EQ(b.iDiaHighlightPix, 0);
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
}

}  // namespace
