// Discrete value slider: a value slider restricted to a list of allowed values; the knob snaps
// to the nearest one. The explorers use it to choose a slice of a three-dimensional result.
#pragma once
#include "plot/slider_value.h"

namespace platform {
class Window;
}

class CScreenSliderDiscreteValueButton : public CScreenSliderValueButton {
 public:
  CScreenSliderDiscreteValueButton() = default;
  ~CScreenSliderDiscreteValueButton();
  CScreenSliderDiscreteValueButton(const CScreenSliderDiscreteValueButton&) = delete;
  CScreenSliderDiscreteValueButton& operator=(const CScreenSliderDiscreteValueButton&) = delete;

  // Number n of allowed values and the 1-based index of the value at the knob.
  int iValues = 0;
  int iCurrentValue = 0;
  // The allowed values 1..n in the slider's scale (exponents on a logarithmic slider), owned.
  float* pValues = nullptr;
  // Value 1 stands for zero, below the scale.
  bool bFirstValueZero = false;

  // Takes a copy of values[1..n] (base-10 logarithms on a logarithmic slider with toLog);
  // false, changing nothing, for an absent array or n < 1. An index beyond the new list moves
  // to its last value.
  bool SetDiscreteValueArray(int n, const float* values, bool toLog);
  // Value 1 becomes the zero point (needs a value array).
  void FirstValueZero();
  // Snaps f to the nearest allowed value, relabels "%s = %.3f %s" and re-records; fractions
  // outside 0..1 change nothing. Answers iCurrentValue.
  int SetSliderFraction(float f);
  // One value up or down: answers the new fraction, or -1 at the end (nothing changes).
  float MoveSliderRight();
  float MoveSliderLeft();
  // Single click: the fraction after a click on the track; -2 after a step by the increase pad,
  // -3 after one by the decrease pad (each flashes for 0.1 s); -1 when nothing was hit.
  float CheckChangeSliderPos(platform::Window* window, float x, float y);
  // Double click: the track as a single click; on the value box a typed value, snapped.
  float CheckChangeSliderPosLButtonDblClk(float x, float y);

 private:
  // The pad shown pressed for a moment, then released.
  void FlashPad(CScreenButton& pad, platform::Window* window);
};
