// Program-wide state of the plotting subsystem.
#pragma once
#include "platform/types.h"

class CWINPlot;
class CAdHocPlot;

// Canvas size: height MaxExtent (1000) and width/height ratio xyExtentRatio (the float nearest
// 1.4). The canvas is floor(xyExtentRatio * MaxExtent) = 1399 units wide (product in double) and
// floor(MaxExtent) high. Nothing changes them during a run.
extern float xyExtentRatio;
extern float MaxExtent;

// Set by the curve drawing when a point lies outside the current y range; cleared and read by
// CWINPlot::MakeMetaFile, which then rescales once.
extern int RescaleNecessary;
// Phase of the dash primitives: whether the next very short dash segment shows a dot. Shared by
// every plot and overlay, never reset between curves.
extern bool bdashshowdot;
// Relative colour-density value and colour of the point (or projection) being drawn last.
extern float fcurrcol;
extern platform::Color currcol;

// Gap between a tick and its label, canvas units.
extern int TickLabelTickDistance;
// Font heights of the plots in canvas units: tick labels (also the text-size unit), axis labels
// and caption.
extern int nHeight, nLabelHeight, nCaptionHeight;

// The current ad-hoc plot (owned by the command or the main window that made it) and its plot.
extern CAdHocPlot* pCAdHocPlot;
extern CWINPlot* pAdHocPlot;
// The main window paints the ad-hoc plot while this is set.
extern bool bAdHocPlotShown;
// A left click does not remove the ad-hoc plot while this is set.
extern bool bDontEraseAdHocPlot;

// Curve colours of experiment and distribution plots: ramp over time (true) or fixed palette;
// toggled by the main window's colour-mode command.
extern bool bScaleColorTime;

// Restores every built-in default of the plotting subsystem's program-wide state, the class-wide
// values of CWINPlot included.
void ResetPlotState();
