/*
 * Gives on-screen controls a fixed canvas size and the current window size to convert between.
 */
#include "plot/controls_state.h"

#include <cmath>

#include "platform/window.h"
#include "plot/state.h"

double ControlsCanvasWidth() { return double(kControlsExtentRatio) * double(kControlsMaxExtent); }

platform::Size ControlsCanvasExtent() {
  return {int(std::floor(ControlsCanvasWidth())), int(std::floor(double(kControlsMaxExtent)))};
}

// One positive extent alone is ignored; fractions are cut off, so 0.5 x 300 gives width 0.
platform::Size ControlsWindowExtent(const platform::Window& window) {
  if (WindXExt > 0.0f && WindYExt > 0.0f) return {int(WindXExt), int(WindYExt)};
  return window.ClientSize();
}
