// Colour map of the colour-density mode: white (or grey and purple) through blue, cyan, yellow
// and red, by piecewise linear channel fractions held in single precision; each channel is
// floor(255 x fraction); a relative value that is not a number is taken as 0. Also the
// relative value of a point and the projections of the map onto the axes.
#include <cmath>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "plot/projections.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {
// Breakpoints of the map (single-precision constants).
constexpr float kPurpleEnd = 0.05f, kBlue = 0.2f, kCyan = 0.4f, kYellow = 0.65f, kRed = 0.9f;
constexpr double kPurpleR = 150 / 255.0, kPurpleB = 211 / 255.0, kGrey = 100 / 255.0;
constexpr platform::Color kProjectionXColor = platform::Rgb(0, 0, 255);
constexpr platform::Color kProjectionYColor = platform::Rgb(0, 255, 0);

int Channel(float fraction) { return int(std::floor(255.0 * double(fraction))) & 0xFF; }
}  // namespace

platform::Color CWINPlot::CalculateRelativeColorFromMap(float reltemp) const {
  if (ColorDensityMinus1Black && reltemp == -1.0f) return platform::Rgb(0, 0, 0);
  if ((ColorDensityMinus1Skip || ColorDensityMinus1White) && reltemp == -1.0f)
    return platform::Rgb(255, 255, 255);
  // Not a number counts as 0 (its colour channel would be no integer).
  float v = !(reltemp >= 0) ? 0.0f : (reltemp > 1 ? 1.0f : reltemp);
  const bool purple = bColorDensityStartPurple;
  float r, g, b;
  if (!purple && v <= kBlue) {
    r = g = 1.0f - v / kBlue;
    b = 1.0f;
  } else if (purple && v <= kPurpleEnd) {
    const float up = v / kPurpleEnd, down = (kPurpleEnd - v) / kPurpleEnd;
    r = float(up * kPurpleR + down * kGrey);
    g = float(down * kGrey);
    b = float(up * kPurpleB + down * kGrey);
  } else if (purple && v <= kBlue) {
    const float f = v / kBlue;
    r = float((1.0f - f) * kPurpleR);
    g = 0.0f;
    b = float(f + (1.0f - f) * kPurpleB);
  } else if (v <= kCyan) {
    r = 0.0f;
    g = (v - kBlue) / (kCyan - kBlue);
    b = 1.0f;
  } else if (v <= kYellow) {
    r = (v - kCyan) / (kYellow - kCyan);
    g = 1.0f;
    b = 1.0f - (v - kCyan) / (kYellow - kCyan);
  } else if (v <= kRed) {
    r = 1.0f;
    g = 1.0f - (v - kYellow) / (kRed - kYellow);
    b = 0.0f;
  } else if (!purple) {
    r = 1.0f - (v - kRed) / ((1.0f - kRed) * 4.0f);
    g = b = 0.0f;
  } else {
    r = 1.0f - (v - kRed) / (1.0f - kRed);
    g = b = 0.0f;
  }
  return platform::Color(Channel(r)) + 256u * platform::Color(Channel(g)) +
         65536u * platform::Color(Channel(b));
}

float CWINPlot::RelativeColorDensityValue(int i) const {
  if (pColorDensity == nullptr || i < 0 || i >= ColorDensityLength) return 0;
  const float value = pColorDensity[i];
  float v = bColorDensityFixRange
                ? (value - fColorDensityColorMin) / (fColorDensityColorMax - fColorDensityColorMin)
                : value / ColorDensityScale;
  if (!(v >= 0)) v = 0;  // NaN too (a range of zero width, a value not a number)
  if (v > 1) v = 1;
  if ((ColorDensityMinus1Black || ColorDensityMinus1White || ColorDensityMinus1Skip) &&
      value == -1.0f)
    v = -1.0f;
  return v;
}

void CWINPlot::DrawProjections(PlotDC& DC, int end, const platform::Pen& curvePen,
                               const platform::Brush& curveBrush) {
  // Only points that carry a density value take part.
  const int n2d = end < ColorDensityLength ? end : ColorDensityLength;
  const CCurve* curve = ppDaten[size_t(ColorDensityCurveNb)];
  if (n2d < 1 || pColorDensity == nullptr || curve == nullptr) return;
  const int len = ColorDensityLength;
  float* p2dx = vector(1, len);
  float* p2dy = vector(1, len);
  pxcoordXprojections = vector(1, len);
  pycoordXprojections = vector(1, len);
  pxcoordYprojections = vector(1, len);
  pycoordYprojections = vector(1, len);
  for (int k = 0; k < n2d; ++k) {
    p2dx[k + 1] = curve->X->pData[k];
    p2dy[k + 1] = curve->Y->pData[k];
  }
  // pColorDensity read as a 1-based array: element k + 1 of (pColorDensity - 1).
  std::vector<float> z(size_t(n2d) + 1);
  for (int k = 0; k < n2d; ++k) z[size_t(k) + 1] = pColorDensity[k];
  MakeProjections(n2d, p2dx, p2dy, z.data(), &nxprojections, pxcoordXprojections,
                  pycoordXprojections, &nyprojections, pxcoordYprojections, pycoordYprojections);

  currcol = kProjectionXColor;
  DC.SelectObject(platform::Pen{platform::PenStyle::Solid, 0, currcol});
  DC.SelectObject(platform::SolidBrush(currcol));
  for (int j = 1; j <= nxprojections; ++j) {
    int X = RToX(pxcoordXprojections[j]);
    int Y = ODToY(ODMin + (ODMax - ODMin) * pycoordXprojections[j] / ColorDensityScale);
    if (j == 1)
      DC.MoveTo(X, Y);
    else
      DC.LineTo(X, Y);
  }
  currcol = kProjectionYColor;
  DC.SelectObject(curvePen);
  DC.SelectObject(curveBrush);
  DC.SelectObject(platform::Pen{platform::PenStyle::Solid, 0, currcol});
  DC.SelectObject(platform::SolidBrush(currcol));
  for (int j = 1; j <= nyprojections; ++j) {
    int X = RToX(RMin + (RMax - RMin) * pxcoordYprojections[j] / ColorDensityScale);
    int Y = ODToY(pycoordYprojections[j]);
    if (j == 1)
      DC.MoveTo(X, Y);
    else
      DC.LineTo(X, Y);
  }
  DC.SelectObject(curvePen);
  DC.SelectObject(curveBrush);
  free_vector(p2dx, 1, len);
  free_vector(p2dy, 1, len);
  free_vector(pxcoordXprojections, 1, len);
  free_vector(pycoordXprojections, 1, len);
  free_vector(pxcoordYprojections, 1, len);
  free_vector(pycoordYprojections, 1, len);
  pxcoordXprojections = pycoordXprojections = pxcoordYprojections = pycoordYprojections = nullptr;
}
