// The actions of the error-surface plot window: its buttons (save, copy, probe a level, cancel,
// rescale the colours), the information line under the mouse, and the routing of a left click
// and of Escape for the main window's handlers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "experiment/experiment.h"
#include "fit/error_surface_plot.h"
#include "fit/state.h"
#include "numeric/curve.h"
#include "numeric/fstatistics.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kESConfidenceCaption = "Confidence Search";
constexpr const char* kESInfoTail = "                                            ";

// Switches a button on or off and shows it at once.
void ESPressButton(CScreenButton* b, platform::AppWindow* pWind, bool on) {
  // Actions call this with true on entry and with false on the way out, so a new early return in
  // an action needs its own release. A missing button is ignored.
  if (!b) return;
  b->bonstate = on;
  b->DrawScreenButtonMetaFile();
  if (pWind) b->PlayButton(pWind);
}

// Parameter names count from 1 here. An index past the end gives an empty name, but a negative one
// is not caught.
std::string ESConstrainedName(int i) {
  return static_cast<int>(ppConstrainedParameterNames.size()) > i
             ? ppConstrainedParameterNames[static_cast<size_t>(i)]
             : std::string();
}

// An index outside the array reads as 0, so loops up to nChiSquareMap stay within bounds even
// where one array is shorter than the map.
float ESAt(const std::vector<float>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0.0f;
}

bool ESOneParameterMap() { return ErrorSurfaceDim == 1 && !bES_EXTERNAL; }

void ESTextAtPixel(platform::AppWindow* pWind, const std::string& text) {
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  dc->TextOut(300, 50, text);
}

// The map written as text lines: "%e %e\n" (one parameter) or "%e %e %e\n".
bool ESWriteMapFile(const std::string& path) {
  platform::SafeFile file;
  if (!file.Open(path)) return false;
  for (int i = 1; i <= nChiSquareMap; ++i) {
    if (ErrorSurfaceDim == 2)
      std::fprintf(file.get(), "%e %e %e\n", static_cast<double>(ESAt(pChiSquareMapPara, i)),
                   static_cast<double>(ESAt(pChiSquareMapPara2, i)),
                   static_cast<double>(ESAt(pChiSquareMapChi, i)));
    else
      std::fprintf(file.get(), "%e %e\n", static_cast<double>(ESAt(pChiSquareMapPara, i)),
                   static_cast<double>(ESAt(pChiSquareMapChi, i)));
  }
  // The result of the commit is the result of the save, so a failure at this last step reaches the
  // user as well.
  return file.Commit();
}

}  // namespace

void ESErrorSurfaceSaveButtonAction(platform::AppWindow* pWind) {
  CScreenButton* b = pESErrorSurfaceSaveButton.get();
  ESPressButton(b, pWind, true);
  char path[260] = {};
  const char* prompt =
      bES_EXTERNAL ? "enter filename to save data" : "enter filename to save error projection";
  // A declined dialog or an empty path skips the write and raises no message. Only a failed write
  // does.
  if (pWind && pWind->GetASavePath(path, sizeof path, prompt, "dat") && path[0] != '\0' &&
      !ESWriteMapFile(path)) {
    // The fixed wording takes 28 characters and the path at most 259, so with the terminator 288
    // of the 300 bytes are used.
    char text[300];
    std::snprintf(text, sizeof text, "\n\aAttention: could not open %s", path);
    ErrorMessage(text, 0);
  }
  ESPressButton(b, pWind, false);
}

std::string ESMapTableText() {
  std::ostringstream out;
  // The classic locale keeps a decimal point and no digit grouping, whatever locale the program
  // runs under.
  out.imbue(std::locale::classic());
  const bool three = !ESOneParameterMap();
  for (int i = 1; i <= nChiSquareMap; ++i) {
    out << ESAt(pChiSquareMapPara, i) << '\t';
    if (three) out << ESAt(pChiSquareMapPara2, i) << '\t';
    out << ESAt(pChiSquareMapChi, i) << '\n';
  }
  return out.str();
}

void ESErrorSurfaceCopyButtonAction(platform::AppWindow* pWind) {
  CScreenButton* b = pESErrorSurfaceCopyButton.get();
  ESPressButton(b, pWind, true);
  // An empty map leaves the present clipboard contents alone.
  if (nChiSquareMap > 0) platform::SetClipboardText(ESMapTableText());
  // Without the pause the button would be released at once and its pressed state would hardly be
  // seen.
  DelaySecs(0.1f);
  ESPressButton(b, pWind, false);
}

