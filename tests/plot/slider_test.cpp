/*
 * Checks three kinds of slider: a plain track with a knob, one with step pads and a value box, and
 * one that snaps to a list of values. The fraction from 0 to 1 links the parts: a click is turned
 * into a fraction, which places the knob and, in the value sliders, gives the number and its
 * label. The tests choose the orientation before SetFrame, because the frame lays out knob, pads
 * and box. Click handlers answer -1 for a miss, and the discrete slider answers a pad click with a
 * code of its own.
 */
#include "plot/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls_test_util.h"
#include "platform/window.h"
#include "plot/slider_discrete.h"
#include "plot/slider_value.h"
#include "support/testing.h"

namespace {

using controls_test::Boxes;
using controls_test::OpsOf;

class SliderTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    window.SetClientSize({1399, 1000});
  }
  platform::Window window;
};

bool SameFrame(const CScreenButton& b, int top, int left, int bottom, int right) {
  return b.yupper == top && b.xlower == left && b.ylower == bottom && b.xupper == right;
}

TEST_F(SliderTest, KnobGeometryOfAHorizontalTrack) {
  CScreenSlider s;
  EXPECT_STREQ(s.ButtonText, "");
  s.SetRight();
  s.SetFrame(100, 300, 120, 600);
  EXPECT_EQ(s.sliderhalfwidth, 10);
  EXPECT_EQ(s.sliderpos, 300);
  s.SetSliderFraction(0.5f);
  // 300 + 0.5 * 300 = 450 is the knob's centre; with a half width of 10 the knob spans 440 to 460.
  EXPECT_EQ(s.sliderpos, 450);
  ASSERT_TRUE(s.DrawScreenSliderMetaFile());
  auto boxes = Boxes(*s.GetHMetaFile());
  ASSERT_EQ(boxes.size(), 3u);  // track, knob without and with outline pen
  EXPECT_EQ(boxes[0].r, (platform::Rect{301, 121, 600, 100}));
  EXPECT_EQ(boxes[1].r, (platform::Rect{461, 121, 440, 100}));
  EXPECT_EQ(boxes[1].brush.color, 0x000000u);
  EXPECT_EQ(boxes[1].pen.style, platform::PenStyle::Null);
  EXPECT_EQ(boxes[2].pen.color, 0x646464u);
  auto outline = OpsOf<platform::op::Polyline>(*s.GetHMetaFile());
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].pts, (std::vector<platform::Point>{
                                {460, 120}, {460, 100}, {440, 100}, {440, 120}, {460, 120}}));

  s.ButtonBackgroundColor = 0xC800C8;
  s.bonstate = true;  // has no effect on the track's fill
  ASSERT_TRUE(s.DrawScreenSliderMetaFile());
  s.PlaySlider(&window);
  EXPECT_EQ(ui().Pixel(window.Id(), 450, 110), 0x000000u);  // knob
  EXPECT_EQ(ui().Pixel(window.Id(), 440, 110), 0x646464u);  // its outline
  EXPECT_EQ(ui().Pixel(window.Id(), 430, 110), 0xC800C8u);  // track
}

TEST_F(SliderTest, HalfWidthOfShortAndVerticalTracks) {
  CScreenSlider shortTrack;
  shortTrack.SetFrame(100, 300, 120, 329);
  EXPECT_EQ(shortTrack.sliderhalfwidth, 1);

  CScreenSlider v;
  v.SetUp();
  // The fraction is set before the frame, so SetFrame itself has to place the knob from it.
  v.sliderpercent = 0.25f;
  v.SetFrame(100, 10, 400, 30);  // 300 units tall
  EXPECT_EQ(v.sliderhalfwidth, 10);
  EXPECT_EQ(v.sliderpos, 325);  // floor((100 - 400) 0.25 + 400): fraction 0 at the lower edge
  v.SetSliderFraction(1.0f);
  EXPECT_EQ(v.sliderpos, 100);
  // NaN fails every ordered comparison, so a check for below 0 or above 1 alone would let it
  // through. A refused fraction leaves the knob where it was.
  for (float bad : {-0.01f, 1.5f, NAN}) {
    v.SetSliderFraction(bad);
    EXPECT_EQ(v.sliderpercent, 1.0f);
    EXPECT_EQ(v.sliderpos, 100);
  }
}

