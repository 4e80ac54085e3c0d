// Program-wide state of the plotting subsystem.
//
// The variables are members of one PlotState whose member initialisers are the built-in values a
// run starts with; the program-wide names, and the class-wide values of CWINPlot, CScreenButton
// and CScreenSlider, are references into the one instance, and ResetPlotState() restores it.
#pragma once
#include <vector>

#include "platform/dc.h"
#include "platform/types.h"

class CWINPlot;
class CAdHocPlot;

namespace plot_state {
constexpr int kTickFontHeight = 18, kLabelFontHeight = 20, kCaptionFontHeight = 35;
constexpr int kYLabelEscapement = 900;  // tenths of a degree: reading upward
}  // namespace plot_state

// The plot fonts: Roman (proportional serif, pitch and family 16), proof quality (2), TrueType
// preferred (output precision 4), ANSI, normal weight.
#define VELCARO_PLOT_FONT(fontHeight, fontEscapement)                                        \
  {.height = (fontHeight), .escapement = (fontEscapement), .weight = 400, .outPrecision = 4, \
   .quality = 2, .pitchAndFamily = 16, .face = {}}

struct PlotState {
  // Canvas size: height MaxExtent (1000) and width/height ratio xyExtentRatio (the float nearest
  // 1.4). The canvas is floor(xyExtentRatio * MaxExtent) = 1399 units wide (product in double)
  // and floor(MaxExtent) high. Nothing changes them during a run.
  float xyExtentRatio = 1.4f;
  float MaxExtent = 1000.0f;

  // Set by the curve drawing when a point lies outside the current y range; cleared and read by
  // CWINPlot::MakeMetaFile, which then rescales once.
  int RescaleNecessary = 0;
  // Open CWINPlot::RecordingHold scopes, and the plots whose recording they put off.
  int RecordingHoldDepth = 0;
  std::vector<CWINPlot*> HeldPlots;
  // Phase of the dash primitives: whether the next very short dash segment shows a dot. Shared
  // by every plot and overlay, never reset between curves.
  bool bdashshowdot = true;
  // Relative colour-density value and colour of the point (or projection) being drawn last.
  float fcurrcol = 0;
  platform::Color currcol = 0;

  // Gap between a tick and its label, canvas units.
  int TickLabelTickDistance = 2;
  // Font heights of the plots in canvas units: tick labels (also the text-size unit), axis
  // labels and caption.
  int nHeight = plot_state::kTickFontHeight;
  int nLabelHeight = plot_state::kLabelFontHeight;
  int nCaptionHeight = plot_state::kCaptionFontHeight;

  // The current ad-hoc plot (owned by the command or the main window that made it) and its
  // plot; the state only refers to them.
  CAdHocPlot* pCAdHocPlot = nullptr;
  CWINPlot* pAdHocPlot = nullptr;
  // The main window paints the ad-hoc plot while this is set.
  bool bAdHocPlotShown = false;
  // The window's picture holds the parameter texts: set as they are drawn on it, cleared by a
  // repaint that draws none. A repaint at a new size draws them again.
  bool bParameterTextsShown = false;
  // A left click does not remove the ad-hoc plot while this is set.
  bool bDontEraseAdHocPlot = false;

  // Curve colours of experiment and distribution plots: ramp over time (true) or fixed palette;
  // toggled by the main window's colour-mode command.
  bool bScaleColorTime = true;

  // Shared by all plots (CWINPlot's class-wide values): half-width of error-bar caps, tick
  // sizes, the fewest labels of an axis, ticks on all four sides, and the flag set only around
  // the tick computation of a log axis.
  int ErrorBarCaption = 8;
  int MinorTickSize = 5;
  int MajorTickSize = 8;
  int MinimalNumberOfLabels = 3;
  int TicksOnAllSides = 1;
  int TmpLogTicks = 0;
  // The four plot fonts; nothing changes them during a run.
  platform::Font hTickFont = VELCARO_PLOT_FONT(plot_state::kTickFontHeight, 0);
  platform::Font hXLabelFont = VELCARO_PLOT_FONT(plot_state::kLabelFontHeight, 0);
  platform::Font hYLabelFont =
      VELCARO_PLOT_FONT(plot_state::kLabelFontHeight, plot_state::kYLabelEscapement);
  platform::Font hCaptionFont = VELCARO_PLOT_FONT(plot_state::kCaptionFontHeight, 0);
#undef VELCARO_PLOT_FONT

  // The fonts of all screen buttons (CScreenButton's), null until the first button writes text.
  const platform::Font* hButtonFont = nullptr;
  const platform::Font* hBoldButtonFont = nullptr;
  // Divisor that gives a slider knob's half width from its track length (CScreenSlider's).
  float sliderhalfwidthsizefraction = 30.0f;

  // Client width and height of the main window in pixels, as the window's painting stored them
  // at its last paint (the main window's WindXExt and WindYExt). The controls read them, never
  // write them; the main window's paint sets them (shell/painting.cpp). 0 = not yet
  // painted, in which case the controls use the window's present client size.
  float WindXExt = 0.0f;
  float WindYExt = 0.0f;

  bool operator==(const PlotState&) const = default;
};

// The one instance the program-wide names refer to.
PlotState& ThePlotState();

extern float& xyExtentRatio;
extern float& MaxExtent;
extern int& RescaleNecessary;
extern bool& bdashshowdot;
extern float& fcurrcol;
extern platform::Color& currcol;
extern int& TickLabelTickDistance;
extern int &nHeight, &nLabelHeight, &nCaptionHeight;
extern CAdHocPlot*& pCAdHocPlot;
extern CWINPlot*& pAdHocPlot;
extern bool& bAdHocPlotShown;
extern bool& bParameterTextsShown;
extern bool& bDontEraseAdHocPlot;
extern bool& bScaleColorTime;
extern float& WindXExt;
extern float& WindYExt;

// Restores every built-in default of the plotting subsystem's program-wide state, the class-wide
// values of CWINPlot, CScreenButton and CScreenSlider included.
void ResetPlotState();
