// Pixel results of canvas values far outside the canvas are held within +-1e9, so that nothing
// converts out of the range of int.
#include "shell/mouse_mapping.h"

#include <cmath>

#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {
constexpr double kClickUnits = 1000.0;
constexpr double kFarPixel = 1e9;  // far outside any window, still inside int

// Holds a pixel value within +-1e9 before the cast, since converting a double beyond int's range
// is undefined. Floor keeps -0.5 at -1 rather than folding it into column 0.
int WholePixel(double v) {
  // The negated test also catches NaN, which would pass both plain comparisons.
  if (!(v > -kFarPixel)) return -int(kFarPixel);
  if (v > kFarPixel) return int(kFarPixel);
  return int(std::floor(v));
}
}  // namespace

// Points outside the client are not clamped: x = -1 at width 800 gives floor(-1.25) = -2.
ClickPoint ClickScale(platform::Point p, platform::Size client) {
  ClickPoint c;
  if (client.cx > 0) c.x = float(std::floor(kClickUnits * double(p.x) / double(client.cx)));
  if (client.cy > 0) c.y = float(std::floor(kClickUnits * double(p.y) / double(client.cy)));
  return c;
}

bool ButtonHit(CScreenButton* b, ClickPoint c) { return b && b->CheckClickAction(c.x, c.y); }

bool PlotHit(CWINPlot* plot, ClickPoint c, float* x, float* y) {
  *x = -1;
  *y = -1;
  return plot && plot->CheckClickAction(c.x, c.y, x, y);
}

int PlotValueToCanvasX(const CWINPlot& plot, float v) { return plot.RToX(v); }

int CanvasXToPixel(double cx, float windXExt) {
  return WholePixel(cx * double(windXExt) / kMouseCanvasWidth);
}

int CanvasYToPixel(double cy, float windYExt) {
  return WholePixel(cy * double(windYExt) / kMouseCanvasHeight);
}

// Truncating here and flooring on the way back can lose a pixel: at extent 1050, pixel 100 becomes
// canvas 133, which maps back to 99.
int PixelXToCanvasX(int px, float windXExt) {
  if (!(windXExt > 0)) return 0;
  const double cx = std::trunc(double(px) * kMouseCanvasWidth / double(windXExt));
  // A tiny extent can push the quotient past int, so the limit comes before the cast.
  return cx > kFarPixel ? int(kFarPixel) : cx < -kFarPixel ? -int(kFarPixel) : int(cx);
}

// Passing through whole canvas units makes neighbours share a value on wide windows: at extent
// 2800, pixels 100 and 101 both give canvas 50.
float PixelXToPlotValue(const CWINPlot& plot, int px, float windXExt) {
  return plot.XToR(PixelXToCanvasX(px, windXExt));
}

int PlotValueToPixelX(const CWINPlot& plot, float v, float windXExt) {
  return CanvasXToPixel(PlotValueToCanvasX(plot, v), windXExt);
}

int PixelYToCanvasY(int py, float windYExt) {
  if (!(windYExt > 0)) return 0;
  const double cy = std::trunc(double(py) * kMouseCanvasHeight / double(windYExt));
  return cy > kFarPixel ? int(kFarPixel) : cy < -kFarPixel ? -int(kFarPixel) : int(cy);
}

float PixelYToPlotValue(const CWINPlot& plot, int py, float windYExt) {
  return plot.YToOD(PixelYToCanvasY(py, windYExt));
}