TEST_F(SliderTest, FractionUnderTheMouseIsClamped) {
  CScreenSlider h;
  h.SetFrame(100, 300, 120, 600);
  // This call does not ask whether the click hit the track; it clamps instead. At 375 the canvas x
  // is 525, and (525 - 300) / 300 = 0.75.
  EXPECT_EQ(h.CalculateSliderPercent(100, 110), 0.0f);  // X = 140, left of the track
  EXPECT_EQ(h.CalculateSliderPercent(500, 110), 1.0f);  // X = 700, right of it
  EXPECT_NEAR(h.CalculateSliderPercent(375, 110), 0.75f, 1e-6);

  CScreenSlider v;
  v.SetUp();
  v.SetFrame(100, 10, 400, 30);
  EXPECT_EQ(v.CalculateSliderPercent(10, 450), 0.0f);
  EXPECT_EQ(v.CalculateSliderPercent(10, 50), 1.0f);
  EXPECT_NEAR(v.CalculateSliderPercent(10, 325), 0.25f, 1e-6);

  // The slider's own click handling: a hit moves the knob and re-records.
  EXPECT_EQ(h.CheckChangeSliderPos(375, 130), -1.0f);
  EXPECT_NEAR(h.CheckChangeSliderPos(375, 110), 0.75f, 1e-6);
  EXPECT_EQ(h.sliderpos, 525);
  // The knob's left edge, 525 - 10 = 515, is in the field named right because the box is recorded
  // from right to left.
  EXPECT_EQ(Boxes(*h.GetHMetaFile())[1].r.right, 515);
  h.bHide = true;
  EXPECT_EQ(h.CheckChangeSliderPos(375, 110), -1.0f);
}

TEST_F(SliderTest, ValueSliderLayout) {
  CScreenSliderValueButton h;
  // Beside a horizontal track from 300 to 500 the increase pad starts one unit past the end and is
  // 19 wide; the value box follows at 521 and is 150 wide. On a vertical track the increase pad
  // and the box lie above it.
  h.SetFrame(57, 300, 75, 500);
  EXPECT_TRUE(SameFrame(*h.pPadIncrease, 57, 501, 75, 520));
  EXPECT_TRUE(SameFrame(*h.pPadDecrease, 57, 280, 75, 299));
  EXPECT_TRUE(SameFrame(*h.pValueButton, 57, 521, 75, 671));
  EXPECT_STREQ(h.pPadIncrease->ButtonText, ">");
  EXPECT_STREQ(h.pPadDecrease->ButtonOnText, "<");
  EXPECT_TRUE(h.pValueButton->SimplyTextBoxStyle);
  EXPECT_TRUE(h.pValueButton->bonstate);

  CScreenSliderValueButton v;
  v.SetUp();
  v.SetFrame(200, 10, 400, 30);
  EXPECT_TRUE(SameFrame(*v.pPadIncrease, 180, 10, 201, 30));
  EXPECT_TRUE(SameFrame(*v.pPadDecrease, 401, 10, 420, 30));
  EXPECT_TRUE(SameFrame(*v.pValueButton, 160, 10, 181, 160));

  h.SetMinMaxValues(0, 1, false);
  h.SetSliderFraction(0.5f);
  ASSERT_TRUE(h.DrawScreenSliderMetaFile());
  const platform::Metafile& mf = *h.GetHMetaFile();
  EXPECT_EQ(Boxes(mf).size(), 6u);  // track, knob twice, two pads, value box
  auto texts = OpsOf<platform::op::TextOut>(mf);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, ">");
  EXPECT_EQ(texts[1].text, "<");
  EXPECT_EQ(texts[2].text, " = 5.000e-01 ");
}

