// Value slider: a screen slider with a decrease pad "<", an increase pad ">" and a value box,
// mapping the knob's fraction to a parameter value on a linear or a logarithmic scale (on a
// logarithmic slider values are base-10 exponents).
#pragma once
#include "plot/slider.h"

class CScreenSliderValueButton : public CScreenSlider {
 public:
  CScreenSliderValueButton();
  ~CScreenSliderValueButton();
  CScreenSliderValueButton(const CScreenSliderValueButton&) = delete;
  CScreenSliderValueButton& operator=(const CScreenSliderValueButton&) = delete;

  // The pads and the value box, owned.
  CScreenButton* pPadIncrease = nullptr;
  CScreenButton* pPadDecrease = nullptr;
  CScreenButton* pValueButton = nullptr;
  // Extent of each pad along the track and width of the value box, canvas units.
  int PadsDist = 20;
  int ValueDist = 150;
  // Range of the value (exponents on a logarithmic slider), MinValue <= MaxValue.
  float MinValue = 0.0f;
  float MaxValue = 0.0f;
  bool bIsLinear = true;
  // The value at the knob (an exponent on a logarithmic slider).
  float CurrentValue = 0.0f;
  // Parameter name and unit of the label, kNameSize characters each, owned.
  static constexpr int kNameSize = 1000;
  char* ParamName = nullptr;
  char* UnitName = nullptr;
  // Factor from 10^exponent to the number shown on a logarithmic slider.
  float ScalingFactor = 1.0f;

  void SetMinMaxValues(float a, float b, bool logarithmic);
  // Copies each name when given (at most 999 characters); the factor is taken in every case.
  void SetParamAndUnitName(const char* param, const char* unit, float scaling);
  // Frames the track and places the pads and the value box beside it.
  void SetFrame(float top, float left, float bottom, float right);
  // Moves the knob (fractions outside 0..1 leave it) and labels the value box
  // "%s = %.3e %s" with the value at the clamped fraction. Does not re-record.
  void SetSliderFraction(float f);
  // Records track, knob, increase pad, decrease pad and value box into one metafile.
  bool DrawScreenSliderMetaFile();
  // Track: the clicked fraction; pads: a step of 0.01; answers sliderpercent, or -1 when
  // nothing was hit. Does not re-record.
  float CheckChangeSliderPos(float x, float y);
  // A double click on the value box asks for a value in the slider's range; answers the new
  // fraction, or -1 (not hit, cancelled or out of range: nothing changes).
  float CheckChangeSliderPosLButtonDblClk(float x, float y);

  // Fraction to value: linear interpolation between the range ends (the exponent on a
  // logarithmic slider); PercentToPowValue gives 10^exponent x ScalingFactor there.
  float PercentToLogValue(float fraction) const;
  float PercentToPowValue(float fraction) const;
  // Value to fraction, clamped to 0..1; an empty range never divides. LogValueToPercent takes a
  // micromolar value on a logarithmic slider (exponents of molar values).
  float LinValueToPercent(float value) const;
  float LogValueToPercent(float value) const;

 protected:
  // Both texts of the value box.
  void SetValueLabel(const char* label);
};
