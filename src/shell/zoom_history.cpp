/*
 * Keeps a stack of zoom ranges per plot slot in global arrays, with PrevRangeIndex as the current
 * level that a push raises, a step back lowers and ApplyZoomLevel turns into the plot's range.
 */
#include "shell/zoom_history.h"

#include <algorithm>

#include "plot/winplot.h"
#include "shell/state.h"

namespace {
bool ZoomSlotValid(int slot) {
  return slot >= 1 && slot <= kZoomSlots && PrevXMin && PrevXMax && PrevYMin && PrevYMax;
}
}  // namespace

void PushZoomRange(int slot, int clampLevel, float xmin, float xmax, float ymin, float ymax) {
  if (!ZoomSlotValid(slot)) return;
  // The lower bound 2 keeps level 1 free even from an index of 0; clampLevel must be at least 2,
  // since std::clamp needs ordered bounds.
  const int level = std::clamp(PrevRangeIndex[slot] + 1, 2, std::min(clampLevel, kZoomLevels));
  PrevRangeIndex[slot] = level;
  PrevXMin[slot][level] = xmin;
  PrevXMax[slot][level] = xmax;
  PrevYMin[slot][level] = ymin;
  PrevYMax[slot][level] = ymax;
}

void ApplyZoomLevel(int slot, CWINPlot& plot, ZoomApply how) {
  if (!ZoomSlotValid(slot)) return;
  const int level = std::min(PrevRangeIndex[slot], kZoomLevels);
  if (level < 2) {
    plot.SetFullRange();
  } else if (how == ZoomApply::StoredRange || MouseDeterminedRanges) {
    plot.SetRange(PrevXMin[slot][level], PrevXMax[slot][level], PrevYMin[slot][level],
                  PrevYMax[slot][level]);
  } else {
    plot.SetXAutoYRange(PrevXMin[slot][level], PrevXMax[slot][level]);
  }
}

bool StepBackZoomLevel(int slot, CWINPlot& plot) {
  if (!ZoomSlotValid(slot)) return false;
  // From level 2 this gives 1, applied as the full range.
  if (--PrevRangeIndex[slot] < 1) {
    PrevRangeIndex[slot] = 1;
    return false;
  }
  ApplyZoomLevel(slot, plot, ZoomApply::AutoYUnlessMouse);
  return true;
}