TEST_F(SliderTest, ValueScales) {
  CScreenSliderValueButton s;
  // Limits given in falling order are swapped.
  s.SetMinMaxValues(5, 2, false);
  EXPECT_EQ(s.MinValue, 2.0f);
  EXPECT_EQ(s.MaxValue, 5.0f);
  EXPECT_TRUE(s.bIsLinear);
  struct Case {
    float f, value;
  } lin[] = {{-1, 2}, {0, 2}, {0.5f, 3.5f}, {1, 5}, {3, 5}};
  // On a linear scale both conversions agree: 2 + 0.5 * 3 = 3.5, and fractions outside 0 to 1 are
  // clamped to the ends.
  for (const Case& c : lin) {
    EXPECT_FLOAT_EQ(s.PercentToLogValue(c.f), c.value);
    EXPECT_FLOAT_EQ(s.PercentToPowValue(c.f), c.value);
  }
  EXPECT_EQ(s.LinValueToPercent(1), 0.0f);
  EXPECT_FLOAT_EQ(s.LinValueToPercent(2.75f), 0.25f);
  EXPECT_EQ(s.LinValueToPercent(9), 1.0f);
  EXPECT_FLOAT_EQ(s.LogValueToPercent(2.75f), 0.25f);

  // Exponents of molar values, shown in micromolar.
  s.SetMinMaxValues(-9, -5, true);
  s.SetParamAndUnitName("[C]", "uM", 1e6f);
  EXPECT_FLOAT_EQ(s.PercentToLogValue(0.75f), -6.0f);
  EXPECT_NEAR(s.PercentToPowValue(0.75f), 1.0f, 1e-5);
  EXPECT_NEAR(s.PercentToPowValue(-1), 0.001f, 1e-8);
  EXPECT_NEAR(s.PercentToPowValue(2), 10.0f, 1e-5);
  EXPECT_NEAR(s.LogValueToPercent(1.0f), 0.75f, 1e-6);  // 1 uM
  // Zero has no logarithm and is answered with the lower end.
  EXPECT_EQ(s.LogValueToPercent(0.0f), 0.0f);
  EXPECT_EQ(s.LogValueToPercent(1e6f), 1.0f);

  // An empty range never divides.
  s.SetMinMaxValues(3, 3, false);
  // With both limits at 3 the quotient would be 0 / 0, so the answer is 0 at the limit and 1 above
  // it.
  EXPECT_EQ(s.LinValueToPercent(3), 0.0f);
  EXPECT_EQ(s.LinValueToPercent(4), 1.0f);
}

TEST_F(SliderTest, ValueSliderFractionPadsAndEnds) {
  CScreenSliderValueButton s;
  s.SetFrame(57, 300, 75, 500);
  s.SetMinMaxValues(2, 5, false);
  s.SetParamAndUnitName("p", "u", 1.0f);
  s.SetSliderFraction(0.5f);
  EXPECT_FLOAT_EQ(s.CurrentValue, 3.5f);
  EXPECT_STREQ(s.pValueButton->ButtonText, "p = 3.500e+00 u");
  // Beyond the end the knob stays, the value and the label take the end.
  s.SetSliderFraction(1.5f);
  EXPECT_EQ(s.sliderpercent, 0.5f);
  EXPECT_EQ(s.CurrentValue, 5.0f);
  EXPECT_STREQ(s.pValueButton->ButtonOnText, "p = 5.000e+00 u");

  // A pad moves the fraction by 0.01, starting from the knob's 0.5 and not from the end value 5
  // shown in the label.
  EXPECT_NEAR(s.CheckChangeSliderPos(365, 66), 0.51f, 1e-6);  // increase pad, X = 511
  EXPECT_NEAR(s.CheckChangeSliderPos(207, 66), 0.50f, 1e-6);  // decrease pad, X = 289.8
  EXPECT_NEAR(s.CheckChangeSliderPos(300, 66), 0.6f, 1e-5);   // track, X = 420
  EXPECT_EQ(s.CheckChangeSliderPos(300, 90), -1.0f);
}