// Walks inwards from both ends of the 1-based chi while the next point is still above level, and
// so stops on the last point above it. For 9, 6, 2, 3, 7, 8 and level 5 the results are 2 and 5.
// An end that is not above the level keeps its index 1 or n, which the caller reports as not
// found.
void ESProbeLimits(const float* chi, int n, float level, int* i1, int* i2) {
  *i1 = 1;
  *i2 = n;
  if (n < 1) return;
  if (chi[1] > level)
    while (*i1 < n && chi[*i1 + 1] > level) ++*i1;
  if (chi[n] > level)
    while (*i2 > 1 && chi[*i2 - 1] > level) --*i2;
}

// P of 1 or more is printed as a factor, and a smaller P as a percentage, so 0.95 reads 95.000%.
// In the second case the statistics come from globals, which the caller must have set for this P
// beforehand.
std::string ESProbeReport(const std::string& name, float best, float P, bool lowerFound,
                          float lower, bool upperFound, float upper) {
  const bool factor = P >= 1;
  const double f = factor ? P : 100.0 * P;
  char head[PARNAMEMAX + 96];
  std::snprintf(head, sizeof head,
                factor ? "best-fit value of %s is %.4f, (factor %f increase) confidence interval"
                       : "best-fit value of %s is %.4f, %.3f%% confidence interval",
                name.c_str(), static_cast<double>(best), f);
  char tail[128];
  if (!lowerFound && !upperFound)
    std::snprintf(tail, sizeof tail, " not determined ");
  else if (!lowerFound)
    std::snprintf(tail, sizeof tail, " [not found - %.4f]", static_cast<double>(upper));
  else if (!upperFound)
    std::snprintf(tail, sizeof tail, " [%.4f - not found]", static_cast<double>(lower));
  else
    std::snprintf(tail, sizeof tail, " [%.4f - %.4f]", static_cast<double>(lower),
                  static_cast<double>(upper));
  std::string text = std::string(head) + tail;
  if (!factor) {
    char stats[256];
    std::snprintf(stats, sizeof stats,
                  "\n(for P = %f, critical chisq ratio = %f, ndat = %.0f, npars = %.0f, "
                  "degfree1 = %.0f, degfree2 = %.0f)",
                  static_cast<double>(P), static_cast<double>(ACCEPTVARIANCE),
                  static_cast<double>(REPORTNPOINTS), static_cast<double>(REPORTNPARS),
                  static_cast<double>(DEGFREE1), static_cast<double>(DEGFREE2));
    text += stats;
  }
  return text;
}

void ESErrorSurfacePLevelButtonAction(platform::AppWindow* pWind) {
  CScreenButton* b = pESErrorSurfacePLevelButton.get();
  ESPressButton(b, pWind, true);
  // Slot 0 is unused, so the usable count is the size less 1. An empty array gives -1 and is
  // turned away by the test below.
  const int n = std::min(nChiSquareMap, static_cast<int>(pChiSquareMapChi.size()) - 1);
  float P = REPORTP1;
  // The order of the tests matters: the user is asked for P only when there is a one-parameter map
  // with at least one point. A declined prompt leaves REPORTP1 as it was.
  if (!ESOneParameterMap() || n < 1 ||
      !GetFloat(pWind, &P, REPORTP1, true, "please enter P (or factor if > 1)",
                kESConfidenceCaption)) {
    DelaySecs(0.1f);
    ESPressButton(b, pWind, false);
    return;
  }
  REPORTP1 = P;
  // The numbers of points and parameters enter only the confidence calculation, so a plain factor
  // leaves them untouched. They must be set before the critical ratio is computed from them.
  if (P < 1) {
    REPORTNPARS = static_cast<float>(nStartingParameters_pluslinear);
    REPORTNPOINTS = static_cast<float>(CExperiment::nglobres);
  }
  const float* chi = pChiSquareMapChi.data();
  // The strict comparison keeps the first of several equal minima as the best fit.
  int imin = 1;
  for (int i = 2; i <= n; ++i)
    if (chi[i] < chi[imin]) imin = i;
  const float m = chi[imin], best = ESAt(pChiSquareMapPara, imin);
  // The level is a multiple of the smallest chi-square: a minimum of 1.2 with factor 1.5 gives
  // 1.8. For P below 1 the critical ratio takes the place of P.
  float level = m * P;
  if (P < 1) {
    ACCEPTVARIANCE =
        static_cast<float>(AcceptableVarianceAltFlexPointsParams(P, REPORTNPOINTS, REPORTNPARS));
    level = m * ACCEPTVARIANCE;
  }
  // The limit line is flat, so each of its points from 1 on gets the same level. It is filled
  // before the redraw, and the redraw comes before the message box, so that the new line is on the
  // plot while the result is read.
  for (size_t i = 1; i < p2ConfLimitY.size(); ++i) p2ConfLimitY[i] = level;
  ESDrawErrorSurfacePlotNow(pWind, false);
  int i1 = 1, i2 = n;
  ESProbeLimits(chi, n, level, &i1, &i2);
  // An index that moved away from its end serves as the sign that a limit was found.
  const std::string report =
      ESProbeReport(ESConstrainedName(1), best, P, i1 != 1, ESAt(pChiSquareMapPara, i1), i2 != n,
                    ESAt(pChiSquareMapPara, i2));
  platform::MessageBox(report, kESConfidenceCaption, platform::Buttons::Ok, platform::Icon::None,
                       pWind);
  DelaySecs(0.1f);
  ESPressButton(b, pWind, false);
}

