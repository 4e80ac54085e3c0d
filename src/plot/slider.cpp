// Screen slider: track geometry, knob placement and the fraction under the mouse.
#include "plot/slider.h"

#include <algorithm>
#include <cmath>

#include "numeric/conversions.h"
#include "plot/controls_state.h"


CScreenSlider::CScreenSlider() {
  ButtonText[0] = '\0';
  ButtonOnText[0] = '\0';
}

// Works from the unrounded edges, while the base class stores them floored. It uses the current
// sliderpercent and orientation, so SetUp or SetRight must come before it.
void CScreenSlider::SetFrame(float top, float left, float bottom, float right) {
  CScreenButton::SetFrame(top, left, bottom, right);
  if (Vertical()) {
    sliderhalfwidth = FloorToInt(std::fabs(top - bottom) / sliderhalfwidthsizefraction);
    // Top is the smaller y, so the product is negative and the knob rises with the fraction: top
    // 200, bottom 800 and 0.25 give 650.
    sliderpos = FloorToInt((top - bottom) * sliderpercent + bottom);
  } else {
    sliderhalfwidth = FloorToInt(std::fabs(right - left) / sliderhalfwidthsizefraction);
    sliderpos = FloorToInt((right - left) * sliderpercent + left);
  }
  // Keeps the knob at least 3 units wide on very short tracks.
  if (sliderhalfwidth < 1) sliderhalfwidth = 1;
}

void CScreenSlider::SetSliderFraction(float f) {
  // Written as a negated range test so that NaN is rejected too.
  if (!(f >= 0.0f && f <= 1.0f)) return;
  sliderpercent = f;
  if (Vertical())
    sliderpos = FloorToInt(ylower + (yupper - ylower) * f);
  else
    sliderpos = FloorToInt(xlower + (xupper - xlower) * f);
}

// The inverse of the knob placement: for a vertical track from 800 up to 200, y 650 gives -150 /
// -600 = 0.25. A track without length answers 0 instead of dividing by zero.
float CScreenSlider::CalculateSliderPercent(float x, float y) const {
  double p;
  if (Vertical()) {
    if (yupper == ylower) return 0.0f;
    p = (double(y) - ylower) / double(yupper - ylower);
  } else {
    if (xupper == xlower) return 0.0f;
    p = (double(kControlsExtentRatio) * double(x) - xlower) / double(xupper - xlower);
  }
  if (!(p > 0.0)) return 0.0f;
  return p >= 1.0 ? 1.0f : float(p);
}

float CScreenSlider::CheckChangeSliderPos(float x, float y) {
  // The base hit test also flips bonstate when nstates is 2; the track's look does not depend on
  // that flag.
  if (!CScreenButton::CheckClickAction(x, y)) return -1.0f;
  float f = CalculateSliderPercent(x, y);
  SetSliderFraction(f);
  // Only records; the caller has to play the slider to show the knob's new place.
  DrawScreenSliderMetaFile();
  return f;
}

bool CScreenSlider::AddScreenSliderToMetaFileDC(platform::DC& dc) {
  const int xl = xlower, xu = xupper, yu = yupper, yl = ylower;
  const int hw = sliderhalfwidth, p = sliderpos;
  platform::Brush oldBrush = dc.SelectBrush(platform::HollowBrush());
  platform::Pen oldPen = dc.SelectPen(platform::BlackPen());
  dc.SelectPen(platform::NullPen());

  // Track, in the OFF fill whatever the ON flag says.
  dc.SelectBrush(platform::SolidBrush(ButtonBackgroundColor));
  dc.Rectangle(xl + 1, yl + 1, xu, yu);
  DrawBevel(dc);
  dc.SetBkColor(ButtonBackgroundColor);

  // Knob: a bar 2 hw + 1 units wide across the track, outlined in the dark line colour.
  const platform::Pen outline{platform::PenStyle::Solid, 0, ButtonLineColorDark};
  dc.SelectBrush(platform::SolidBrush(SliderColor));
  // Two passes over the same bar: the first fills it without a border, the second adds the
  // outline.
  for (const platform::Pen& pen : {platform::NullPen(), outline}) {
    dc.SelectPen(pen);
    if (Vertical())
      dc.Rectangle(xl + 1, p + hw + 1, xu, p - hw);
    else
      dc.Rectangle(p + hw + 1, yl + 1, p - hw, yu);
  }
  if (Vertical())
    dc.Polyline({{xl, p + hw}, {xl, p - hw}, {xu, p - hw}, {xu, p + hw}, {xl, p + hw}});
  else
    dc.Polyline({{p + hw, yl}, {p + hw, yu}, {p - hw, yu}, {p - hw, yl}, {p + hw, yl}});

  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  return true;
}

bool CScreenSlider::DrawScreenSliderMetaFile() {
  return RecordOwnMetaFile([this](platform::DC& dc) { AddScreenSliderToMetaFileDC(dc); });
}
