// Curve colours: a piecewise-linear colour ramp over i/n, or a palette of seven pure colours and
// a computed sequence beyond them, repeated darker after fourteen entries. Components wrap to
// their low eight bits, as the packing into a colour value does.
#include "experiment/curve_color.h"

#include <cmath>

#include "experiment/experiment.h"
#include "experiment/state.h"

namespace {

platform::Color Pack(int r, int g, int b) { return platform::Rgb(r & 0xFF, g & 0xFF, b & 0xFF); }

platform::Color RampColor(int i, int n) {
  float x = static_cast<float>(i) / static_cast<float>(n);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  float r, g, b;
  if (x <= 0.2f) {
    r = 0;
    g = 0;
    b = x / 0.2f;
  } else if (x <= 0.4f) {
    r = 0;
    g = (x - 0.2f) / (0.4f - 0.2f);
    b = 1;
  } else if (x <= 0.65f) {
    r = (x - 0.4f) / (0.65f - 0.4f);
    g = 1;
    b = 1 - r;
  } else if (x <= 0.9f) {
    r = 1;
    g = 1 - (x - 0.65f) / (0.9f - 0.65f);
    b = 0;
  } else {
    r = 1 - (x - 0.9f) / ((1 - 0.9f) * 4);
    g = 0;
    b = 0;
  }
  auto comp = [](float c) { return static_cast<int>(std::floor(255.0f * c)); };
  return Pack(comp(r), comp(g), comp(b));
}

struct Rgb3 {
  int r, g, b;
};
constexpr Rgb3 kPalette[7] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {200, 200, 0},
                              {255, 0, 255}, {0, 255, 255}, {125, 125, 125}};
constexpr int kPaletteRepeat = 14;  // entries before the palette repeats darker
constexpr int kDarkPure = 70;       // darkening of the seven pure colours
constexpr int kDarkComputed = 50;   // darkening of the computed colours

platform::Color PaletteColor(int i) {
  const bool dark = i > kPaletteRepeat;
  const int k = dark ? i - kPaletteRepeat : i;
  if (k < 1) return Pack(0, 0, 0);
  if (k <= 7) {
    Rgb3 c = kPalette[k - 1];
    if (dark) {
      auto d = [](int v) { return v != 0 ? v - kDarkPure : 0; };
      c = {d(c.r), d(c.g), d(c.b)};
    }
    return Pack(c.r, c.g, c.b);
  }
  const int hi = 255 - (30 * k - 240);
  const int lo = 40 * k - 280;
  int g = (k - 7) % 2 == 0 ? hi : lo;
  int r = (k - 8) % 2 == 0 ? hi : lo;
  int b = (k - 7) % 3 == 0 ? hi : lo;
  if (dark) {
    r -= kDarkComputed;
    g -= kDarkComputed;
    b -= kDarkComputed;
  }
  return Pack(r, g, b);
}

// Fixed colours of the isotherm and titration kinds; i = 0 matches any curve.
struct KindColor {
  DATATYPE type;
  int i;
  Rgb3 color;
};
constexpr KindColor kKindColors[] = {
    {TITRATION, 0, {255, 69, 0}},
    {SWISOTHERMDATA, 0, {0, 0, 255}},
    {SURFTITRATION, 0, {218, 165, 32}},
    {SURFCOMPISOTHERM, 0, {184, 134, 11}},
    {FLUORQUENCHISOTHERM, 0, {32, 178, 170}},
    {ANISOTROPISOTHERM, 0, {34, 139, 34}},
    {GILBERTSWFASTISO, 0, {148, 0, 211}},
    {SWCOMPLEXISOTHERM, 0, {75, 0, 130}},
    {SIGFRACTCOMPLEXISOTHERM, 0, {217, 73, 114}},
    {MWISOTHERMDATA, 0, {255, 99, 71}},
    {PPOPISOTHERM, 1, {119, 49, 10}},
    {PPOPISOTHERM, 2, {205, 72, 72}},
    {PPOPISOTHERM, 3, {205, 133, 63}},
    {GILBERTPOPISO, 1, {235, 0, 127}},
    {GILBERTPOPISO, 2, {255, 105, 180}},
};

}  // namespace

platform::Color GetCurveColor(int i, int n) {
  if (bScaleColorTime && n >= 1) return RampColor(i, n);
  return PaletteColor(i);
}

platform::Color CExperiment::XPGetCurveColor(int i, int n) const {
  for (const KindColor& kc : kKindColors) {
    if (kc.type == DataType && (kc.i == 0 || kc.i == i))
      return Pack(kc.color.r, kc.color.g, kc.color.b);
  }
  return GetCurveColor(i, n);
}