void ESErrorSurfaceCancelButtonAction(platform::AppWindow* pWind) { CleanUpErrorSurfacePlot(pWind, true); }

void ESErrorSurfaceRescaleButtonAction(platform::AppWindow* pWind) {
  CWINPlot* plot = pESErrorSurfacePlot.get();
  // Only a two-parameter surface has a colour scale to change.
  if (ErrorSurfaceDim != 2 || !plot) return;
  CScreenButton* b = pESErrorSurfaceRescaleButton.get();
  ESPressButton(b, pWind, true);
  const int n = std::min(nChiSquareMap, static_cast<int>(pChiSquareMapChi.size()) - 1);
  const bool skip = bESMinus1Black || bESMinus1Skip;
  float lo = 0, hi = 0;
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    const float v = pChiSquareMapChi[static_cast<size_t>(i)];
    // With either flag on, points of exactly -1 are kept out of the range, as they would otherwise
    // pull the suggested minimum down to -1.
    if (skip && v == -1.0f) continue;
    // The first accepted value seeds both ends, so the initial zeros never enter the range. If
    // every point is skipped, 0 and 0 are suggested.
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  float cmin = lo, cmax = hi;
  // The maximum is asked for only after the minimum was accepted, and declining either one leaves
  // the colours unchanged.
  if (GetFloat(pWind, &cmin, lo, true, "value for color min", "") &&
      GetFloat(pWind, &cmax, hi, true, "value for color max", "")) {
    plot->AddColorDensityFixMinMax(cmin, cmax);
    ESDrawErrorSurfacePlotNow(pWind, false);
  }
  ESPressButton(b, pWind, false);
}

void ESErrorSurfacePlotAction(float /*x*/, float /*y*/, platform::AppWindow* /*pWind*/) {}

