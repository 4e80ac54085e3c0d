// The canvas and window sizes the on-screen controls (buttons, sliders, progress lines) convert
// with. The window size they read, WindXExt and WindYExt, is plotting state (plot/state.h).
#pragma once
#include "platform/types.h"

namespace platform {
class Window;
}

// Canvas ratio and height as the controls use them: the plot canvas's xyExtentRatio (the float
// nearest 1.4) and MaxExtent (1000).
constexpr float kControlsExtentRatio = 1.4f;
constexpr float kControlsMaxExtent = 1000.0f;

// Window extent of every control recording: floor(ratio x height) by floor(height), with the
// product in double precision, that is 1399 x 1000.
platform::Size ControlsCanvasExtent();
// The width of the canvas in window pixels' terms before rounding: ratio x height in double
// precision (1399.99998).
double ControlsCanvasWidth();
// The client size the controls convert with: WindXExt x WindYExt, or the window's client size
// while they are not set.
platform::Size ControlsWindowExtent(const platform::Window& window);