TEST_F(SliderTest, ValueEntryOnTheValueBox) {
  CScreenSliderValueButton s;
  s.SetFrame(57, 300, 75, 500);
  s.SetMinMaxValues(2, 5, false);
  s.SetSliderFraction(0.0f);
  // x = 300 becomes 420, which lies on the track; x = 400 becomes 560, inside the value box from
  // 521 to 671.
  EXPECT_EQ(s.CheckChangeSliderPosLButtonDblClk(300, 66), -1.0f);  // the track: not the box

  // The answer is queued beforehand because the prompt opens and closes within the double-click
  // call. (3.5 - 2) / 3 = 0.5.
  ui().PushText("3.5");
  EXPECT_FLOAT_EQ(s.CheckChangeSliderPosLButtonDblClk(400, 66), 0.5f);
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].text, "enter value between 2.000 and 5.000\n2.000000");
  EXPECT_EQ(prompts[0].caption, "");
  EXPECT_FLOAT_EQ(s.CurrentValue, 3.5f);

  for (const char* refused : {"7", "1.5"}) {
    ui().PushText(refused);
    EXPECT_EQ(s.CheckChangeSliderPosLButtonDblClk(400, 66), -1.0f) << refused;
  }
  ui().PushCancel();
  EXPECT_EQ(s.CheckChangeSliderPosLButtonDblClk(400, 66), -1.0f);
  EXPECT_FLOAT_EQ(s.sliderpercent, 0.5f);
  EXPECT_FLOAT_EQ(s.CurrentValue, 3.5f);

  // Logarithmic: the range and the answer in micromolar.
  s.SetMinMaxValues(-9, -5, true);
  s.SetParamAndUnitName("[C]", "uM", 1e6f);
  // On this scale CurrentValue holds the exponent: -7 is offered in the prompt as 10^-7 * 1e6 =
  // 0.1.
  s.CurrentValue = -7;
  ui().ClearLog();
  ui().PushText("1");
  EXPECT_NEAR(s.CheckChangeSliderPosLButtonDblClk(400, 66), 0.75f, 1e-6);
  EXPECT_EQ(ui().LogOf("prompt")[0].text, "enter value between 0.001 and 10.000 uM\n0.100000");
  // 0 and -2 have no logarithm, and 20 lies above the upper end of 10.
  for (const char* refused : {"0", "-2", "20"}) {
    ui().PushText(refused);
    EXPECT_EQ(s.CheckChangeSliderPosLButtonDblClk(400, 66), -1.0f) << refused;
  }
  EXPECT_NEAR(s.sliderpercent, 0.75f, 1e-6);
}

// Discrete slider of the explorers: frame (57, 300, 75, 500), horizontal.
class DiscreteSliderTest : public SliderTest {
 protected:
  void Make(bool linear, std::vector<float> values, float lo, float hi) {
    slider.SetRight();
    slider.SetFrame(57, 300, 75, 500);
    slider.SetMinMaxValues(lo, hi, !linear);
    // The array is read from index 1, so a filler goes in front and the count passed on leaves it
    // out.
    values.insert(values.begin(), 0.0f);  // 1-based
    // A failed ASSERT here leaves Make but not the calling test.
    ASSERT_TRUE(slider.SetDiscreteValueArray(int(values.size()) - 1, values.data(), true));
  }
  CScreenSliderDiscreteValueButton slider;
};

