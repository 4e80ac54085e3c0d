/*
 * Holds the one PlotState instance of the program and binds the shared plotting names to its
 * fields by reference. Reading or writing such a name, or the matching class-wide member of
 * CWINPlot, CScreenButton or CScreenSlider, therefore acts directly on the instance that
 * ThePlotState returns. A new shared name needs a field in PlotState and a reference here.
 */
#include "plot/state.h"

#include "platform/state_init.h"
#include "plot/slider.h"
#include "plot/winplot.h"

namespace {
// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT PlotState g;
}  // namespace

PlotState& ThePlotState() { return g; }

// Assigns into the existing object, so every reference stays bound. Pointer fields are only
// overwritten, never deleted, and the list of held plots becomes empty.
void ResetPlotState() { g = PlotState{}; }

float& xyExtentRatio = g.xyExtentRatio;
float& MaxExtent = g.MaxExtent;
int& RescaleNecessary = g.RescaleNecessary;
bool& bdashshowdot = g.bdashshowdot;
float& fcurrcol = g.fcurrcol;
platform::Color& currcol = g.currcol;
int& TickLabelTickDistance = g.TickLabelTickDistance;
int& nHeight = g.nHeight;
int& nLabelHeight = g.nLabelHeight;
int& nCaptionHeight = g.nCaptionHeight;
CAdHocPlot*& pCAdHocPlot = g.pCAdHocPlot;
CWINPlot*& pAdHocPlot = g.pAdHocPlot;
bool& bAdHocPlotShown = g.bAdHocPlotShown;
bool& bParameterTextsShown = g.bParameterTextsShown;
bool& bDontEraseAdHocPlot = g.bDontEraseAdHocPlot;
bool& bScaleColorTime = g.bScaleColorTime;
float& WindXExt = g.WindXExt;
float& WindYExt = g.WindYExt;

int& CWINPlot::ErrorBarCaption = g.ErrorBarCaption;
int& CWINPlot::MinorTickSize = g.MinorTickSize;
int& CWINPlot::MajorTickSize = g.MajorTickSize;
int& CWINPlot::MinimalNumberOfLabels = g.MinimalNumberOfLabels;
int& CWINPlot::TicksOnAllSides = g.TicksOnAllSides;
int& CWINPlot::TmpLogTicks = g.TmpLogTicks;
platform::Font& CWINPlot::hTickFont = g.hTickFont;
platform::Font& CWINPlot::hXLabelFont = g.hXLabelFont;
platform::Font& CWINPlot::hYLabelFont = g.hYLabelFont;
platform::Font& CWINPlot::hCaptionFont = g.hCaptionFont;
const platform::Font*& CScreenButton::hButtonFont = g.hButtonFont;
const platform::Font*& CScreenButton::hBoldButtonFont = g.hBoldButtonFont;
float& CScreenSlider::sliderhalfwidthsizefraction = g.sliderhalfwidthsizefraction;
