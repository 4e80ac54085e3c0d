// Value slider: pads, value box, the linear and logarithmic value scales and value entry.
#include "plot/slider_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numeric/messages.h"

namespace {
constexpr platform::Color kPadColour = 0x969696;
constexpr platform::Color kPadColourOn = 0xFA96FA;
constexpr float kPadStep = 0.01f;  // fraction moved by one press of a pad

// Pressed and released get the same one-character text (the lengths passed are 1), so the two
// states differ only in background colour. The caller owns the pad.
CScreenButton* MakePad(const char* text) {
  auto* pad = new CScreenButton;
  pad->ButtonBackgroundColor = kPadColour;
  pad->ButtonBackgroundColorON = kPadColourOn;
  pad->SetButtonText(text, 1, text, 1);
  pad->MakeTextBold();
  pad->bonstate = false;
  return pad;
}

// A null src keeps the name already in dst, while an empty string clears it. dst must hold
// kNameSize characters; longer names are cut to leave room for the terminator.
void CopyName(char* dst, const char* src) {
  if (!src) return;
  size_t n = std::min(std::strlen(src), size_t(CScreenSliderValueButton::kNameSize - 1));
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
}  // namespace

CScreenSliderValueButton::CScreenSliderValueButton() {
  pPadIncrease = MakePad(">");
  pPadDecrease = MakePad("<");
  pValueButton = new CScreenButton;
  pValueButton->SimplyTextBoxStyle = true;
  pValueButton->MakeTextBold();
  pValueButton->bonstate = true;
  pValueButton->ButtonTextColor = 0x000000;
  // The trailing () zeroes both buffers, so a label can be formatted before SetParamAndUnitName
  // has been called.
  ParamName = new char[kNameSize]();
  UnitName = new char[kNameSize]();
}

CScreenSliderValueButton::~CScreenSliderValueButton() {
  delete pPadIncrease;
  delete pPadDecrease;
  delete pValueButton;
  delete[] ParamName;
  delete[] UnitName;
}

// The ends may come in either order: 5 and 2 give the range 2..5. A logarithmic slider takes
// exponents here. CurrentValue and the label keep their old state until the next
// SetSliderFraction.
void CScreenSliderValueButton::SetMinMaxValues(float a, float b, bool logarithmic) {
  MinValue = std::min(a, b);
  MaxValue = std::max(a, b);
  bIsLinear = !logarithmic;
}

void CScreenSliderValueButton::SetParamAndUnitName(const char* param, const char* unit,
                                                   float scaling) {
  CopyName(ParamName, param);
  CopyName(UnitName, unit);
  ScalingFactor = scaling;
}

void CScreenSliderValueButton::SetFrame(float t, float l, float b, float r) {
  CScreenSlider::SetFrame(t, l, b, r);
  const float PD = float(PadsDist), VD = float(ValueDist);
  // With t = 100 and PadsDist 20, a vertical track has its increase pad at 80..101 and the value
  // box above it at 60..81, each overlapping its neighbour by one unit. A horizontal track ending
  // at r = 500 has the pad at 501..520 and the box from 521.
  if (Vertical()) {
    pPadIncrease->SetFrame(t - PD, l, t + 1, r);
    pPadDecrease->SetFrame(b + 1, l, b + PD, r);
    pValueButton->SetFrame(t - 2 * PD, l, t - PD + 1, l + VD);
  } else {
    pPadIncrease->SetFrame(t, r + 1, b, r + PD);
    pPadDecrease->SetFrame(t, l - PD, b, l - 1);
    pValueButton->SetFrame(t, r + PD + 1, b, r + PD + 1 + VD);
  }
}

void CScreenSliderValueButton::SetValueLabel(const char* label) {
  int n = int(std::strlen(label));
  pValueButton->SetButtonText(label, n, label, n);
}

void CScreenSliderValueButton::SetSliderFraction(float f) {
  CScreenSlider::SetSliderFraction(f);
  CurrentValue = PercentToLogValue(f);
  // Sized for two full names plus the number and the fixed characters. On a logarithmic slider the
  // number shown is the exponent itself.
  char label[2 * kNameSize + 64];
  std::snprintf(label, sizeof label, "%s = %.3e %s", ParamName, double(CurrentValue), UnitName);
  SetValueLabel(label);
}

bool CScreenSliderValueButton::DrawScreenSliderMetaFile() {
  return RecordOwnMetaFile([this](platform::DC& dc) {
    AddScreenSliderToMetaFileDC(dc);
    pPadIncrease->AddScreenButtonToMetaFileDC(dc);
    pPadDecrease->AddScreenButtonToMetaFileDC(dc);
    pValueButton->AddScreenButtonToMetaFileDC(dc);
  });
}

float CScreenSliderValueButton::CheckChangeSliderPos(float x, float y) {
  // The qualified call tests the slider's own frame, the track, before the pads; the first hit
  // wins.
  if (CScreenButton::CheckClickAction(x, y)) {
    SetSliderFraction(CalculateSliderPercent(x, y));
    return sliderpercent;
  }
  if (pPadIncrease->CheckClickAction(x, y)) {
    SetSliderFraction(sliderpercent + kPadStep);
    return sliderpercent;
  }
  if (pPadDecrease->CheckClickAction(x, y)) {
    SetSliderFraction(sliderpercent - kPadStep);
    return sliderpercent;
  }
  return -1.0f;
}

float CScreenSliderValueButton::CheckChangeSliderPosLButtonDblClk(float x, float y) {
  if (!pValueButton->CheckClickAction(x, y)) return -1.0f;
  char prompt[128];
  float answer = 0.0f, v;
  if (bIsLinear) {
    std::snprintf(prompt, sizeof prompt, "enter value between %.3f and %.3f", double(MinValue),
                  double(MaxValue));
    if (!GetFloat(&answer, CurrentValue, true, prompt, "")) return -1.0f;
    v = answer;
  } else {
    const double S = ScalingFactor;
    std::snprintf(prompt, sizeof prompt, "enter value between %.3f and %.3f uM",
                  std::pow(10.0, double(MinValue)) * S, std::pow(10.0, double(MaxValue)) * S);
    const float shown = float(std::pow(10.0, double(CurrentValue)) * S);
    if (!GetFloat(&answer, shown, true, prompt, "")) return -1.0f;
    // The logarithm needs a positive argument; the negated comparisons also turn away NaN. With
    // exponents -9..-3 and a factor of 1e6 the prompt offers 0.001 to 1000.000, and an answer of 1
    // becomes exponent -6, fraction 0.5.
    if (!(answer > 0.0f) || !(S > 0.0)) return -1.0f;
    v = float(std::log10(double(answer) / S));
  }
  if (!(v >= MinValue && v <= MaxValue)) return -1.0f;
  CurrentValue = v;
  // The qualified calls use this class's label and recording, whatever a derived slider defines.
  // SetSliderFraction derives CurrentValue again from the fraction, so it matches the entry only
  // to float rounding.
  CScreenSliderValueButton::SetSliderFraction(LinValueToPercent(v));
  CScreenSliderValueButton::DrawScreenSliderMetaFile();
  return sliderpercent;
}

float CScreenSliderValueButton::PercentToLogValue(float fraction) const {
  if (fraction <= 0.0f) return MinValue;
  if (fraction >= 1.0f) return MaxValue;
  return MinValue + (MaxValue - MinValue) * fraction;
}

// For exponents -9..-3 and a factor of 1e6, fraction 0.5 gives exponent -6 and so the value 1.
float CScreenSliderValueButton::PercentToPowValue(float fraction) const {
  if (bIsLinear) return PercentToLogValue(fraction);
  return float(std::pow(10.0, double(PercentToLogValue(fraction))) * double(ScalingFactor));
}

float CScreenSliderValueButton::LinValueToPercent(float value) const {
  if (value <= MinValue) return 0.0f;
  if (value >= MaxValue) return 1.0f;
  // NaN fails both comparisons above and is caught here. When MinValue equals MaxValue, every
  // other value has already returned, so the division below has a nonzero divisor.
  if (!(value == value)) return 0.0f;
  return std::fabs(value - MinValue) / std::fabs(MaxValue - MinValue);
}

float CScreenSliderValueButton::LogValueToPercent(float value) const {
  if (bIsLinear) return LinValueToPercent(value);
  if (!(value > 0.0f)) return 0.0f;
  // The factor is fixed at 1e-6 and independent of ScalingFactor, so this inverts
  // PercentToPowValue only when ScalingFactor is 1e6.
  return LinValueToPercent(float(std::log10(1e-6 * double(value))));
}
