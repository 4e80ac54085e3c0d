// Script-test helpers for pictures with an on-screen slider.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/slider_discrete.h"

namespace slider_script {

// The canvas point ("x y") of the slider's track at the fraction f (controls take x / 1.4).
inline std::string TrackAt(const CScreenSliderDiscreteValueButton& s, float f) {
  const int y = (s.yupper + s.ylower) / 2;
  auto at = [&](int x) { return std::fabs(s.CalculateSliderPercent(float(x) / 1.4f, float(y)) - f); };
  int best = std::min(s.xupper, s.xlower) + 1;
  for (int x = best; x < std::max(s.xupper, s.xlower); ++x)
    if (at(x) < at(best)) best = x;
  return std::to_string(best) + " " + std::to_string(y);
}

// How often what stands in text.
inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace slider_script
