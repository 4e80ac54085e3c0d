// Dashed lines drawn piecewise, one call per segment: dashes and gaps of 5 canvas units; the
// program-wide bdashshowdot carries the phase of very short segments from call to call, so that
// densely sampled curves show a dot at every other segment.
#include <cmath>

#include "plot/state.h"
#include "plot/winplot.h"

namespace {
constexpr float kDashLength = 5;       // dash and gap, canvas units
constexpr float kShortSegment = 2;     // |dx| and |dy| at most this: a dot every other call
constexpr float kRemainderLimit = 10;  // the last stretch shorter than this stays empty
}  // namespace

void CWINPlot::StartDash(platform::DC& DC, int x, int y) {
  DC.MoveTo(x, y);
  DC.LineTo(x + 1, y + 1);
  DC.MoveTo(x, y);
}

void CWINPlot::Dash(platform::DC& DC, int xfrom, int yfrom, int xto, int yto) {
  const float dx = float(xto - xfrom), dy = float(yto - yfrom);
  if (std::fabs(dx) <= kShortSegment && std::fabs(dy) <= kShortSegment) {
    if (bdashshowdot) {
      DC.MoveTo(xfrom, yfrom);
      DC.LineTo(xfrom + 1, yfrom + 1);
      DC.MoveTo(xto, yto);
      bdashshowdot = false;
    } else {
      bdashshowdot = true;
    }
    return;
  }
  bdashshowdot = true;
  if (std::fabs(dx) >= kDashLength || std::fabs(dy) >= kDashLength) {
    const float len = std::sqrt(dx * dx + dy * dy);
    const float sx = dx / (len / kDashLength), sy = dy / (len / kDashLength);
    float fx = float(xfrom), fy = float(yfrom);
    while (std::fabs(xto - fx) >= kRemainderLimit || std::fabs(yto - fy) >= kRemainderLimit) {
      DC.MoveTo(int(std::floor(fx)), int(std::floor(fy)));
      fx += sx;
      fy += sy;
      DC.LineTo(int(std::floor(fx)), int(std::floor(fy)));
      fx += sx;
      fy += sy;
    }
    DC.MoveTo(xto, yto);
    return;
  }
  DC.MoveTo(xfrom, yfrom);
  DC.LineTo(xfrom + int(std::floor(dx / 2)), yfrom + int(std::floor(dy / 2)));
  DC.MoveTo(xto, yto);
}

void CWINPlot::EndDash(platform::DC& DC, int x, int y) {
  if (bdashshowdot) StartDash(DC, x, y);
  bdashshowdot = true;
}
