#pragma once
// Zoom history of the experiment plots (per slot 1..kZoomSlots, levels 1..kZoomLevels; level 1
// is the plot's full range and is never stored into). Shared by the right-button zoom, the
// double click that steps back, and the display-range commands.

class CWINPlot;

// Highest level of a mouse or keyboard zoom, and of a data-range fit.
constexpr int kZoomPushClamp = 10;
constexpr int kDataRangeZoomClamp = 9;

// Raises the slot's level by one (held at clampLevel: a push at the clamp overwrites the top)
// and stores the range at the new level. Does nothing for a slot outside 1..kZoomSlots or
// before the history is allocated.
void PushZoomRange(int slot, int clampLevel, float xmin, float xmax, float ymin, float ymax);

// How a stored level above 1 becomes the plot's range.
enum class ZoomApply {
  StoredRange,         // the four stored values
  AutoYUnlessMouse,    // the four values after a mouse or keyboard zoom in this run
                       // (MouseDeterminedRanges); otherwise the stored x with an automatic y
};

// Gives the plot the range of the slot's current level: below 2 the full range. The caller
// rebuilds the plot's metafile.
void ApplyZoomLevel(int slot, CWINPlot& plot, ZoomApply how);

// One level back (the right double click): false, with the level left at 1 and the plot
// untouched, when the slot already shows its full range; otherwise the new level is applied
// with AutoYUnlessMouse.
bool StepBackZoomLevel(int slot, CWINPlot& plot);