// Looks up the map point nearest to the mouse, draws its values in the window and returns the same
// text. An empty result means that nothing was drawn.
std::string ESErrorSurfaceInfo(platform::AppWindow* pWind, const platform::Point& mouse) {
  CWINPlot* plot = pESErrorSurfacePlot.get();
  if (!bESShowErrorSurfacePlot || !bESCursor || !plot || !pWind) return {};
  const platform::Size client = pWind->ClientSize();
  // A window without client area would lead to a division by zero below.
  if (client.cx <= 0 || client.cy <= 0) return {};
  // Plot and buttons take positions in thousandths of the client area: x = 400 in a window 800
  // wide becomes 500.
  const float fx = std::floor(1000.0f * static_cast<float>(mouse.x) / static_cast<float>(client.cx));
  const float fy = std::floor(1000.0f * static_cast<float>(mouse.y) / static_cast<float>(client.cy));
  float x = -1, y = -1;
  std::string text;
  // The count is held to the shorter of the two arrays, because the one-parameter search indexes
  // them directly.
  const int n = std::min({nChiSquareMap, static_cast<int>(pChiSquareMapChi.size()) - 1,
                          static_cast<int>(pChiSquareMapPara.size()) - 1});
  char line[2 * PARNAMEMAX + 160];
  if (!plot->CheckClickAction(fx, fy, &x, &y) || n < 1) {
    // Off the plot, or without points, a line of blanks is drawn in place of the values.
    text.assign(131, ' ');
  } else if (ErrorSurfaceDim == 1) {
    int i = 1;
    for (int k = 2; k <= n; ++k)
      if (std::fabs(pChiSquareMapPara[static_cast<size_t>(k)] - x) <
          std::fabs(pChiSquareMapPara[static_cast<size_t>(i)] - x))
        i = k;
    std::snprintf(line, sizeof line, "%s = %f, chisq = %f%s", ESConstrainedName(1).c_str(),
                  static_cast<double>(pChiSquareMapPara[static_cast<size_t>(i)]),
                  static_cast<double>(pChiSquareMapChi[static_cast<size_t>(i)]), kESInfoTail);
    text = line;
  } else {
    const int m = std::min(n, static_cast<int>(pChiSquareMapPara2.size()) - 1);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int k = 1; k <= m; ++k) {
      const float a = pChiSquareMapPara[static_cast<size_t>(k)];
      const float c = pChiSquareMapPara2[static_cast<size_t>(k)];
      if (k == 1 || a < x0) x0 = a;
      if (k == 1 || a > x1) x1 = a;
      if (k == 1 || c < y0) y0 = c;
      if (k == 1 || c > y1) y1 = c;
    }
    // Each distance is divided by the span of its own parameter, so that the one with larger
    // numbers does not decide alone. With spans of 100 and 0.01, offsets of 10 and 0.001 both
    // count as 0.1. A span of 0 is replaced by 1 to avoid dividing by zero.
    const double dx = x1 > x0 ? x1 - x0 : 1.0, dy = y1 > y0 ? y1 - y0 : 1.0;
    int best = 1;
    double bestDistance = 0;
    for (int k = 1; k <= m; ++k) {
      const double u = (pChiSquareMapPara[static_cast<size_t>(k)] - x) / dx;
      const double v = (pChiSquareMapPara2[static_cast<size_t>(k)] - y) / dy;
      // Squared distances are enough for comparing, and on a tie the earlier point stays.
      if (k == 1 || u * u + v * v < bestDistance) {
        best = k;
        bestDistance = u * u + v * v;
      }
    }
    const double xi = ESAt(pChiSquareMapPara, best), yi = ESAt(pChiSquareMapPara2, best),
                 ci = ESAt(pChiSquareMapChi, best);
    if (bES_EXTERNAL)
      std::snprintf(line, sizeof line, "%f, %f --> %f%s", xi, yi, ci, kESInfoTail);
    else
      std::snprintf(line, sizeof line, "%s = %f, %s = %f, chisq = %f%s",
                    ESConstrainedName(1).c_str(), xi, ESConstrainedName(2).c_str(), yi, ci,
                    kESInfoTail);
    text = line;
  }
  ESTextAtPixel(pWind, text);
  return text;
}

// True means the click was used up. The plot area is tested before the buttons, so a click inside
// it ends here even though the plot action does nothing.
bool ESErrorSurfaceLeftClick(platform::AppWindow* pWind, float x1000, float y1000) {
  if (!bESShowErrorSurfacePlot) return false;
  if (CWINPlot* plot = pESErrorSurfacePlot.get()) {
    float x = -1, y = -1;
    if (plot->CheckClickAction(x1000, y1000, &x, &y)) {
      ESErrorSurfacePlotAction(x, y, pWind);
      return true;
    }
  }
  // The table refers to the global button pointers without owning them, and a button that does not
  // exist is passed over.
  struct Entry {
    std::unique_ptr<CScreenButton>& button;
    void (*action)(platform::AppWindow*);
  };
  const Entry entries[] = {
      {pESErrorSurfaceSaveButton, ESErrorSurfaceSaveButtonAction},
      {pESErrorSurfaceCopyButton, ESErrorSurfaceCopyButtonAction},
      {pESErrorSurfacePLevelButton, ESErrorSurfacePLevelButtonAction},
      {pESErrorSurfaceCancelButton, ESErrorSurfaceCancelButtonAction},
      {pESErrorSurfaceRescaleButton, ESErrorSurfaceRescaleButtonAction},
  };
  for (const Entry& e : entries)
    if (e.button && e.button->CheckClickAction(x1000, y1000)) {
      // Returning straight after the action matters because Cancel runs the clean-up of the plot,
      // and no button should be looked at after that.
      e.action(pWind);
      return true;
    }
  return false;
}

// Escape does the same clean-up as the Cancel button. False tells the caller that there was no
// plot to close.
bool ESErrorSurfaceEscape(platform::AppWindow* pWind) {
  if (!bESShowErrorSurfacePlot || !pESErrorSurfacePlot) return false;
  CleanUpErrorSurfacePlot(pWind, true);
  return true;
}
