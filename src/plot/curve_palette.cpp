// Curve colours of experiment and distribution plots: a ramp over the position i/n (dark blue
// through cyan and yellow to red; channel fractions in single precision, floor(255 x fraction))
// or a fixed palette by index whose entries from 8 on follow a formula.
#include <cmath>

#include "plot/state.h"
#include "plot/winplot.h"

namespace {

constexpr int kPaletteSize = 14;   // after 14 the palette repeats darker
constexpr int kDarkShift = 70;     // subtracted from non-zero channels of entries 1..7
constexpr int kDarkShiftHigh = 50; // subtracted from every channel of entries 8..14
// Entries 1..7 as (red, green, blue).
constexpr int kBasePalette[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {200, 200, 0},
                                    {255, 0, 255}, {0, 255, 255}, {125, 125, 125}};

platform::Color Pack(int r, int g, int b) {
  return platform::Color(r & 0xFF) + 256u * platform::Color(g & 0xFF) +
         65536u * platform::Color(b & 0xFF);
}

int PaletteChannel(float fraction) { return int(std::floor(255.0 * double(fraction))); }

}  // namespace

platform::Color GetCurveColor(int i, int n) {
  if (bScaleColorTime && n >= 1) {
    float x = float(i) / float(n);
    if (x < 0) x = 0;
    if (x > 1) x = 1;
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
    return Pack(PaletteChannel(r), PaletteChannel(g), PaletteChannel(b));
  }
  const bool dark = i > kPaletteSize;
  const int k = dark ? i - kPaletteSize : i;
  if (k < 1) return Pack(0, 0, 0);
  if (k <= 7) {
    int c[3] = {kBasePalette[k - 1][0], kBasePalette[k - 1][1], kBasePalette[k - 1][2]};
    if (dark)
      for (int& v : c)
        if (v != 0) v -= kDarkShift;
    return Pack(c[0], c[1], c[2]);
  }
  const int hi = 255 - (30 * k - 240), lo = 40 * k - 280;
  int green = (k - 7) % 2 == 0 ? hi : lo;
  int red = (k - 8) % 2 == 0 ? hi : lo;
  int blue = (k - 7) % 3 == 0 ? hi : lo;
  if (dark) {
    red -= kDarkShiftHigh;
    green -= kDarkShiftHigh;
    blue -= kDarkShiftHigh;
  }
  return Pack(red, green, blue);
}
