// Drawing straight onto the main window's client area between paints (progress texts, the live
// curves of the solvers), from any thread: the drawing is handed to the window thread
// (platform::RunOnWindowThread), which takes a device context of the window for it and releases
// it after, so a worker thread never touches the window itself. Nothing is drawn without a
// window; the next paint of the window draws over it.
#pragma once
#include <string>

#include "platform/types.h"

class CWINPlot;
namespace platform {
class Window;
}

// Lines of text: texts[i] at (x, ys[i]) in client pixels, i = 0..n-1, without erasing.
void DrawTextsOnWindow(platform::Window* window, int x, const int* ys, const std::string* texts,
                       int n);

// Points 1..n of (x, y) (1-based arrays, the plot's data units) as one line of the plot in the
// colour given: the plot's overlay metafile of the curve (mark LINE, size 0), played in the
// canvas mapping onto the client area. Nothing without a plot or with fewer than one point.
void DrawPlotCurveOnWindow(platform::Window* window, CWINPlot* plot, const float* x,
                           const float* y, int n, platform::Color colour);
void DrawPlotCurveOnWindow(platform::Window* window, CWINPlot* plot, const double* x,
                           const double* y, int n, platform::Color colour);