TEST_F(DiscreteSliderTest, SnapsToTheNearestValueFirstOfEquals) {
  Make(true, {1, 2, 3}, 1, 3);
  slider.SetParamAndUnitName("x", "u", 1.0f);
  // The answer is the 1-based index. 1 + 0.4 * 2 = 1.8 is nearest to 2, and the knob moves to that
  // value's own fraction, (2 - 1) / 2 = 0.5, which is 300 + 0.5 * 200 = 400.
  EXPECT_EQ(slider.SetSliderFraction(0.4f), 2);  // v = 1.8
  EXPECT_FLOAT_EQ(slider.sliderpercent, 0.5f);
  EXPECT_EQ(slider.sliderpos, 400);
  EXPECT_STREQ(slider.pValueButton->ButtonText, "x = 2.000 u");
  ASSERT_NE(slider.GetHMetaFile(), nullptr);  // re-recorded
  // Out of range: nothing changes, the index is answered.
  EXPECT_EQ(slider.SetSliderFraction(1.5f), 2);
  EXPECT_EQ(slider.SetSliderFraction(-0.5f), 2);
  EXPECT_FLOAT_EQ(slider.sliderpercent, 0.5f);

  CScreenSliderDiscreteValueButton two;
  two.SetMinMaxValues(1, 3, false);
  float v[] = {0, 1, 3};
  two.SetDiscreteValueArray(2, v, false);
  EXPECT_EQ(two.SetSliderFraction(0.5f), 1);  // v = 2 lies as near to 1 as to 3
  EXPECT_FALSE(two.SetDiscreteValueArray(0, v, false));
  EXPECT_FALSE(two.SetDiscreteValueArray(2, nullptr, false));
  EXPECT_EQ(two.iValues, 2);
}

TEST_F(DiscreteSliderTest, FirstValueZeroAndSteps) {
  Make(true, {5, 10, 15, 20, 25}, 0, 25);
  slider.FirstValueZero();
  EXPECT_EQ(slider.pValues[1], 0.0f);
  // 0.19 * 25 = 4.75 is still below 5, the midpoint between 0 and 10, so all three snap to the
  // first value.
  for (float f : {0.0f, 0.1f, 0.19f}) {
    EXPECT_EQ(slider.SetSliderFraction(f), 1) << f;
    EXPECT_EQ(slider.sliderpercent, 0.0f);
  }
  EXPECT_FLOAT_EQ(slider.MoveSliderRight(), 0.4f);  // value 10 of 0..25
  EXPECT_EQ(slider.iCurrentValue, 2);
  EXPECT_EQ(slider.MoveSliderLeft(), 0.0f);
  EXPECT_EQ(slider.iCurrentValue, 1);
  EXPECT_EQ(slider.MoveSliderLeft(), -1.0f);

  slider.SetSliderFraction(1.0f);
  EXPECT_EQ(slider.iCurrentValue, 5);
  // A std::string keeps a copy, since comparing ButtonText with itself after the step would prove
  // nothing.
  const std::string label = slider.pValueButton->ButtonText;
  EXPECT_EQ(slider.MoveSliderRight(), -1.0f);
  EXPECT_EQ(label, slider.pValueButton->ButtonText);
  // A shorter list moves the index to its end, so the steps stay inside it.
  float three[] = {0, 5, 10, 15};
  ASSERT_TRUE(slider.SetDiscreteValueArray(3, three, false));
  EXPECT_EQ(slider.iCurrentValue, 3);
  // Index 2 of the shorter list is 10, and the limits are still 0 to 25, so 10 / 25 = 0.4.
  EXPECT_FLOAT_EQ(slider.MoveSliderLeft(), 0.4f);
  EXPECT_EQ(slider.iCurrentValue, 2);
}

