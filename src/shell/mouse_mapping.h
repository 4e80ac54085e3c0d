// The coordinate mappings of the main window's mouse handlers: client pixels, the 1400 x 1000
// canvas, the 1000-unit click scale that hit tests receive, and the axis values of one plot.
// Every mouse handler (left and right button, double clicks, moves, the slide) uses these.
#pragma once
#include "platform/types.h"

class CScreenButton;
class CWINPlot;

// Canvas width and height of the main window's painting, as floating values.
inline constexpr double kMouseCanvasWidth = 1400.0;
inline constexpr double kMouseCanvasHeight = 1000.0;

// A point on the click scale (whole numbers 0..1000 on both axes, carried as floats).
struct ClickPoint {
  float x = 0;
  float y = 0;
};

// 1. Pixel point to the click scale: floor(1000 x / width), floor(1000 y / height); 0 on an axis
//    whose client extent is not positive.
ClickPoint ClickScale(platform::Point p, platform::Size client);
// 2. Button hit on the click scale (null buttons never hit; a hit toggles a two-state button).
bool ButtonHit(CScreenButton* b, ClickPoint c);
// 3. Plot hit on the click scale: the plot values of the point into *x, *y (both preset to -1);
//    null plots never hit.
bool PlotHit(CWINPlot* plot, ClickPoint c, float* x, float* y);
// 4. Plot value to canvas x (truncated toward zero; on a logarithmic x axis values <= 0 sit at
//    XRMin - PlotLogZeroDist).
int PlotValueToCanvasX(const CWINPlot& plot, float v);
// 5. Canvas x or y to pixels: floor(c * extent / 1400) and floor(c * extent / 1000).
int CanvasXToPixel(double cx, float windXExt);
int CanvasYToPixel(double cy, float windYExt);
// 6. Pixel x to canvas x, trunc(px * 1400 / extent), 0 when the extent is not positive; and on to
//    the plot value (10 to that power on a logarithmic x axis).
int PixelXToCanvasX(int px, float windXExt);
float PixelXToPlotValue(const CWINPlot& plot, int px, float windXExt);
// Mappings 4 and 5 in one: the pixel column of a plot value.
int PlotValueToPixelX(const CWINPlot& plot, float v, float windXExt);
// Pixel y to canvas y, trunc(py * 1000 / extent), 0 when the extent is not positive; and on to
// the plot's y value (10 to that power on a logarithmic y axis).
int PixelYToCanvasY(int py, float windYExt);
float PixelYToPlotValue(const CWINPlot& plot, int py, float windYExt);
