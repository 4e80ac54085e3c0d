// Live curves of the Lamm solver: a scan just written (and the second component, where asked) is
// drawn as a line of the experiment's data plot straight onto the main window, in the canvas
// mapping of the window's client area. The drawing goes through the window thread, so an object
// on a worker thread never touches the window itself.
#include "lamm/lamm_ideal.h"
#include "plot/window_drawing.h"

void CLammIdeal::CLPlayLiveCurve(const float* x, const float* y, int n, platform::Color colour) {
  DrawPlotCurveOnWindow(CLpExWind, CLpDataPlot, x, y, n, colour);
}

void CLammIdeal::CLPlayLiveCurve(const double* x, const double* y, int n,
                                 platform::Color colour) {
  DrawPlotCurveOnWindow(CLpExWind, CLpDataPlot, x, y, n, colour);
}
