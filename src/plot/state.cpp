#include "plot/state.h"

#include "plot/adhoc_plot.h"
#include "plot/winplot.h"

namespace {
platform::Font PlotFont(int height, int escapement) {
  platform::Font f;
  f.height = height;
  f.width = 0;
  f.escapement = escapement;
  f.orientation = 0;
  f.weight = 400;
  f.italic = f.underline = f.strikeOut = false;
  f.charSet = 0;        // ANSI
  f.outPrecision = 4;   // prefer TrueType
  f.clipPrecision = 0;
  f.quality = 2;        // proof
  f.pitchAndFamily = 16;  // default pitch, Roman (proportional serif)
  return f;
}
constexpr int kTickFontHeight = 18, kLabelFontHeight = 20, kCaptionFontHeight = 35;
constexpr int kYLabelEscapement = 900;  // tenths of a degree: reading upward
}  // namespace

float xyExtentRatio = 1.4f;
float MaxExtent = 1000.0f;
int RescaleNecessary = 0;
bool bdashshowdot = true;
float fcurrcol = 0;
platform::Color currcol = 0;
int TickLabelTickDistance = 2;
int nHeight = kTickFontHeight, nLabelHeight = kLabelFontHeight, nCaptionHeight = kCaptionFontHeight;
CAdHocPlot* pCAdHocPlot = nullptr;
CWINPlot* pAdHocPlot = nullptr;
bool bAdHocPlotShown = false;
bool bDontEraseAdHocPlot = false;
bool bScaleColorTime = true;

int CWINPlot::ErrorBarCaption = 8;
int CWINPlot::MinorTickSize = 5;
int CWINPlot::MajorTickSize = 8;
int CWINPlot::MinimalNumberOfLabels = 3;
int CWINPlot::TicksOnAllSides = 1;
int CWINPlot::TmpLogTicks = 0;
// The four plot fonts, made once at start-up and kept for the program's lifetime.
platform::Font CWINPlot::hTickFont = PlotFont(kTickFontHeight, 0);
platform::Font CWINPlot::hXLabelFont = PlotFont(kLabelFontHeight, 0);
platform::Font CWINPlot::hYLabelFont = PlotFont(kLabelFontHeight, kYLabelEscapement);
platform::Font CWINPlot::hCaptionFont = PlotFont(kCaptionFontHeight, 0);

void ResetPlotState() {
  xyExtentRatio = 1.4f;
  MaxExtent = 1000.0f;
  RescaleNecessary = 0;
  bdashshowdot = true;
  fcurrcol = 0;
  currcol = 0;
  TickLabelTickDistance = 2;
  nHeight = kTickFontHeight;
  nLabelHeight = kLabelFontHeight;
  nCaptionHeight = kCaptionFontHeight;
  // The ad-hoc plot belongs to whoever made it; the state only forgets it.
  pCAdHocPlot = nullptr;
  pAdHocPlot = nullptr;
  bAdHocPlotShown = false;
  bDontEraseAdHocPlot = false;
  bScaleColorTime = true;
  CWINPlot::ErrorBarCaption = 8;
  CWINPlot::MinorTickSize = 5;
  CWINPlot::MajorTickSize = 8;
  CWINPlot::MinimalNumberOfLabels = 3;
  CWINPlot::TicksOnAllSides = 1;
  CWINPlot::TmpLogTicks = 0;
}