TEST_F(DiscreteSliderTest, LogarithmicLabelAndEntry) {
  // Molar concentrations 1 nM .. 10 uM, shown in micromolar.
  Make(false, {1e-9f, 1e-8f, 1e-7f, 1e-6f, 1e-5f}, -9, -5);
  slider.SetParamAndUnitName("[C]", "uM", 1e6f);
  EXPECT_NEAR(slider.pValues[4], -6.0f, 1e-6);
  EXPECT_EQ(slider.SetSliderFraction(0.75f), 4);
  EXPECT_STREQ(slider.pValueButton->ButtonText, "[C] = 1.000 uM");
  EXPECT_EQ(slider.SetSliderFraction(0.3f), 2);  // v = -7.8: nearest -8
  EXPECT_STREQ(slider.pValueButton->ButtonText, "[C] = 0.010 uM");

  // A typed value is snapped: 0.2 uM is 10^-6.69897, nearest -7. The answer is the fraction
  // of the typed value, (9 - 6.69897) / 4.
  ui().PushText("0.2");
  float f = slider.CheckChangeSliderPosLButtonDblClk(400, 66);
  EXPECT_NEAR(f, 0.5752575f, 1e-6);
  EXPECT_EQ(slider.iCurrentValue, 3);
  EXPECT_FLOAT_EQ(slider.sliderpercent, 0.5f);
  ui().PushText("0");
  EXPECT_EQ(slider.CheckChangeSliderPosLButtonDblClk(400, 66), -1.0f);
  EXPECT_EQ(slider.iCurrentValue, 3);
  // On the track a double click works as a single click.
  EXPECT_EQ(slider.CheckChangeSliderPosLButtonDblClk(357, 66), 1.0f);  // X = 499.8

  slider.FirstValueZero();
  EXPECT_EQ(slider.SetSliderFraction(0.1f), 1);
  // Without FirstValueZero the first value would read 0.001 here, from 1e-9 * 1e6.
  EXPECT_STREQ(slider.pValueButton->ButtonText, "[C] = 0.000 uM");
}

TEST_F(DiscreteSliderTest, ClicksOnTrackAndPads) {
  Make(true, {1, 2, 3, 4, 5}, 1, 5);
  slider.SetSliderFraction(0.0f);
  EXPECT_EQ(slider.CheckChangeSliderPos(&window, 300, 90), -1.0f);
  EXPECT_FLOAT_EQ(slider.CheckChangeSliderPos(&window, 300, 66), 0.5f);  // X = 420: 0.6 -> 3.4 -> 3
  EXPECT_EQ(slider.iCurrentValue, 3);

  ui().ClearDirectDrawing(window.Id());
  // -2 and -3 report the increase and the decrease pad and are not fractions; the new value's
  // index is in iCurrentValue.
  EXPECT_EQ(slider.CheckChangeSliderPos(&window, 365, 66), -2.0f);
  EXPECT_EQ(slider.iCurrentValue, 4);
  EXPECT_FALSE(slider.pPadIncrease->bonstate);
  // The flash: the pad played pressed (ON fill) and released.
  auto played = Boxes(ui().DirectDrawing(window.Id()));
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].brush.color, 0xFA96FAu);
  EXPECT_EQ(played[1].brush.color, 0x969696u);

  EXPECT_EQ(slider.CheckChangeSliderPos(&window, 207, 66), -3.0f);
  EXPECT_EQ(slider.iCurrentValue, 3);
  slider.SetSliderFraction(1.0f);
  EXPECT_EQ(slider.CheckChangeSliderPos(&window, 365, 66), -2.0f);  // at the end: no step
  EXPECT_EQ(slider.iCurrentValue, 5);

  // A pad left ON is released at the next click.
  slider.pPadDecrease->bonstate = true;
  ui().ClearDirectDrawing(window.Id());
  // The click misses everything and answers -1, yet the pad is switched off and played once.
  EXPECT_EQ(slider.CheckChangeSliderPos(&window, 300, 90), -1.0f);
  EXPECT_FALSE(slider.pPadDecrease->bonstate);
  EXPECT_EQ(Boxes(ui().DirectDrawing(window.Id())).size(), 1u);
}

}  // namespace
