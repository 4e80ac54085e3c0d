// The error-surface plot window: the map of the projected chi-square (fit/state.h, the
// error-surface block) shown in place of the experiments as a curve (one held parameter) or a
// colour map with critical contours (two), with its column of on-screen buttons and a live
// information line. The mouse and key routing of the main window calls the actions below.
#pragma once
#include <string>

#include "platform/types.h"

namespace platform {
class AppWindow;
}

// ---- Building, updating, closing ----
// Builds and shows the plot of the current map (dimension 1 or 2; nothing for other values or
// without points).
void MakeErrorSurfacePlot(platform::AppWindow* pWind, int dimension);
// Copies a two-parameter map given by columns (1-based: column c at columnX[c] with
// nPerColumn[c] points columnY[c][j], columnChi[c][j]) into the map store, at most
// nChiSquareMapMax points, and redraws the plot at once.
void Update2dErrorSurfacePlot(platform::AppWindow* pWind, int nColumns, const int* nPerColumn,
                              const float* columnX, float* const* columnY,
                              float* const* columnChi);
// Frees the map, its lines and the plot (withButtons: also the buttons), ends the external mode,
// restores the arrow cursor and repaints.
void CleanUpErrorSurfacePlot(platform::AppWindow* pWind, bool withButtons);
// Creates the missing buttons (the rescale button only for two-parameter maps); destroys all.
void ESSetupButtons(platform::AppWindow* pWind);
void ESKillButtons();
// Records the plot again and draws it with its buttons straight onto the window.
void ESDrawErrorSurfacePlotNow(platform::AppWindow* pWind, bool clearFirst);

// ---- External mode (the titration series) ----
// Stores a map of n points from 1-based arrays (y may be null for a one-parameter map):
// nChiSquareMap = nChiSquareMapMax = n; -1 marks a point without a value.
void ESStoreMap(int n, const float* x, const float* y, const float* chi);
// Sets the external mode (bES_EXTERNAL, and bESMinus1Skip as asked) with the caller's button
// texts, colour-bar caption and axis labels (each cut to 99 characters; null is "").
void ESSetExternalMode(bool minus1Skip, const char* save, const char* copy, const char* pLevel,
                       const char* cancel, const char* rescale, const char* title,
                       const char* xLabel, const char* yLabel);

// ---- Actions (mouse and keys) ----
void ESErrorSurfaceSaveButtonAction(platform::AppWindow* pWind);
void ESErrorSurfaceCopyButtonAction(platform::AppWindow* pWind);
void ESErrorSurfacePLevelButtonAction(platform::AppWindow* pWind);
void ESErrorSurfaceCancelButtonAction(platform::AppWindow* pWind);
void ESErrorSurfaceRescaleButtonAction(platform::AppWindow* pWind);
// A click inside the plot, in data coordinates: does nothing.
void ESErrorSurfacePlotAction(float x, float y, platform::AppWindow* pWind);
// The information line for the mouse at client pixel `mouse` (only while the plot is shown and
// the cross cursor is on); returns the text drawn ("" when nothing was drawn).
std::string ESErrorSurfaceInfo(platform::AppWindow* pWind, const platform::Point& mouse);
// Left button at the click scale (x1000, y1000 = floor(1000 * pixel / client size)): the plot
// first, then the buttons save, copy, probe, cancel, rescale; true when the view took the click.
bool ESErrorSurfaceLeftClick(platform::AppWindow* pWind, float x1000, float y1000);
// Escape: closes a shown plot with its buttons; true when it did.
bool ESErrorSurfaceEscape(platform::AppWindow* pWind);

// ---- Pieces of the probe ----
// Limits of a one-parameter map chi[1..n] at level: *i1 = the last point of the run above the
// level that starts at point 1 (1 when point 1 is not above), *i2 = the first point of the run
// above the level that ends at point n (n when point n is not above).
void ESProbeLimits(const float* chi, int n, float level, int* i1, int* i2);
// The report of the probe; P >= 1 is a factor, below 1 a probability (then followed by the
// F-statistics line from ACCEPTVARIANCE, REPORTNPOINTS, REPORTNPARS, DEGFREE1, DEGFREE2).
std::string ESProbeReport(const std::string& name, float best, float P, bool lowerFound,
                          float lower, bool upperFound, float upper);
// The map as a clipboard table, rows 1..nChiSquareMap: x and chi-square for a one-parameter map
// outside the external mode, else x, y and chi-square (tab-separated, six significant digits).
std::string ESMapTableText();
