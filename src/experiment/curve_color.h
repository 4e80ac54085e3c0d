// Colours that tell the curves of one plot apart: a ramp over the time position (dark blue
// through cyan and yellow to red) while bScaleColorTime is set, otherwise a fixed palette.
#pragma once

#include "platform/types.h"

// Colour of curve i (1-based) of n curves; every i and n give a colour.
platform::Color GetCurveColor(int i, int n);
