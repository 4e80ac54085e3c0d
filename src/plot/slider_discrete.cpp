// Discrete value slider: snapping to the nearest allowed value (the first of equals), steps and
// the pads' press flash.
#include "plot/slider_discrete.h"

#include <cmath>
#include <cstdio>

#include "numeric/keypoll.h"
#include "numeric/nrutil.h"

namespace {
constexpr float kPadFlashSeconds = 0.1f;
constexpr float kNoBestDistance = 1e10f;  // start of the nearest-value search
}  // namespace

// iValues is also the allocated length, so it must change only together with pValues.
CScreenSliderDiscreteValueButton::~CScreenSliderDiscreteValueButton() {
  if (pValues) free_vector(pValues, 1, iValues);
}

bool CScreenSliderDiscreteValueButton::SetDiscreteValueArray(int n, const float* values,
                                                             bool toLog) {
  if (!values || n < 1) return false;
  // The old list is freed with its old length, before iValues is overwritten and before values is
  // read, so values must not point into pValues. The input is 1-based like the stored copy, and
  // values to be converted to logarithms should be positive.
  if (pValues) free_vector(pValues, 1, iValues);
  iValues = n;
  pValues = vector(1, n);
  for (int i = 1; i <= n; ++i)
    pValues[i] = (!bIsLinear && toLog) ? float(std::log10(double(values[i]))) : values[i];
  // A shorter list must not leave the index past its end (the steps read value index +- 1).
  if (iCurrentValue > n) iCurrentValue = n;
  return true;
}

// Has to be called after SetDiscreteValueArray, which writes entry 1 again. On a logarithmic
// slider a stored 0 would otherwise mean 10^0 = 1, so index 1 gets special treatment elsewhere.
void CScreenSliderDiscreteValueButton::FirstValueZero() {
  bFirstValueZero = true;
  if (pValues && iValues >= 1) pValues[1] = 0.0f;
}

int CScreenSliderDiscreteValueButton::SetSliderFraction(float f) {
  if (!(f >= 0.0f && f <= 1.0f)) return iCurrentValue;
  // With a zero first value and 10 values, fractions below 0.1 go straight to index 1 without the
  // nearest-value search.
  if (f == 0.0f || (bFirstValueZero && iValues > 0 && f < 1.0f / float(iValues))) {
    sliderpercent = 0.0f;
    iCurrentValue = 1;
  } else {
    const float v = PercentToLogValue(f);
    int best = 1;
    float bestDistance = kNoBestDistance;
    for (int i = 1; i <= iValues && pValues; ++i) {
      const float d = std::fabs(pValues[i] - v);
      if (d < bestDistance) bestDistance = d, best = i;
    }
    iCurrentValue = best;
    // The fraction asked for is replaced by that of the value found, so the knob jumps to an
    // allowed position.
    sliderpercent = pValues ? LinValueToPercent(pValues[iCurrentValue]) : 0.0f;
  }
  CScreenSlider::SetSliderFraction(sliderpercent);
  if (pValues) CurrentValue = pValues[iCurrentValue];

  double shown;
  // Logarithmic values are turned back for display: a stored 2 with scaling factor 1 shows
  // 100.000, and the zero entry shows 0 instead of 1.
  if (bIsLinear)
    shown = CurrentValue;
  else if (bFirstValueZero && CurrentValue == 0.0f && iCurrentValue == 1)
    shown = 0.0;
  else
    shown = std::pow(10.0, double(CurrentValue)) * double(ScalingFactor);
  char label[2 * kNameSize + 64];
  std::snprintf(label, sizeof label, "%s = %.3f %s", ParamName, shown, UnitName);
  SetValueLabel(label);
  CScreenSliderValueButton::DrawScreenSliderMetaFile();
  return iCurrentValue;
}

// Steps by handing the neighbour's fraction to SetSliderFraction, which searches for the nearest
// value again and updates index, label and knob. Answers -1 at the last value.
float CScreenSliderDiscreteValueButton::MoveSliderRight() {
  if (!pValues || iCurrentValue >= iValues) return -1.0f;
  const float f = LinValueToPercent(pValues[iCurrentValue + 1]);
  SetSliderFraction(f);
  DrawScreenSliderMetaFile();
  return f;
}

float CScreenSliderDiscreteValueButton::MoveSliderLeft() {
  if (!pValues || iCurrentValue <= 1) return -1.0f;
  // From index 2 the step passes exactly 0, which selects index 1 without a search.
  const float f = (bFirstValueZero && iCurrentValue == 2)
                      ? 0.0f
                      : LinValueToPercent(pValues[iCurrentValue - 1]);
  SetSliderFraction(f);
  DrawScreenSliderMetaFile();
  return f;
}

// Blocks the caller for the 0.1 seconds between the ON and OFF pictures. The state is set
// outright, whatever the hit test left in it.
void CScreenSliderDiscreteValueButton::FlashPad(CScreenButton& pad, platform::Window* window) {
  pad.bonstate = true;
  pad.DrawScreenButtonMetaFile();
  pad.PlayButton(window);
  DelaySecs(kPadFlashSeconds);
  pad.bonstate = false;
  pad.DrawScreenButtonMetaFile();
  pad.PlayButton(window);
}

// Answers the snapped fraction for a hit on the track, -2 or -3 for the increase or decrease pad,
// and -1 for a miss. Both pad pointers must be set.
float CScreenSliderDiscreteValueButton::CheckChangeSliderPos(platform::Window* window, float x,
                                                             float y) {
  // Pads still ON are switched off first, so that the hit test below starts from the OFF state.
  for (CScreenButton* pad : {pPadIncrease, pPadDecrease}) {
    if (!pad->bonstate) continue;
    pad->bonstate = false;
    pad->DrawScreenButtonMetaFile();
    pad->PlayButton(window);
  }
  if (CScreenButton::CheckClickAction(x, y)) {
    SetSliderFraction(CalculateSliderPercent(x, y));
    return sliderpercent;
  }
  if (pPadIncrease->CheckClickAction(x, y)) {
    FlashPad(*pPadIncrease, window);
    // The step's result is not passed on: -2 is returned even when the slider already stands at
    // its last value.
    MoveSliderRight();
    return -2.0f;
  }
  if (pPadDecrease->CheckClickAction(x, y)) {
    FlashPad(*pPadDecrease, window);
    MoveSliderLeft();
    return -3.0f;
  }
  return -1.0f;
}

float CScreenSliderDiscreteValueButton::CheckChangeSliderPosLButtonDblClk(float x, float y) {
  if (CScreenButton::CheckClickAction(x, y)) {
    SetSliderFraction(CalculateSliderPercent(x, y));
    return sliderpercent;
  }
  const float f = CScreenSliderValueButton::CheckChangeSliderPosLButtonDblClk(x, y);
  // A result outside 0 .. 1 is ignored by the range test there. The value returned is the base
  // handler's own, not the snapped fraction.
  SetSliderFraction(f);
  return f;
}
