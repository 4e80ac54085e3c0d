#include "plot/controls_state.h"

#include <cmath>

#include "platform/window.h"

float WindXExt = 0.0f;
float WindYExt = 0.0f;

double ControlsCanvasWidth() { return double(kControlsExtentRatio) * double(kControlsMaxExtent); }

platform::Size ControlsCanvasExtent() {
  return {int(std::floor(ControlsCanvasWidth())), int(std::floor(double(kControlsMaxExtent)))};
}

platform::Size ControlsWindowExtent(const platform::Window& window) {
  if (WindXExt > 0.0f && WindYExt > 0.0f) return {int(WindXExt), int(WindYExt)};
  return window.ClientSize();
}

void ResetControlsState() {
  WindXExt = 0.0f;
  WindYExt = 0.0f;
}
